#pragma once
// What food pellets and power-ups share: the grow-in that keeps a fresh pickup untouchable, the
// flags that let exactly one head take it, and the pull-in that slides it into that head. A
// power-up is a component of its own object; a pellet is an entry of the food field's arrays.

#include <cstdint>

#include "core/engine.h"

class ArenaScan;

// A pickup's places in the arena scan's lists, kept in the pickup so it leaves them in constant
// time; SIZE_MAX where it is in none.
class ScanPlace {
private:
    friend class ArenaScan;
    std::size_t scanSlot_ = SIZE_MAX;
    std::size_t scanUnplacedAt_ = SIZE_MAX, scanMovingAt_ = SIZE_MAX, scanOthersAt_ = SIZE_MAX;
};

// The match controller's pickup reach, shared by every head.
float PickupReach();

// The pull-in's flight: each frame `lerper` gains the frame's share of `lerperTime` and the pickup
// is put (`place`) that far from `start` toward a point one unit below the head, until it passes 1;
// then `arrived` runs. A head removed meanwhile leaves the pickup heading for where it was last
// seen. `here` is asked after every frame's wait: false when the pickup went another way, which
// ends the flight without arriving.
template <class Place, class Here, class Arrived>
core::Routine PullIn(const core::Clock& clock, core::ObjectRef head, core::Vec3 start, float& lerper,
                     float lerperTime, Place place, Here here, Arrived arrived) {
    core::Vec3 goal = start;
    while (lerper <= 1.0f) {
        lerper += clock.deltaTime / lerperTime;
        if (core::GameObject* h = head.get()) goal = h->position() - core::Vec3(0.0f, 1.0f, 0.0f);
        place(core::Lerp(start, goal, lerper));
        co_await core::EndOfFrame{};
        if (!here()) co_return;
    }
    arrived();
}

class Pickup : public core::Component, public ScanPlace {
public:
    bool beingEat = false;
    float timerToBeActive = 1.0f;  // above 0 while growing in; never counted down

    // The per-frame work, run by the arena's scan pass for every active pickup that may have some:
    // one within reach of a head, or one with work of its own this frame.
    virtual void Scan(ArenaScan& scan) = 0;
    // True while Scan has work wherever the heads are (a dropped power-up's countdown); a pickup
    // far from every head is otherwise skipped, as its scan would find nothing.
    virtual bool BusyEveryFrame() const { return false; }

protected:
    static float Reach() { return PickupReach(); }
    // Grows to scale value + 1 over `seconds`, then becomes takeable.
    void GrowIn(float value, float seconds);
    // The pull-in: about 0.3 s toward the head, shrinking as it goes; then PulledIn() and the
    // object's removal.
    void moveAndDisappear(core::ObjectRef target);
    virtual void PulledIn() = 0;

    void Awake() override;
    void OnDestroy() override;

    float lerper = 0.0f;
    float lerperTime = 0.3f;
};
