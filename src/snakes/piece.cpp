#include "snakes/piece.h"

#include "flow/game_manager.h"
#include "snakes/snake.h"
#include "snakes/snake_head.h"
#include "snakes/sprite_templates.h"

core::Vec3 Piece::position() const { return body_->Position(entry()); }
void Piece::SetPosition(const core::Vec3& world) { body_->SetPosition(entry(), world); }
core::Vec3 Piece::glowPosition() const { return body_->GlowPosition(body_->object().Pose(), entry()); }
core::Quat Piece::rotation() const { return body_->Rotation(entry()); }
float Piece::localScale() const { return body_->localScale[entry()]; }
const std::string& Piece::tag() const { return body_->Tag(entry()); }
void Piece::SetTag(const std::string& tag) { body_->SetTag(entry(), tag); }
core::SpriteId Piece::sprite() const { return body_->sprite[entry()]; }
float Piece::alpha() const { return body_->alpha[entry()]; }
void Piece::SetAlpha(float alpha) { body_->alpha[entry()] = alpha; }
float Piece::glowAlpha() const { return body_->glowAlpha[entry()]; }
float Piece::MOVlerpTime() const { return body_->MOVlerpTime; }

void Piece::SetColorBasedOnTemplate() {
    const Snake* snake = body_->snakeParameters;
    const SpriteTemplates* skin = snake ? snake->spriteTemplate : nullptr;
    if (!skin || skin->snackPart.empty()) return;
    body_->sprite[entry()] = skin->snackPart[static_cast<std::size_t>(index_) % skin->snackPart.size()];
}

float SnakeBody::Gap() const { return pieceDistanceOffset * object().localScale(); }

void SnakeBody::AddPiece() {
    const Snake& snake = *snakeParameters;
    const int index = count() + 1;
    // The piece ahead: the head for the first segment.
    const core::GameObject& head = snake.SnakeHead->object();
    const core::Vec3 ahead = index == 1 ? head.position() : Position(size() - 1);
    const core::Quat facing = index == 1 ? head.rotation() : Rotation(size() - 1);
    const core::Vec3 at = ahead - core::Forward(facing) * Gap() - core::kWorldUp * pieceYDistanceOffset;
    const std::size_t entry = Add(at, core::Identity(), snake.referenceScale);
    SetTag(entry, "SnakePart");
    piece(index).SetColorBasedOnTemplate();
}

namespace {

// The owner's pose as the follow loop applies it, in general...
struct Posed {
    const core::WorldPose& owner;
    core::Vec3 World(const core::Vec3& local) const { return owner.ToWorld(local); }
    core::Vec3 Local(const core::Vec3& world) const { return owner.ToLocal(world); }
    core::Quat WorldRotation(const core::Quat& local) const { return owner.rotation * local; }
    core::Quat LocalRotation(const core::Quat& world) const { return core::WorldPose::LocalRotation(owner.rotation, world); }
};

// ...and for a snake that sits unturned and unscaled where it spawned, as every snake of a match
// does: composing then comes down to adding the position, with the same results.
struct Shifted {
    core::Vec3 position;
    core::Vec3 World(const core::Vec3& local) const { return position + local; }
    core::Vec3 Local(const core::Vec3& world) const { return world - position; }
    core::Quat WorldRotation(const core::Quat& local) const { return local; }
    core::Quat LocalRotation(const core::Quat& world) const { return glm::normalize(world); }
};

}  // namespace

void SnakeBody::Update() {
    Trim();
    const Snake& snake = *snakeParameters;
    // The dead player's body stands still while its death plays out.
    const bool still = snake.isPlayer && GameManager::instance && GameManager::instance->isDie;
    if (!still) {
        frameRateCorrection = deltaTime() * 15.0f;
        MOVlerpTime = 0.3f + 0.65f * core::Clamp01(frameRateCorrection);
    }
    const core::WorldPose owner = object().Pose();
    if (owner.rotation == core::Identity() && owner.scale == 1.0f) Follow(Shifted{owner.position}, still);
    else Follow(Posed{owner}, still);
}

template <class Pose>
void SnakeBody::Follow(const Pose& owner, bool still) {
    const Snake& snake = *snakeParameters;
    const float share = core::Clamp01(MOVlerpTime);
    const float turn = snake.rotatingSpeed * deltaTime() * 30.0f * static_cast<float>(snake.speedMultiplier);
    const float gap = Gap();
    // Each segment follows the piece ahead where that piece is now: the head has moved already,
    // and each segment before this one has just moved.
    const core::GameObject& head = snake.SnakeHead->object();
    core::Vec3 aheadPosition = head.position();
    core::Quat aheadRotation = head.rotation();
    const std::size_t n = localPosition.size();
    for (std::size_t i = 0; i < n; ++i) {
        const core::Vec3 target = aheadPosition - core::Forward(aheadRotation) * gap;
        core::Vec3 p = owner.World(localPosition[i]);
        if (!still) {
            core::Vec3 level = target;
            level.y = p.y;
            localPosition[i] = owner.Local(p + (level - p) * share);
            p = owner.World(localPosition[i]);
        }
        core::Quat rotation = owner.WorldRotation(localRotation[i]);
        const core::Vec3 d{target.x - p.x, 0.0f, target.z - p.z};
        if (!core::IsZeroDirection(d)) {
            localRotation[i] = owner.LocalRotation(core::Nlerp(rotation, core::LookRotation(d), turn));
            rotation = owner.WorldRotation(localRotation[i]);
        }
        glowAlpha[i] = snake.GlowAlpha(glowAlpha[i]);
        localScale[i] = snake.referenceScale;
        aheadPosition = p;
        aheadRotation = rotation;
    }
}
