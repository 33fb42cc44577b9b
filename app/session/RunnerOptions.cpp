/*
 * Turns the command line into RunnerOptions or a one-line error. Parsing runs in two passes: the
 * loop reads each argument and checks its value alone, then the checks after it compare options
 * with each other. The second pass has to wait for the loop's end because options may come in any
 * order, so --fps can follow the --at it affects. The first failure returns at once, with no
 * options in the result.
 */
#include "app/session/RunnerOptions.h"

#include <cmath>

#include "platform/core/Calendar.h"
#include "platform/core/NumberText.h"

namespace dockyard {

using platform::ParseNumber;

// The text is written by hand and not built from the parser: an option or default changed in
// ParseRunnerOptions or RunnerOptions must be changed here too. The default screen size is quoted
// here only; the parser leaves the size empty when --size is absent.
std::string RunnerUsage() {
    return "usage: dockyard [options]\n"
           "  --headless        run without a window on the fixed clock\n"
           "  --fps N           fixed step of 1/N s (default 60)\n"
           "  --frames N        stop after N frames\n"
           "  --seconds S       stop after S game seconds\n"
           "  --seed N          seed of the random source (default 0)\n"
           "  --prefs DIR       folder of the preference store (default: the per-user one\n"
           "                    in a window; headless, a fresh empty store removed at the end)\n"
           "  --trace FILE      write the trace, one JSON object per line ('-': stdout)\n"
           "  --assets DIR      the assets folder (default: the program's own)\n"
           "  --scene NAME      the scene to start with (default: the first scene, Boot)\n"
           "  --input FILE      scripted input, one event per line\n"
           "  --check-levels    check every level with the solver (solvable, par, seats,\n"
           "                    tiles on no cell, gates facing off the board) and exit\n"
           "  --autoplay        play levels 1 to the last with the solver's moves as\n"
           "                    pointer input (with --prefs: from that folder; default: a\n"
           "                    fresh one), one line per level, and exit\n"
           "  --screenshot FILE write the frame at --at (or the run's last) to a PNG file\n"
           "  --at SECONDS      game time of the screenshot; the run ends there\n"
           "  --size WxH        headless screen size in pixels (default 1080x1920)\n"
           "  --date YYYY-MM-DD the day the run takes for today (the daily level's);\n"
           "                    headless, without it a run has no date\n"
           "  --daily-level     write the daily level of --date (the level file the game\n"
           "                    loads) to standard output, what it took to standard error\n"
           "  --verbose         show the log's info lines on standard error too (without\n"
           "                    it only warnings and errors; the trace has every line)\n"
           "  --help            show this help\n";
}

// Flags only set a field, --help included, so a bad argument after --help still fails the parse.
// When an option is repeated the last value wins, though each earlier one must be valid too.
ParseResult ParseRunnerOptions(const std::vector<std::string>& args) {
    RunnerOptions o;
    auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as this option's value and moves the loop past it. It is taken
        // whatever it looks like: in "--trace --headless" the trace file is named "--headless" and
        // the run is not headless. At the end of the list it returns false and leaves `out` as it
        // was.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--check-levels") {
            o.checkLevels = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--daily-level") {
            o.dailyLevel = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--fps") {
            if (!value(v)) return fail("--fps needs a number of frames per second");
            // Zero has to be refused here, since the end-of-run check below divides by fps.
            if (!ParseNumber(v, o.fps) || o.fps <= 0 || o.fps > 10000)
                return fail("--fps: '" + v + "' is not a whole number from 1 to 10000");
        } else if (a == "--frames") {
            std::int64_t n = 0;
            if (!value(v)) return fail("--frames needs a number of frames");
            // Zero is a valid count. The field is an optional, so later tests such as `o.frames`
            // ask whether the option was given, not whether it is nonzero.
            if (!ParseNumber(v, n) || n < 0)
                return fail("--frames: '" + v + "' is not a whole number of 0 or more");
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return fail("--seconds needs a number of seconds");
            // The finite test is needed beside the sign test: NaN compares false with everything,
            // so `s < 0` alone would let it through.
            if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0)
                return fail("--seconds: '" + v + "' is not a number of 0 or more");
            o.seconds = s;
        } else if (a == "--date") {
            if (!value(v)) return fail("--date needs a day as YYYY-MM-DD");
            o.day = platform::Calendar::DayFromText(v);
            if (!o.day) return fail("--date: '" + v + "' is not a day as YYYY-MM-DD from 1970");
        } else if (a == "--size") {
            if (!value(v)) return fail("--size needs a screen size as WIDTHxHEIGHT");
            // Splits at the first lowercase x: "1080x1920" has it at index 4, giving w = 1080 and
            // h = 1920. Without one the test below stops before the substr calls, which rely on a
            // valid position.
            const std::size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                !ParseNumber(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192)
                return fail("--size: '" + v +
                            "' is not WIDTHxHEIGHT with each side from 16 to 8192 pixels");
            o.size = std::make_pair(w, h);
        } else if (a == "--seed") {
            if (!value(v)) return fail("--seed needs a number");
            if (!ParseNumber(v, o.seed))
                return fail("--seed: '" + v + "' is not a whole number of 0 or more");
        } else if (a == "--prefs") {
            // These text options are written straight into their fields. An empty argument is
            // refused because an empty field already means that the option was not given.
            if (!value(o.prefsDir) || o.prefsDir.empty()) return fail("--prefs needs a folder");
        } else if (a == "--trace") {
            if (!value(o.tracePath) || o.tracePath.empty()) return fail("--trace needs a file");
        } else if (a == "--assets") {
            if (!value(o.assetsDir) || o.assetsDir.empty()) return fail("--assets needs a folder");
        } else if (a == "--scene") {
            if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a scene name");
        } else if (a == "--input") {
            if (!value(o.inputPath) || o.inputPath.empty()) return fail("--input needs a file");
        } else if (a == "--screenshot") {
            if (!value(o.screenshotPath) || o.screenshotPath.empty())
                return fail("--screenshot needs a file");
        } else if (a == "--at") {
            double s = 0;
            if (!value(v)) return fail("--at needs a number of seconds");
            if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0)
                return fail("--at: '" + v + "' is not a number of seconds of 0 or more");
            o.screenshotAt = s;
        } else {
            return fail("unknown option '" + a + "' (see --help)");
        }
    }
    if (o.frames && o.seconds) return fail("--frames and --seconds cannot be given together");
    if (o.checkLevels && o.autoplay)
        return fail("--check-levels and --autoplay cannot be given together");
    // Both modes still accept --fps, --seed, --prefs and --assets. A stray --at needs no mention
    // here: without --screenshot it fails the next check, and with it this one.
    if ((o.checkLevels || o.autoplay) &&
        (o.frames || o.seconds || !o.inputPath.empty() || !o.scene.empty() ||
         !o.tracePath.empty() || !o.screenshotPath.empty()))
        return fail(std::string(o.checkLevels ? "--check-levels" : "--autoplay") +
                    " runs the levels itself: it takes no --frames, --seconds, --input, --scene, "
                    "--trace or --screenshot");
    if (o.screenshotAt && o.screenshotPath.empty()) return fail("--at needs --screenshot FILE");
    // Tests that a day was given, not its value: 1970-01-01 is day 0 and still counts.
    if (o.dailyLevel && !o.day) return fail("--daily-level needs --date YYYY-MM-DD");
    // Keeps the frame number within what a double counts exactly (whole numbers up to 2^53, about
    // 9e15). At 60 frames per second, --at 2e13 would be frame 1.2e15 and is refused.
    if (o.screenshotAt && *o.screenshotAt * o.fps > 1e15)
        return fail("--at: " + std::to_string(*o.screenshotAt) + " s is too late a moment at " +
                    std::to_string(o.fps) + " frames per second");
    // The run is counted in frames; a span no frame counter can reach is a mistake.
    if (o.seconds && *o.seconds * o.fps > 1e15)
        return fail("--seconds: " + std::to_string(*o.seconds) + " s is too long a run at " +
                    std::to_string(o.fps) + " frames per second");
    // With --frames 120 at 60 frames per second the run ends at 2 s, so --at 2 passes and --at 2.5
    // fails. Without --frames or --seconds there is no end to compare with.
    if (o.screenshotAt && (o.frames || o.seconds)) {
        const double end = o.frames ? static_cast<double>(*o.frames) / o.fps : *o.seconds;
        // The slack allows for rounded decimals: --frames 2 --fps 3 ends at 0.666..., and --at
        // 0.6666666667 lies just above that but is meant as the same moment.
        if (*o.screenshotAt > end + 1e-9)
            return fail("--at: " + std::to_string(*o.screenshotAt) +
                        " s is after the run's end at " + std::to_string(end) + " s");
    }
    return {o, {}};
}

}  // namespace dockyard
