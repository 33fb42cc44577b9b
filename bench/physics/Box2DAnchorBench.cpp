// The anchor the engine's 2D queries are measured against: Box2D on the layouts of
// PhysicsBench.cpp (a square grid of 0.9 boxes on whole coordinates, static bodies), asked
// the same questions with the same answers: every hit along a row sorted by distance, the
// first box touching a small query box (the tree's candidates tested exactly), and building
// the world of boxes up to its first answer. Built when CMake finds the library (Debian:
// libbox2d-dev); its names start with Physics2DAnchor.
#if DOCKYARD_BOX2D_ANCHOR

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

template <class T>
void Shuffle(std::vector<T>& v) {
    std::mt19937 rng(7);
    std::shuffle(v.begin(), v.end(), rng);
}

void Build(b2World& world, int side) {
    b2PolygonShape box;
    box.SetAsBox(0.45f, 0.45f);
    for (int r = 0; r < side; ++r)
        for (int i = 0; i < side; ++i) {
            b2BodyDef def;
            def.position.Set(float(i), float(r));
            world.CreateBody(&def)->CreateFixture(&box, 0.0f);
        }
}

struct Grid {
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Vec2> rowStarts;
    std::vector<b2Vec2> boxes;

    explicit Grid(int side) {
        Build(world, side);
        for (int r = 0; r < side; ++r) {
            rowStarts.push_back({-1, float(r)});
            for (int i = 0; i < side; ++i) boxes.push_back({float(i), float(r)});
        }
        Shuffle(rowStarts);
        Shuffle(boxes);
    }
};

struct AllHits : b2RayCastCallback {
    std::vector<std::pair<float, b2Fixture*>> hits;
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float fraction) override {
        hits.emplace_back(fraction, fixture);
        return 1.0f;  // keep going: every hit
    }
};

struct FirstOverlap : b2QueryCallback {
    b2PolygonShape query;
    b2Transform identity;
    b2Fixture* hit = nullptr;
    FirstOverlap() { identity.SetIdentity(); }
    bool ReportFixture(b2Fixture* fixture) override {
        if (!b2TestOverlap(&query, 0, fixture->GetShape(), 0, identity,
                           fixture->GetBody()->GetTransform()))
            return true;
        hit = fixture;
        return false;
    }
};

b2Fixture* OverlapBox(b2World& world, FirstOverlap& q, b2Vec2 center, b2Vec2 half) {
    q.query.SetAsBox(half.x, half.y, center, 0);
    q.hit = nullptr;
    b2AABB box;
    box.lowerBound = center - half;
    box.upperBound = center + half;
    world.QueryAABB(&q, box);
    return q.hit;
}

void RaycastAllRow(benchmark::State& state) {
    Grid grid(int(state.range(0)));
    const float length = float(state.range(1)) + 0.5f;
    AllHits cb;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const b2Vec2 o = grid.rowStarts[i++ % grid.rowStarts.size()];
        cb.hits.clear();
        grid.world.RayCast(&cb, o, o + b2Vec2(length, 0));
        std::sort(cb.hits.begin(), cb.hits.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        found += cb.hits.size();
        benchmark::DoNotOptimize(cb.hits.data());
    }
    state.counters["hits"] = double(found) / double(state.iterations());
}

void OverlapBox2D(benchmark::State& state) {
    Grid grid(int(state.range(0)));
    FirstOverlap q;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const b2Vec2 c = grid.boxes[i++ % grid.boxes.size()];
        b2Fixture* hit = OverlapBox(grid.world, q, c, {0.0075f, 0.0075f});
        found += hit != nullptr;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hits"] = double(found) / double(state.iterations());
}

void BuildGrid2D(benchmark::State& state) {
    const int side = int(state.range(0));
    FirstOverlap q;
    std::size_t bodies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0, 0));
        state.ResumeTiming();
        Build(*world, side);
        benchmark::DoNotOptimize(OverlapBox(*world, q, {0, 0}, {0.0075f, 0.0075f}));
        state.PauseTiming();
        bodies = std::size_t(world->GetBodyCount());
        world.reset();
        state.ResumeTiming();
    }
    state.counters["colliders"] = double(bodies);
}

}  // namespace

BENCHMARK(RaycastAllRow)
    ->Name("Physics2DAnchor/RaycastAllRow")
    ->ArgNames({"side", "hits"})
    ->Args({8, 8})
    ->Args({100, 16})
    ->Args({100, 100});
BENCHMARK(OverlapBox2D)->Name("Physics2DAnchor/OverlapBox")->Arg(8)->Arg(100);
BENCHMARK(BuildGrid2D)->Name("Physics2DAnchor/BuildGrid")->Arg(8)->Arg(100);

#endif  // DOCKYARD_BOX2D_ANCHOR
