/*
 * Brings up EGL without a window in a fixed order: client extensions, display, configuration,
 * context, then making it current. The first step that fails writes its reason to the caller's
 * error string and returns null. An object therefore exists only once its context works, and it
 * owns that context but not the display, which outlives it. No surface is ever bound, so drawing
 * needs a framebuffer object.
 */
#include "platform/render/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>

namespace platform {
namespace {

// The display stays initialised for the life of the process: terminating it unloads the
// driver, and a later context in the same process (tests, a second screenshot) would load
// it anew.

}  // namespace

std::unique_ptr<EglContext> EglContext::Create(std::string& error) {
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform (Mesa's libegl-mesa0 is needed)";
        return nullptr;
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL lacks eglGetPlatformDisplayEXT";
        return nullptr;
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = "EGL cannot open the surfaceless display";
        return nullptr;
    }
    // EGL_SURFACE_TYPE defaults to window support, which a surfaceless display need not offer, so
    // pbuffer support is asked for although no pbuffer is made.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        error = "EGL offers no OpenGL ES 3 configuration";
        return nullptr;
    }
    // Has to precede eglCreateContext, which makes a context for whichever API is bound on the
    // thread.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = "EGL cannot create an OpenGL ES 3.0 context";
        return nullptr;
    }
    // The context exists from here on, so this failure has to destroy it as well.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error = "EGL cannot make a context current without a surface";
        eglDestroyContext(display, context);
        return nullptr;
    }
    std::unique_ptr<EglContext> made(new EglContext);
    made->display_ = display;
    made->context_ = context;
    return made;
}

// Releases the context first, since EGL only marks a current one for deletion. This leaves the
// thread with no context at all, so another EglContext needs MakeCurrent before more GL calls.
EglContext::~EglContext() {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
}

void EglContext::MakeCurrent() const {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

// Describes whichever context is current on the thread, not necessarily this one; a null answer
// becomes "?".
std::string EglContext::Description() const {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_RENDERER) + ", " + text(GL_VERSION);
}

}  // namespace platform
