// What decides a boat, drawn on the boat: one mark per seat where its passenger will sit,
// a ring while the seat is free and filled once a passenger sits in it (tiles with no seat
// are plain deck); its slide axis, as the bow and chevrons on the water past both ends (a
// one-tile hull points along the way it slides); and a dark rim round the hull, so that
// two boats of one colour side by side read as two.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/media/Assets.h"

namespace platform {
class MeshRenderer;
class SceneObject;
}  // namespace platform

namespace dockyard {

class ItemMover;
class WaterDrop;

class BoatMarks : public platform::Component {
public:
    // Adds the marks to a boat whose model the level's look has already shaped, in the
    // boat's colour `hull` and with its deck in `deck`. Nothing without a boat model.
    static BoatMarks* AddTo(ItemMover& mover, platform::Color hull, platform::Color deck);

    // A mark's ring, light on every deck; the centre of a taken seat, dark; a free seat's
    // centre is the deck's own colour.
    static constexpr platform::Color kRing{0.97f, 0.96f, 0.9f, 1};
    static constexpr platform::Color kTaken{0.07f, 0.08f, 0.1f, 1};
    // The chevrons: the boat's colour this share of the way to white.
    static constexpr float kChevronLighten = 0.25f;

    platform::Ref<ItemMover> mover;
    // Per seat, in seat order: the mark's centre, which shows whether the seat is taken.
    std::vector<platform::Ref<platform::MeshRenderer>> centres;
    // Where the colour-blind symbol stands when the hull's middle holds a seat; none when it
    // stays on the hull.
    platform::Ref<platform::MeshRenderer> badge;

    int SeatMarks() const { return static_cast<int>(centres.size()); }
    // The seats a passenger sits in now.
    int FilledSeats() const;
    bool Filled(int seat) const;

    // Across a mark, in world units, for `seats` seats on `cells` tiles: as large as fits
    // between neighbouring seats and within the deck.
    static float MarkSize(int cells, int seats);

protected:
    void LateUpdate() override;

private:
    // Reads the boat's passengers again only when its children or the scene's components
    // changed; otherwise the ones found last time are asked for their seats.
    void FindPassengers(const platform::SceneObject& boat);

    std::vector<char> filled_, now_;
    std::vector<platform::SceneObject*> childrenSeen_;
    std::vector<const WaterDrop*> passengers_;
    std::uint64_t changesSeen_ = 0;
    bool found_ = false;
    platform::AssetRef<platform::Material> free_, taken_;
};

}  // namespace dockyard
