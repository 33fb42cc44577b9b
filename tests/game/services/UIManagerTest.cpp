// The compact money format, the balance labels, the panel switches and the time label.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/services/UIManager.h"
#include "platform/TraceCapture.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"

namespace {

using dockyard::UIManager;
using platform::SceneObject;
using platform::Text;

struct CashCase {
    double value;
    std::string text;
};

void PrintTo(const CashCase& c, std::ostream* os) {
    *os << c.value << " -> " << c.text;
}

class FormatCashTest : public ::testing::TestWithParam<CashCase> {};

TEST_P(FormatCashTest, WritesTheCompactForm) {
    EXPECT_EQ(UIManager::FormatCash(GetParam().value), GetParam().text);
}

const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    MoneyTable, FormatCashTest,
    ::testing::Values(
        // The examples of the money table.
        CashCase{0, "0"}, CashCase{999, "999"}, CashCase{1000, "1K"}, CashCase{1500, "1.5K"},
        CashCase{1234, "1.23K"}, CashCase{99999, "100K"}, CashCase{123456, "123.5K"},
        CashCase{999999, "1000K"}, CashCase{1234567, "1.23M"}, CashCase{123456789, "123.5M"},
        CashCase{1e9, "1B"}, CashCase{1e12, "1BB"}, CashCase{1e13, "10BB"}, CashCase{1e15, "1AA"},
        CashCase{1e16, "10AA"},
        // Every band's lower edge, and the one-decimal bands.
        CashCase{1e5, "100K"}, CashCase{1e6, "1M"}, CashCase{1e8, "100M"}, CashCase{1e10, "10B"},
        CashCase{12345678901.0, "12.3B"}, CashCase{1.2345e16, "12.3AA"},
        CashCase{1.235e15, "1.24AA"}, CashCase{123456789012345678.0, "123.5AA"},
        // Just below an edge: rounds up inside the lower band, no carry into the next.
        CashCase{9999.999, "10K"}, CashCase{999.99, "1000"}, CashCase{999.95, "1000"},
        // Negatives are written in full with at most one decimal, never as "-0".
        CashCase{-20, "-20"}, CashCase{-20.55, "-20.6"}, CashCase{-1234.5, "-1234.5"},
        CashCase{-2e6, "-2000000"}, CashCase{-0.04, "0"}, CashCase{-0.05, "-0.1"},
        CashCase{-0.0, "0"},
        // Below 1000: at most one decimal, halves away from zero.
        CashCase{0.05, "0.1"}, CashCase{0.04, "0"}, CashCase{12.25, "12.3"}, CashCase{0.25, "0.3"},
        CashCase{2.5, "2.5"}, CashCase{1e-300, "0"}, CashCase{5e-324, "0"},
        // The value is taken to 15 significant digits before rounding: these doubles lie just
        // below the written half (1.45 is 1.44999...), so rounding the binary value would go
        // down.
        CashCase{0.15, "0.2"}, CashCase{0.35, "0.4"}, CashCase{1.45, "1.5"}, CashCase{9.95, "10"},
        CashCase{1005, "1.01K"}, CashCase{2675, "2.68K"}, CashCase{1.005e6, "1.01M"},
        // Very large values keep 15 significant digits and pad with zeros.
        CashCase{1e300, "1" + std::string(285, '0') + "AA"},
        CashCase{DBL_MAX, "179769313486232" + std::string(279, '0') + "AA"},
        // Not a number and the infinities.
        CashCase{std::nan(""), "NaN"}, CashCase{kInf, std::string("\u221E") + "AA"},
        CashCase{-kInf, "-\u221E"}));

// A UIManager whose labels and panels the test chooses; absent ones stay unset.
class UIManagerTest : public gametest::GameFixture {
protected:
    UIManagerTest() { ui = GetScene().CreateObject("UI").AddComponent<UIManager>(); }

    Text& Label(const std::string& name, platform::Ref<Text>& field) {
        Text* t = GetScene().CreateObject(name).AddComponent<Text>();
        t->text = "untouched";
        field = *t;
        return *t;
    }
    SceneObject& Panel(const std::string& name, platform::Ref<SceneObject>& field, bool active) {
        SceneObject& p = GetScene().CreateObject(name);
        p.SetActive(active);
        p.AddComponent<platform::Panel>();  // a panel from here on, as if loaded so
        field = p;
        return p;
    }

    UIManager* ui = nullptr;
};

TEST_F(UIManagerTest, BalanceLabelsBothTakeTheDollarPrefix) {
    Text& coin = Label("Coin", ui->CoinText);
    Text& gem = Label("Gem", ui->GemText);
    ui->UpdateCoinText(1500);
    EXPECT_EQ(coin.text, "$1.5K");
    EXPECT_EQ(gem.text, "untouched");
    ui->UpdateGemText(-20);
    EXPECT_EQ(gem.text, "$-20");
    EXPECT_EQ(coin.text, "$1.5K");
    ui->UpdateGemText(0);
    EXPECT_EQ(gem.text, "$0");
    EXPECT_EQ(AllLines(), 0);
}

TEST_F(UIManagerTest, AbsentBalanceLabelIsSkipped) {
    Text& gem = Label("Gem", ui->GemText);
    EXPECT_NO_THROW(ui->UpdateCoinText(5));
    EXPECT_EQ(gem.text, "untouched");
    ui->GemText.Reset();
    Text& coin = Label("Coin", ui->CoinText);
    EXPECT_NO_THROW(ui->UpdateGemText(5));
    EXPECT_EQ(coin.text, "untouched");

    // A label destroyed with its object counts as absent.
    GetScene().Destroy(coin.Object());
    Frames(1);
    EXPECT_NO_THROW(ui->UpdateCoinText(5));
    EXPECT_EQ(AllLines(), 0);
}

TEST_F(UIManagerTest, EachPanelSwitchMovesOnlyItsOwnPanel) {
    trace_test::TraceCapture trace(&engine.GetClock());
    SceneObject& menu = Panel("Menu", ui->MenuPanel, true);
    SceneObject& game = Panel("Game", ui->GamePanel, false);
    SceneObject& win = Panel("Win", ui->WinPanel, false);
    SceneObject& lose = Panel("Lose", ui->LosePanel, false);
    auto states = [&] {
        return std::vector<bool>{menu.ActiveSelf(), game.ActiveSelf(), win.ActiveSelf(),
                                 lose.ActiveSelf()};
    };

    ui->MenuActivate(false);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
    ui->GameActivate(true);
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false, false}));
    ui->WinActivate(true);
    EXPECT_EQ(states(), (std::vector<bool>{false, true, true, false}));
    ui->LoseActivate(true);
    EXPECT_EQ(states(), (std::vector<bool>{false, true, true, true}));
    ui->GameActivate(false);
    ui->MenuActivate(true);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, true, true}));

    // A switch to the state a panel already has writes nothing.
    ui->WinActivate(true);
    ui->GameActivate(false);
    auto panels = trace.Fields("panel");
    ASSERT_EQ(panels.size(), 6u);
    EXPECT_EQ(panels[0].dump(), R"({"name":"Menu","active":false})");
    EXPECT_EQ(panels[5].dump(), R"({"name":"Menu","active":true})");
}

TEST_F(UIManagerTest, PanelSwitchesSkipAbsentPanels) {
    trace_test::TraceCapture trace(&engine.GetClock());
    // Only the game panel exists; the others were never set or have been destroyed.
    SceneObject& game = Panel("Game", ui->GamePanel, false);
    SceneObject& gone = Panel("Win", ui->WinPanel, false);
    GetScene().Destroy(gone);
    Frames(1);

    for (bool on : {true, false, true}) {
        EXPECT_NO_THROW(ui->MenuActivate(on));
        EXPECT_NO_THROW(ui->WinActivate(on));
        EXPECT_NO_THROW(ui->LoseActivate(on));
    }
    EXPECT_FALSE(game.ActiveSelf());
    ui->GameActivate(true);
    EXPECT_TRUE(game.ActiveSelf());
    EXPECT_EQ(trace.Fields("panel").size(), 1u);
    EXPECT_EQ(AllLines(), 0);
}

// Writes the countdown from its per-frame step, as the game loop does.
class Countdown : public platform::Component {
public:
    platform::Ref<UIManager> ui;
    int updates = 0;

protected:
    void Update() override {
        ++updates;
        ui->UpdateTimeText("0:" + std::to_string(59 - updates));
    }
};

TEST_F(UIManagerTest, TimeLabelIsWrittenAsGiven) {
    Text& time = Label("Time", ui->TimeText);
    ui->UpdateTimeText("1:05");
    EXPECT_EQ(time.text, "1:05");
    ui->UpdateTimeText("");
    EXPECT_EQ(time.text, "");
}

TEST_F(UIManagerTest, MissingTimeLabelIsCaughtAtTheStepAndTheFrameGoesOn) {
    EXPECT_THROW(ui->UpdateTimeText("0:59"), platform::MissingReference);

    Countdown& countdown = *GetScene().CreateObject("Loop").AddComponent<Countdown>();
    countdown.ui = *ui;
    Frames(2);
    EXPECT_EQ(countdown.updates, 2);
    // Once per component and step; the label is a field of UIManager, not of Countdown.
    ASSERT_EQ(ErrorLines(), 1);
    EXPECT_EQ(log.Lines()[0].context, "Loop");

    // With the label in place the same step writes it.
    Text& time = Label("Time", ui->TimeText);
    Frames(1);
    EXPECT_EQ(time.text, "0:56");
    EXPECT_EQ(ErrorLines(), 1);
}

}  // namespace
