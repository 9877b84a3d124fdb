#include "snakes/snake_head.h"

#include <limits>

#include "bots/ai.h"
#include "bots/population.h"
#include "flow/game_manager.h"
#include "snakes/simple_joystick.h"
#include "snakes/snake.h"
#include "snakes/sprite_templates.h"

namespace {

// The showcase snake roams the square of this half-width around the origin.
constexpr float kShowcaseReach = 20.0f;
// A head farther than the arena radius less this is turned back toward the centre.
constexpr float kRimMargin = 2.0f;

float ArenaRadius() {
    return Population::instance ? Population::instance->spawnCircleLenght : std::numeric_limits<float>::infinity();
}

}  // namespace

void SnakeHead::Start() { SetColorBasedOnTemplate(); }

void SnakeHead::SetColorBasedOnTemplate() {
    if (!snakeParameters || !snakeParameters->spriteTemplate || !spriteRenderer) return;
    spriteRenderer->sprite = snakeParameters->spriteTemplate->snackHead;
}

void SnakeHead::Update() {
    if (timerToBeActive >= 0.0f) timerToBeActive -= deltaTime();
    if (snakeParameters->dieing) return;
    snakeParameters->ControlGlow(glow);
    Move();
    object().SetLocalScale(snakeParameters->referenceScale);
    const float r = glm::length(object().position());
    if (r <= ArenaRadius() - kRimMargin) {
        if (IsPlayer) Rotate();
        else IaRotate();
    } else {
        RotateTowardsCenter();
    }
}

void SnakeHead::Move() {
    core::GameObject& self = object();
    if (aimodule && aimodule->isDummyPlayer) {
        const core::Vec3 p = self.position();
        if (p.z > kShowcaseReach || p.z < -kShowcaseReach) RotateTowardsCenter();
        if (p.x > kShowcaseReach || p.x < -kShowcaseReach) RotateTowardsCenter();
    }
    const float step = snakeParameters->speed * deltaTime() * static_cast<float>(snakeParameters->speedMultiplier);
    self.SetPosition(self.position() + self.forward() * step);
}

void SnakeHead::TurnToward(const core::Vec3& direction) {
    core::GameObject& self = object();
    self.SetRotation(core::Slerp(self.rotation(), core::LookRotation(direction), snakeParameters->rotatingSpeed * deltaTime()));
}

void SnakeHead::Rotate() {
    const SimpleJoystick* stick = SimpleJoystick::instance;
    if (!stick) return;
    const core::Vec3 d{stick->GetAxis("Horizontal"), 0.0f, stick->GetAxis("Vertical")};
    if (core::IsZeroDirection(d)) return;
    TurnToward(d);
}

void SnakeHead::IaRotate() {
    if (!aimodule || core::IsZeroDirection(aimodule->direction)) return;
    TurnToward(aimodule->direction);
}

void SnakeHead::RotateTowardsCenter() { TurnToward(core::Vec3(0.0f) - object().position()); }

void SnakeHead::Die() { snakeParameters->DeathRoutine(); }

// The other party's tag is the one it had when the step found the contact: two contacts of one
// step happen together, whichever report runs first.
void SnakeHead::OnTriggerEnter(const core::TriggerContact& contact) {
    core::GameObject& other = contact.other;
    Snake& own = *snakeParameters;
    if (own.dieing) return;
    if (timerToBeActive > 0.0f) return;
    if (contact.otherTag != "Snake" && contact.otherTag != "SnakePart") return;
    if (&other.root() == &object().root()) return;
    Snake* them = other.root().GetComponent<Snake>();
    if (!them) return;
    // The player's head and a segment can both meet this head in one step: one snake, one kill.
    if (them->isPlayer && playerKillStep_ != engine().physics().steps()) {
        playerKillStep_ = engine().physics().steps();
        if (GameManager::instance) GameManager::instance->totalKill += 1;
        Snake::VibrateIfAllowed(engine());
    }
    // Head to head, the snake with more points dies; equal points, neither.
    if (other.GetComponent<SnakeHead>() && them->points >= own.points) return;
    own.DeathRoutine();
}
