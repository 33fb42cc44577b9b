// Physics on the layouts the game stands on. 3D: a board, a thin box per unit cell (1 x 0.1 x 1
// at y = 0) and a tile box of 0.8 at y = 0.5 on a third of the cells, at about 470 and 10,000
// colliders. 2D: a square grid of 0.9 boxes on whole coordinates, 8 x 8 and 100 x 100. Queries
// as the game asks them, and the cost of building each world up to its first answer.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDOCKYARD_TESTS=OFF
//   taskset -c 3 build-bench/dockyard_bench --benchmark_filter=Physics
//       --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using platform::Vec2;
using platform::Vec3;

// Query points are visited in a shuffled order so that a run does not sit on one cache line.
template <class T>
void Shuffle(std::vector<T>& v) {
    std::mt19937 rng(7);
    std::shuffle(v.begin(), v.end(), rng);
}

struct Board {
    platform::Engine engine;
    std::vector<Vec3> cells;  // cell centres on the board
    std::vector<Vec3> tiles;  // tile centres
    std::vector<platform::SceneObject*> tileObjects;

    // About `colliders` colliders: side * side cells plus a tile on a third of them, chosen
    // at random with a fixed seed.
    explicit Board(int colliders) {
        engine.GetClock().UseFixedStep(1.0 / 60);
        Build(engine.GetScene(), colliders, &cells, &tiles, &tileObjects);
        Shuffle(cells);
        Shuffle(tiles);
    }
    std::size_t Colliders() { return engine.Physics().ColliderCount(); }

    static void Build(platform::Scene& scene, int colliders, std::vector<Vec3>* cells,
                      std::vector<Vec3>* tiles, std::vector<platform::SceneObject*>* tileObjects) {
        const int side = int(std::lround(std::sqrt(colliders * 0.75)));
        std::mt19937 rng(11);
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                platform::SceneObject& cell = scene.CreateObject("Cell");
                cell.SetPosition({float(i), 0, float(j)});
                cell.AddComponent<platform::BoxCollider>()->SetSize({1, 0.1f, 1});
                if (cells) cells->push_back(cell.Position());
                if (rng() % 3 != 0) continue;
                platform::SceneObject& tile = scene.CreateObject("Tile");
                tile.SetPosition({float(i), 0.5f, float(j)});
                tile.AddComponent<platform::BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
                if (tiles) tiles->push_back(tile.Position());
                if (tileObjects) tileObjects->push_back(&tile);
            }
    }
};

// side x side boxes of 0.9 at whole coordinates (x, y), x and y from 0 to side - 1.
struct Grid2D {
    platform::Engine engine;
    std::vector<Vec2> rowStarts;
    std::vector<Vec2> boxes;
    int side;

    explicit Grid2D(int side) : side(side) {
        Build(engine.GetScene(), side);
        for (int r = 0; r < side; ++r) {
            rowStarts.push_back({-1, float(r)});
            for (int i = 0; i < side; ++i) boxes.push_back({float(i), float(r)});
        }
        Shuffle(rowStarts);
        Shuffle(boxes);
    }

    static void Build(platform::Scene& scene, int side, bool colliders = true) {
        for (int r = 0; r < side; ++r)
            for (int i = 0; i < side; ++i) {
                platform::SceneObject& o = scene.CreateObject("Box");
                o.SetPosition({float(i), float(r), 0});
                if (colliders) o.AddComponent<platform::BoxCollider2D>()->SetSize({0.9f, 0.9f});
            }
    }
};

void OverlapSphere(benchmark::State& state) {
    Board board(int(state.range(0)));
    std::vector<platform::Collider*> out;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const Vec3 c = board.cells[i++ % board.cells.size()];
        found += platform::Physics::OverlapSphere(c, 0.25f, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["colliders"] = double(board.Colliders());
    state.counters["hits"] = double(found) / double(state.iterations());
}

void RaycastAllFromTile(benchmark::State& state) {
    Board board(int(state.range(0)));
    std::vector<platform::RaycastHit> out;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const Vec3 o = board.tiles[i++ % board.tiles.size()];
        found += platform::Physics::RaycastAll(o, {1, 0, 0}, out, 1.0f);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["colliders"] = double(board.Colliders());
    state.counters["hits"] = double(found) / double(state.iterations());
}

void RaycastDown(benchmark::State& state) {
    Board board(int(state.range(0)));
    platform::RaycastHit hit;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const Vec3 c = board.cells[i++ % board.cells.size()];
        found += platform::Physics::Raycast({c.x, 20, c.z}, {0, -1, 0}, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["colliders"] = double(board.Colliders());
    state.counters["hits"] = double(found) / double(state.iterations());
}

// A tile moved every query: the cost of taking the moved object and re-indexing it.
void MoveThenOverlap(benchmark::State& state) {
    Board board(int(state.range(0)));
    std::vector<platform::Collider*> out;
    std::size_t i = 0;
    for (auto _ : state) {
        platform::SceneObject& tile = *board.tileObjects[i % board.tileObjects.size()];
        Vec3 p = tile.Position();
        p.x += (i & 1) ? -1.0f : 1.0f;
        tile.SetPosition(p);
        platform::Physics::OverlapSphere(board.cells[i++ % board.cells.size()], 0.25f, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["colliders"] = double(board.Colliders());
}

// Ray cast all along a row, from just before its first box to the gap after box `hits` - 1
// (the whole row when `hits` is the side).
void RaycastAll2DRow(benchmark::State& state) {
    Grid2D grid(int(state.range(0)));
    std::vector<platform::RaycastHit2D> out;
    const float length = float(state.range(1)) + 0.5f;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const Vec2 o = grid.rowStarts[i++ % grid.rowStarts.size()];
        found += platform::Physics2D::RaycastAll(o, {1, 0}, out, length);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["hits"] = double(found) / double(state.iterations());
}

void OverlapBox2D(benchmark::State& state) {
    Grid2D grid(int(state.range(0)));
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const Vec2 c = grid.boxes[i++ % grid.boxes.size()];
        platform::Collider2D* hit = platform::Physics2D::OverlapBox(c, {0.015f, 0.015f});
        found += hit != nullptr;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hits"] = double(found) / double(state.iterations());
}

// From an empty scene to a world that has answered its first query: creating the objects and
// their colliders, sizing them, and the index work the first query does. Tearing the scene
// down is not counted.
template <class BuildScene, class FirstQuery>
void MeasureBuild(benchmark::State& state, BuildScene build, FirstQuery query) {
    std::size_t colliders = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<platform::Engine>();
        state.ResumeTiming();
        build(engine->GetScene());
        benchmark::DoNotOptimize(query());
        state.PauseTiming();
        colliders = engine->Physics().ColliderCount() + engine->Physics().Collider2DCount();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["colliders"] = double(colliders);
}

void BuildGrid2D(benchmark::State& state) {
    const int side = int(state.range(0));
    MeasureBuild(
        state, [side](platform::Scene& scene) { Grid2D::Build(scene, side); },
        [] {
            return platform::Physics2D::OverlapBox({0, 0}, {0.015f, 0.015f});
        });
}

// The same scene objects without their colliders: what the physics adds is the difference.
void BuildGrid2DObjectsOnly(benchmark::State& state) {
    const int side = int(state.range(0));
    MeasureBuild(
        state, [side](platform::Scene& scene) { Grid2D::Build(scene, side, false); },
        [] {
            return platform::Physics2D::OverlapBox({0, 0}, {0.015f, 0.015f});
        });
}

void BuildBoard(benchmark::State& state) {
    const int colliders = int(state.range(0));
    MeasureBuild(
        state,
        [colliders](platform::Scene& scene) {
            Board::Build(scene, colliders, nullptr, nullptr, nullptr);
        },
        [] {
            return platform::Physics::CheckSphere({0, 0, 0}, 0.25f);
        });
}

}  // namespace

BENCHMARK(OverlapSphere)->Name("Physics/OverlapSphere")->Arg(500)->Arg(10000);
BENCHMARK(RaycastAllFromTile)->Name("Physics/RaycastAllFromTile")->Arg(500)->Arg(10000);
BENCHMARK(RaycastDown)->Name("Physics/RaycastDown")->Arg(500)->Arg(10000);
BENCHMARK(MoveThenOverlap)->Name("Physics/MoveThenOverlap")->Arg(500)->Arg(10000);
BENCHMARK(BuildBoard)->Name("Physics/BuildBoard")->Arg(500)->Arg(10000);
BENCHMARK(RaycastAll2DRow)
    ->Name("Physics2D/RaycastAllRow")
    ->ArgNames({"side", "hits"})
    ->Args({8, 8})
    ->Args({100, 16})
    ->Args({100, 100});
BENCHMARK(OverlapBox2D)->Name("Physics2D/OverlapBox")->Arg(8)->Arg(100);
BENCHMARK(BuildGrid2D)->Name("Physics2D/BuildGrid")->Arg(8)->Arg(100);
BENCHMARK(BuildGrid2DObjectsOnly)->Name("Physics2D/BuildGridObjectsOnly")->Arg(8)->Arg(100);
