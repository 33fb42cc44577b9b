// The level's four panels (menu, game, win, lose) and the heads-up labels (coins, gems, time),
// with the compact money format of the labels.
#pragma once

#include <functional>
#include <string>

#include "game/base/Manager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace dockyard {

class UIManager : public Manager<UIManager> {
public:
    platform::Ref<platform::SceneObject> GamePanel;
    platform::Ref<platform::SceneObject> MenuPanel;
    platform::Ref<platform::SceneObject> WinPanel;
    platform::Ref<platform::SceneObject> LosePanel;
    platform::Ref<platform::Text> CoinText;
    platform::Ref<platform::Text> GemText;
    platform::Ref<platform::Text> TimeText;

    // Show (true) or hide (false) a panel; an absent panel is skipped.
    void MenuActivate(bool activate) { Switch(MenuPanel, activate); }
    void GameActivate(bool activate) { Switch(GamePanel, activate); }
    void LoseActivate(bool activate) { Switch(LosePanel, activate); }
    void WinActivate(bool activate) { Switch(WinPanel, activate); }

    void UpdateCoinText(float value);
    void UpdateGemText(float value);
    // TimeText must exist while a level is played; its absence is a fault of the scene.
    void UpdateTimeText(const std::string& val);
    // The menu's start control.
    void Play();

    // The win panel's entrance. A feature above the rules (the win celebration) registers one
    // to stage the panel's showing; ShowWin plays it while its owner is live, active and
    // enabled, and otherwise shows the panel at once.
    void SetWinEntrance(const platform::Component& owner, std::function<void()> entrance);
    // Forgets the entrance, when `owner` is the one that registered it.
    void ClearWinEntrance(const platform::Component& owner);
    void ShowWin();

    // 1500 -> "1.5K", 1234567 -> "1.23M", 1e15 -> "1AA"; below 1000 (negatives and NaN too)
    // the value itself with at most one decimal.
    static std::string FormatCash(double Value);

    static void Describe(platform::ClassBuilder<UIManager>& c);

private:
    static void Switch(const platform::Ref<platform::SceneObject>& panel, bool activate);

    platform::Ref<platform::Component> winEntranceOwner;
    std::function<void()> winEntrance;
};

}  // namespace dockyard
