// A glyph atlas: one font packed once into a single-channel bitmap (stb_truetype), and text
// laid out as textured quads from it at any pixel size. No GL here: the GL renderer uploads
// the bitmap; tests lay out text without a context.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

// One glyph on screen: its rectangle (pixels, y up) and the atlas coordinates at its
// corners ((u0, v0) at (x0, y0); v counts from the atlas's top row).
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

class GlyphAtlas {
public:
    // Distinct shapes for the colour-blind marks, drawn from the same font.
    static constexpr int kSymbolCount = 8;

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Reads and packs the font; false with `error` naming the file when it cannot.
    bool Load(const std::filesystem::path& fontFile, std::string& error);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Bitmap() const { return bitmap_; }

    // Appends the quads of `text` (UTF-8, lines split at '\n') at `pixels` per line, placed
    // in `rect` by `alignment`. Characters the atlas lacks show as '?'.
    void Layout(std::string_view text, float pixels, const RectF& rect, TextAlignment alignment,
                std::vector<GlyphQuad>& out) const;
    // The width of the widest line at `pixels`.
    float MeasureWidth(std::string_view text, float pixels) const;
    // Symbol `index` (modulo kSymbolCount) centred on `center`, `size` pixels across.
    GlyphQuad Symbol(int index, float centerX, float centerY, float size) const;

private:
    struct Glyph {
        std::uint32_t codepoint;
        float x0, y0, x1, y1;  // offsets from the pen at the baked size, y down
        float u0, v0, u1, v1;
        float advance;
    };
    const Glyph* Find(std::uint32_t codepoint) const;

    int width_ = 0, height_ = 0;
    float bakedPixels_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // at the baked size, descent negative
    std::vector<std::uint8_t> bitmap_;
    std::vector<Glyph> glyphs_;  // sorted by codepoint
};

}  // namespace platform
