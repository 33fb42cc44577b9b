// Reading a picture file into a texture. Only PNG is read, through libpng, a decoder made for
// untrusted files; any other content is refused before a decoder sees it, and so is a picture
// larger than kMaxPictureSide on a side, before its pixels are decoded.
#pragma once

#include <filesystem>
#include <string>

#include "platform/media/Assets.h"

namespace platform {

inline constexpr int kMaxPictureSide = 8192;

// Fills `texture`'s size and pixels (RGBA, rows from the top, decoded straight into place);
// false with `error` set to what is wrong ("not a PNG picture", "... x ... is larger than ...").
bool ReadPicture(const std::filesystem::path& file, Texture& texture, std::string& error);

}  // namespace platform
