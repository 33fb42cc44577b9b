#include "app/window/WindowRunner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/launch/FrontEnd.h"
#include "app/session/RenderSettings.h"
#include "app/session/RunSession.h"
#include "app/session/RunSetup.h"
#include "app/window/AudioDevice.h"
#include "app/window/EventPump.h"
#include "app/window/FramePacer.h"
#include "app/window/SceneFailureNotice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/LoadFailures.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlRenderer.h"

namespace dockyard {
namespace {

using namespace platform;
namespace fs = std::filesystem;

constexpr const char* kFirstScene = "Boot";
constexpr int kReferenceWidth = 1080, kReferenceHeight = 1920;

// The run's options for the shared session: the window keeps the per-user preference folder
// (a player's progress outlives the run) and plays on the real clock.
RunSessionOptions SessionOptions(const RunnerOptions& options) {
    RunSessionOptions session;
    session.assets =
        options.assetsDir.empty() ? DefaultAssetsFolder() : fs::path(options.assetsDir);
    session.prefsFolder =
        options.prefsDir.empty() ? PreferenceStore::DefaultFolder() : fs::path(options.prefsDir);
    session.tracePath = options.tracePath;
    session.scene = options.scene.empty() ? kFirstScene : options.scene;
    session.seed = options.seed;
    session.fixedStep = 0;
    session.day = options.day;
    session.systemDate = true;
    return session;
}

// The SDL window and its GL context, released in reverse order.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = false;  // the driver accepted a swap interval of 1
    // Either pointer may still be null here, when opening failed or was never reached.
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

// The reference portrait screen, scaled down to fit the desktop's usable area.
void FitSize(int& width, int& height) {
    SDL_Rect usable{0, 0, kReferenceWidth, kReferenceHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 720, 1280};
    // The tighter side decides, and 1.0 prevents enlarging. A usable area of 1920 x 1200 gives 1.6
    // across and 0.5625 down, so the window becomes 607 x 1080.
    double scale =
        std::min({0.9 * usable.w / kReferenceWidth, 0.9 * usable.h / kReferenceHeight, 1.0});
    width = std::max(1, static_cast<int>(kReferenceWidth * scale));
    height = std::max(1, static_cast<int>(kReferenceHeight * scale));
}

bool OpenWindow(Window& w, std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // UI masks
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    int width = 0, height = 0;
    FitSize(width, height);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Multisampled when the driver offers it, plain otherwise.
    for (int samples : {4, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        w.window = SDL_CreateWindow("Dockyard", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, flags);
        if (!w.window) continue;
        w.context = SDL_GL_CreateContext(w.window);
        if (w.context) break;
        SDL_DestroyWindow(w.window);
        w.window = nullptr;
    }
    if (!w.window || !w.context) {
        error = std::string("cannot open an OpenGL ES 3 window: ") + SDL_GetError();
        return false;
    }
    w.vsync = SDL_GL_SetSwapInterval(1) == 0;  // without it the frame pacer caps the rate
    return true;
}

// The window's drawable size in pixels, at least 1 x 1.
platform::ScreenSize DrawableSize(SDL_Window* window) {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    return {std::max(dw, 1), std::max(dh, 1)};
}

// The window's size in screen units and in pixels, as the event pump maps pointers with it.
WindowGeometry Geometry(SDL_Window* window) {
    WindowGeometry g;
    SDL_GetWindowSize(window, &g.windowWidth, &g.windowHeight);
    SDL_GL_GetDrawableSize(window, &g.drawableWidth, &g.drawableHeight);
    return g;
}

// A run that could not start: its message on the screen until the player closes the window.
void ShowStartFailure(Window& window, GlRenderer& renderer, const std::string& message) {
    SDL_Window* sdlWindow = window.window;
    EventPump events([sdlWindow] { return Geometry(sdlWindow); });
    Input input;
    SceneFailureNotice notice;
    DrawList list;
    while (events.Pump(input)) {
        const ScreenSize size = DrawableSize(sdlWindow);
        list.Clear();
        list.screen = {static_cast<float>(size.width), static_cast<float>(size.height)};
        notice.AddTo(message, list);
        renderer.Draw(list, size.width, size.height);
        SDL_GL_SwapWindow(sdlWindow);
        SDL_WaitEventTimeout(nullptr, 100);  // nothing moves; wake for the player only
    }
}

// The refresh rate of the display the window is on; 0 when it does not say.
double RefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window, &mode) != 0) return 0;
    return mode.refresh_rate;
}

}  // namespace

bool DisplayAvailable(std::string& why) {
    if (!DisplayNamed(why)) return false;
    const bool x11 = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    const bool wayland = std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY");
    const bool forced = std::getenv("SDL_VIDEODRIVER") && *std::getenv("SDL_VIDEODRIVER");
    if (x11 && !wayland && !forced) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        if (why.empty()) why = "no video driver";
        // A failed start keeps what it set up on the way (its desktop-bus connection) until
        // SDL_Quit, and the program goes on headless.
        SDL_Quit();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    bool real = driver && std::string(driver) != "offscreen" && std::string(driver) != "dummy" &&
                SDL_GetNumVideoDisplays() > 0;
    if (!real)
        why = std::string("the video driver '") + (driver ? driver : "?") + "' shows nothing";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

int RunWindow(const RunnerOptions& options) {
    Log::SetStderrThreshold(options.verbose ? LogLevel::Info : LogLevel::Warning);
    // Our GL calls go through libGLESv2 and EGL, so the window's context must be EGL's too.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "dockyard: cannot start the window: %s\n", SDL_GetError());
        return 1;
    }
    int code = 0;
    {
        std::string error;
        const RunSessionOptions session = SessionOptions(options);
        RunSession run(session);
        Window window;
        GlRenderer renderer;
        std::optional<fs::path> font;
        if (run.Started()) font = Resources::Current()->ResolveAsset(kFontAsset, error);
        if (!run.Started()) {
            // Said on the terminal, and in a window when the font can still be found.
            std::fprintf(stderr, "dockyard: %s\n", run.Error().c_str());
            std::error_code ec;
            const fs::path fontFile = session.assets / kFontAsset;
            std::string ignored;
            if (fs::is_regular_file(fontFile, ec) && OpenWindow(window, ignored) &&
                renderer.Init(fontFile, ignored))
                ShowStartFailure(window, renderer, run.Error());
            code = 1;
        } else if (!font || !OpenWindow(window, error) || !renderer.Init(*font, error)) {
            std::fprintf(stderr, "dockyard: %s\n", error.c_str());
            code = 1;
        } else {
            AudioDevice audio;
            audio.Open();
            Engine& engine = run.Engine();
            SDL_Window* sdlWindow = window.window;
            EventPump events([sdlWindow] { return Geometry(sdlWindow); });
            DrawList list;
            SceneFailureNotice notice;
            // The frame's draw step, after the late updates and before the end of the frame.
            engine.onDraw = [&] {
                const ScreenSize size = engine.Screen();
                BuildDrawList(engine.GetScene(),
                              {static_cast<float>(size.width), static_cast<float>(size.height)},
                              CurrentDrawOptions(), list);
                // A scene that failed to load leaves the one before it, often empty: say why.
                if (const std::string& failure = LoadFailures::SceneFailure(); !failure.empty())
                    notice.AddTo(failure, list);
                renderer.Draw(list, size.width, size.height);
            };
            Uint64 last = SDL_GetPerformanceCounter();
            const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
            FramePacer pacer(RefreshRate(window.window), window.vsync);
            bool running = true;
            while (running) {
                running = events.Pump(engine.GetInput());
                engine.Screen() = DrawableSize(window.window);

                Uint64 now = SDL_GetPerformanceCounter();
                run.Step((now - last) / frequency);
                last = now;
                SDL_GL_SwapWindow(window.window);
                pacer.SetTargetFrameRate(engine.GetClock().TargetFrameRate());
                const double sleep = pacer.FrameDone(SDL_GetPerformanceCounter() / frequency);
                if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
            }
            engine.onDraw = nullptr;
            audio.Close();
        }
    }
    SDL_Quit();
    return code;
}

}  // namespace dockyard
