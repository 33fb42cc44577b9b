/*
 * Splits an Ogg Theora file into codec packets and later turns those packets into RGBA pictures.
 * ReadVideo loads the whole file and passes it to ParseVideo, which stores three header packets
 * and one packet per frame in the clip without decoding a picture. VideoDecoder replays the stored
 * headers into a new decoder and feeds it the frame packets in order. The codec is reached through
 * Codec(), which dereferences LoadCodec's result, so an entry point must see LoadCodec succeed
 * before it builds a Headers or calls the codec. Without DOCKYARD_HAS_THEORA the same functions
 * exist and refuse.
 */
#include "platform/data/VideoFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#if DOCKYARD_HAS_THEORA
#include <dlfcn.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <string_view>
#endif

namespace platform {
namespace fs = std::filesystem;

bool ReadVideo(const fs::path& file, VideoClip& clip, std::string& error) {
    std::error_code ec;
    std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        error = "cannot be read: " + ec.message();
        return false;
    }
    // Checked before the buffer is allocated, so the limit also bounds the memory taken. The shift
    // turns bytes into the number shown: 256 << 20 prints as 256.
    if (size > kMaxVideoFileBytes) {
        error = "is larger than " + std::to_string(kMaxVideoFileBytes >> 20) + " MB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a file that became shorter after its size was taken, as well as a read error.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        error = "cannot be read to its end";
        return false;
    }
    return ParseVideo(bytes.data(), bytes.size(), clip, error);
}

#if DOCKYARD_HAS_THEORA

namespace {

// The codec's functions. Debian's libtheoradec links a drawing library and through it the X11
// client stack, so linking it would load a window system into every headless run; the
// libraries are opened at the first clip instead (the web build links them).
struct CodecApi {
    // decltype takes each pointer's type from the codec's own header, so calls are checked like
    // direct ones. A new function needs a member here, an assignment in the linked LoadCodec and a
    // Bind line in the other.
    decltype(&::ogg_page_bos) ogg_page_bos = nullptr;
    decltype(&::ogg_page_serialno) ogg_page_serialno = nullptr;
    decltype(&::ogg_stream_clear) ogg_stream_clear = nullptr;
    decltype(&::ogg_stream_init) ogg_stream_init = nullptr;
    decltype(&::ogg_stream_packetout) ogg_stream_packetout = nullptr;
    decltype(&::ogg_stream_pagein) ogg_stream_pagein = nullptr;
    decltype(&::ogg_sync_buffer) ogg_sync_buffer = nullptr;
    decltype(&::ogg_sync_clear) ogg_sync_clear = nullptr;
    decltype(&::ogg_sync_init) ogg_sync_init = nullptr;
    decltype(&::ogg_sync_pageout) ogg_sync_pageout = nullptr;
    decltype(&::ogg_sync_wrote) ogg_sync_wrote = nullptr;
    decltype(&::th_comment_clear) th_comment_clear = nullptr;
    decltype(&::th_comment_init) th_comment_init = nullptr;
    decltype(&::th_decode_alloc) th_decode_alloc = nullptr;
    decltype(&::th_decode_free) th_decode_free = nullptr;
    decltype(&::th_decode_headerin) th_decode_headerin = nullptr;
    decltype(&::th_decode_packetin) th_decode_packetin = nullptr;
    decltype(&::th_decode_ycbcr_out) th_decode_ycbcr_out = nullptr;
    decltype(&::th_info_clear) th_info_clear = nullptr;
    decltype(&::th_info_init) th_info_init = nullptr;
    decltype(&::th_setup_free) th_setup_free = nullptr;
};

#if DOCKYARD_THEORA_LINKED
// The functions are linked in, so this version cannot fail and leaves the error alone.
const CodecApi* LoadCodec(std::string&) {
    static const CodecApi api = [] {
        CodecApi a;
        a.ogg_page_bos = &::ogg_page_bos;
        a.ogg_page_serialno = &::ogg_page_serialno;
        a.ogg_stream_clear = &::ogg_stream_clear;
        a.ogg_stream_init = &::ogg_stream_init;
        a.ogg_stream_packetout = &::ogg_stream_packetout;
        a.ogg_stream_pagein = &::ogg_stream_pagein;
        a.ogg_sync_buffer = &::ogg_sync_buffer;
        a.ogg_sync_clear = &::ogg_sync_clear;
        a.ogg_sync_init = &::ogg_sync_init;
        a.ogg_sync_pageout = &::ogg_sync_pageout;
        a.ogg_sync_wrote = &::ogg_sync_wrote;
        a.th_comment_clear = &::th_comment_clear;
        a.th_comment_init = &::th_comment_init;
        a.th_decode_alloc = &::th_decode_alloc;
        a.th_decode_free = &::th_decode_free;
        a.th_decode_headerin = &::th_decode_headerin;
        a.th_decode_packetin = &::th_decode_packetin;
        a.th_decode_ycbcr_out = &::th_decode_ycbcr_out;
        a.th_info_clear = &::th_info_clear;
        a.th_info_init = &::th_info_init;
        a.th_setup_free = &::th_setup_free;
        return a;
    }();
    return &api;
}
#else
// The libraries are tried once, at the first call, and the outcome is kept: after a failure each
// later call returns null with the same message and does not look again. The handles stay open
// because the table points into the libraries.
const CodecApi* LoadCodec(std::string& error) {
    static std::string failure;
    static const CodecApi* loaded = []() -> const CodecApi* {
        static CodecApi api;
        // RTLD_NOW resolves the library's own symbols here, so a gap shows as a failed open and
        // not in the middle of decoding. RTLD_LOCAL keeps its names out of the lookups of other
        // libraries.
        void* ogg = ::dlopen("libogg.so.0", RTLD_NOW | RTLD_LOCAL);
        void* theora = ::dlopen("libtheoradec.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!ogg || !theora) {
            failure =
                "cannot be played: the video libraries (libogg.so.0, libtheoradec.so.1) are "
                "not installed";
            return nullptr;
        }
        auto Bind = [&](auto& fn, const char* name) {
            // The prefix picks the library: ogg_page_bos is sought in libogg, th_info_init in
            // libtheoradec.
            void* symbol = ::dlsym(std::string_view(name).starts_with("ogg_") ? ogg : theora, name);
            // The libraries' C functions, looked up by name: the cast is the only way there.
            std::memcpy(&fn, &symbol, sizeof symbol);
            return symbol != nullptr;
        };
        bool ok = true;
        // Bind stands before && so that it runs even after an earlier miss; a single miss leaves
        // ok false, and the table is then not handed out.
        ok = Bind(api.ogg_page_bos, "ogg_page_bos") && ok;
        ok = Bind(api.ogg_page_serialno, "ogg_page_serialno") && ok;
        ok = Bind(api.ogg_stream_clear, "ogg_stream_clear") && ok;
        ok = Bind(api.ogg_stream_init, "ogg_stream_init") && ok;
        ok = Bind(api.ogg_stream_packetout, "ogg_stream_packetout") && ok;
        ok = Bind(api.ogg_stream_pagein, "ogg_stream_pagein") && ok;
        ok = Bind(api.ogg_sync_buffer, "ogg_sync_buffer") && ok;
        ok = Bind(api.ogg_sync_clear, "ogg_sync_clear") && ok;
        ok = Bind(api.ogg_sync_init, "ogg_sync_init") && ok;
        ok = Bind(api.ogg_sync_pageout, "ogg_sync_pageout") && ok;
        ok = Bind(api.ogg_sync_wrote, "ogg_sync_wrote") && ok;
        ok = Bind(api.th_comment_clear, "th_comment_clear") && ok;
        ok = Bind(api.th_comment_init, "th_comment_init") && ok;
        ok = Bind(api.th_decode_alloc, "th_decode_alloc") && ok;
        ok = Bind(api.th_decode_free, "th_decode_free") && ok;
        ok = Bind(api.th_decode_headerin, "th_decode_headerin") && ok;
        ok = Bind(api.th_decode_packetin, "th_decode_packetin") && ok;
        ok = Bind(api.th_decode_ycbcr_out, "th_decode_ycbcr_out") && ok;
        ok = Bind(api.th_info_clear, "th_info_clear") && ok;
        ok = Bind(api.th_info_init, "th_info_init") && ok;
        ok = Bind(api.th_setup_free, "th_setup_free") && ok;
        if (!ok) {
            failure = "cannot be played: the video libraries lack a function this build uses";
            return nullptr;
        }
        return &api;
    }();
    // Copied on each failing call, not just the first, so every caller gets the reason.
    if (!loaded) error = failure;
    return loaded;
}
#endif

// Only reached after a successful LoadCodec at the entry points.
const CodecApi& Codec() {
    std::string ignored;
    return *LoadCodec(ignored);
}

// The headers as the codec sees them, freed on every path out.
struct Headers {
    // th_decode_headerin fills info and comment and allocates setup over the three header packets,
    // so one Headers must serve the whole sequence.
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    Headers() {
        Codec().th_info_init(&info);
        Codec().th_comment_init(&comment);
    }
    ~Headers() {
        // setup is still null when no setup header was read; th_setup_free accepts that.
        Codec().th_setup_free(setup);
        Codec().th_comment_clear(&comment);
        Codec().th_info_clear(&info);
    }
    // A copy would free the same codec memory twice.
    Headers(const Headers&) = delete;
    Headers& operator=(const Headers&) = delete;
};

// Wraps stored bytes without copying them, so `bytes` must outlive the packet. Number 0 is marked
// as the beginning of the stream, which libtheora requires of the first header; a granule position
// of -1 means none is known.
ogg_packet Packet(const std::vector<std::uint8_t>& bytes, std::int64_t number) {
    ogg_packet p{};
    // libtheora only reads through this pointer.
    p.packet = const_cast<unsigned char*>(bytes.data());
    p.bytes = static_cast<long>(bytes.size());
    p.b_o_s = number == 0 ? 1 : 0;
    p.granulepos = -1;
    p.packetno = number;
    return p;
}

// The stream's three headers, read into `h`; false with `error` set.
bool ReadHeaders(const VideoClip& clip, Headers& h, std::string& error) {
    // The order of the stored packets matters: identification, comment, then setup, numbered 0 to
    // 2 as in the stream.
    if (clip.headers.size() != 3) {
        error = "is not an Ogg Theora video (no complete Theora headers)";
        return false;
    }
    for (std::size_t i = 0; i < clip.headers.size(); ++i) {
        ogg_packet p = Packet(clip.headers[i], static_cast<std::int64_t>(i));
        if (Codec().th_decode_headerin(&h.info, &h.comment, &h.setup, &p) <= 0) {
            error = "has a broken Theora header";
            return false;
        }
    }
    return true;
}

// Colour conversion can leave the byte range: a luma of 255 with neutral chroma comes out as 278
// and is cut to 255.
std::uint8_t Clamp8(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

// The first call may open the codec libraries; later ones reuse the result.
bool VideoSupported() {
    std::string error;
    return LoadCodec(error) != nullptr;
}

// Bytes go into `sync`, which yields pages; pages of the chosen stream go into `stream`, which
// yields packets; packets are copied into the clip. On failure both packet lists end up empty, but
// the size and rate are not reset, so go by the return value.
bool ParseVideo(const std::uint8_t* data, std::size_t size, VideoClip& clip, std::string& error) {
    clip.headers.clear();
    clip.frames.clear();
    // Must come before `headers` is built, since its constructor already calls the codec.
    if (!LoadCodec(error)) return false;
    if (size > kMaxVideoFileBytes) {
        error = "is larger than " + std::to_string(kMaxVideoFileBytes >> 20) + " MB";
        return false;
    }
    ogg_sync_state sync;
    Codec().ogg_sync_init(&sync);
    ogg_stream_state stream;
    // `stream` is uninitialised until this is true, so it may be neither used nor cleared before.
    bool haveStream = false;
    Headers headers;
    int headersIn = 0;
    bool ok = true;

    // Fed in slices, as libogg expects; pages come out whole and checked (CRC).
    constexpr std::size_t kSlice = 64 * 1024;
    std::size_t fed = 0;
    ogg_page page;
    while (ok) {
        int got = Codec().ogg_sync_pageout(&sync, &page);
        if (got == 0) {
            // No page is left and no bytes remain: the normal end. An incomplete last page is
            // dropped.
            if (fed >= size) break;
            // A file of 150000 bytes goes in as 65536, 65536 and 18928.
            std::size_t n = std::min(kSlice, size - fed);
            char* buffer = Codec().ogg_sync_buffer(&sync, static_cast<long>(n));
            if (!buffer) {
                error = "cannot be buffered";
                ok = false;
                break;
            }
            std::memcpy(buffer, data + fed, n);
            Codec().ogg_sync_wrote(&sync, static_cast<long>(n));
            fed += n;
            continue;
        }
        if (got < 0) continue;  // bytes skipped to the next page
        if (!haveStream) {
            // Only a stream's first page can start it; look for the Theora one among them.
            if (!Codec().ogg_page_bos(&page)) continue;
            // Each first page is tried in a stream state of its own. If its packet is not a Theora
            // header, as with a sound track, the state is cleared and the search goes on.
            ogg_stream_state candidate;
            Codec().ogg_stream_init(&candidate, Codec().ogg_page_serialno(&page));
            Codec().ogg_stream_pagein(&candidate, &page);
            ogg_packet p;
            if (Codec().ogg_stream_packetout(&candidate, &p) == 1 &&
                Codec().th_decode_headerin(&headers.info, &headers.comment, &headers.setup, &p) >
                    0) {
                // The packet points into the stream state's buffer, which later calls reuse, so
                // its bytes are copied.
                clip.headers.emplace_back(p.packet, p.packet + p.bytes);
                headersIn = 1;
                // A plain struct copy that passes on the candidate's buffers. The candidate must
                // not be cleared on this path, or `stream` would point at freed memory.
                stream = candidate;
                haveStream = true;
            } else {
                Codec().ogg_stream_clear(&candidate);
                continue;
            }
        } else {
            // Pages of other streams interleaved in the file are told apart by serial number and
            // dropped.
            if (Codec().ogg_page_serialno(&page) != stream.serialno) continue;
            if (Codec().ogg_stream_pagein(&stream, &page) != 0) continue;
        }
        ogg_packet p;
        int out;
        // Takes every packet that is complete so far; 0 means the next one needs another page. A
        // `break` in here leaves only this loop, and the outer one then stops because ok is false.
        while (ok && (out = Codec().ogg_stream_packetout(&stream, &p)) != 0) {
            if (out < 0) continue;  // a gap in the stream: the packets around it still count
            if (headersIn < 3) {
                int r =
                    Codec().th_decode_headerin(&headers.info, &headers.comment, &headers.setup, &p);
                // A result of 0 means a frame packet came where a header was due, which is refused
                // like a negative error code.
                if (r <= 0) {
                    error = "has a broken Theora header";
                    ok = false;
                    break;
                }
                clip.headers.emplace_back(p.packet, p.packet + p.bytes);
                ++headersIn;
                // The limits are tested as soon as the third header is in, before any frame packet
                // is stored.
                if (headersIn == 3) {
                    const th_info& i = headers.info;
                    // The coded frame is a multiple of 16 on each side and the picture is a window
                    // in it: a height of 1080 is coded as 1088. The extra 16 leaves room for that
                    // rounding.
                    if (i.pic_width < 1 || i.pic_height < 1 ||
                        i.frame_width > static_cast<unsigned>(kMaxVideoSide) + 16 ||
                        i.frame_height > static_cast<unsigned>(kMaxVideoSide) + 16 ||
                        i.pic_width > static_cast<unsigned>(kMaxVideoSide) ||
                        i.pic_height > static_cast<unsigned>(kMaxVideoSide)) {
                        error = "has pictures of " + std::to_string(i.pic_width) + " x " +
                                std::to_string(i.pic_height) + " pixels; at most " +
                                std::to_string(kMaxVideoSide) + " on a side are read";
                        ok = false;
                        break;
                    }
                    // Both sides can pass the side limit and still fail here: 4096 x 506 is
                    // 2072576 and passes, 4096 x 507 is 2076672 and is over 2073600.
                    const std::int64_t area = std::int64_t{i.pic_width} * i.pic_height;
                    if (area > kMaxVideoPixels) {
                        error = "has pictures of " + std::to_string(i.pic_width) + " x " +
                                std::to_string(i.pic_height) + " pixels (" + std::to_string(area) +
                                "); at most " + std::to_string(kMaxVideoPixels) +
                                " pixels (1920 x 1080) a picture are read";
                        ok = false;
                        break;
                    }
                    // The rate is a fraction, such as 30000/1001 for about 29.97. A zero
                    // denominator gives 0, which the next test refuses.
                    double rate = i.fps_denominator
                                      ? static_cast<double>(i.fps_numerator) / i.fps_denominator
                                      : 0;
                    if (!(rate > 0) || rate > kMaxVideoFrameRate) {
                        error = "has no usable frame rate (" + std::to_string(i.fps_numerator) +
                                "/" + std::to_string(i.fps_denominator) + ")";
                        ok = false;
                        break;
                    }
                    clip.width = static_cast<int>(i.pic_width);
                    clip.height = static_cast<int>(i.pic_height);
                    clip.frameRate = rate;
                }
                continue;
            }
            if (clip.frames.size() >= static_cast<std::size_t>(kMaxVideoFrames)) {
                error = "has more than " + std::to_string(kMaxVideoFrames) + " frames";
                ok = false;
                break;
            }
            // Empty packets are kept too: in Theora they repeat the previous picture, so dropping
            // them would shift every later frame.
            clip.frames.emplace_back(p.packet, p.packet + p.bytes);
        }
    }
    // Faults inside the loops break out instead of returning, so that both states are released
    // here.
    if (haveStream) Codec().ogg_stream_clear(&stream);
    Codec().ogg_sync_clear(&sync);
    if (ok && headersIn < 3) {
        error = "is not an Ogg Theora video (no complete Theora headers)";
        ok = false;
    }
    if (ok && clip.frames.empty()) {
        error = "has no frames";
        ok = false;
    }
    if (!ok) {
        clip.headers.clear();
        clip.frames.clear();
    }
    return ok;
}

// The destructor body runs before the members are destroyed, so the context is freed while its
// headers still exist.
struct VideoDecoder::State {
    Headers headers;
    th_dec_ctx* context = nullptr;
    ~State() { Codec().th_decode_free(context); }
};

// Starts over from the stored headers. The old state goes first and the new one is installed only
// when complete, so a failure leaves no half-built decoder. With current_ at -1 the next packet
// fed is frame 0.
bool VideoDecoder::Restart(std::string& error) {
    state_.reset();
    current_ = -1;
    if (!LoadCodec(error)) return false;
    auto state = std::make_unique<State>();
    if (!ReadHeaders(*clip_, state->headers, error)) return false;
    state->context = Codec().th_decode_alloc(&state->headers.info, state->headers.setup);
    if (!state->context) {
        error = "cannot start its Theora decoder";
        return false;
    }
    state_ = std::move(state);
    return true;
}

// With frame 10 current, asking for 14 feeds packets 11 to 14, asking for 10 feeds none and
// converts the picture again, and asking for 9 restarts and feeds 0 to 9. Going backwards
// therefore costs more the later the frame.
bool VideoDecoder::DecodeFrame(int index, std::vector<std::uint8_t>& rgba, std::string& error) {
    // A failure is remembered and repeated with its first message; the codec is not called again.
    if (failed_ || !clip_ || clip_->frames.empty()) {
        error = failed_ ? failure_ : "has no frames";
        return false;
    }
    index = std::clamp(index, 0, clip_->FrameCount() - 1);
    if (!state_ || index < current_) {
        if (!Restart(error)) {
            failed_ = true;
            failure_ = error;
            return false;
        }
    }
    while (current_ < index) {
        // Advanced before decoding, so the message names the frame that broke.
        ++current_;
        const auto& bytes = clip_->frames[static_cast<std::size_t>(current_)];
        // The headers took numbers 0 to 2, so frame 0 is packet 3 and is never marked as the
        // stream's beginning.
        ogg_packet p = Packet(bytes, current_ + 3);
        ogg_int64_t granule = 0;
        int r = Codec().th_decode_packetin(state_->context, &p, &granule);
        // Positive results are no fault: th_decode_packetin returns one for a repeated frame.
        if (r < 0) {
            failed_ = true;
            failure_ = error = "has a broken frame (" + std::to_string(current_) + ")";
            return false;
        }
    }
    // The planes belong to the decoder and hold only the latest picture, so frames passed on the
    // way are decoded but never converted.
    th_ycbcr_buffer planes;
    if (Codec().th_decode_ycbcr_out(state_->context, planes) != 0) {
        failed_ = true;
        failure_ = error = "gives no picture for frame " + std::to_string(current_);
        return false;
    }
    const th_info& info = state_->headers.info;
    const int w = clip_->width, h = clip_->height;
    // The visible picture begins at this offset inside the larger coded frame.
    const int px = static_cast<int>(info.pic_x), py = static_cast<int>(info.pic_y);
    // Shifts from luma to chroma positions: 4:4:4 uses 0 and 0, 4:2:2 halves columns only, 4:2:0
    // halves both. In 4:2:0 the luma sample (101, 51) takes chroma (50, 25).
    const int cx = info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int cy = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const int fy = py + y;
        if (fy >= planes[0].height) break;
        const int cyRow = std::min(fy >> cy, planes[1].height - 1);
        // Rows are stride bytes apart, which need not equal the width; the signed type also allows
        // a negative stride.
        const unsigned char* yRow =
            planes[0].data + static_cast<std::ptrdiff_t>(fy) * planes[0].stride;
        const unsigned char* uRow =
            planes[1].data + static_cast<std::ptrdiff_t>(cyRow) * planes[1].stride;
        const unsigned char* vRow =
            planes[2].data + static_cast<std::ptrdiff_t>(cyRow) * planes[2].stride;
        std::uint8_t* out = rgba.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            // Past the right edge the last column is repeated instead of reading beyond the row.
            const int fx = std::min(px + x, planes[0].width - 1);
            const int cxCol = std::min(fx >> cx, planes[1].width - 1);
            // BT.601, studio range, in 16.16 fixed point.
            const int c = (yRow[fx] - 16) * 76309;
            const int d = uRow[cxCol] - 128;
            const int e = vRow[cxCol] - 128;
            // Adding 32768, half of 65536, rounds to nearest before the shift. Y 81, U 90, V 240
            // gives c = 4960085, d = -38, e = 112, and so red 254, green 0 and blue -1, which
            // Clamp8 raises to 0.
            out[x * 4 + 0] = Clamp8((c + 104597 * e + 32768) >> 16);
            out[x * 4 + 1] = Clamp8((c - 25675 * d - 53279 * e + 32768) >> 16);
            out[x * 4 + 2] = Clamp8((c + 132201 * d + 32768) >> 16);
            out[x * 4 + 3] = 255;
        }
    }
    return true;
}

#else  // no video in this build

// Empty, but it must be defined for the unique_ptr to destroy it.
struct VideoDecoder::State {};

bool VideoSupported() {
    return false;
}

// Empties the packet lists as the full version does on failure.
bool ParseVideo(const std::uint8_t*, std::size_t, VideoClip& clip, std::string& error) {
    clip.headers.clear();
    clip.frames.clear();
    error = "cannot be played: this build has no video decoder";
    return false;
}

// Records the refusal as a lasting failure; DecodeFrame below simply passes it on.
bool VideoDecoder::Restart(std::string& error) {
    failed_ = true;
    failure_ = error = "cannot be played: this build has no video decoder";
    return false;
}

bool VideoDecoder::DecodeFrame(int, std::vector<std::uint8_t>&, std::string& error) {
    return Restart(error);
}

#endif

// Nothing is decoded yet: the first DecodeFrame finds no state and starts the decoder. A null clip
// is accepted and refused there.
VideoDecoder::VideoDecoder(AssetRef<VideoClip> clip) : clip_(std::move(clip)) {}
// Defined here because State is complete only in this source; in the header the unique_ptr could
// not delete it.
VideoDecoder::~VideoDecoder() = default;

}  // namespace platform
