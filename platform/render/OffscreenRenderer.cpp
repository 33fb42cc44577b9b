/*
 * Draws frames into a multisampled framebuffer with no window and hands them back as bytes. Start
 * builds the context, then the framebuffers, then the renderer, and has to succeed before anything
 * is drawn or read. Draw and ClearOnly render into the multisampled framebuffer; ReadPixels
 * resolves that into a single-sampled one, copies it to memory and turns it top row first, the
 * order WritePng passes on to the PNG encoder.
 */
#include "platform/render/OffscreenRenderer.h"

#include <GLES3/gl3.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "platform/render/EglContext.h"

namespace platform {

OffscreenRenderer::OffscreenRenderer() = default;

OffscreenRenderer::~OffscreenRenderer() {
    // Without a context Start never reached its first GL call, so there is nothing to delete.
    if (!context_) return;
    // GL deletes act on the current context, so this one is made current first. The renderer goes
    // next, while that context still exists.
    context_->MakeCurrent();
    renderer_.reset();
    glDeleteFramebuffers(1, &drawFramebuffer_);
    glDeleteFramebuffers(1, &resolveFramebuffer_);
    glDeleteRenderbuffers(1, &colorBuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
    glDeleteRenderbuffers(1, &resolveBuffer_);
}

bool OffscreenRenderer::Start(const std::filesystem::path& fontFile, int width, int height,
                              std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "an offscreen frame needs a positive size";
        return false;
    }
    context_ = EglContext::Create(error);
    if (!context_) return false;
    description_ = context_->Description();
    width_ = width, height_ = height;

    int maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Four samples per pixel, or fewer if the driver's limit is lower.
    samples_ = std::min(4, maxSamples);

    glGenRenderbuffers(1, &colorBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    // Depth uses the same sample count and size as colour; GL reports a framebuffer with mixed
    // sample counts as incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &drawFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthBuffer_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // Multisampled pixels cannot be read back directly: they are resolved into this one.
    glGenRenderbuffers(1, &resolveBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &resolveFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              resolveBuffer_);
    // Both framebuffers must pass. The first result is kept in the flag because the check looks
    // only at the framebuffer bound at that moment.
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        error = "the offscreen framebuffer of " + std::to_string(width) + " x " +
                std::to_string(height) + " is not complete";
        return false;
    }
    // Made last, since it needs a current context. If Init fails, the context and buffers stay
    // until the destructor frees them.
    renderer_ = std::make_unique<GlRenderer>();
    return renderer_->Init(fontFile, error);
}

void OffscreenRenderer::Draw(const DrawList& list) {
    // Bound on every call because ReadPixels leaves the resolve framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    renderer_->Draw(list, width_, height_);
}

void OffscreenRenderer::ClearOnly(const DrawList& list) {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    renderer_->Clear(list, width_, height_);
}

void OffscreenRenderer::Finish() {
    glFinish();
}

// The returned reference is to a member buffer, so the next call overwrites its contents; copy it
// to keep two frames.
const std::vector<std::uint8_t>& OffscreenRenderer::ReadPixels() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    // Copying from a multisampled to a single-sampled framebuffer averages the samples. GL wants
    // both rectangles the same size for this, so no scaling can happen here.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_);
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    pixels_.resize(stride * static_cast<std::size_t>(height_));
    // Rows are packed without padding, so each takes exactly width * 4 bytes, as the row swap
    // assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    // GL's rows run from the bottom.
    row_.resize(stride);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and then 1 and 3 change
    // places, and the middle row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = pixels_.data() + stride * static_cast<std::size_t>(y);
        std::uint8_t* b = pixels_.data() + stride * static_cast<std::size_t>(height_ - 1 - y);
        std::memcpy(row_.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row_.data(), stride);
    }
    return pixels_;
}

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba, std::string& error) {
    // The size is checked first because the encoder reads width * height * 4 bytes without knowing
    // the vector's length. A longer vector is accepted and its tail ignored.
    if (rgba.size() < static_cast<std::size_t>(width) * height * 4 ||
        !stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write the picture '" + file.string() + "'";
        return false;
    }
    return true;
}

}  // namespace platform
