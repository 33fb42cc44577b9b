// The "panel" trace event: written by the engine for every change of a panel object's own
// active flag, whoever switches it, and for nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AssetsFolder.h"
#include "platform/TraceCapture.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"

namespace {

using platform::SceneObject;

class PanelTest : public ::testing::Test {
protected:
    PanelTest() {
        platform::Log::SetStderr(false);
        platform::RegisterUiComponents();
        engine.GetClock().UseFixedStep(1.0 / 60);
    }
    ~PanelTest() override { platform::Log::SetStderr(true); }

    std::vector<std::string> Panels() {
        std::vector<std::string> out;
        for (const auto& f : trace.Fields("panel")) out.push_back(f.dump());
        return out;
    }

    platform::LogCapture log;
    platform::Engine engine;
    trace_test::TraceCapture trace{&engine.GetClock()};
};

TEST_F(PanelTest, EveryChangeOfThePanelObjectsOwnFlagIsTracedOnce) {
    testing_assets::AssetsFolder folder;
    folder.Write("Scenes/Ui.json", R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Menu", "components": [{"type": "Panel"}]},
            {"name": "Win", "active": false, "components": [{"type": "Panel"}]},
            {"name": "Plain"}]}]})");
    platform::Resources resources(folder.Assets());
    std::string error;
    ASSERT_TRUE(platform::SceneLoader(resources).LoadSceneInto("Ui", engine.GetScene(), error))
        << error;
    engine.Step(1.0 / 60);
    EXPECT_TRUE(Panels().empty());  // loading shows or hides nothing

    platform::Scene& scene = engine.GetScene();
    SceneObject& menu = *scene.FindByName("Menu");
    SceneObject& win = *scene.FindByName("Win");
    SceneObject& plain = *scene.FindByName("Plain");
    SceneObject& canvas = *scene.FindByName("Canvas");
    menu.SetActive(true);  // already shown
    win.SetActive(true);   // first shown: created now
    win.SetActive(true);
    menu.SetActive(false);
    plain.SetActive(false);   // not a panel
    canvas.SetActive(false);  // hides the panels with it, but their own flags stay
    canvas.SetActive(true);
    win.SetActive(false);
    EXPECT_EQ(Panels(), (std::vector<std::string>{R"({"name":"Win","active":true})",
                                                  R"({"name":"Menu","active":false})",
                                                  R"({"name":"Win","active":false})"}));

    // Destroying a panel hides nothing either.
    scene.Destroy(canvas);
    engine.Step(1.0 / 60);
    EXPECT_EQ(Panels().size(), 3u);
    EXPECT_EQ(log.Lines().size(), 0u);
}

}  // namespace
