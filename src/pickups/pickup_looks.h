#pragma once
// The pictures of a field's pickups, one part each in one array on the field's object. A part
// shows the pickup's sprite and, where asked (death food), the glow under it; the draw list draws
// them. A pickup moves only while it grows in, shrinks away or is pulled into a head, so only
// those pickups are copied into their parts, once a frame before the frame is drawn.

#include <cstddef>
#include <vector>

#include "core/part_array.h"

class Pickup;

class PickupLooks : public core::PartArray {
public:
    PickupLooks() : core::PartArray(core::kLateUpdate) {
        triggerRadius = 0.0f;                // pickups have no circles
        glowOffset = {0.0f, -0.01f, 0.0f};  // a death look is drawn under its pellet, as a halo
    }

    // Gives the pickup a part, hidden until Show(); a part freed earlier is used again.
    void Join(Pickup& pickup);
    void Leave(Pickup& pickup);
    void Show(const Pickup& pickup, bool shown, bool glowShown);
    // The pickup is copied into its part every frame until it is still again.
    void Follow(Pickup& pickup);

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Copy(const Pickup& pickup, const core::WorldPose& owner);
    // Takes the pickup off the list of those copied every frame.
    void Settle(Pickup& pickup);
    std::vector<Pickup*> owner_;  // per part; nullptr for a free one
    std::vector<std::size_t> free_;
    std::vector<Pickup*> restless_;  // in no particular order
};
