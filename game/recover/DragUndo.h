// The undo button: puts the boat dragged last back where that drag began, as a drag back
// along its axis would, when the cells on the way are free and no passenger has set off since
// the drag settled. One step: the undo itself is not undone. An undo it cannot make changes
// nothing and says why on the game panel. It counts as a drag, since it settles as one.
#pragma once

#include <cstddef>
#include <string>

#include "game/recover/PanelLine.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace dockyard {

class ItemMover;

class DragUndo : public platform::Component {
public:
    // A line on the game panel for an undo refused, and how long it shows.
    platform::Ref<platform::Text> MessageText;
    float MessageSeconds = 2.5f;
    // Another line in the same place (the hint's), hidden while this one speaks.
    platform::Ref<platform::Text> SharedLine;
    // The button's label, dimmed while there is nothing an undo could put back.
    platform::Ref<platform::Text> Label;

    // The button's handler.
    void Undo();

    // There is a drag to undo (it may still be refused).
    bool HasDrag() const { return static_cast<bool>(last.block); }
    // There is a drag to undo and no passenger has set off since.
    bool Undoable() const;

    static void Describe(platform::ClassBuilder<DragUndo>& c);

protected:
    void Start() override;
    void Update() override;

private:
    void Settled(const platform::Ref<ItemMover>& block);
    void Refuse(const std::string& reason, const std::string& message);
    static std::size_t Waiting();

    struct Drag {
        platform::Ref<ItemMover> block;
        platform::Vec3 from;
        std::size_t waiting = 0;  // passengers in the queue when it settled
    };
    Drag last;
    bool undoing = false;
    PanelLine line;
};

}  // namespace dockyard
