// An OpenGL ES 3 context with no window and no display server: EGL on Mesa's surfaceless
// platform. Made current on creation; the renderer then draws into framebuffer objects.
#pragma once

#include <memory>
#include <string>

namespace platform {

class EglContext {
public:
    // nullptr with `error` saying which step failed when EGL cannot start at all.
    static std::unique_ptr<EglContext> Create(std::string& error);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    void MakeCurrent() const;
    // "llvmpipe, OpenGL ES 3.2 Mesa ..." and the like, for messages.
    std::string Description() const;

private:
    EglContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace platform
