// The shipped levels as the files hold them: their count (the game scene's MaxLevel, which the
// level writer sets to the number of level files) and each level's file, parsed.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "game/ScriptedRun.h"

namespace shipped {

inline std::string LevelPath(int n) {
    return std::string(DOCKYARD_SOURCE_DIR) + "/assets/Resources/LevelData/Level " +
           std::to_string(n) + ".json";
}

// MaxLevel as the game scene holds it; 0 when the scene has none.
inline int MaxLevel() {
    std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/assets/Scenes/Game.json");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::smatch m;
    return std::regex_search(text, m, std::regex(R"("MaxLevel":\s*(\d+))")) ? std::stoi(m[1]) : 0;
}

// Level files numbered 1, 2, ... without a gap.
inline int LevelFiles() {
    int n = 0;
    while (std::filesystem::exists(LevelPath(n + 1))) ++n;
    return n;
}

inline gamerun::Json Level(int n) {
    std::ifstream in(LevelPath(n));
    return gamerun::Json::parse(in);
}

}  // namespace shipped
