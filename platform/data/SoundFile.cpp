/*
 * Turns a WAV file into interleaved float samples. ReadSound opens the file once and puts the same
 * descriptor through a RIFF/WAVE signature check, a walk over the chunks to the format tag, and
 * then libsndfile. The early checks use pread, which leaves the file offset at 0, so the library
 * still starts at the header. Errors are sentence endings without the file's name, and the clip's
 * rate and channels are set only on success.
 */
#include "platform/data/SoundFile.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// Bytes per sample of the encodings read, 0 for any other.
int SampleBytes(int format) {
    // Only the encoding bits count here; ReadSound tests the container bits itself and refuses a 0
    // before dividing by it.
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_U8:
            return 1;
        case SF_FORMAT_PCM_16:
            return 2;
        case SF_FORMAT_PCM_24:
            return 3;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 4;
        case SF_FORMAT_DOUBLE:
            return 8;
        default:
            return 0;
    }
}

// Builds the value from the last byte down, for at most four bytes: 02 01 gives 1, then 1 << 8 | 2
// = 0x0102.
std::uint32_t Little(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

std::string FormatName(std::uint32_t tag) {
    switch (tag) {
        case 0x0002:
            return "Microsoft ADPCM";
        case 0x0006:
            return "A-law";
        case 0x0007:
            return "mu-law";
        case 0x0011:
            return "IMA ADPCM";
        case 0x0031:
            return "GSM 6.10";
        case 0x0050:
            return "MPEG";
        case 0x0055:
            return "MPEG layer 3 (MP3)";
        default: {
            // The tag comes from two bytes, so four hex digits and the terminator fit.
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(tag));
            return std::string("format 0x") + hex;
        }
    }
}

// The format tag of the "fmt " chunk, looked at before the library: it hands compressed data to
// decoders of its own (MPEG among them), which print their notes on the terminal and fail with
// messages about something else. Empty when the samples are PCM or float, else what is wrong.
std::string CheckFormatChunk(int fd, std::int64_t fileSize) {
    // Chunks start after the 12 bytes of RIFF, size and WAVE.
    std::int64_t at = 12;
    for (int chunk = 0; chunk < 64 && at + 8 <= fileSize; ++chunk) {
        unsigned char head[8];
        if (::pread(fd, head, 8, at) != 8) break;
        const std::uint32_t size = Little(head + 4, 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            // 26 bytes reach just past the sub-format tag at offset 24. A plain 16-byte chunk is
            // read whole, a 40-byte one only this far.
            unsigned char fmt[26] = {};
            const auto want = static_cast<ssize_t>(std::min<std::uint32_t>(size, sizeof fmt));
            if (size < 16 || ::pread(fd, fmt, static_cast<std::size_t>(want), at + 8) != want)
                return "is damaged: its 'fmt ' chunk is cut short";
            std::uint32_t tag = Little(fmt, 2);
            if (tag == 0xfffe && size >= 26) tag = Little(fmt + 24, 2);  // the extensible form
            if (tag == 1 || tag == 3) return {};
            return "is not a WAV sound of PCM or float samples: it holds " + FormatName(tag) +
                   " data";
        }
        // Chunks are padded to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes. The sum
        // is 64-bit, so a size near 4 GiB cannot wrap it.
        at += 8 + static_cast<std::int64_t>(size) + (size & 1);
    }
    return "is damaged: it has no 'fmt ' chunk before its end, so its samples cannot be read";
}

// The library's failure to open, in words about the file.
std::string OpenFailure() {
    // A failed open leaves no handle to ask, so the library's global error is read.
    const int code = sf_error(nullptr);
    switch (code) {
        case SF_ERR_UNRECOGNISED_FORMAT:
            return "is damaged: its header is not that of a WAV sound";
        case SF_ERR_UNSUPPORTED_ENCODING:
            return "is not a WAV sound of PCM or float samples";
        case SF_ERR_SYSTEM:
            return "cannot be read: the system refused it";
        default:
            return std::string("is damaged: ") + sf_error_number(code);
    }
}

struct SndCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

bool ReadSound(const std::filesystem::path& file, AudioClip& clip, std::string& error) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    // libsndfile picks its parser from the content; look first, so that only its WAV parser
    // ever sees outside bytes.
    unsigned char head[12] = {};
    struct stat info {};
    if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) ||
        std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0 ||
        ::fstat(fd, &info) != 0) {
        ::close(fd);
        error = "is not a WAV sound (the only format read)";
        return false;
    }
    if (std::string wrong = CheckFormatChunk(fd, info.st_size); !wrong.empty()) {
        ::close(fd);
        error = wrong;
        return false;
    }
    SF_INFO format{};
    // SF_TRUE hands the descriptor to the library: from here sf_close, run by SndCloser, closes
    // it, where the returns above do so by hand.
    std::unique_ptr<SNDFILE, SndCloser> in(sf_open_fd(fd, SFM_READ, &format, SF_TRUE));
    if (!in) {
        error = OpenFailure();
        return false;
    }
    int major = format.format & SF_FORMAT_TYPEMASK;
    int sampleBytes = SampleBytes(format.format);
    // A WAV with the extensible header is reported as WAVEX, so both types pass.
    if ((major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX) || sampleBytes == 0) {
        error = "is not a WAV sound of PCM or float samples";
        return false;
    }
    // The chunk buffer below has room for two channels a frame and relies on this limit.
    if (format.channels < 1 || format.channels > 2 || format.samplerate <= 0) {
        error = "has " + std::to_string(format.channels) + " channels at " +
                std::to_string(format.samplerate) + " Hz; only mono or stereo is read";
        return false;
    }
    const auto channels = static_cast<std::size_t>(format.channels);
    // The header's count only sizes the first allocation, bounded by what the file can hold.
    std::int64_t fileFrames = info.st_size / (sampleBytes * format.channels);
    std::int64_t expected = std::clamp<std::int64_t>(format.frames, 0, kMaxClipFrames);
    clip.samples.clear();
    // For 16-bit stereo in a 176444-byte file, fileFrames is 44111; a header claiming a billion
    // frames still reserves only 44111 * 2 floats.
    clip.samples.reserve(static_cast<std::size_t>(std::min(expected, fileFrames)) * channels);

    constexpr sf_count_t kChunkFrames = 4096;
    float chunk[kChunkFrames * 2];
    std::int64_t frames = 0;
    for (;;) {
        sf_count_t got = sf_readf_float(in.get(), chunk, kChunkFrames);
        if (got <= 0) break;
        // Tested before the append, so the clip never grows past the limit.
        if (frames + got > kMaxClipFrames) {
            clip.samples = {};
            error = "is longer than ten minutes at 48 kHz (" + std::to_string(kMaxClipFrames) +
                    " frames)";
            return false;
        }
        clip.samples.insert(clip.samples.end(), chunk, chunk + got * format.channels);
        frames += got;
    }
    // The loop ends alike at the end of the data and on a decoding fault; only this tells them
    // apart.
    if (sf_error(in.get()) != SF_ERR_NO_ERROR) {
        clip.samples = {};
        error = std::string("is damaged: ") + sf_strerror(in.get());
        return false;
    }
    clip.sampleRate = format.samplerate;
    clip.channels = format.channels;
    return true;
}

}  // namespace platform
