#pragma once
// The head leads its snake: moves along its facing, steers, and decides contacts.

#include "core/engine.h"
#include "core/render.h"

class AI;
class Snake;

class SnakeHead : public core::Component {
public:
    SnakeHead() : core::Component(core::kUpdate | core::kTriggers) {}

    Snake* snakeParameters = nullptr;
    bool IsPlayer = false;
    core::SpriteRenderer* spriteRenderer = nullptr;
    AI* aimodule = nullptr;
    core::SpriteRenderer* glow = nullptr;
    float timerToBeActive = 2.0f;

    void Die();
    void SetColorBasedOnTemplate();

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const core::TriggerContact& contact) override;

private:
    void Move();
    void Rotate();
    void IaRotate();
    void RotateTowardsCenter();
    void TurnToward(const core::Vec3& direction);

    // The physics step whose reports last credited the player with this head's snake; 0 for none.
    std::uint64_t playerKillStep_ = 0;
};
