#include "app/web/PageRunner.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/session/RenderSettings.h"
#include "app/session/RunSession.h"
#include "app/web/PageInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/ResolutionScale.h"

namespace dockyard {
namespace {

using namespace platform;

constexpr const char* kCanvas = "#canvas";
constexpr std::int64_t kSettleFrames = 60;

// The JavaScript below is not C++: clang-format would split its operators.
// clang-format off
// A number from the page's address ("?fps=60&at=2"), or -1 when it is absent or not a number.
EM_JS(double, PageParameter, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    const number = value ? Number(value) : NaN;
    return isFinite(number) ? number : -1;
});
// The shell's failure screen: a reason and a hint by kind, the detail under them.
EM_JS(void, ShowFailure, (const char* kind, const char* detail), {
    Module['dockyardFail'](UTF8ToString(kind), UTF8ToString(detail));
});
EM_JS(void, SyncPreferences, (), { Module['dockyardPage'].syncPrefs(); });
// The log's lines in the browser's console, each at its own level (page.js).
EM_JS(void, ConsoleLine, (int level, const char* text), {
    Module['dockyardPage'].console(level, UTF8ToString(text));
});
// Whether the game waits under the "turn your phone" overlay (page.js).
EM_JS(int, PagePaused, (), { return Module['dockyardPage'].paused ? 1 : 0; });
// The safe-area insets around the canvas in CSS pixels: left, right, top, bottom into `out`.
EM_JS(void, ReadSafeInsets, (double* out), {
    const insets = Module['dockyardPage'].safeInsets();
    for (let i = 0; i < 4; i++) HEAPF64[(out >> 3) + i] = insets[i];
});
// A browser check's stand-ins: frames made slower by busy work, and frame intervals reported
// instead of measured (a loaded test machine cannot promise frames that keep up); returns the
// reported interval in milliseconds, or 0 for the measured one.
EM_JS(double, TestFrameLoad, (), { return Module['dockyardPage'].frameLoad(); });
EM_JS(void, NoteDrawRatio, (double ratio), { Module['dockyardPage'].drawRatio = ratio; });
EM_JS(void, NoteFirstFrame, (), {
    Module['dockyardPage'].firstFrameMs = performance.now();
    const status = document.getElementById('status');
    if (status) status.textContent = "";
});
// clang-format on

struct Page {
    std::unique_ptr<RunSession> run;
    std::unique_ptr<GlRenderer> renderer;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::filesystem::path font;
    DrawList list;
    std::unique_ptr<PageInput> input;
    double fixedStep = 0;         // 0: the real clock
    std::int64_t stopFrame = -1;  // fixed step: frames to advance before holding still
    std::int64_t frames = 0;
    double lastMs = -1;
    // The drawing ratio under slow frames: on with the real clock, where frame times mean
    // something; a fixed step keeps the device's ratio so its frames stay comparable.
    ResolutionScale scale;
    bool adaptRatio = false;
    double lastFrameMs = -1;  // the previous animation frame, for the scale's intervals
    bool contextLost = false;
    bool firstFrameShown = false;
    double cssWidth = 1, cssHeight = 1;
    int listWidth = 0, listHeight = 0;  // the screen `list` was built for
};

Page& ThePage() {
    static Page page;
    return page;
}

}  // namespace

void ShowStartFailure(const char* reason) {
    ThePage().run.reset();
    ShowFailure("start", reason);
}

long long PageFramesAdvanced() {
    return ThePage().frames;
}

namespace {

// The drawing buffer is the canvas's CSS size in device pixels (or fewer while frames are
// slow); the engine's screen follows, and its safe insets are the page's, in those pixels.
void Relayout(Page& page) {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    page.cssWidth = std::max(w, 1.0);
    page.cssHeight = std::max(h, 1.0);
    const double device = emscripten_get_device_pixel_ratio();
    if (page.scale.DeviceRatio() != device) page.scale.SetDeviceRatio(device);
    const double ratio = page.adaptRatio ? page.scale.Ratio() : device;
    const int width = std::max(1, static_cast<int>(std::lround(page.cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(page.cssHeight * ratio)));
    int current = 0, currentHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &current, &currentHeight);
    if (current != width || currentHeight != height) {
        emscripten_set_canvas_element_size(kCanvas, width, height);
        NoteDrawRatio(ratio);
    }
    Engine& engine = page.run->Engine();
    engine.Screen() = {width, height};
    double insets[4] = {0, 0, 0, 0};
    ReadSafeInsets(insets);
    const double toX = width / page.cssWidth, toY = height / page.cssHeight;
    engine.SafeInsets() = {static_cast<int>(std::ceil(insets[0] * toX - 1e-6)),
                           static_cast<int>(std::ceil(insets[1] * toX - 1e-6)),
                           static_cast<int>(std::ceil(insets[2] * toY - 1e-6)),
                           static_cast<int>(std::ceil(insets[3] * toY - 1e-6))};
}

void Draw(Page& page) {
    if (!page.renderer) return;
    const ScreenSize size = page.run->Engine().Screen();
    BuildDrawList(page.run->Engine().GetScene(),
                  {static_cast<float>(size.width), static_cast<float>(size.height)},
                  CurrentDrawOptions(), page.list);
    page.listWidth = size.width;
    page.listHeight = size.height;
    page.renderer->Draw(page.list, size.width, size.height);
}

bool MakeRenderer(Page& page, std::string& error) {
    if (emscripten_webgl_make_context_current(page.context) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "cannot use the WebGL 2 context";
        return false;
    }
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->Init(page.font, error)) return false;
    page.renderer = std::move(renderer);
    return true;
}

EM_BOOL OnContextLost(int, const void*, void* user) {
    Page& page = *static_cast<Page*>(user);
    page.contextLost = true;
    // Every GL object went with the context; the renderer's deletes are no-ops now.
    page.renderer.reset();
    return EM_TRUE;  // prevents the default, which would forbid restoring it
}

EM_BOOL OnContextRestored(int, const void*, void* user) {
    Page& page = *static_cast<Page*>(user);
    std::string error;
    if (!MakeRenderer(page, error)) {
        ShowFailure("webgl", ("after the WebGL context came back: " + error).c_str());
        return EM_TRUE;
    }
    page.contextLost = false;
    return EM_TRUE;
}

EM_BOOL Frame(double nowMs, void* user) {
    Page& page = *static_cast<Page*>(user);
    Engine& engine = page.run->Engine();
    const double reportedMs = TestFrameLoad();
    // Sideways on a phone the game waits under the page's overlay (the canvas still follows
    // the screen, ready for the turn back); the clock restarts when it is upright again, so
    // the wait is no frame's delta.
    if (PagePaused()) {
        Relayout(page);
        page.lastMs = -1;
        page.lastFrameMs = -1;
        page.scale.Forget();
        return EM_TRUE;
    }
    // The first second after the start (shaders, the glyph atlas, the first scene) says
    // nothing about how fast the game draws.
    if (page.adaptRatio && page.frames > kSettleFrames) {
        if (page.lastFrameMs >= 0)
            page.scale.AddFrame((reportedMs > 0 ? reportedMs : nowMs - page.lastFrameMs) / 1000.0);
        page.lastFrameMs = nowMs;
    }
    Relayout(page);
    if (page.contextLost) return EM_TRUE;

    const bool holding = page.stopFrame >= 0 && page.frames >= page.stopFrame;
    double delta = page.fixedStep;
    if (!page.fixedStep) {
        delta = page.lastMs < 0 ? 1.0 / 60 : (nowMs - page.lastMs) / 1000.0;
        // The game's frame rate caps the loop when it is below the display's.
        const int target = engine.GetClock().TargetFrameRate();
        if (target > 0 && page.lastMs >= 0 && delta < 1.0 / target - 0.001) return EM_TRUE;
        page.lastMs = nowMs;
    }
    if (holding) {
        // The held frame's own list again (a restored context shows it): the scene has gone on
        // past that frame's draw step (its end-of-frame routines ran). A new size needs a new
        // list.
        const ScreenSize size = engine.Screen();
        if (page.renderer && size.width == page.listWidth && size.height == page.listHeight)
            page.renderer->Draw(page.list, size.width, size.height);
        else
            Draw(page);
    } else {
        engine.onDraw = [&page] { Draw(page); };
        page.run->Step(delta);
        engine.onDraw = nullptr;
        ++page.frames;
    }
    if (!page.firstFrameShown) {
        page.firstFrameShown = true;
        NoteFirstFrame();
    }
    return EM_TRUE;
}

}  // namespace

int RunPage() {
    Page& page = ThePage();
    const double fps = PageParameter("fps");
    if (fps > 0 && fps <= 10000) page.fixedStep = 1.0 / fps;
    if (const double at = PageParameter("at"); page.fixedStep && at >= 0)
        page.stopFrame = static_cast<std::int64_t>(std::ceil(at * fps - 1e-6));

    page.adaptRatio = !page.fixedStep || PageParameter("adapt") > 0;
    // The console shows every line at its level; standard error would make each a warning.
    Log::SetStderr(false);
    Log::AddSink([](const LogLine& line) {
        std::string text = line.text;
        if (!line.context.empty()) text += " (" + line.context + ")";
        ConsoleLine(static_cast<int>(line.level), text.c_str());
    });

    RunSessionOptions options;
    options.assets = "/assets";
    options.prefsFolder = std::filesystem::path("/prefs");
    options.scene = "Boot";
    options.fixedStep = page.fixedStep;
    options.systemDate = true;
    if (const double day = PageParameter("day"); day >= 0 && day < 3e6) options.day = int(day);
    page.run = std::make_unique<RunSession>(options);
    std::string error;
    const char* kind = "start";
    if (!page.run->Started()) {
        error = page.run->Error();
    } else if (auto font = Resources::Current()->ResolveAsset(kFontAsset, error)) {
        page.font = *font;
    }
    if (error.empty()) {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        attributes.alpha = EM_FALSE;
        attributes.depth = EM_TRUE;
        attributes.stencil = EM_TRUE;  // the interface's masks
        attributes.antialias = EM_TRUE;
        attributes.preserveDrawingBuffer = page.fixedStep > 0 ? EM_TRUE : EM_FALSE;
        page.context = emscripten_webgl_create_context(kCanvas, &attributes);
        if (page.context <= 0) {
            error = "this browser gives no WebGL 2 context";
            kind = "webgl";
        }
    }
    if (error.empty()) {
        Relayout(page);
        MakeRenderer(page, error);
    }
    if (!error.empty()) {
        ShowFailure(kind, error.c_str());
        page.run.reset();
        return 1;
    }

    // Each save is on disk (in memory) at once; the browser's storage gets it after a sync.
    if (PreferenceStore* store = PreferenceStore::Current())
        store->onSaved = [] { SyncPreferences(); };
    emscripten_set_webglcontextlost_callback(kCanvas, &page, EM_TRUE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, &page, EM_TRUE, OnContextRestored);
    page.input = std::make_unique<PageInput>(kCanvas, [&page] {
        WindowGeometry g;
        g.windowWidth = static_cast<int>(std::lround(page.cssWidth));
        g.windowHeight = static_cast<int>(std::lround(page.cssHeight));
        const ScreenSize size = page.run->Engine().Screen();
        g.drawableWidth = size.width;
        g.drawableHeight = size.height;
        return g;
    });
    page.input->Attach(page.run->Engine().GetInput());
    emscripten_request_animation_frame_loop(Frame, &page);
    return 0;
}

}  // namespace dockyard
