#include "snakes/piece.h"

#include <algorithm>
#include <array>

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

// The owner's pose as the follow walk applies it, in general...
struct Posed {
    core::WorldPose owner;
    core::Vec3 World(const core::Vec3& local) const { return owner.ToWorld(local); }
    core::Vec3 Local(const core::Vec3& world) const { return owner.ToLocal(world); }
    core::Quat WorldRotation(const core::Quat& local) const { return owner.rotation * local; }
    core::Quat LocalRotation(const core::Quat& world) const { return core::WorldPose::LocalRotation(owner.rotation, world); }
};

// ...and for a snake that sits unturned and unscaled where it spawned, as every snake of a match
// does: composing then comes down to adding the position, with the same results.
struct Shifted {
    core::Vec3 position{0.0f};
    core::Vec3 World(const core::Vec3& local) const { return position + local; }
    core::Vec3 Local(const core::Vec3& world) const { return world - position; }
    core::Quat WorldRotation(const core::Quat& local) const { return local; }
    core::Quat LocalRotation(const core::Quat& world) const { return glm::normalize(world); }
};

}  // namespace

// One body's walk: each segment follows the piece ahead where that piece is now (the head has
// moved already, and the segment ahead has just moved), so a walk is one long chain of dependent
// steps.
template <class Pose>
struct BodyWalk {
    SnakeBody* body = nullptr;
    Pose owner;
    float share = 0.0f, turn = 0.0f, gap = 0.0f, scale = 1.0f;
    Snake::GlowCourse glow;
    bool still = false;
    std::size_t length = 0;
    core::Vec3 aheadPosition{0.0f};
    core::Quat aheadRotation = core::Identity();

    [[gnu::always_inline]] void Step(std::size_t i) {
        SnakeBody& b = *body;
        const core::Vec3 target = aheadPosition - core::Forward(aheadRotation) * gap;
        core::Vec3 p = owner.World(b.localPosition[i]);
        if (!still) {
            core::Vec3 level = target;
            level.y = p.y;
            b.localPosition[i] = owner.Local(p + (level - p) * share);
            p = owner.World(b.localPosition[i]);
        }
        core::Quat rotation = owner.WorldRotation(b.localRotation[i]);
        const core::Vec3 d{target.x - p.x, 0.0f, target.z - p.z};
        if (!core::IsZeroDirection(d)) {
            b.localRotation[i] = owner.LocalRotation(core::Nlerp(rotation, core::LookRotation(d), turn));
            rotation = owner.WorldRotation(b.localRotation[i]);
        }
        // Glows and scales mostly stay as they are: writing only changes keeps those lines clean.
        if (const float alpha = glow.Next(b.glowAlpha[i]); alpha != b.glowAlpha[i]) b.glowAlpha[i] = alpha;
        if (b.localScale[i] != scale) b.localScale[i] = scale;
        aheadPosition = p;
        aheadRotation = rotation;
    }
};

namespace {

// Several chains side by side keep the processor busy while each waits on its own last step.
constexpr std::size_t kAbreast = 4;

template <class Pose>
void WalkAbreast(std::array<BodyWalk<Pose>, kAbreast>& walks, std::size_t count) {
    std::size_t longest = 0;
    for (std::size_t k = 0; k < count; ++k) longest = std::max(longest, walks[k].length);
    for (std::size_t i = 0; i < longest; ++i) {
        for (std::size_t k = 0; k < count; ++k) {
            if (i < walks[k].length) walks[k].Step(i);
        }
    }
}

}  // namespace

template <class Pose>
void SnakeBody::BeginWalk(BodyWalk<Pose>& walk, const Pose& owner) {
    Trim();
    const Snake& snake = *snakeParameters;
    // The dead player's body stands still while its death plays out.
    walk.still = snake.isPlayer && GameManager::instance && GameManager::instance->isDie;
    if (!walk.still) {
        frameRateCorrection = deltaTime() * 15.0f;
        MOVlerpTime = 0.3f + 0.65f * core::Clamp01(frameRateCorrection);
    }
    walk.body = this;
    walk.owner = owner;
    walk.share = core::Clamp01(MOVlerpTime);
    walk.turn = snake.rotatingSpeed * deltaTime() * 30.0f * static_cast<float>(snake.speedMultiplier);
    walk.gap = Gap();
    walk.scale = snake.referenceScale;
    walk.glow = snake.Glow();
    walk.length = localPosition.size();
    const core::GameObject& head = snake.SnakeHead->object();
    walk.aheadPosition = head.position();
    walk.aheadRotation = head.rotation();
}

void SnakeBody::FollowAll(const std::vector<core::Component*>& members) {
    std::array<BodyWalk<Shifted>, kAbreast> abreast;
    std::size_t count = 0;
    for (core::Component* member : members) {
        auto& body = static_cast<SnakeBody&>(*member);
        const core::WorldPose owner = body.object().Pose();
        if (owner.rotation == core::Identity() && owner.scale == 1.0f) {
            body.BeginWalk(abreast[count++], Shifted{owner.position});
            if (count == kAbreast) {
                WalkAbreast(abreast, count);
                count = 0;
            }
            continue;
        }
        BodyWalk<Posed> alone;
        body.BeginWalk(alone, Posed{owner});
        for (std::size_t i = 0; i < alone.length; ++i) alone.Step(i);
    }
    WalkAbreast(abreast, count);
}
