/*
 * Runs the daily maker to its end in one blocking call, then sends the level to one stream and the
 * figures to the other, so that the level output stays free of messages.
 */
#include "app/headless/DailyCommand.h"

#include <chrono>
#include <string>

#include "game/daily/DailyLevel.h"
#include "game/daily/DailyMaker.h"
#include "platform/core/Calendar.h"

namespace dockyard {

int RunDailyLevel(int day, std::FILE* out, std::FILE* err) {
    const auto began = std::chrono::steady_clock::now();
    DailyMaker maker(day);
    // Each pass allows 2^30 (1,073,741,824) units, and the loop ends only once Advance returns
    // true.
    while (!maker.Advance(std::size_t(1) << 30)) {
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const std::string date = platform::Calendar::DayText(day);
    // A finished maker may still hold no puzzle, so this check must precede the dereference below.
    if (!maker.Puzzle()) {
        std::fprintf(err, "Daily %s: no level within %ld candidates (%.2f s)\n", date.c_str(),
                     maker.Candidates(), seconds);
        return 1;
    }
    const DailyPuzzle& p = *maker.Puzzle();
    const std::string text = DailyLevel::LevelText(day, p);
    // Writing by size adds no newline and leaves any percent signs uninterpreted.
    std::fwrite(text.data(), 1, text.size(), out);
    std::fprintf(err,
                 "Daily %s: %dx%d, %zu boats, par %d, net par %d, LevelTime %d s; %ld candidates, "
                 "%zu positions searched, %.2f s\n",
                 date.c_str(), p.model.sizeX, p.model.sizeY, p.model.blocks.size(), p.par, p.netPar,
                 DailyMaker::LevelTime(p.model, p.par), maker.Candidates(), maker.PositionsSpent(),
                 seconds);
    return 0;
}

}  // namespace dockyard
