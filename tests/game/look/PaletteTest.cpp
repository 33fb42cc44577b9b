// The colour difference the board's palette is measured by, against published reference
// pairs, and the shipped palette measured by it: every boat colour (hull and seat tiles) apart
// from every other and from the water; the shut gate's stripes apart from all of them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/look/LevelLook.h"
#include "game/look/Palette.h"

namespace {

using dockyard::DeltaE2000;
using dockyard::Lab;
using platform::Color;

// Rows of Sharma, Wu and Dalal's CIEDE2000 test data, hue wrap-around and near-black included.
TEST(PaletteTest, DeltaE2000MatchesTheReferencePairs) {
    struct Row {
        Lab x, y;
        float expected;
    };
    const Row rows[] = {
        {{50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}, 2.0425f},
        {{50, 0, 0}, {50, -1, 2}, 2.3669f},
        {{50, 2.49f, -0.001f}, {50, -2.49f, 0.0009f}, 7.1792f},
        {{50, 2.49f, -0.001f}, {50, -2.49f, 0.0010f}, 7.2195f},
        {{50, 2.5f, 0}, {73, 25, -18}, 27.1492f},
        {{50, 2.5f, 0}, {50, 3.1736f, 0.5854f}, 1.0000f},
        {{60.2574f, -34.0099f, 36.2677f}, {60.4626f, -34.1751f, 39.4387f}, 1.2644f},
        {{90.8027f, -2.0831f, 1.4410f}, {91.1528f, -1.6435f, 0.0447f}, 1.4441f},
        {{2.0776f, 0.0795f, -1.1350f}, {0.9033f, -0.0636f, -0.5514f}, 0.9082f},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(DeltaE2000(r.x, r.y), r.expected, 2e-4f);
        EXPECT_NEAR(DeltaE2000(r.y, r.x), r.expected, 2e-4f) << "symmetric";
    }
    // sRGB white and black at the ends of L*.
    EXPECT_NEAR(dockyard::ToLab({1, 1, 1, 1}).L, 100, 0.01f);
    EXPECT_NEAR(dockyard::ToLab({0, 0, 0, 1}).L, 0, 0.01f);
}

Color ReadColor(const nlohmann::json& value) {
    return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>(), 1};
}

Color Material(const std::string& name) {
    std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/assets/Materials/" + name + ".json");
    return ReadColor(nlohmann::json::parse(in).at("color"));
}

Color Water() {
    std::ifstream in(DOCKYARD_SOURCE_DIR "/assets/Scenes/Game.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    for (const auto& root : scene.at("objects"))
        for (const auto& c : root.value("components", nlohmann::json::array()))
            if (c.at("type") == "Camera") return ReadColor(c.at("fields").at("backgroundColor"));
    ADD_FAILURE() << "no camera background in the game scene";
    return {};
}

const char* const kBoatColours[] = {"Blue",  "Red",    "Orange",   "Purple",
                                    "Green", "Yellow", "DarkBlue", "Brown"};

TEST(PaletteTest, BoatColoursApartFromEachOtherAndTheWater) {
    const dockyard::LevelLook look;
    const std::map<std::string, Color> ground = {{"water", Water()}, {"cells", Material("Cell")}};
    // Hulls as authored, seat tiles as the look lightens them.
    for (float lighten : {0.0f, look.seatLighten}) {
        SCOPED_TRACE(lighten == 0 ? "hulls" : "seat tiles");
        std::vector<std::pair<std::string, Color>> colours;
        for (const char* name : kBoatColours)
            colours.push_back({name, dockyard::Lighter(Material(name), lighten)});
        for (std::size_t i = 0; i < colours.size(); ++i) {
            for (std::size_t j = i + 1; j < colours.size(); ++j)
                EXPECT_GE(DeltaE2000(colours[i].second, colours[j].second), 20)
                    << colours[i].first << " and " << colours[j].first;
            for (const auto& [where, colour] : ground)
                EXPECT_GE(DeltaE2000(colours[i].second, colour), 25)
                    << colours[i].first << " on the " << where;
        }
    }
}

// A shut gate is a light leaf with dark bands: one of the two stands far from every boat
// colour, and both from the water.
TEST(PaletteTest, ShutGateStripesContrastWithEveryBoatAndTheWater) {
    const dockyard::LevelLook look;
    const Color leaf = Material("Gate"), band = look.gateBand;
    for (const char* name : kBoatColours) {
        const Color boat = Material(name);
        EXPECT_GE(std::max(DeltaE2000(leaf, boat), DeltaE2000(band, boat)), 40) << name;
    }
    EXPECT_GE(DeltaE2000(leaf, Water()), 40);
    EXPECT_GE(DeltaE2000(band, Water()), 25);
    EXPECT_GE(DeltaE2000(leaf, band), 60);
}

}  // namespace
