/*
 * Bakes a fixed set of characters from one font into a single-channel bitmap, then turns strings
 * into textured quads by scaling the baked metrics. Load fills the bitmap, the line metrics and a
 * glyph table sorted by code point; measuring, layout and symbols read them through Find. Before a
 * first successful Load the baked size is 0 and the table is empty, so widths are 0, layout adds
 * nothing and a symbol is an empty quad. Glyph offsets run y down from the pen while quads run y
 * up, so the top and bottom edges and their v coordinates swap on the way out.
 */
#include "platform/render/GlyphAtlas.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

constexpr int kAtlasSize = 1024;
constexpr float kBakedPixels = 64;
// Circle, triangle, square, diamond, star, cross, heart, club: shapes that stay apart in
// outline alone.
constexpr std::uint32_t kSymbols[GlyphAtlas::kSymbolCount] = {0x25CF, 0x25B2, 0x25A0, 0x25C6,
                                                              0x2605, 0x271A, 0x2665, 0x2663};

// Next code point of UTF-8 text; a broken sequence reads as one '?'.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    // The index already stands past the lead byte, so a stray or cut-off sequence still moves the
    // caller's loop on.
    if (extra < 0 || i + static_cast<std::size_t>(extra) > s.size()) return '?';
    // The mask keeps the lead byte's payload: C3 A9 has one extra byte, so C3 & 1F = 3, then 3 <<
    // 6 | 29 = E9.
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        unsigned char n = byte(i);
        // The offending byte is not consumed, so C3 41 reads as '?' and then 'A'.
        if ((n & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (n & 0x3F);
        ++i;
    }
    return cp;
}

}  // namespace

GlyphAtlas::GlyphAtlas() = default;
GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::Load(const std::filesystem::path& fontFile, std::string& error) {
    std::ifstream in(fontFile, std::ios::binary);
    std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // Holds a pointer into the font bytes, so the vector must outlive its last use.
    stbtt_fontinfo info;
    if (font.empty() ||
        !stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        error = "cannot read the font '" + fontFile.string() + "'";
        return false;
    }

    std::vector<std::uint32_t> wanted;
    for (std::uint32_t c = 32; c < 127; ++c) wanted.push_back(c);
    for (std::uint32_t c = 160; c < 256; ++c) wanted.push_back(c);
    for (std::uint32_t c : kSymbols) wanted.push_back(c);
    // The same list as ints for stb_truetype; wanted, codepoints and packed share one index from
    // here on.
    std::vector<int> codepoints(wanted.begin(), wanted.end());
    std::vector<stbtt_packedchar> packed(codepoints.size());

    bitmap_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, bitmap_.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) {
        error = "cannot pack the font '" + fontFile.string() + "'";
        return false;
    }
    // Glyphs are rasterised at twice the resolution both ways, yet their offsets and advances stay
    // in units of the baked size. Must be set before packing.
    stbtt_PackSetOversampling(&pack, 2, 2);
    stbtt_pack_range range{};
    range.font_size = kBakedPixels;
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();
    int ok = stbtt_PackFontRanges(&pack, font.data(), 0, &range, 1);
    stbtt_PackEnd(&pack);
    if (!ok) {
        error = "the font '" + fontFile.string() + "' does not fit its atlas";
        return false;
    }

    // The scale the packer uses for this size, so line metrics and glyph offsets share a unit.
    float scale = stbtt_ScaleForPixelHeight(&info, kBakedPixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * scale;
    descent_ = static_cast<float>(descent) * scale;
    lineGap_ = static_cast<float>(gap) * scale;
    bakedPixels_ = kBakedPixels;
    width_ = height_ = kAtlasSize;

    glyphs_.clear();
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        int glyph = stbtt_FindGlyphIndex(&info, codepoints[i]);
        // Index 0 means the font lacks the character; with no entry, Find falls back to '?'.
        if (!glyph) continue;
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed.data(), kAtlasSize, kAtlasSize, static_cast<int>(i), &x, &y, &q,
                            0);
        // Blank glyphs (spaces) only advance the pen.
        if (stbtt_IsGlyphEmpty(&info, glyph)) q.x1 = q.x0;
        glyphs_.push_back(
            {wanted[i], q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[i].xadvance});
    }
    // Find searches by halves and needs this order, which the symbols' code points do not follow.
    std::sort(glyphs_.begin(), glyphs_.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    return true;
}

// The fallback recurses once at most: when '?' itself is missing, the result is null. The pointer
// goes stale at the next Load.
const GlyphAtlas::Glyph* GlyphAtlas::Find(std::uint32_t codepoint) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                               [](const Glyph& g, std::uint32_t c) { return g.codepoint < c; });
    if (it != glyphs_.end() && it->codepoint == codepoint) return &*it;
    if (codepoint != '?') return Find('?');
    return nullptr;
}

float GlyphAtlas::MeasureWidth(std::string_view text, float pixels) const {
    if (bakedPixels_ <= 0) return 0;
    float scale = pixels / bakedPixels_;
    float widest = 0, line = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        if (const Glyph* g = Find(cp)) line += g->advance * scale;
    }
    return std::max(widest, line);
}

void GlyphAtlas::Layout(std::string_view text, float pixels, const RectF& rect,
                        TextAlignment alignment, std::vector<GlyphQuad>& out) const {
    if (bakedPixels_ <= 0 || pixels <= 0) return;
    float scale = pixels / bakedPixels_;
    float lineHeight = (ascent_ - descent_ + lineGap_) * scale;
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    float blockHeight = lineHeight * static_cast<float>(lines);

    // Relies on the enum counting row by row from the upper left: 5 gives column 2, row 1, the
    // right of the middle row.
    int a = static_cast<int>(alignment);
    int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre, 2 right/lower
    float top = row == 0   ? rect.Max().y
                : row == 1 ? rect.min.y + (rect.size.y + blockHeight) * 0.5f
                           : rect.min.y + blockHeight;

    std::size_t lineStart = 0;
    // The line count is one more than the newlines, so the last pass ends at the text's end and
    // lineStart is not used beyond it.
    for (int l = 0; l < lines; ++l) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        float width = MeasureWidth(line, pixels);
        float x = column == 0   ? rect.min.x
                  : column == 1 ? rect.min.x + (rect.size.x - width) * 0.5f
                                : rect.Max().x - width;
        // With top 150, line height 32, ascent 50 and scale 0.5, the second line's baseline is 150
        // - 32 - 25 = 93.
        float baseline = top - static_cast<float>(l) * lineHeight - ascent_ * scale;
        for (std::size_t i = 0; i < line.size();) {
            const Glyph* g = Find(NextCodepoint(line, i));
            if (!g) continue;
            // Blank glyphs were given zero width in Load: they add no quad but still move the pen.
            if (g->x1 > g->x0)
                out.push_back({x + g->x0 * scale, baseline - g->y1 * scale, x + g->x1 * scale,
                               baseline - g->y0 * scale, g->u0, g->v1, g->u1, g->v0});
            x += g->advance * scale;
        }
        lineStart = lineEnd + 1;
    }
}

GlyphQuad GlyphAtlas::Symbol(int index, float centerX, float centerY, float size) const {
    // The remainder keeps the sign in C++, so -1 gives -1, then 7 after adding 8.
    int i = ((index % kSymbolCount) + kSymbolCount) % kSymbolCount;
    const Glyph* g = Find(kSymbols[i]);
    if (!g) return {};
    float w = g->x1 - g->x0, h = g->y1 - g->y0;
    // Fits the longer side to size and keeps the proportions: 40 by 50 at size 25 becomes 20 by
    // 25. The floor prevents division by zero.
    float s = size / std::max(std::max(w, h), 1e-3f);
    return {centerX - w * s * 0.5f,
            centerY - h * s * 0.5f,
            centerX + w * s * 0.5f,
            centerY + h * s * 0.5f,
            g->u0,
            g->v1,
            g->u1,
            g->v0};
}

}  // namespace platform
