// An idle frame of a screen-space canvas: 20 panels of 10 elements each (a rectangle, an image
// and a text label per element), nothing moving.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

constexpr double kStep = 1.0 / 60;
constexpr int kPanels = 20;
constexpr int kPerPanel = 10;

void BM_CanvasIdleFrame(benchmark::State& state) {
    platform::RegisterEngineComponents();
    platform::Engine engine;
    engine.GetClock().UseFixedStep(kStep);
    platform::Scene& scene = engine.GetScene();
    platform::SceneObject& root = scene.CreateObject("Canvas");
    root.AddComponent<platform::Canvas>();
    root.AddComponent<platform::RectTransform>();
    // Counts images and texts, not scene objects: one per panel and two per item, so 20 x (1 + 10
    // x 2) = 420. The root canvas is left out.
    int elements = 0;
    for (int p = 0; p < kPanels; ++p) {
        platform::SceneObject& panel = scene.CreateObject("Panel " + std::to_string(p), &root);
        auto* rect = panel.AddComponent<platform::RectTransform>();
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({-40, -40});
        panel.AddComponent<platform::Image>();
        ++elements;
        for (int i = 0; i < kPerPanel; ++i) {
            platform::SceneObject& item = scene.CreateObject("Item", &panel);
            auto* r = item.AddComponent<platform::RectTransform>();
            r->SetAnchors({0, 1}, {1, 1});
            // Items step down by 100, from 0 for the first to -900 for the tenth, so no two in a
            // panel share a position.
            r->SetAnchoredPosition({0, -100.0f * static_cast<float>(i)});
            item.AddComponent<platform::Image>();
            platform::SceneObject& label = scene.CreateObject("Label", &item);
            label.AddComponent<platform::RectTransform>()->SetAnchors({0, 0}, {1, 1});
            label.AddComponent<platform::Text>();
            elements += 2;
        }
    }
    // Three untimed steps take the work of the first frames out of the measurement, leaving the
    // loop with a canvas in which nothing changes.
    for (int i = 0; i < 3; ++i) engine.Step(kStep);
    for (auto _ : state) {
        engine.Step(kStep);
        // Makes the compiler treat memory as read and changed here, so it cannot drop the step's
        // writes as unused.
        benchmark::ClobberMemory();
    }
    // Each iteration counts as 420 items, so the reported rate is elements per second, which stays
    // comparable if the panel or item counts change.
    state.SetItemsProcessed(state.iterations() * elements);
    state.counters["elements"] = elements;
}
BENCHMARK(BM_CanvasIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
