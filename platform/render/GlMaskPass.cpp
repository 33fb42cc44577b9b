// The stencil state of the UI's masks (see UiItem::Stencil): a mask's shape counts the
// stencil up where it covers, its graphics draw where the count is theirs, and the shape
// counts it back down after them, so masks nest without clearing anything.
#include <GLES3/gl3.h>

#include "platform/render/GlRenderer.h"

namespace platform {

void GlRenderer::ApplyUiStencil(const UiItem& item) {
    const GLboolean color = item.colorWrite ? GL_TRUE : GL_FALSE;
    glColorMask(color, color, color, color);
    switch (item.stencil) {
        case UiItem::Stencil::None:
            glDisable(GL_STENCIL_TEST);
            return;
        case UiItem::Stencil::Test:
            glEnable(GL_STENCIL_TEST);
            glStencilMask(0);
            glStencilFunc(GL_EQUAL, item.stencilRef, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            return;
        case UiItem::Stencil::Push:
            glEnable(GL_STENCIL_TEST);
            glStencilMask(0xff);
            glStencilFunc(GL_EQUAL, item.stencilRef, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
            return;
        case UiItem::Stencil::Pop:
            glEnable(GL_STENCIL_TEST);
            glStencilMask(0xff);
            glStencilFunc(GL_EQUAL, item.stencilRef + 1, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
            return;
    }
}

}  // namespace platform
