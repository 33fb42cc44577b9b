// Generates one level offline and prints its recipe (one JSON object, the form
// tools/make_levels.py writes level files from). For example:
//
//   build/dockyard_levelgen --size 6x6 --boats 8 --colours 4 --net-par 12 --seed 3
//
// The same options give the same recipe, byte for byte. A summary goes to standard error;
// the exit code is 0 when the target was met, 1 when the run ended without it (the best
// candidate is printed all the same), 2 for a wrong option.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/solver/LevelGenerator.h"
#include "game/solver/LevelMeasures.h"
#include "game/solver/OptimalLines.h"

namespace {

// Accepts the text only when strtol consumes all of it: "12" passes, while "12x" stops at the x
// and empty text converts nothing. A number too large for long comes back clamped to the type's
// limit, which is still outside the ranges main passes. On failure out keeps its old value.
bool ReadInt(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

// Returns the exit code, so main can report a mistake and leave in one statement.
int Usage(const std::string& why) {
    std::fprintf(stderr,
                 "dockyard_levelgen: %s\n"
                 "usage: dockyard_levelgen [--size CxR] [--boats N] [--colours N] "
                 "[--net-par N] [--rocks N] [--seed N] [--evaluations N] [--samples N]\n"
                 "       [--shuttles N] [--greedy-max PERCENT] [--random-max PERCENT]\n"
                 "       [--wall N] [--length-max N] [--long-boats N] [--two-gates N]\n"
                 "       [--seats-min N] [--seats-max N] [--odd-seats N]\n",
                 why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    dockyard::solver::GeneratorSettings s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Tested before the name is looked at, so even an unknown option in last place is reported
        // as needing a value.
        if (i + 1 >= argc) return Usage(a + " needs a value");
        // Stepping i here consumes the value; the loop's own step then lands on the next option
        // name. A repeated option overwrites the earlier one.
        const char* v = argv[++i];
        long n = 0;
        if (a == "--size") {
            int c = 0, r = 0;
            char tail = 0;
            // The trailing %c catches leftovers: "6x6" converts two items and passes, "6x6a"
            // converts three and "6" only one, so both are refused.
            if (std::sscanf(v, "%dx%d%c", &c, &r, &tail) != 2 || c < 2 || r < 2 || c > 12 || r > 12)
                return Usage("--size wants CxR, each 2 to 12: \"" + std::string(v) + "\"");
            s.sizeX = c;
            s.sizeY = r;
        } else if (a == "--boats" && ReadInt(v, 1, 20, n)) {
            s.boats = int(n);
        } else if (a == "--colours" && ReadInt(v, 1, 8, n)) {
            s.colours = int(n);
        } else if (a == "--net-par" && ReadInt(v, 1, 60, n)) {
            s.netPar = int(n);
        } else if (a == "--rocks" && ReadInt(v, 0, 20, n)) {
            s.rocks = int(n);
        } else if (a == "--seed" && ReadInt(v, 0, 1L << 30, n)) {
            // The upper bound, 1L << 30, fits even where long has 32 bits.
            s.seed = std::uint64_t(n);
        } else if (a == "--evaluations" && ReadInt(v, 1, 100'000'000, n)) {
            s.evaluations = n;
        } else if (a == "--samples" && ReadInt(v, 1, 1'000'000, n)) {
            s.samples = int(n);
        } else if (a == "--shuttles" && ReadInt(v, 0, 60, n)) {
            s.shuttles = int(n);
        } else if (a == "--greedy-max" && ReadInt(v, 0, 100, n)) {
            // The cast comes before the division: 35 gives 0.35, where integer division would give
            // 0.
            s.greedyMax = double(n) / 100;
        } else if (a == "--random-max" && ReadInt(v, 0, 100, n)) {
            s.randomMax = double(n) / 100;
        } else if (a == "--wall" && ReadInt(v, 2, 12, n)) {
            s.wall = int(n);
        } else if (a == "--length-max" && ReadInt(v, 1, 4, n)) {
            s.maxLength = int(n);
        } else if (a == "--long-boats" && ReadInt(v, 0, 20, n)) {
            s.longBoats = int(n);
        } else if (a == "--two-gates" && ReadInt(v, 0, 20, n)) {
            s.twoGateBoats = int(n);
        } else if (a == "--seats-min" && ReadInt(v, 1, 16, n)) {
            s.minSeats = int(n);
        } else if (a == "--seats-max" && ReadInt(v, 1, 16, n)) {
            s.maxSeats = int(n);
        } else if (a == "--odd-seats" && ReadInt(v, 0, 20, n)) {
            s.oddSeats = int(n);
        } else {
            // A known option with a bad value ends here too: "--boats 25" fails its range check
            // and matches no later name, hence the wording "option or value".
            return Usage("unknown option or value: " + a + " " + v);
        }
    }
    // Checks between options wait until all are read, since they may come in any order and an
    // option left out takes part with its default.
    if (s.boats < s.colours) return Usage("--boats must be at least --colours");
    // Each count is held against the boats on its own, not their sum: with 8 boats, 5 long and 5
    // two-gate ones pass.
    if (s.longBoats > s.boats || s.twoGateBoats > s.boats || s.oddSeats > s.boats)
        return Usage("--long-boats, --two-gates and --odd-seats may not pass --boats");
    if (s.minSeats > s.maxSeats) return Usage("--seats-min must not pass --seats-max");
    if (s.twoGateBoats > 0 && s.maxLength < 2)
        return Usage("--two-gates wants boats of two tiles or more: --length-max 2 at least");
    // A steady clock, so a change of the system time cannot distort the duration. It covers the
    // generation alone, not the measuring below.
    const auto began = std::chrono::steady_clock::now();
    const dockyard::solver::GeneratedLevel g = dockyard::solver::GenerateLevel(s);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    // Nothing goes to standard output here, which tells this exit code 1 from that of a missed
    // target.
    if (g.report.par < 1) {
        std::fprintf(stderr, "dockyard_levelgen: no solvable candidate in %ld\n", g.evaluations);
        return 1;
    }
    std::printf("%s\n", dockyard::solver::LevelRecipe(g.model, g.report.par).c_str());
    // The summary's measures are taken here, on the level shown: the run's own figures belong
    // to whichever candidate last measured them, and its net par to one line of the level.
    dockyard::solver::SearchBudget budget;
    // No option sets positions, so this is the settings' default.
    budget.positions = s.positions;
    const dockyard::solver::NetParMeasure net =
        dockyard::solver::MeasureNetPar(g.model, budget, 2'000'000, g.report.moves);
    const dockyard::solver::PlayerChances chances =
        dockyard::solver::PlayerWinChances(g.model, g.report.par, s.samples);
    std::fprintf(stderr,
                 "%s: net par %s over every fewest-drag line (%d on the line the run measured), "
                 "par %d, %zu positions searched, greedy %.4f, random %.4f (%d plays each), "
                 "%ld candidates, %.1f s\n",
                 g.found ? "found" : "NOT FOUND (best shown)",
                 dockyard::solver::NetParText(net).c_str(), g.netPar, g.report.par, g.report.states,
                 chances.greedy, chances.random, chances.samples, g.evaluations, took.count());
    // Only the generator's verdict decides the exit code; the measures taken above do not change
    // it.
    return g.found ? 0 : 1;
}
