/*
 * Decodes a PNG into a texture's RGBA bytes, reads a PNG's size alone, or paints a checkerboard.
 * Both readers take the size from the start of the file and put it through the same range check.
 * The full read then hands the same stream to libpng, and sets the texture's width and height only
 * once the pixels are decoded.
 */
#include "platform/data/PictureFile.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool CheckSize(std::uint32_t width, std::uint32_t height, std::string& error) {
    if (width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide)
        return true;
    error = "is " + std::to_string(width) + " x " + std::to_string(height) +
            (width == 0 || height == 0 ? " pixels, an empty picture"
                                       : " pixels, larger than " + std::to_string(kMaxPictureSide) +
                                             " x " + std::to_string(kMaxPictureSide));
    return false;
}

// The signature, then the header chunk, always first; false when they are not there.
bool ReadHeader(std::FILE* in, std::uint32_t& width, std::uint32_t& height) {
    // Eight signature bytes, a four-byte chunk length and the four-byte chunk type come first,
    // which puts the width at 16 and the height at 20. Both are big-endian: bytes 0, 0, 1, 44 give
    // 256 + 44 = 300.
    png_byte head[24] = {};
    if (std::fread(head, 1, sizeof head, in) != sizeof head || png_sig_cmp(head, 0, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    auto bigEndian = [&](int at) {
        return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
               std::uint32_t{head[at + 2]} << 8 | std::uint32_t{head[at + 3]};
    };
    width = bigEndian(16);
    height = bigEndian(20);
    return true;
}

long FileSize(std::FILE* in) {
    if (std::fseek(in, 0, SEEK_END) != 0) return -1;
    return std::ftell(in);
}

// libpng's stdio reader says only "Read Error" when the file ends early; what was found says
// more.
std::string Failure(std::FILE* in, const png_image& image) {
    // The end-of-file flag is tested before FileSize runs, because its fseek clears that flag.
    if (std::feof(in)) {
        const long size = FileSize(in);
        return "is cut short: its " + std::to_string(size) + " bytes end inside the picture's data";
    }
    return std::string("is damaged: ") + image.message;
}

}  // namespace

bool ReadPicture(const std::filesystem::path& file, Texture& texture, std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    // The header's size is checked here, before any decoder runs.
    std::uint32_t width = 0, height = 0;
    if (!ReadHeader(in.get(), width, height)) {
        error = "is not a PNG picture (the only format read)";
        return false;
    }
    if (!CheckSize(width, height, error)) return false;
    // libpng expects the signature first, and ReadHeader has already moved past it.
    std::rewind(in.get());

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, in.get())) {
        error = Failure(in.get(), image);
        png_image_free(&image);
        return false;
    }
    // libpng has parsed the header itself, and its figures set the buffer size below, so they are
    // checked too. This return comes before finish_read, so the decoder's memory is freed by hand.
    if (!CheckSize(image.width, image.height, error)) {
        png_image_free(&image);
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which works out the bytes from it: 100 x 50 pixels at 4 bytes
    // each give 20000.
    image.format = PNG_FORMAT_RGBA;
    texture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // finish_read frees the decoder's memory whether or not it succeeds.
    if (!png_image_finish_read(&image, nullptr, texture.rgba.data(), 0, nullptr)) {
        error = Failure(in.get(), image);
        texture.rgba = {};
        return false;
    }
    texture.width = static_cast<int>(image.width);
    texture.height = static_cast<int>(image.height);
    return true;
}

bool ReadPictureSize(const std::filesystem::path& file, int& width, int& height) {
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
    std::uint32_t w = 0, h = 0;
    std::string ignored;
    // The null test comes first, so ReadHeader never gets a null stream; on failure `width` and
    // `height` keep the caller's values.
    if (!in || !ReadHeader(in.get(), w, h) || !CheckSize(w, h, ignored)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void FillPlaceholder(Texture& texture, int width, int height) {
    // At least one pixel a side, so the divisions below are never by zero.
    texture.width = std::max(1, width);
    texture.height = std::max(1, height);
    texture.rgba.resize(static_cast<std::size_t>(texture.width) * texture.height * 4);
    for (int y = 0; y < texture.height; ++y)
        for (int x = 0; x < texture.width; ++x) {
            // Integer division numbers the squares 0 to 3 each way, and an even sum is light. In a
            // 100 x 100 picture, x = 30, y = 0 gives 1 + 0, so dark; the top left square is light.
            const bool light = (x * 4 / texture.width + y * 4 / texture.height) % 2 == 0;
            std::memcpy(&texture.rgba[(static_cast<std::size_t>(y) * texture.width + x) * 4],
                        light ? kPlaceholderLight : kPlaceholderDark, 4);
        }
}

}  // namespace platform
