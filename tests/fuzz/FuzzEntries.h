// One entry per reader of outside data: each takes a file's bytes and reads them the way the
// program reads that kind of file. The libFuzzer targets call them, and so does the regression
// test, which replays tests/fuzz/regressions/<target>/* in every test run. An entry returns
// normally for any input; a fault is a crash, a sanitizer report or an escaping exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

using Entry = void (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;  // also the folder name of its seeds and regressions
    Entry entry;
};

// scene, scenerun (a scene that loads is also played), template, prefs, input, picture, sound,
// cmdline, material, settings, animation, video.
const std::vector<Target>& Targets();
// nullptr for an unknown name.
Entry Find(std::string_view name);

}  // namespace fuzz
