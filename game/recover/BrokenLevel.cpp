/*
 * Tells the player that a level was refused and offers the next level or the map instead.
 * SceneManagement's refusal text drives it: while that is empty, Show does nothing, so it may be
 * called at any time. Start shows the panel and subscribes to later refusals; Skip falls back to
 * OpenMap when there is no level to skip to.
 */
#include "game/recover/BrokenLevel.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/map/LevelMap.h"
#include "game/services/UIManager.h"
#include "platform/core/Action.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Trace.h"

namespace dockyard {

void BrokenLevel::Describe(platform::ClassBuilder<BrokenLevel>& c) {
    c.Field("Panel", &BrokenLevel::Panel)
        .Field("MessageText", &BrokenLevel::MessageText)
        .Field("Map", &BrokenLevel::Map)
        .Field("LineLength", &BrokenLevel::LineLength)
        .Field("MaxLines", &BrokenLevel::MaxLines);
    c.Operation("Show", &BrokenLevel::Show)
        .Operation("Skip", &BrokenLevel::Skip)
        .Operation("OpenMap", &BrokenLevel::OpenMap);
}

void BrokenLevel::Start() {
    // Play on such a level (the menu's, or the next control's reload) starts nothing and
    // brings the panel back.
    if (GameManager* game = GameManager::Instance().Get())
        game->OnLevelRefused += platform::Callback<>(this, [this] { Show(); });
    // The refusal may have been recorded before the subscription above, so it is checked once
    // directly.
    Show();
}

void BrokenLevel::Show() {
    const SceneManagement* scenes = SceneManagement::Instance().Get();
    if (!scenes || scenes->Refusal().empty() || !Panel) return;
    if (UIManager* ui = UIManager::Instance().Get()) {
        ui->MenuActivate(false);
        ui->GameActivate(false);
    }
    if (platform::Text* text = MessageText.Get())
        text->text = Wrap(scenes->Refusal(), LineLength, MaxLines);
    // Tested before the panel is activated, so repeated calls on an open panel trace one event per
    // opening.
    if (!Panel->ActiveSelf())
        platform::Trace::Event("broken_level", {{"shown", scenes->LevelFile()}});
    Panel->SetActive(true);
}

void BrokenLevel::Skip() {
    SceneManagement* scenes = SceneManagement::Instance().Get();
    if (!scenes) return;
    platform::Trace::Event("broken_level", {{"control", "next"}});
    // In this fallback one press traces both "next" and "map".
    if (!scenes->SkipLevel()) OpenMap();
}

void BrokenLevel::OpenMap() {
    platform::Trace::Event("broken_level", {{"control", "map"}});
    if (Panel) Panel->SetActive(false);
    if (UIManager* ui = UIManager::Instance().Get()) ui->MenuActivate(true);
    if (LevelMap* map = Map.Get()) map->Show();
}

// Fills lines greedily, breaking at spaces only and folding runs of them into one. Width counts
// bytes. The minimum of 4 leaves at least one byte of text beside the closing "...".
std::string BrokenLevel::Wrap(const std::string& text, int width, int lines) {
    width = std::max(width, 4);
    lines = std::max(lines, 1);
    std::vector<std::string> out(1);
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(i, end - i);
        i = end;
        while (!word.empty()) {
            // Fetched anew on each pass, because emplace_back may move the strings and leave an
            // older reference dangling.
            std::string& line = out.back();
            // Room left after the joining space. The cap stops the unsigned subtraction from
            // wrapping: at width 10, a line of 6 leaves 3, and a full line of 10 leaves 0 rather
            // than a huge number.
            const std::size_t room =
                std::size_t(width) -
                std::min(line.size() + (line.empty() ? 0 : 1), std::size_t(width));
            if (word.size() <= room) {
                line += (line.empty() ? "" : " ") + word;
                word.clear();
            } else if (line.empty()) {
                // A word longer than a line (a path, a pointer) is cut where the line ends.
                line = word.substr(0, std::size_t(width));
                word.erase(0, std::size_t(width));
                out.emplace_back();
            } else {
                // The word is kept and tried again on the empty line, where it either fits or is
                // cut, so the loop always ends.
                out.emplace_back();
            }
        }
    }
    if (out.back().empty() && out.size() > 1) out.pop_back();
    std::string result;
    const std::size_t shown = std::min(out.size(), std::size_t(lines));
    for (std::size_t k = 0; k < shown; ++k) {
        std::string line = out[k];
        if (k + 1 == shown && shown < out.size()) {
            // At width 10, a last line of 9 is cut to 7 to make room for the dots, while one of 7
            // stays whole.
            if (line.size() + 3 > std::size_t(width)) line.resize(std::size_t(width) - 3);
            line += "...";
        }
        result += (k ? "\n" : "") + line;
    }
    return result;
}

}  // namespace dockyard
