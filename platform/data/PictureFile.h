// Reading a picture file into a texture. Only PNG is read, through libpng, a decoder made for
// untrusted files; any other content is refused before a decoder sees it, and so is a picture
// larger than kMaxPictureSide on a side, before its pixels are decoded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/media/Assets.h"

namespace platform {

inline constexpr int kMaxPictureSide = 8192;

// Fills `texture`'s size and pixels (RGBA, rows from the top, decoded straight into place);
// false with `error` set to what was found, to follow the file's name: "is not a PNG picture
// ...", "is 9000 x 10 pixels, larger than ...", "is cut short: its 100 bytes end inside the
// picture's data", "is damaged: ...".
bool ReadPicture(const std::filesystem::path& file, Texture& texture, std::string& error);

// The size a PNG's header gives, when the header is whole and within kMaxPictureSide; the
// pixels are not read.
bool ReadPictureSize(const std::filesystem::path& file, int& width, int& height);

// What is drawn where a picture cannot be read: a checkerboard of four by four squares in
// these two colours, loud enough that nobody takes it for art.
inline constexpr std::uint8_t kPlaceholderLight[4] = {255, 0, 255, 255};
inline constexpr std::uint8_t kPlaceholderDark[4] = {40, 0, 40, 255};
void FillPlaceholder(Texture& texture, int width, int height);

}  // namespace platform
