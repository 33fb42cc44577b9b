/*
 * Decodes a PNG file into RGBA pixels in two passes over one open file. The first reads 24 bytes
 * by hand to check the format and size; the second starts again from the top with libpng. Errors
 * are phrases without a subject, such as "cannot be opened", so the caller puts the file's name in
 * front.
 */
#include "platform/data/PictureFile.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {
namespace {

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

}  // namespace

bool ReadPicture(const std::filesystem::path& file, Texture& texture, std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    // The signature, then the header chunk, always first: its size is checked here, before
    // any decoder runs.
    png_byte head[24] = {};
    if (std::fread(head, 1, sizeof head, in.get()) != sizeof head || png_sig_cmp(head, 0, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        error = "is not a PNG picture (the only format read)";
        return false;
    }
    // PNG stores numbers with the highest byte first: 0, 0, 2, 0 gives 512. The signature takes 8
    // bytes and the chunk's length and type 8 more, so the width starts at 16 and the height at
    // 20.
    auto bigEndian = [&](int at) {
        return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
               std::uint32_t{head[at + 2]} << 8 | std::uint32_t{head[at + 3]};
    };
    if (!CheckSize(bigEndian(16), bigEndian(20), error)) return false;
    std::rewind(in.get());

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, in.get())) {
        error = std::string("cannot be read: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // Repeated on the size libpng itself found, because that one decides how much memory is
    // allocated below.
    if (!CheckSize(image.width, image.height, error)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    texture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // finish_read frees the decoder's memory whether or not it succeeds.
    if (!png_image_finish_read(&image, nullptr, texture.rgba.data(), 0, nullptr)) {
        error = std::string("cannot be read: ") + image.message;
        // Drops the buffer, which may be partly filled; width and height are set only after
        // success.
        texture.rgba = {};
        return false;
    }
    texture.width = static_cast<int>(image.width);
    texture.height = static_cast<int>(image.height);
    return true;
}

}  // namespace platform
