// The renderer's cost on a board the size of the largest level: the game scene (its HUD and
// panels) plus a fixture board of 12 x 14 cells, 24 boats with their tops and symbols, 60
// passengers and 8 gates, seen from the game's top-down camera at 1080 x 1920.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "game/Registration.h"
#include "platform/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenRenderer.h"

namespace {

using namespace platform;

constexpr int kWidth = 1080, kHeight = 1920;

AssetRef<Material> Paint(float r, float g, float b) {
    auto m = std::make_shared<Material>();
    m->color = {r, g, b, 1};
    return m;
}

// The game scene with the HUD showing and a full board on it.
class BusyBoard {
public:
    BusyBoard() : resources_(DOCKYARD_SOURCE_DIR "/assets") {
        Log::SetStderr(false);
        RegisterEngineComponents();
        dockyard::RegisterGameComponents();
        Resources::SetCurrent(&resources_);
        engine.GetClock().UseFixedStep(1.0 / 60);
        std::string error;
        SceneLoader(resources_).LoadSceneInto("Game", engine.GetScene(), error);
        engine.Step(1.0 / 60);
        Scene& scene = engine.GetScene();
        if (SceneObject* menu = scene.FindByName("MenuPanel")) menu->SetActive(false);
        if (SceneObject* hud = scene.FindByName("GamePanel")) hud->SetActive(true);

        const AssetRef<Material> colours[] = {Paint(0.9f, 0.2f, 0.2f),  Paint(0.2f, 0.6f, 0.95f),
                                              Paint(0.95f, 0.8f, 0.2f), Paint(0.3f, 0.8f, 0.3f),
                                              Paint(0.7f, 0.3f, 0.9f),  Paint(0.95f, 0.5f, 0.1f)};
        auto cell = Paint(0.85f, 0.85f, 0.8f);
        auto add = [&](const std::string& name, MeshKind kind, Vec3 at, Vec3 size,
                       AssetRef<Material> m, int symbol = -1) {
            SceneObject& o = scene.CreateObject(name);
            o.SetPosition(at);
            o.SetLocalScale(size);
            auto* r = o.AddComponent<MeshRenderer>();
            r->mesh = kind;
            r->material = std::move(m);
            r->symbol = symbol;
        };
        for (int x = 0; x < 12; ++x)
            for (int z = 0; z < 14; ++z)
                add("Cell", MeshKind::Box, {x - 5.5f, -0.1f, z - 8.0f}, {0.95f, 0.2f, 0.95f}, cell);
        for (int i = 0; i < 24; ++i) {
            int c = i % 6;
            Vec3 at{static_cast<float>(i % 6) * 2 - 5, 0.25f, static_cast<float>(i / 6) * 3 - 6};
            add("Boat", MeshKind::Box, at, {0.9f, 0.5f, 1.9f}, colours[c], c);
            add("Top", MeshKind::Box, at + Vec3{0, 0.35f, 0}, {0.6f, 0.2f, 1.2f}, colours[c]);
        }
        for (int i = 0; i < 60; ++i) {
            int c = i % 6;
            add("Passenger", MeshKind::Capsule,
                {static_cast<float>(i % 12) - 5.5f, 0.4f, 7 + static_cast<float>(i / 12) * 0.5f},
                {0.35f, 0.2f, 0.35f}, colours[c], c);
        }
        for (int i = 0; i < 8; ++i)
            add("Gate", MeshKind::Cylinder, {static_cast<float>(i) * 1.5f - 5.25f, 0.3f, -8.8f},
                {0.4f, 0.3f, 0.4f}, colours[i % 6]);
        engine.Step(1.0 / 60);
    }
    ~BusyBoard() {
        engine.GetScene().Clear();
        Resources::SetCurrent(nullptr);
    }

    Engine engine;

private:
    Resources resources_;
};

void BM_DrawListPass(benchmark::State& state) {
    BusyBoard board;
    DrawList list;
    const DrawOptions options{.colorBlindSymbols = true};
    for (auto _ : state) {
        BuildDrawList(board.engine.GetScene(), {kWidth, kHeight}, options, list);
        benchmark::DoNotOptimize(list.meshes.data());
    }
    state.counters["meshes"] = static_cast<double>(list.meshes.size());
    state.counters["ui"] = static_cast<double>(list.ui.size());
}
BENCHMARK(BM_DrawListPass)->Unit(benchmark::kMicrosecond);

// Drawn frames against frames that only clear, alternated in one run so both see the same
// machine; "ratio" is drawn over clear, each the median of its frames.
void BM_DrawnFrameOverClear(benchmark::State& state) {
    BusyBoard board;
    OffscreenRenderer renderer;
    std::string error;
    if (!renderer.Start(DOCKYARD_SOURCE_DIR "/assets/Fonts/DejaVuSans.ttf", kWidth, kHeight,
                        error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    DrawList list;
    BuildDrawList(board.engine.GetScene(), {kWidth, kHeight}, {.colorBlindSymbols = true}, list);
    renderer.Draw(list);  // uploads and first-use costs, outside the measurement
    renderer.Finish();
    std::vector<double> drawn, cleared;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        renderer.ClearOnly(list);
        renderer.Finish();
        auto t1 = Clock::now();
        renderer.Draw(list);
        renderer.Finish();
        auto t2 = Clock::now();
        cleared.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        drawn.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["clear_ms"] = median(cleared);
    state.counters["drawn_ms"] = median(drawn);
    state.counters["ratio"] = median(drawn) / std::max(median(cleared), 1e-9);
    state.SetLabel(renderer.Description() + ", " + std::to_string(renderer.Samples()) + "x MSAA");
}
BENCHMARK(BM_DrawnFrameOverClear)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
