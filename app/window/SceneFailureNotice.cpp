/*
 * Lays a failure message over a frame's draw list as a backdrop, a title, the message broken into
 * lines and a closing hint. The screen sets the text sizes, the text size sets the line length,
 * and the number of lines sets where the hint goes. The wrapped message is kept in the object,
 * which therefore has to outlive the drawing of the list.
 */
#include "app/window/SceneFailureNotice.h"

#include <algorithm>

#include "platform/render/DrawList.h"

namespace dockyard {
namespace {

using platform::Color;
using platform::DrawList;
using platform::RectF;
using platform::UiItem;
using platform::Vec2;

// A wide glyph of the font is about this share of its line height; lines are broken for it.
constexpr float kGlyphWidth = 0.55f;

void AddText(std::string_view text, RectF rect, float pixels, Color color, DrawList& list) {
    UiItem item;
    item.kind = UiItem::Kind::Text;
    item.rect = rect;
    item.clip = {{0, 0}, list.screen};
    item.color = color;
    item.text = text;
    item.fontPixels = pixels;
    item.alignment = platform::TextAlignment::UpperLeft;
    list.ui.push_back(item);
}

}  // namespace

// Runs of spaces and line breaks count as one gap, so the text's own line breaks are lost. With 4
// columns, "ab cdefgh" becomes "ab", "cdef", "gh": the long word moves to a fresh line first and
// is cut there.
std::string SceneFailureNotice::Wrap(std::string_view text, std::size_t columns) {
    // With zero columns the cutting loop below would take nothing off a word and never end.
    columns = std::max<std::size_t>(columns, 1);
    std::string out;
    std::size_t lineLength = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == '\n') {
            ++at;
            continue;
        }
        std::size_t end = text.find_first_of(" \n", at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(at, end - at);
        at = end;
        if (lineLength > 0 && lineLength + 1 + word.size() <= columns) {
            out += ' ';
            ++lineLength;
        } else if (lineLength > 0) {
            out += '\n';
            lineLength = 0;
        }
        // The word now either fits or starts an empty line, so the unsigned subtraction cannot
        // wrap.
        while (word.size() > columns - lineLength) {
            out.append(word.substr(0, columns - lineLength));
            word.remove_prefix(columns - lineLength);
            out += '\n';
            lineLength = 0;
        }
        out.append(word);
        lineLength += word.size();
    }
    return out;
}

void SceneFailureNotice::AddTo(std::string_view message, DrawList& list) {
    const Vec2 screen = list.screen;
    UiItem backdrop;
    backdrop.rect = {{0, 0}, screen};
    backdrop.clip = backdrop.rect;
    backdrop.color = {0.10f, 0.12f, 0.18f, 1};
    list.ui.push_back(backdrop);

    // Sizes follow the screen's height, as the portrait canvas does, but never so large that a
    // narrow window holds only a few letters a line.
    const float margin = 0.06f * screen.x;
    const float width = screen.x - 2 * margin;
    const float title = std::min(screen.y / 26, width / 14);
    const float body = std::min(screen.y / 38, width / 26);
    // Where the width sets the body size this is 26 / 0.55, so 47 columns; where the height does,
    // more fit.
    const auto columns = static_cast<std::size_t>(width / (kGlyphWidth * body));
    body_ = Wrap(message, columns);
    const auto lines = static_cast<float>(std::count(body_.begin(), body_.end(), '\n') + 1);

    // y grows upward: top is the upper edge of the next block, and each rect begins its own height
    // below it.
    float top = screen.y * 0.72f;
    AddText(kTitle, {{margin, top - title * 1.3f}, {width, title * 1.3f}}, title,
            {1, 0.82f, 0.35f, 1}, list);
    top -= title * 2.2f;
    const float bodyHeight = lines * body * 1.25f;
    AddText(body_, {{margin, top - bodyHeight}, {width, bodyHeight}}, body,
            {0.92f, 0.93f, 0.96f, 1}, list);
    top -= bodyHeight + body * 2;
    AddText(kHint, {{margin, top - body * 1.3f}, {width, body * 1.3f}}, body,
            {0.62f, 0.66f, 0.74f, 1}, list);
}

}  // namespace dockyard
