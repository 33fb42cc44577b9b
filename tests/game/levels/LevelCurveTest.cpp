// The shipped levels as a set, read from their files: the difficulty curve gives relief in
// every block of ten (easy levels between the hard ones, the hardest late in the block, no two
// very hard levels in a row, a gentle climb over the first forty), the last block is as deep
// as the game gets, and no two levels in a row are built alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/ScriptedRun.h"
#include "game/levels/ShippedLevels.h"
#include "game/live/LevelModel.h"
#include "game/solver/LevelMeasures.h"
#include "game/solver/Solver.h"
#include "platform/data/PreferenceStore.h"

namespace {

using gamerun::Json;

struct Shipped {
    int par = 0;
    std::string signature;
};

// Board size, boats counted by length and gates, colours and rocks, from a level's file.
Shipped Read(int n) {
    const Json level = shipped::Level(n);
    Shipped s;
    std::map<std::string, int> boats;
    std::set<std::string> colours;
    int rocks = 0;
    std::string size;
    for (const Json& c : level["root"]["components"])
        if (c["type"] == "LevelProperties") {
            s.par = c["fields"].value("Par", 0);
            size = std::to_string(c["fields"]["GridSize"][0].get<int>()) + "x" +
                   std::to_string(c["fields"]["GridSize"][1].get<int>());
        }
    for (const Json& child : level["root"]["children"]) {
        if (child.value("tag", "") == "Block") ++rocks;
        for (const Json& c : child.value("components", Json::array())) {
            if (c["type"] != "ItemMover") continue;
            colours.insert(c["fields"]["ItemColor"].get<std::string>());
            int tiles = 0, gates = 0;
            for (const Json& t : child["children"])
                for (const Json& tc : t.value("components", Json::array()))
                    if (tc["type"] == "Item") {
                        ++tiles;
                        gates += tc["fields"].value("isDoorPart", false);
                    }
            ++boats["b" + std::to_string(tiles) + (gates > 1 ? "g" + std::to_string(gates) : "")];
        }
    }
    std::ostringstream out;
    out << size;
    for (const auto& [kind, count] : boats) out << " " << kind << ":" << count;
    out << " c" << colours.size() << " r" << rocks;
    s.signature = out.str();
    return s;
}

std::vector<Shipped> All() {
    std::vector<Shipped> all;
    for (int n = 1; n <= shipped::LevelFiles(); ++n) all.push_back(Read(n));
    return all;
}

// The hardest par of the block of ten that level n (1-based) is in.
int BlockMax(const std::vector<Shipped>& all, int n) {
    const int first = (n - 1) / 10 * 10;
    int best = 0;
    for (int k = first; k < std::min(first + 10, int(all.size())); ++k)
        best = std::max(best, all[std::size_t(k)].par);
    return best;
}
bool Breather(const std::vector<Shipped>& all, int n) {
    return all[std::size_t(n - 1)].par * 10 <= BlockMax(all, n) * 6;
}
bool Spike(const std::vector<Shipped>& all, int n) {
    return all[std::size_t(n - 1)].par * 100 >= BlockMax(all, n) * 85;
}

TEST(LevelCurveTest, EveryWholeBlockOfTenHasReliefAndEndsHard) {
    const std::vector<Shipped> all = All();
    ASSERT_GE(all.size(), 10u);
    for (int first = 1; first + 9 <= int(all.size()); first += 10) {
        SCOPED_TRACE("block from level " + std::to_string(first));
        int breathers = 0, hardest = first;
        for (int n = first; n < first + 10; ++n) {
            EXPECT_GE(all[std::size_t(n - 1)].par, 1) << "level " << n;
            breathers += Breather(all, n);
            if (all[std::size_t(n - 1)].par > all[std::size_t(hardest - 1)].par) hardest = n;
        }
        EXPECT_GE(breathers, 3);
        EXPECT_GE(hardest - first + 1, 7) << "the hardest is level " << hardest;
    }
}

TEST(LevelCurveTest, NoTwoSpikesInARowAndTheFirstFortyClimbGently) {
    const std::vector<Shipped> all = All();
    for (int n = 2; n <= int(all.size()); ++n)
        EXPECT_FALSE(Spike(all, n - 1) && Spike(all, n)) << "levels " << n - 1 << " and " << n;
    int last = 0, lastLevel = 0;
    for (int n = 1; n <= std::min(40, int(all.size())); ++n) {
        if (Breather(all, n)) continue;
        const int par = all[std::size_t(n - 1)].par;
        if (lastLevel) {
            EXPECT_LE(par - last, 3) << "level " << lastLevel << " (par " << last << ") to level "
                                     << n << " (par " << par << ")";
        }
        last = par;
        lastLevel = n;
    }
}

TEST(LevelCurveTest, NoTwoLevelsInARowShareASignature) {
    const std::vector<Shipped> all = All();
    for (std::size_t n = 1; n < all.size(); ++n)
        EXPECT_NE(all[n - 1].signature, all[n].signature) << "levels " << n << " and " << n + 1;
}

// The last block's hardest level, read as the game sets it up and searched: its fewest drags
// without returns to an earlier place reach the depth of the game's deepest level.
TEST(LevelCurveTest, TheLastBlockReachesNetParSixteen) {
    namespace solver = dockyard::solver;
    const std::vector<Shipped> all = All();
    ASSERT_GE(all.size(), 10u);
    int hardest = int(all.size()) - 9;
    for (int n = hardest; n <= int(all.size()); ++n)
        if (all[std::size_t(n - 1)].par > all[std::size_t(hardest - 1)].par) hardest = n;
    gamerun::ScriptedRun run(/*authoredLevels=*/true);
    {
        platform::PreferenceStore store(run.PrefsFolder());
        store.SetInt("SceneSaved", hardest);
    }
    run.Start();
    for (int frame = 0; frame < 120 && !solver::LevelInitialised(); ++frame) run.Frames(1);
    const solver::LevelReading reading = solver::ReadLevel();
    ASSERT_TRUE(reading.model) << reading.error;
    const solver::LevelReport report = solver::Solver(*reading.model).Check();
    ASSERT_TRUE(report.solvable) << "level " << hardest;
    EXPECT_EQ(report.par, all[std::size_t(hardest - 1)].par);
    EXPECT_GE(solver::NetPar(report.moves), 16) << "level " << hardest;
}

}  // namespace
