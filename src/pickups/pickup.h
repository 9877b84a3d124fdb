#pragma once
// What food pellets and power-ups share: the grow-in that keeps a fresh pickup untouchable, the
// flags that let exactly one head take it, and the pull-in that slides it into that head.

#include <cstdint>

#include "core/engine.h"

class ArenaScan;

class Pickup : public core::Component {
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
    // The match controller's pickup reach, shared by every head.
    static float Reach();
    // Grows to scale value + 1 over `seconds`, then becomes takeable.
    void GrowIn(float value, float seconds);
    // The pull-in: about 0.3 s toward a point one unit below the head, shrinking as it goes; then
    // PulledIn() and the object's removal.
    core::Routine moveAndDisappear(core::ObjectRef target);
    virtual void PulledIn() = 0;
    // Right after the grow-in's end has cleared timerToBeActive.
    virtual void GrewIn() {}

    void Awake() override;
    void OnDestroy() override;

    float lerper = 0.0f;
    float lerperTime = 0.3f;

private:
    friend class ArenaScan;
    std::size_t scanSlot_ = SIZE_MAX;
    // Places in the scan's unordered lists, SIZE_MAX when not in one.
    std::size_t scanUnplacedAt_ = SIZE_MAX, scanMovingAt_ = SIZE_MAX, scanOthersAt_ = SIZE_MAX;
};
