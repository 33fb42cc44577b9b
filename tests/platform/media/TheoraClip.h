// Small Ogg Theora clips made in memory for the video tests: each frame one colour, or with a
// picture drawn by the caller. Also clips no encoder would write (headers only, too many
// frames), wrapped in valid Ogg pages so the reader's own checks are what refuses them.
#pragma once

#if DOCKYARD_TEST_ENCODER

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace testclip {

// The defaults matter to callers that pass {}: 32 x 16 pixels at 10 frames per second. The player
// tests count their steps by that rate, so changing it here shifts the frames they expect.
struct Options {
    int width = 32, height = 16;
    int fpsNumerator = 10, fpsDenominator = 1;
    // Frames after the last encoded one, as empty packets (a repeat of the last picture).
    int repeats = 0;
    // Skips the picture loop but not the repeats, so leave `repeats` at 0 when the stream must
    // hold no frame packets.
    bool headersOnly = false;
};

// Y'CbCr (studio range, BT.601) of an RGB colour.
inline void ToYuv(platform::Color c, std::uint8_t& y, std::uint8_t& u, std::uint8_t& v) {
    // The cast truncates, so adding 0.5 rounds to the nearest whole: 90.203 becomes 90 and 90.6
    // becomes 91.
    auto clamp = [](float x) {
        return static_cast<std::uint8_t>(x < 0 ? 0 : x > 255 ? 255 : x + 0.5f);
    };
    // Full red gives y = 16 + 65.481, stored as 81, with u = 90 and v = 240.
    y = clamp(16 + 65.481f * c.r + 128.553f * c.g + 24.966f * c.b);
    u = clamp(128 - 37.797f * c.r - 74.203f * c.g + 112.0f * c.b);
    v = clamp(128 + 112.0f * c.r - 93.786f * c.g - 18.214f * c.b);
}

// `pixel(frame, x, y)` gives each picture's colour, y from the top.
inline std::vector<std::uint8_t> Encode(
    const Options& o, int frames, const std::function<platform::Color(int, int, int)>& pixel) {
    std::vector<std::uint8_t> out;
    th_info info;
    th_info_init(&info);
    // Theora codes whole 16 x 16 blocks, so the coded frame is rounded up while the picture size
    // stays as asked: 40 x 24 is coded as 48 x 32.
    info.frame_width = static_cast<unsigned>((o.width + 15) & ~15);
    info.frame_height = static_cast<unsigned>((o.height + 15) & ~15);
    info.pic_width = static_cast<unsigned>(o.width);
    info.pic_height = static_cast<unsigned>(o.height);
    info.fps_numerator = static_cast<unsigned>(o.fpsNumerator);
    info.fps_denominator = static_cast<unsigned>(o.fpsDenominator);
    info.aspect_numerator = info.aspect_denominator = 1;
    info.pixel_fmt = TH_PF_420;
    info.quality = 63;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    // The encoder has its own copy of the settings, so `info` is already cleared on both paths.
    // Refused settings give the caller an empty vector.
    if (!encoder) return out;
    th_comment comment;
    th_comment_init(&comment);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    // A page points into the stream's own memory, which later calls reuse, so its bytes are copied
    // out at once.
    auto write = [&](ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_page page;
    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        // The first header has to sit alone on the first page. The flush after the loop does the
        // same for the frames, which must start on a fresh page.
        if (first)
            while (ogg_stream_flush(&stream, &page)) write(page);
        first = false;
    }
    while (ogg_stream_flush(&stream, &page)) write(page);
    const int fw = (o.width + 15) & ~15, fh = (o.height + 15) & ~15;
    std::vector<std::uint8_t> y(static_cast<std::size_t>(fw * fh)),
        u(static_cast<std::size_t>(fw * fh / 4)), v(u.size());
    // The three Theora headers are packets 0 to 2. After four pictures this stands at 7, the
    // number of the first repeat.
    std::int64_t number = 3;
    for (int f = 0; f < (o.headersOnly ? 0 : frames); ++f) {
        for (int py = 0; py < fh; ++py)
            for (int px = 0; px < fw; ++px) {
                std::uint8_t yy, uu, vv;
                // Coordinates past the picture are held at its edge, so the padding repeats the
                // border colour and `pixel` is asked only for points inside the picture.
                ToYuv(pixel(f, px < o.width ? px : o.width - 1, py < o.height ? py : o.height - 1),
                      yy, uu, vv);
                y[static_cast<std::size_t>(py * fw + px)] = yy;
                // Colour is kept at half size each way, taken from the top left pixel of each 2 x
                // 2 block.
                if (px % 2 == 0 && py % 2 == 0) {
                    u[static_cast<std::size_t>(py / 2 * fw / 2 + px / 2)] = uu;
                    v[static_cast<std::size_t>(py / 2 * fw / 2 + px / 2)] = vv;
                }
            }
        th_ycbcr_buffer planes;
        planes[0] = {fw, fh, fw, y.data()};
        planes[1] = {fw / 2, fh / 2, fw / 2, u.data()};
        planes[2] = {fw / 2, fh / 2, fw / 2, v.data()};
        th_encode_ycbcr_in(encoder, planes);
        // The end mark belongs on the stream's final packet, so with repeats to follow it is left
        // to the last of them.
        const bool last = f == frames - 1 && o.repeats == 0;
        while (th_encode_packetout(encoder, last ? 1 : 0, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            ++number;
        }
        while (ogg_stream_pageout(&stream, &page)) write(page);
    }
    unsigned char nothing = 0;
    for (int r = 0; r < o.repeats; ++r) {
        ogg_packet empty{};
        empty.packet = &nothing;
        empty.bytes = 0;
        empty.packetno = number++;
        empty.e_o_s = r == o.repeats - 1 ? 1 : 0;
        empty.granulepos = -1;
        ogg_stream_packetin(&stream, &empty);
        while (ogg_stream_pageout(&stream, &page)) write(page);
    }
    while (ogg_stream_flush(&stream, &page)) write(page);
    // Cleared only after the last flush, as the pages being written live in the stream.
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    return out;
}

// One colour per frame.
inline std::vector<std::uint8_t> Solid(const Options& o,
                                       const std::vector<platform::Color>& colours) {
    // Encode calls the lambda before it returns, so capturing by reference is enough. With no
    // colours it is not called at all.
    return Encode(o, static_cast<int>(colours.size()),
                  [&](int f, int, int) { return colours[static_cast<std::size_t>(f)]; });
}

}  // namespace testclip

#endif
