// Writes assets/Videos/Tutorial.ogv, the short clip the tutorial's video panel plays: a boat
// sliding along its lane on a board of water cells, drawn here frame by frame and encoded with
// libtheora (Ogg Theora, fixed stream serial), so the same bytes come out every time.
// Built and run by tools/make_video.sh.
#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 144, kHeight = 256;  // the 1080 x 1920 screen's shape
constexpr int kFps = 15, kFrames = 45;      // three seconds
constexpr int kCell = 36;                   // four cells across

struct Rgb {
    float r, g, b;
};

Rgb Pixel(int frame, int x, int y) {
    const Rgb water{0.16f, 0.45f, 0.72f}, line{0.10f, 0.33f, 0.56f}, boat{0.90f, 0.30f, 0.25f},
        gate{0.15f, 0.12f, 0.10f}, finger{0.98f, 0.86f, 0.72f};
    // Board: cells with darker lines.
    Rgb c = (x % kCell < 2 || (y - 20) % kCell < 2) ? line : water;
    // The boat: two cells long, sliding right by one cell over the middle second and back.
    float t = static_cast<float>(frame) / kFps;
    float slide = t < 1 ? 0 : t < 2 ? (t - 1) : 1;
    float bx = 4 + slide * kCell, by = 20 + 3 * kCell + 4;
    if (x >= bx && x < bx + 2 * kCell - 8 && y >= by && y < by + kCell - 8) {
        c = boat;
        if (x >= bx + 2 * kCell - 16) c = gate;
    }
    // The finger pressing on the boat and moving with it.
    float fx = bx + kCell - 4, fy = by + kCell / 2.0f;
    float dx = static_cast<float>(x) - fx, dy = static_cast<float>(y) - fy;
    if (dx * dx + dy * dy < 64) c = finger;
    return c;
}

std::uint8_t Clamp(float v) {
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_video OUTPUT.ogv\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    th_info info;
    th_info_init(&info);
    info.frame_width = (kWidth + 15) & ~15;
    info.frame_height = (kHeight + 15) & ~15;
    info.pic_width = kWidth;
    info.pic_height = kHeight;
    info.fps_numerator = kFps;
    info.fps_denominator = 1;
    info.aspect_numerator = info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = 40;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    th_comment comment;
    th_comment_init(&comment);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x646b7964);  // fixed, so the file is the same every time
    ogg_page page;
    ogg_packet packet;
    auto write = [&] {
        std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out);
        std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out);
    };
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        if (first)  // the identification header alone on the first page
            while (ogg_stream_flush(&stream, &page)) write();
        first = false;
    }
    while (ogg_stream_flush(&stream, &page)) write();

    const int fw = (kWidth + 15) & ~15, fh = (kHeight + 15) & ~15;
    std::vector<unsigned char> y(static_cast<std::size_t>(fw * fh)),
        u(static_cast<std::size_t>(fw * fh / 4)), v(u.size());
    for (int f = 0; f < kFrames; ++f) {
        for (int py = 0; py < fh; ++py)
            for (int px = 0; px < fw; ++px) {
                Rgb c = Pixel(f, px < kWidth ? px : kWidth - 1, py < kHeight ? py : kHeight - 1);
                y[static_cast<std::size_t>(py * fw + px)] =
                    Clamp(16 + 65.481f * c.r + 128.553f * c.g + 24.966f * c.b);
                if (px % 2 == 0 && py % 2 == 0) {
                    std::size_t i = static_cast<std::size_t>(py / 2 * fw / 2 + px / 2);
                    u[i] = Clamp(128 - 37.797f * c.r - 74.203f * c.g + 112.0f * c.b);
                    v[i] = Clamp(128 + 112.0f * c.r - 93.786f * c.g - 18.214f * c.b);
                }
            }
        th_ycbcr_buffer planes;
        planes[0] = {fw, fh, fw, y.data()};
        planes[1] = {fw / 2, fh / 2, fw / 2, u.data()};
        planes[2] = {fw / 2, fh / 2, fw / 2, v.data()};
        th_encode_ycbcr_in(encoder, planes);
        while (th_encode_packetout(encoder, f == kFrames - 1, &packet) > 0)
            ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) write();
    }
    while (ogg_stream_flush(&stream, &page)) write();
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    return std::fclose(out) == 0 ? 0 : 1;
}
