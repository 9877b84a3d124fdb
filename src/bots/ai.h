#pragma once
// The bot brain: the steering inputs a bot's head and body read. It sits on an object that moves
// with the head and carries the trigger volume that senses other snakes. Four writers set the
// inputs: a roaming routine (a new heading every 15 s), a sprint routine (a draw every 3 s), a
// per-frame chase of the last pellet within 7 units, and an escape outward from the centre while
// another snake overlaps the volume.

#include "core/engine.h"

class AI : public core::Component {
public:
    AI() : core::Component(core::kUpdate | core::kTriggers) {}

    core::Vec3 direction{0.0f};  // wanted heading, not normalised; zero keeps the heading
    bool sprint = false;
    bool isDummyPlayer = false;  // the showcase snake behind the menu

    static constexpr float kFoodSight = 7.0f;

    // Heads for `target` (a pellet's place), keeping the brain's own height in y.
    void Chase(const core::Vec3& target);
    // Heads straight away from the arena centre and redraws the sprint (1 in 7); `obj` is unused.
    void Escape(core::GameObject& obj);

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const core::TriggerContact& contact) override { React(contact); }
    void OnTriggerStay(const core::TriggerContact& contact) override { React(contact); }

private:
    core::Routine changeDirectionRandomlyForRoaming();
    core::Routine sprintRandomly();
    void React(const core::TriggerContact& contact);

    float waitTime = 15.0f;
    core::Vec3 startingPoint{0.0f};
    float sprintWaitTime = 3.0f;
};
