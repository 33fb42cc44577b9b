// What the bounded reader costs on the files the game reads, and what refusing an oversized
// file costs (it should not grow with the file: only its size is looked at).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AllocationCount.h"
#include "platform/data/FileLimits.h"

namespace {

namespace fs = std::filesystem;

void BM_ReadBoundedFile_GameScene(benchmark::State& state) {
    const fs::path file = fs::path(DOCKYARD_ASSETS_DIR) / "Scenes/Game.json";
    std::string bytes, problem;
    for (auto _ : state) {
        if (platform::ReadBoundedFile(file, platform::kMaxSceneFileBytes, bytes, problem) !=
            platform::FileRead::Ok)
            state.SkipWithError(problem.c_str());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadBoundedFile_GameScene);

// A level file of the given size in MB (a sparse file: the size is what matters), refused.
void BM_RefuseOversizedLevel(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "dockyard-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path file = fs::path(pattern) / "Level 1.json";
    std::ofstream(file) << "{";
    fs::resize_file(file, static_cast<std::uintmax_t>(state.range(0)) << 20);
    std::string bytes, problem;
    const std::uint64_t before = bench::Allocations();
    for (auto _ : state) {
        if (platform::ReadBoundedFile(file, platform::kMaxTemplateFileBytes, bytes, problem) !=
            platform::FileRead::TooLarge)
            state.SkipWithError("not refused");
        benchmark::DoNotOptimize(problem.data());
    }
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    fs::remove_all(pattern);
}
BENCHMARK(BM_RefuseOversizedLevel)->Arg(5)->Arg(100)->Arg(1024);

}  // namespace
