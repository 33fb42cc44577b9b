/*
 * Shows and hides the level's panels and turns amounts into the short money text on the labels. An
 * amount passes through FormatCash, which picks a unit by size, then FormatDecimals, which rounds
 * its decimal digits. The win panel has a second path: a registered owner may stage it, and
 * ShowWin decides at the moment of the call whether that entrance still applies or the panel is
 * simply switched on.
 */
#include "game/services/UIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "game/lifecycle/GameManager.h"
#include "platform/core/ClassRegistry.h"

namespace dockyard {
namespace {

// Writes `value` with at most `decimals` decimals, as a numeric pattern "0.##" does: the
// value is first taken to 15 significant digits, then rounded half away from zero on those
// decimal digits, and trailing zero decimals are dropped.
std::string FormatDecimals(double value, int decimals) {
    // NaN and infinity print without an exponent, so they must leave before the text is split at
    // its 'e'.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "\u221E" : "-\u221E";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));  // d.dddddddddddddde+XX
    std::vector<int> digits;
    const char* e = std::strchr(buffer, 'e');
    for (const char* p = buffer; p < e; ++p)
        if (*p != '.') digits.push_back(*p - '0');
    // The value times 10^decimals, rounded to a whole number N: its last kept digit sits at
    // index `last` of `digits`.
    const int last = std::atoi(e + 1) + decimals;
    // For 12.345 with two decimals the exponent is 1 and `last` is 3, so n becomes 1 2 3 4; the
    // next digit, 5, rounds it to 1235, written "12.35". Places past the printed digits are filled
    // with zeros.
    std::vector<int> n;
    if (last >= 0) {
        const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(last) + 1, 400);
        for (std::size_t i = 0; i < kept; ++i) n.push_back(i < digits.size() ? digits[i] : 0);
    }
    const std::size_t next = last + 1 < 0 ? 0 : static_cast<std::size_t>(last + 1);
    // With `last` at -1 no digit is kept, yet the first one still decides the rounding: 0.05 at
    // one decimal becomes "0.1". A carry through nines adds a digit: 9.99 at one decimal goes from
    // 99 to 100, written "10".
    if (last >= -1 && next < digits.size() && digits[next] >= 5) {
        int i = static_cast<int>(n.size()) - 1;
        for (; i >= 0 && n[static_cast<std::size_t>(i)] == 9; --i)
            n[static_cast<std::size_t>(i)] = 0;
        if (i >= 0)
            ++n[static_cast<std::size_t>(i)];
        else
            n.insert(n.begin(), 1);
    }
    while (n.size() < static_cast<std::size_t>(decimals) + 1) n.insert(n.begin(), 0);
    std::string integer, fraction;
    const std::size_t point = n.size() - static_cast<std::size_t>(decimals);
    for (std::size_t i = 0; i < n.size(); ++i)
        (i < point ? integer : fraction) += static_cast<char>('0' + n[i]);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string text = fraction.empty() ? integer : integer + "." + fraction;
    // A value that rounds to zero is written without a sign.
    if (value < 0 && text != "0") text = "-" + text;
    return text;
}

}  // namespace

void UIManager::Describe(platform::ClassBuilder<UIManager>& c) {
    c.Field("GamePanel", &UIManager::GamePanel)
        .Field("MenuPanel", &UIManager::MenuPanel)
        .Field("WinPanel", &UIManager::WinPanel)
        .Field("LosePanel", &UIManager::LosePanel)
        .Field("CoinText", &UIManager::CoinText)
        .Field("GemText", &UIManager::GemText)
        .Field("TimeText", &UIManager::TimeText);
    c.Operation("Play", &UIManager::Play)
        .Operation("MenuActivate", &UIManager::MenuActivate)
        .Operation("GameActivate", &UIManager::GameActivate)
        .Operation("WinActivate", &UIManager::WinActivate)
        .Operation("LoseActivate", &UIManager::LoseActivate);
}

std::string UIManager::FormatCash(double Value) {
    struct Band {
        double atLeast;
        double divisor;
        int decimals;
        const char* suffix;
    };
    // Ordered from largest to smallest, because the first band reached wins. Each unit drops to
    // one decimal as its number grows: 12345 gives "12.35K", 123456 gives "123.5K".
    static constexpr Band bands[] = {
        {1e16, 1e15, 1, "AA"}, {1e15, 1e15, 2, "AA"}, {1e13, 1e12, 1, "BB"}, {1e12, 1e12, 2, "BB"},
        {1e10, 1e9, 1, "B"},   {1e9, 1e9, 2, "B"},    {1e8, 1e6, 1, "M"},    {1e6, 1e6, 2, "M"},
        {1e5, 1e3, 1, "K"},    {1e3, 1e3, 2, "K"},
    };
    for (const Band& b : bands)
        if (Value >= b.atLeast) return FormatDecimals(Value / b.divisor, b.decimals) + b.suffix;
    return FormatDecimals(Value, 1);
}

void UIManager::Switch(const platform::Ref<platform::SceneObject>& panel, bool activate) {
    // The engine traces the switch when the object is a panel and its state changes.
    if (platform::SceneObject* o = panel.Get()) o->SetActive(activate);
}

void UIManager::UpdateCoinText(float value) {
    if (platform::Text* t = CoinText.Get()) t->text = "$" + FormatCash(static_cast<double>(value));
}

void UIManager::UpdateGemText(float value) {
    if (platform::Text* t = GemText.Get()) t->text = "$" + FormatCash(static_cast<double>(value));
}

void UIManager::UpdateTimeText(const std::string& val) {
    TimeText->text = val;
}

void UIManager::Play() {
    GameManager::Instance()->Play();
}

// One entrance is held at a time: a new registration replaces the previous one, whoever made it.
void UIManager::SetWinEntrance(const platform::Component& owner, std::function<void()> entrance) {
    winEntranceOwner = platform::Ref<platform::Component>(owner);
    winEntrance = std::move(entrance);
}

// The owner test lets a component that has since been replaced call this without removing the
// newer entrance.
void UIManager::ClearWinEntrance(const platform::Component& owner) {
    if (winEntranceOwner.Get() != &owner) return;
    winEntranceOwner.Reset();
    winEntrance = nullptr;
}

// When the entrance runs, this method does not switch the panel on, so the entrance must do it.
// The registration is kept afterwards, so a later call plays it again.
void UIManager::ShowWin() {
    const platform::Component* owner = winEntranceOwner.Get();
    if (owner && owner->IsActiveAndEnabled() && winEntrance)
        winEntrance();
    else
        WinActivate(true);
}

}  // namespace dockyard
