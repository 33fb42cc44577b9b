// Pictures and sounds from files no one here wrote: only PNG and WAV reach a decoder, sizes
// are checked before anything is decoded, and headers never size an allocation unchecked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/AssetsFolder.h"
#include "platform/data/PictureFile.h"
#include "platform/data/Resources.h"
#include "platform/data/SoundFile.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_assets::AssetsFolder;

// Appends v a byte at a time, low byte first unless bigEndian, where the shift counts 24, 16, 8,
// 0. So 13 becomes 13 0 0 0 for a WAV and 0 0 0 13 for a PNG or Sun audio header.
void Put32(Bytes& b, std::uint32_t v, bool bigEndian = false) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * (bigEndian ? 3 - i : i))));
}
void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The reflected CRC-32 that PNG chunks carry, one bit at a time. The mask 0u - (crc & 1u) is all
// ones when the low bit is set and zero otherwise, so the polynomial is mixed in without a branch.
// A header with a wrong checksum could be refused for damage before its size was looked at.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG signature and a well-formed header chunk for a picture of that size, and nothing more.
Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A chunk's length counts its data alone: two 4-byte sizes and the five bytes below make 13.
    // The whole picture is then 8 + 4 + 4 + 13 + 4 = 33 bytes, the number a later test expects in
    // a message.
    Put32(b, 13, true);
    // The checksum covers the chunk's tag and data but not its length, so the start is taken after
    // the length is written.
    std::size_t start = b.size();
    PutTag(b, "IHDR");
    Put32(b, width, true);
    Put32(b, height, true);
    // Bit depth 8, colour type 6 (RGBA), then the standard compression, the standard filter and no
    // interlacing.
    for (std::uint8_t v : {8, 6, 0, 0, 0}) b.push_back(v);
    Put32(b, Crc32(b.data() + start, b.size() - start), true);
    return b;
}

// What MakeWav writes. The defaults give 80 mono frames of 2 bytes, 160 bytes of samples, so a
// test sets only the field it is about.
struct Wav {
    int channels = 1;
    int bits = 16;
    int formatTag = 1;  // PCM
    std::uint32_t frames = 80;
    // Wider than the header's 32-bit field, so that -1 stays distinct from a large claim such as
    // 0xfffffff0.
    std::int64_t claimedDataBytes = -1;  // -1: the truth
};

// Writes a 44-byte header and then the samples. The claim changes only the two sizes in the
// header; the bytes that follow depend on frames, which is how a test gets a header that disagrees
// with its data.
Bytes MakeWav(const Wav& w) {
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(w.channels * w.bits / 8);
    const std::uint32_t dataBytes = w.frames * frameBytes;
    const auto claimed =
        static_cast<std::uint32_t>(w.claimedDataBytes < 0 ? dataBytes : w.claimedDataBytes);
    Bytes b;
    PutTag(b, "RIFF");
    // The RIFF size leaves out the first 8 bytes: 4 for the tag, 24 for the format chunk and 8 for
    // the data chunk's head make 36. A claim of 0xfffffff0 wraps it round to 20, which the loader
    // has to tolerate.
    Put32(b, 36 + claimed);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, static_cast<std::uint16_t>(w.formatTag));
    Put16(b, static_cast<std::uint16_t>(w.channels));
    Put32(b, 8000);
    Put32(b, 8000 * frameBytes);
    Put16(b, static_cast<std::uint16_t>(frameBytes));
    Put16(b, static_cast<std::uint16_t>(w.bits));
    PutTag(b, "data");
    Put32(b, claimed);
    for (std::uint32_t i = 0; i < dataBytes; ++i) b.push_back(static_cast<std::uint8_t>(i * 37));
    return b;
}

// Both helpers write the bytes under a fixed path and load them through a Resources made for that
// call, so nothing kept from an earlier case can answer for this one. They return the error, which
// is empty on success.
class MediaFilesTest : public ::testing::Test {
protected:
    std::string LoadPicture(const Bytes& bytes) {
        AssetsFolder::WriteBytes(folder.Assets() / "Sprites/p.png", bytes);
        Resources resources(folder.Assets());
        std::string error;
        AssetRef<Texture> texture = resources.LoadTexture("Sprites/p.png", error);
        // A load gives either an asset or an error, not both and not neither.
        EXPECT_EQ(texture == nullptr, !error.empty());
        if (texture) loadedPicture = *texture;
        return error;
    }
    std::string LoadSound(const Bytes& bytes) {
        AssetsFolder::WriteBytes(folder.Assets() / "Sounds/s.wav", bytes);
        Resources resources(folder.Assets());
        std::string error;
        AssetRef<AudioClip> clip = resources.LoadClip("Sounds/s.wav", error);
        EXPECT_EQ(clip == nullptr, !error.empty());
        // Copied, because the Resources and the reference are gone when the helper returns.
        if (clip) loadedClip = *clip;
        return error;
    }

    AssetsFolder folder;
    Texture loadedPicture;
    AudioClip loadedClip;
};

TEST_F(MediaFilesTest, APngDecodesStraightIntoTheTexture) {
    folder.WritePng("Sprites/dot.png");
    Resources resources(folder.Assets());
    std::string error;
    AssetRef<Texture> texture = resources.LoadTexture("Sprites/dot.png", error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 1);
    // Four bytes a pixel in RGBA order: an opaque red pixel, then an opaque green one.
    EXPECT_EQ(texture->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}));
}

// A file's bytes and the words that must follow its quoted path in the message.
struct RefusedFile {
    const char* name;
    Bytes bytes;
    const char* expected;
};

// Formats other decoders guess from the content: each had a memory fault or a bomb reachable
// from a file this small. None reaches a decoder now.
TEST_F(MediaFilesTest, PicturesOtherThanPngAreRefusedBeforeDecoding) {
    const std::string pgm = "P5 1 1 255\n\x80";
    // A maximum of 65535 means two bytes a sample, and only one is there.
    const std::string pgm16 = "P5 1 1 65535\n\x01";
    // The TGA entry is 19 bytes that declare 65535 x 65535 pixels of 32 bits, about 17 GB once
    // decoded.
    const std::vector<RefusedFile> cases = {
        {"8-bit PGM", Bytes(pgm.begin(), pgm.end()), "is not a PNG picture"},
        {"16-bit PGM", Bytes(pgm16.begin(), pgm16.end()), "is not a PNG picture"},
        {"RLE TGA bomb",
         {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 32, 0, 0xff},
         "is not a PNG picture"},
        {"JPEG", {0xff, 0xd8, 0xff, 0xc4, 0x00, 0x03, 0x00, 0xff, 0xd9}, "is not a PNG picture"},
        {"empty", {}, "is not a PNG picture"},
    };
    for (const RefusedFile& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = LoadPicture(c.bytes);
        // rfind with position 0 can match only at the start, so this asks that the message begin
        // with these words.
        EXPECT_EQ(error.rfind("picture \"Sprites/p.png\" " + std::string(c.expected), 0), 0u)
            << error;
    }
}

TEST_F(MediaFilesTest, PicturesLargerThanTheLimitAreRefusedBeforeDecoding) {
    // Each side is over the limit alone, then both are. 100000 x 100000 is 10^10 pixels, more than
    // 32 bits hold. The file ends after its header, so the sizes must be judged before the missing
    // pixels are noticed.
    for (auto [w, h] : {std::pair{8193u, 1u}, std::pair{1u, 8193u}, std::pair{100000u, 100000u}}) {
        std::string error = LoadPicture(PngHeader(w, h));
        EXPECT_EQ(error, "picture \"Sprites/p.png\" is " + std::to_string(w) + " x " +
                             std::to_string(h) + " pixels, larger than 8192 x 8192");
    }
    // Within the limit, a header without pixel data is an ordinary file cut short.
    std::string error = LoadPicture(PngHeader(8192, 8192));
    EXPECT_EQ(error,
              "picture \"Sprites/p.png\" is cut short: its 33 bytes end inside the "
              "picture's data");
}

// What a broken PNG says is what was found in it, not the decoder's "Read Error".
TEST_F(MediaFilesTest, ABrokenPngSaysWhatWasFound) {
    folder.WritePng("Sprites/dot.png");
    std::ifstream in(folder.Assets() / "Sprites/dot.png", std::ios::binary);
    const Bytes good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Bytes badChecksum = good;
    // The closing IEND chunk takes the last 12 bytes and the pixel chunk's checksum the 4 before
    // it, so 20 from the end is still that chunk's data. The stored checksum stays as it was and
    // no longer matches.
    badChecksum[good.size() - 20] ^= 0xff;  // inside the pixel data's chunk
    const std::vector<RefusedFile> cases = {
        {"cut in the pixel data", Bytes(good.begin(), good.begin() + 50),
         "is cut short: its 50 bytes end inside the picture's data"},
        {"a wrong checksum", badChecksum, "is damaged: "},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "is not a PNG picture (the only format read)"},
    };
    for (const RefusedFile& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = LoadPicture(c.bytes);
        EXPECT_EQ(error.rfind("picture \"Sprites/p.png\" " + std::string(c.expected), 0), 0u)
            << error;
        EXPECT_EQ(error.find("Read Error"), std::string::npos) << error;
    }
}

TEST_F(MediaFilesTest, AWavLoadsWhateverItsHeaderClaims) {
    // The truth is 160 bytes. The second claim is nearly 4 GB, and the third covers 8 bytes, which
    // is 4 mono frames of 16 bits.
    for (std::int64_t claimed : {std::int64_t{-1}, std::int64_t{0xfffffff0}, std::int64_t{8}}) {
        SCOPED_TRACE(claimed);
        Wav w;
        w.claimedDataBytes = claimed;
        ASSERT_EQ(LoadSound(MakeWav(w)), "");
        EXPECT_EQ(loadedClip.channels, 1);
        EXPECT_EQ(loadedClip.sampleRate, 8000);
        // A short claim stops at the claim; a long one at the end of the data.
        EXPECT_EQ(loadedClip.samples.size(), claimed == 8 ? 4u : 80u);
    }
    Wav stereo;
    stereo.channels = 2;
    ASSERT_EQ(LoadSound(MakeWav(stereo)), "");
    EXPECT_EQ(loadedClip.channels, 2);
    // samples counts single values, not frames: 80 frames of 2 channels make 160.
    EXPECT_EQ(loadedClip.samples.size(), 160u);
}

TEST_F(MediaFilesTest, SoundsOtherThanPcmWavAreRefused) {
    // A Sun audio header claiming 2^36 frames of data it does not hold.
    Bytes au;
    PutTag(au, ".snd");
    Put32(au, 24, true);
    Put32(au, 0xfffffffeu, true);
    Put32(au, 3, true);
    Put32(au, 8000, true);
    Put32(au, 16, true);
    // The six fields fill the 24 bytes the header gives as its own size, which leaves 18 bytes of
    // data against a claim of almost 4 GB.
    au.resize(42, 0);
    Wav mulaw;
    mulaw.formatTag = 7;
    mulaw.bits = 8;
    Wav surround;
    surround.channels = 6;
    Wav mpeg;
    mpeg.formatTag = 0x55;
    const Bytes plain = MakeWav({});
    // The last two entries are cut from a valid file, so the cut is all that is wrong. Twelve
    // bytes end before the first chunk; thirty hold the 'fmt ' chunk's 8-byte head and 10 of its
    // 16 bytes.
    const std::vector<RefusedFile> cases = {
        {"Sun audio", au, "is not a WAV sound"},
        {"AIFF", {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'F'}, "is not a WAV sound"},
        {"empty", {}, "is not a WAV sound"},
        {"mu-law", MakeWav(mulaw), "is not a WAV sound of PCM or float samples"},
        {"six channels", MakeWav(surround), "has 6 channels at 8000 Hz; only mono or stereo"},
        {"MPEG data", MakeWav(mpeg),
         "is not a WAV sound of PCM or float samples: it holds MPEG layer 3 (MP3) data"},
        {"no format chunk", Bytes(plain.begin(), plain.begin() + 12),
         "is damaged: it has no 'fmt ' chunk"},
        {"format chunk cut short", Bytes(plain.begin(), plain.begin() + 30),
         "is damaged: its 'fmt ' chunk is cut short"},
    };
    for (const RefusedFile& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = LoadSound(c.bytes);
        EXPECT_EQ(error.rfind("sound \"Sounds/s.wav\" " + std::string(c.expected), 0), 0u) << error;
    }
}

TEST_F(MediaFilesTest, ASoundLongerThanTenMinutesIsRefused) {
    // Mono at 8 bits is one byte a frame, so the file's length beyond its 44-byte header is the
    // number of frames. The limit counts frames, not time: 600 s at 48000 Hz is 28800000, though
    // at this file's 8000 Hz they would play for an hour.
    Wav w;
    w.bits = 8;
    w.frames = 0;
    w.claimedDataBytes = kMaxClipFrames + 1;
    const std::filesystem::path file = folder.Assets() / "Sounds/s.wav";
    AssetsFolder::WriteBytes(file, MakeWav(w));
    // Silence, without writing 28 MB: the file system fills the hole with zeros.
    std::filesystem::resize_file(file, 44 + kMaxClipFrames + 1);
    Resources resources(folder.Assets());
    std::string error;
    EXPECT_FALSE(resources.LoadClip("Sounds/s.wav", error));
    EXPECT_EQ(error,
              "sound \"Sounds/s.wav\" is longer than ten minutes at 48 kHz (28800000 frames)");

    // One byte shorter puts the data exactly at the limit. The header still claims a frame more,
    // so the loader has to count what the file holds.
    std::filesystem::resize_file(file, 44 + kMaxClipFrames);
    Resources again(folder.Assets());
    AssetRef<AudioClip> clip = again.LoadClip("Sounds/s.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples.size(), static_cast<std::size_t>(kMaxClipFrames));
}

}  // namespace
}  // namespace platform
