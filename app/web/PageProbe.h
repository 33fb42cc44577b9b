// What a test driving the page may ask the running game, as C functions the page exports
// (Module._dockyard_frames() and so on): how far it has run, where things are on the canvas
// and what the preference store holds. Screen values are drawing-buffer pixels from the
// bottom-left corner, as the engine counts them. They read; they change nothing.
#pragma once

extern "C" {
// Frames advanced, and the game time in seconds (-1 before the run started).
double dockyard_frames();
double dockyard_time();
// Where a world point shows: x, y into `out`; 0 without a main camera.
int dockyard_world_to_screen(float x, float y, float z, float* out);
// The rectangle (min x, min y, width, height into `out`) of the UI element of that name when
// it is active; 0 otherwise.
int dockyard_ui_rect(const char* name, float* out);
// A preference's value, or `otherwise` when it is not stored.
int dockyard_pref(const char* key, int otherwise);
// The daily level of `day` (days since 1970-01-01), made now: the level file's text, valid
// until the next call; empty when no level was made.
const char* dockyard_daily_level(int day);
// The running game's making of today's level: slices run, the worst and the total wall time
// of a slice in milliseconds, and 1 once made, into `out`.
void dockyard_daily_cost(double* out);
// The hint's wall time per frame this run: frames seen, frames with work on an answer, the
// worst frame's and the total milliseconds, answers made ready ahead of a press and hints
// shown, into `out`.
void dockyard_hint_cost(double* out);
}
