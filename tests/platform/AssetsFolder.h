// A throw-away assets folder for loader tests: write files into it, then load through
// Resources.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_assets {

// Owns a unique temporary folder from construction to destruction and fills it with small files
// for loader tests. The text, clip and picture writers build their bytes in memory and pass them
// to one static byte writer, which can also be given a path outside the assets subfolder. Relative
// names are resolved under that subfolder. Files must be read while the object lives, because its
// destructor removes the whole tree.
class AssetsFolder {
public:
    AssetsFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dockyard-assets-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated
        // copy of the pattern.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        root_ = ::mkdtemp(buffer.data());
        std::filesystem::create_directories(root_ / "assets");
    }
    ~AssetsFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would remove the same folder a second time, while the other object still used it.
    AssetsFolder(const AssetsFolder&) = delete;
    AssetsFolder& operator=(const AssetsFolder&) = delete;

    // The assets folder itself; its parent is free for files that must lie outside it.
    std::filesystem::path Assets() const { return root_ / "assets"; }
    std::filesystem::path Outside() const { return root_; }

    void Write(const std::string& relative, const std::string& text) const {
        WriteBytes(Assets() / relative, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    static void WriteBytes(const std::filesystem::path& file,
                           const std::vector<std::uint8_t>& bytes) {
        // Lets a relative name contain subfolders that do not exist yet.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // A mono 16-bit clip of `samples` samples at 8 kHz.
    void WriteWav(const std::string& relative, int samples) const {
        std::vector<std::uint8_t> b;
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        auto u16 = [&](std::uint16_t v) {
            b.push_back(static_cast<std::uint8_t>(v));
            b.push_back(static_cast<std::uint8_t>(v >> 8));
        };
        auto tag = [&](const char* t) {
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
        };
        // Two bytes per sample. The RIFF size counts what follows its first 8 bytes, so 4 samples
        // give 8 data bytes, a RIFF size of 44 and a file of 52 bytes.
        const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples) * 2;
        tag("RIFF");
        u32(36 + dataBytes);
        tag("WAVE");
        tag("fmt ");
        u32(16);
        u16(1);
        u16(1);
        u32(8000);
        u32(16000);
        u16(2);
        u16(16);
        tag("data");
        u32(dataBytes);
        // Even samples are -8000, which wraps to 57536, the same 16 bits in two's complement.
        for (int i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>(i % 2 ? 8000 : -8000));
        WriteBytes(Assets() / relative, b);
    }

    // A 2 x 1 picture: a red and a green pixel.
    void WritePng(const std::string& relative) const {
        WriteBytes(Assets() / relative,
                   {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                    0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
                    0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
                    0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
                    0x1f, 0x04, 0x01, 0x10, 0xf8, 0x03, 0xfd, 0x4e, 0x95, 0xc1, 0x6f, 0x00,
                    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82});
    }

private:
    std::filesystem::path root_;
};

}  // namespace testing_assets
