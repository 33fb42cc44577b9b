// Physics queries on a board-like layout: a thin box per unit cell (1 x 0.1 x 1 at y = 0) and
// a tile box of 0.8 at y = 0.5 on a third of the cells; and, in 2D, rows of 8 boxes.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDOCKYARD_TESTS=OFF
//   build-bench/dockyard_bench --benchmark_filter=Physics --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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
        const int side = int(std::lround(std::sqrt(colliders * 0.75)));
        platform::Scene& scene = engine.GetScene();
        std::mt19937 rng(11);
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                platform::SceneObject& cell = scene.CreateObject("Cell");
                cell.SetPosition({float(i), 0, float(j)});
                cell.AddComponent<platform::BoxCollider>()->SetSize({1, 0.1f, 1});
                cells.push_back(cell.Position());
                if (rng() % 3 != 0) continue;
                platform::SceneObject& tile = scene.CreateObject("Tile");
                tile.SetPosition({float(i), 0.5f, float(j)});
                tile.AddComponent<platform::BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
                tiles.push_back(tile.Position());
                tileObjects.push_back(&tile);
            }
        Shuffle(cells);
        Shuffle(tiles);
    }
    std::size_t Colliders() { return engine.Physics().ColliderCount(); }
};

struct Rows2D {
    platform::Engine engine;
    std::vector<Vec2> rowStarts;
    std::vector<Vec2> boxes;

    explicit Rows2D(int colliders) {
        const int rows = std::max(1, colliders / 8);
        platform::Scene& scene = engine.GetScene();
        for (int r = 0; r < rows; ++r) {
            for (int i = 0; i < 8; ++i) {
                platform::SceneObject& o = scene.CreateObject("Box");
                o.SetPosition({float(i), float(r), 0});
                o.AddComponent<platform::BoxCollider2D>()->SetSize({0.9f, 0.9f});
                boxes.push_back({float(i), float(r)});
            }
            rowStarts.push_back({-1, float(r)});
        }
        Shuffle(rowStarts);
        Shuffle(boxes);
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

void RaycastAll2DRow(benchmark::State& state) {
    Rows2D rows(int(state.range(0)));
    std::vector<platform::RaycastHit2D> out;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const Vec2 o = rows.rowStarts[i++ % rows.rowStarts.size()];
        found += platform::Physics2D::RaycastAll(o, {1, 0}, out, 10);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["hits"] = double(found) / double(state.iterations());
}

void OverlapBox2D(benchmark::State& state) {
    Rows2D rows(int(state.range(0)));
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const Vec2 c = rows.boxes[i++ % rows.boxes.size()];
        platform::Collider2D* hit = platform::Physics2D::OverlapBox(c, {0.015f, 0.015f});
        found += hit != nullptr;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hits"] = double(found) / double(state.iterations());
}

}  // namespace

BENCHMARK(OverlapSphere)->Name("Physics/OverlapSphere")->Arg(500)->Arg(10000);
BENCHMARK(RaycastAllFromTile)->Name("Physics/RaycastAllFromTile")->Arg(500)->Arg(10000);
BENCHMARK(RaycastDown)->Name("Physics/RaycastDown")->Arg(500)->Arg(10000);
BENCHMARK(MoveThenOverlap)->Name("Physics/MoveThenOverlap")->Arg(500)->Arg(10000);
BENCHMARK(RaycastAll2DRow)->Name("Physics2D/RaycastAllRow")->Arg(500)->Arg(10000);
BENCHMARK(OverlapBox2D)->Name("Physics2D/OverlapBox")->Arg(500)->Arg(10000);
