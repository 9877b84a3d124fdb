#pragma once
// The pictures of the food field's pellets, one part each in one array on the field's object. A
// part shows the pellet's sprite and, for death food, the death look under it; the draw list
// draws them. A pellet moves only while it grows in and while it is pulled into a head,
// so only those pellets are copied into their parts, once a frame before the frame is drawn.

#include <cstddef>
#include <vector>

#include "core/part_array.h"

class Food;

class PelletLooks : public core::PartArray {
public:
    PelletLooks() : core::PartArray(core::kLateUpdate) {
        triggerRadius = 0.0f;                // pellets have no circles
        glowOffset = {0.0f, -0.01f, 0.0f};  // the death look is drawn under its pellet, as a halo
    }

    // Gives the pellet a part, hidden until Show(); a part freed earlier is used again.
    void Join(Food& pellet);
    void Leave(Food& pellet);
    void Show(const Food& pellet, bool shown);
    // The pellet is copied into its part every frame until it is grown and not being pulled in.
    void Follow(Food& pellet);

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Copy(const Food& pellet, const core::WorldPose& owner);
    // Takes the pellet off the list of those copied every frame.
    void Settle(Food& pellet);
    std::vector<Food*> owner_;  // per part; nullptr for a free one
    std::vector<std::size_t> free_;
    std::vector<Food*> restless_;  // in no particular order
};
