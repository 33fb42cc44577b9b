/*
 * Decodes a WAV file into interleaved float samples. The leading bytes are checked for the RIFF
 * and WAVE tags, libsndfile then opens the same descriptor, and a loop pulls frames until none
 * come back. Failures up to the format checks leave the clip as it was; once reading has begun a
 * failure empties the samples, and rate and channel count are set only on success.
 */
#include "platform/data/SoundFile.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// Bytes per sample of the encodings read, 0 for any other.
int SampleBytes(int format) {
    // libsndfile packs container and encoding into one int, so the container bits are masked off.
    // ReadSound refuses a 0 before it divides by the sample size.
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
    // pread leaves the file offset at zero, so libsndfile still starts at the RIFF tag.
    if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) ||
        std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0 ||
        ::fstat(fd, &info) != 0) {
        ::close(fd);
        error = "is not a WAV sound (the only format read)";
        return false;
    }
    SF_INFO format{};
    // SF_TRUE hands the descriptor over, so closing `in` closes it too.
    std::unique_ptr<SNDFILE, SndCloser> in(sf_open_fd(fd, SFM_READ, &format, SF_TRUE));
    if (!in) {
        error = std::string("cannot be read: ") + sf_strerror(nullptr);
        return false;
    }
    int major = format.format & SF_FORMAT_TYPEMASK;
    int sampleBytes = SampleBytes(format.format);
    if ((major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX) || sampleBytes == 0) {
        error = "is not a WAV sound of PCM or float samples";
        return false;
    }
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
    // A 400044-byte stereo 16-bit file can hold at most 400044 / 4 = 100011 frames, so a header
    // claiming a million reserves just 200022 floats.
    clip.samples.reserve(static_cast<std::size_t>(std::min(expected, fileFrames)) * channels);

    constexpr sf_count_t kChunkFrames = 4096;
    float chunk[kChunkFrames * 2];
    std::int64_t frames = 0;
    for (;;) {
        sf_count_t got = sf_readf_float(in.get(), chunk, kChunkFrames);
        if (got <= 0) break;
        // Tested before the insert, so the clip never grows past the limit.
        if (frames + got > kMaxClipFrames) {
            clip.samples = {};
            error = "is longer than ten minutes at 48 kHz (" + std::to_string(kMaxClipFrames) +
                    " frames)";
            return false;
        }
        clip.samples.insert(clip.samples.end(), chunk, chunk + got * format.channels);
        frames += got;
    }
    // The loop ends the same way at the end of the data and on a decoder error; sf_error tells
    // them apart.
    if (sf_error(in.get()) != SF_ERR_NO_ERROR) {
        clip.samples = {};
        error = std::string("cannot be read: ") + sf_strerror(in.get());
        return false;
    }
    clip.sampleRate = format.samplerate;
    clip.channels = format.channels;
    return true;
}

}  // namespace platform
