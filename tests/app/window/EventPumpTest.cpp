/*
 * Feeds hand-built SDL events to an event pump and reads the outcome from the engine's input. An
 * accepted event waits in the input's queue, so each test checks the queue count first, then steps
 * the engine and looks at position, press state or axes. The pump remembers which finger is the
 * pointer, so the order of the calls within a test matters. Its return value is the wish to keep
 * running: true for handled and ignored events alike, false to quit.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/window/EventPump.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace {

using dockyard::EventPump;
using dockyard::WindowGeometry;

// SDL gives touch positions as fractions of the window from its top left, not in points.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Positions are whole window points; `which` tells a real mouse (0 here) from SDL_TOUCH_MOUSEID,
// the mouse events SDL makes out of touches.
SDL_Event Mouse(Uint32 type, Uint32 which, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

// Each test gets a fresh engine and pump, so no finger or key stays down from one test to the
// next.
class EventPumpTest : public ::testing::Test {
protected:
    EventPumpTest() { engine.GetClock().UseFixedStep(1.0 / 60); }
    platform::Input& input() { return engine.GetInput(); }

    // Declared before the engine, so it is built first and outlives it.
    platform::LogCapture log;
    platform::Engine engine;
    // A window of half the drawable's size in points, as on a high-density display.
    EventPump pump{[] { return WindowGeometry{540, 960, 1080, 1920}; }};
};

TEST_F(EventPumpTest, TheFirstFingerIsThePointerAndTouchMadeMouseEventsAreIgnored) {
    EXPECT_TRUE(pump.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), input()));
    EXPECT_TRUE(pump.Handle(
        Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 270, 240), input()));
    EXPECT_TRUE(pump.Handle(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), input()));  // a second finger
    EXPECT_TRUE(pump.Handle(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), input()));
    // A real mouse press while a finger is down does not start another press.
    EXPECT_TRUE(pump.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 10, 10), input()));
    // Of the five events only finger 7's press was queued.
    EXPECT_EQ(input().QueuedCount(), 1u);
    engine.Step(1.0 / 60);
    EXPECT_TRUE(input().WentDown());
    // 0.5 * 1080 = 540 across; y counts from the bottom, so 1920 - 0.25 * 1920 = 1440.
    EXPECT_NEAR(input().Position().x, 540, 1e-3f);
    EXPECT_NEAR(input().Position().y, 1440, 1e-3f);

    EXPECT_TRUE(pump.Handle(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f), input()));  // not the pointer
    EXPECT_TRUE(pump.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), input()));
    EXPECT_TRUE(pump.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f), input()));
    EXPECT_EQ(input().QueuedCount(), 2u);
    engine.Step(1.0 / 60);
    EXPECT_TRUE(input().Held());  // the move shows for a frame before the release
    EXPECT_NEAR(input().Position().y, 960, 1e-3f);
    engine.Step(1.0 / 60);
    EXPECT_TRUE(input().WentUp());
    EXPECT_NEAR(input().Position().y, 960, 1e-3f);

    // With the finger lifted the mouse is the pointer again, in drawable pixels.
    EXPECT_TRUE(pump.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT, 10, 10), input()));
    EXPECT_TRUE(pump.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 270, 0), input()));
    // The right button queued nothing.
    EXPECT_EQ(input().QueuedCount(), 1u);
    engine.Step(1.0 / 60);
    // The middle of the point, at two pixels each: (270 + 0.5) * 2 = 541, and 1920 - (0 + 0.5) * 2
    // = 1919.
    EXPECT_NEAR(input().Position().x, 541, 1e-3f);
    EXPECT_NEAR(input().Position().y, 1919, 1e-3f);
}

TEST_F(EventPumpTest, KeysFeedTheAxesAndEscapeOrClosingQuits) {
    EXPECT_TRUE(pump.Handle(KeyEvent(SDL_KEYDOWN, SDLK_LEFT), input()));
    EXPECT_TRUE(pump.Handle(KeyEvent(SDL_KEYDOWN, SDLK_LEFT, 1), input()));  // auto-repeat
    EXPECT_TRUE(pump.Handle(KeyEvent(SDL_KEYDOWN, SDLK_w), input()));
    EXPECT_TRUE(pump.Handle(KeyEvent(SDL_KEYDOWN, SDLK_q), input()));  // not an axis key
    // Left and W; the repeat and Q add nothing.
    EXPECT_EQ(input().QueuedCount(), 2u);
    engine.Step(1.0 / 60);
    EXPECT_EQ(input().AxisRaw("Horizontal"), -1);
    EXPECT_EQ(input().AxisRaw("Vertical"), 1);
    EXPECT_TRUE(pump.Handle(KeyEvent(SDL_KEYUP, SDLK_LEFT), input()));
    engine.Step(1.0 / 60);
    EXPECT_EQ(input().AxisRaw("Horizontal"), 0);

    EXPECT_FALSE(pump.Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), input()));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(pump.Handle(quit, input()));
}

}  // namespace
