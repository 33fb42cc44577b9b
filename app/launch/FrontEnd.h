// Which front end a start gets: the window, or the headless runner. The headless program
// carries none of the window's libraries; it hands a start that wants a window to the window
// program beside it, which shares this choice and its fall-back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/session/RunnerOptions.h"

namespace dockyard {

// Whether the command line asks for a window: it parses, and it is not headless, help, a
// screenshot, the level checker or autoplay.
bool WantsWindow(const ParseResult& parsed);

// Whether the environment names a display (or forces a video driver); false with `why` set.
// Asking the window library itself costs its whole stack, and without a display server its
// probes complain.
bool DisplayNamed(std::string& why);

// The start without a window, having said why in one line: a plain start plays the levels
// (autoplay), a start that names a scene, an input script, a length or a trace runs that
// headless with its trace.
int RunWithoutWindow(std::vector<std::string> args, const RunnerOptions& options,
                     const std::string& why);

// The programs' file names; each finds the other beside itself.
inline constexpr const char* kHeadlessProgram = "dockyard";
inline constexpr const char* kWindowProgram = "dockyard-window";
// Set by the window program when it found no display after all, handing the start back: the
// reason, for the one line that says so.
inline constexpr const char* kNoDisplayVariable = "DOCKYARD_NO_DISPLAY";

// The program `name` next to this executable.
std::filesystem::path ProgramBeside(const char* name);

// Becomes the program `name` beside this one with the same arguments; returns only when that
// fails, with `error` set.
void BecomeProgram(const char* name, char** argv, std::string& error);

}  // namespace dockyard
