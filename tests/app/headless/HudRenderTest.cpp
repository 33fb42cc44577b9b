// The HUD drawn offscreen on the Held board: the balances' coin and gem icons, the switches'
// icons on and off, and the timer's warning colour and pulse in a level's last ten seconds.
// Pixels are read inside the canvas rectangles of the elements, never whole images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/session/RenderSettings.h"
#include "game/BoardRun.h"
#include "platform/core/SceneObject.h"
#include "platform/render/DrawList.h"
#include "platform/render/OffscreenFrame.h"
#include "platform/ui/RectTransform.h"

namespace {

using gamerun::BoardRun;

using PixelTest = bool (*)(const std::uint8_t*);

bool White(const std::uint8_t* p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}
bool Warning(const std::uint8_t* p) {
    return p[0] > 200 && p[1] < 130 && p[2] < 110;
}
bool Gold(const std::uint8_t* p) {
    return p[0] > 200 && p[1] > 140 && p[2] < 90;
}
bool Cyan(const std::uint8_t* p) {
    return p[0] < 140 && p[1] > 170 && p[2] > 190;
}
bool OnGreen(const std::uint8_t* p) {
    return p[1] > p[0] + 60 && p[1] > p[2] + 30;
}
bool OffRed(const std::uint8_t* p) {
    return p[0] > 180 && p[1] < 90 && p[2] < 90;
}

class HudRenderTest : public rendertest::OffscreenFrame {
protected:
    // The Held board with a level time of `seconds`, started with Play.
    void Play(int seconds, const std::string& more = "") {
        board_ = std::make_unique<BoardRun>("Held", [seconds](gamerun::SceneJson& root) {
            for (gamerun::SceneJson& c : root["components"])
                if (c["type"] == "LevelProperties") c["fields"]["LevelTime"] = seconds;
        });
        board_->Start("0.5 click PlayButton\n" + more);
        const platform::ScreenSize size = board_->run.Engine().Screen();
        StartFrame(size.width, size.height);
    }
    void Until(double t) {
        board_->Until([&] { return board_->Time() >= t - 1e-9; }, 100000);
    }
    void Draw() { DrawScene(board_->run.Scene(), dockyard::CurrentDrawOptions()); }
    platform::RectF RectOf(const std::string& name) {
        platform::SceneObject* o = board_->run.Scene().FindByName(name);
        EXPECT_TRUE(o && o->ActiveInHierarchy()) << name;
        return o ? o->GetComponent<platform::RectTransform>()->Rect() : platform::RectF{};
    }
    // The share of the element's rectangle (grown by `margin` pixels) that passes `test`,
    // and the height of the rows that hold such pixels.
    struct Ink {
        double share = 0;
        int height = 0;
    };
    Ink InkIn(const std::string& name, PixelTest test, int margin = 0) {
        const platform::RectF r = RectOf(name);
        const int x0 = std::max(0, int(r.min.x) - margin), y0 = std::max(0, int(r.min.y) - margin);
        const int x1 = std::min(FrameWidth(), int(r.Max().x) + margin);
        const int y1 = std::min(FrameHeight(), int(r.Max().y) + margin);
        int n = 0, low = y1, high = y0 - 1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(At(x, y))) {
                    ++n;
                    low = std::min(low, y);
                    high = std::max(high, y);
                }
        const int area = std::max(1, (x1 - x0) * (y1 - y0));
        return {double(n) / area, high >= low ? high - low + 1 : 0};
    }

    std::unique_ptr<BoardRun> board_;
};

TEST_F(HudRenderTest, TheTimerTurnsWarningColouredAndPulsesInTheLastTenSeconds) {
    Play(14);  // 14 s from 0.5 s: the last ten seconds begin at 4.5 s
    Until(2.0);
    Draw();
    EXPECT_GT(InkIn("TimeText", White).share, 0.05);
    EXPECT_EQ(InkIn("TimeText", Warning, 30).share, 0);

    // A pulse grows the digits from their size at rest (a whole period in) to their largest
    // (half a period later).
    Until(5.0);
    Draw();
    const Ink rest = InkIn("TimeText", Warning, 30);
    EXPECT_GT(rest.share, 0.02);
    EXPECT_EQ(InkIn("TimeText", White, 30).share, 0);
    Until(5.25);
    Draw();
    const Ink peak = InkIn("TimeText", Warning, 30);
    EXPECT_GT(peak.height, rest.height * 1.1) << rest.height << " then " << peak.height;
}

TEST_F(HudRenderTest, BalanceIconsAndSwitchIconsOnAndOffAreDrawn) {
    Play(60, "2.0 click SoundButton\n2.1 click VibrateButton\n");
    Until(1.5);
    Draw();
    EXPECT_GT(InkIn("CoinIcon", Gold).share, 0.4);
    EXPECT_GT(InkIn("GemIcon", Cyan).share, 0.25);
    for (const char* button : {"SoundButton", "VibrateButton"}) {
        SCOPED_TRACE(button);
        EXPECT_GT(InkIn(button, OnGreen).share, 0.3);
        EXPECT_EQ(InkIn(button, OffRed).share, 0);
    }
    Until(2.5);  // both switched off
    Draw();
    for (const char* button : {"SoundButton", "VibrateButton"}) {
        SCOPED_TRACE(button);
        EXPECT_EQ(InkIn(button, OnGreen).share, 0);
        EXPECT_GT(InkIn(button, OffRed).share, 0.02);
    }
}

}  // namespace
