#include "snakes/piece.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "flow/game_manager.h"
#include "snakes/body_lanes.h"
#include "snakes/snake.h"
#include "snakes/snake_head.h"
#include "snakes/sprite_templates.h"

core::Vec3 SnakePiece::position() const { return head_ ? head_->position() : body_->Position(index_ - 1); }
core::Quat SnakePiece::rotation() const { return head_ ? head_->rotation() : body_->Rotation(index_ - 1); }
const std::string& SnakePiece::tag() const { return head_ ? head_->tag() : body_->Tag(index_ - 1); }
void SnakePiece::SetTag(const std::string& tag) {
    if (head_) head_->SetTag(tag);
    else body_->SetTag(index_ - 1, tag);
}
// Segments are as active as the snake that owns them.
bool SnakePiece::activeInHierarchy() const {
    return head_ ? head_->activeInHierarchy() : body_->IsActiveAndEnabled();
}

std::size_t SnakePieces::size() const { return head_ ? 1 + body_->size() : 0; }
SnakePiece SnakePieces::operator[](std::size_t i) const {
    return i == 0 ? SnakePiece(*head_) : SnakePiece(*body_, static_cast<int>(i));
}

Piece::Piece(SnakeBody& body, int index)
    : PieceIndex(index), snakeParameters(body.snakeParameters), body_(&body) {
    if (snakeParameters) reference = snakeParameters->snakePieces[static_cast<std::size_t>(index) - 1];
}

void Piece::InitializePiece(int index, Snake& parameters) {
    PieceIndex = index;
    snakeParameters = &parameters;
    reference = parameters.snakePieces[static_cast<std::size_t>(index) - 1];
    SetPosition(reference.position() - reference.forward() * body_->Gap() - core::kWorldUp * body_->pieceYDistanceOffset);
    SetColorBasedOnTemplate();
    body_->localScale[entry()] = parameters.referenceScale;
}

core::Vec3 Piece::position() const { return body_->Position(entry()); }
void Piece::SetPosition(const core::Vec3& world) { body_->SetPosition(entry(), world); }
core::Vec3 Piece::glowPosition() const { return position() + body_->GlowOffset(body_->object().Pose(), entry()); }
core::Quat Piece::rotation() const { return body_->Rotation(entry()); }
const std::string& Piece::tag() const { return body_->Tag(entry()); }
void Piece::SetTag(const std::string& tag) { body_->SetTag(entry(), tag); }
core::SpriteId Piece::sprite() const { return body_->sprite[entry()]; }
void Piece::SetAlpha(float alpha) { body_->alpha[entry()] = alpha; }
float Piece::glowAlpha() const { return body_->glowAlpha[entry()]; }
float Piece::MOVlerpTime() const { return body_->MOVlerpTime; }

void Piece::SetColorBasedOnTemplate() {
    const Snake* snake = body_->snakeParameters;
    const SpriteTemplates* skin = snake ? snake->spriteTemplate : nullptr;
    if (!skin || skin->snackPart.empty()) return;
    body_->sprite[entry()] = skin->snackPart[static_cast<std::size_t>(PieceIndex) % skin->snackPart.size()];
}

float SnakeBody::Gap() const { return pieceDistanceOffset * object().localScale(); }

void SnakeBody::AddPiece() {
    Snake& snake = *snakeParameters;
    const std::size_t entry = Add(snake.snakePieces.back().position(), core::Identity(), snake.referenceScale);
    SetTag(entry, "SnakePart");
    const int index = static_cast<int>(snake.snakePieces.size()) - 1;
    piece(index).InitializePiece(index, snake);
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

constexpr std::size_t kAbreast = 4;

// Up to four unturned bodies walked in the lanes of one vector (body_lanes.h), longest first. A
// lane whose body has ended, or that has no body, runs on a harmless stand-in and stores nothing.
class Abreast {
public:
    Abreast(BodyWalk<Shifted>* const* walks, std::size_t count) {
        using namespace body_lanes;
        for (std::size_t k = 0; k < count; ++k) {
            const BodyWalk<Shifted>& w = *walks[k];
            SnakeBody& b = *w.body;
            position_[k] = reinterpret_cast<float*>(b.localPosition.data());
            rotation_[k] = reinterpret_cast<float*>(b.localRotation.data());
            glowAlpha_[k] = b.glowAlpha.data();
            scale_[k] = b.localScale.data();
            length_[k] = w.length;
            moves_[k] = !w.still;
            glowTarget_[k] = w.glow.target;
            glowStep_[k] = w.glow.maxDelta;
            scaleTo_[k] = w.scale;
            gap_[k] = w.gap;
            share_[k] = w.share;
            turn_[k] = core::Clamp01(w.turn);
            still_[k] = w.still ? -1 : 0;
            owner_.x[k] = w.owner.position.x;
            owner_.y[k] = w.owner.position.y;
            owner_.z[k] = w.owner.position.z;
            ahead_.x[k] = w.aheadPosition.x;
            ahead_.y[k] = w.aheadPosition.y;
            ahead_.z[k] = w.aheadPosition.z;
            aheadRotation_.w[k] = w.aheadRotation.w;
            aheadRotation_.x[k] = w.aheadRotation.x;
            aheadRotation_.y[k] = w.aheadRotation.y;
            aheadRotation_.z[k] = w.aheadRotation.z;
        }
    }

    std::size_t longest() const { return length_[0]; }

    [[gnu::always_inline]] void Step(std::size_t i) {
        using namespace body_lanes;
        static_assert(sizeof(core::Vec3) == 3 * sizeof(float) && sizeof(core::Quat) == 4 * sizeof(float));
        static_assert(offsetof(core::Quat, x) == 0 && offsetof(core::Quat, w) == 3 * sizeof(float));
        const bool on[kAbreast] = {i < length_[0], i < length_[1], i < length_[2], i < length_[3]};
        const auto from = [&](float* const* arrays, std::size_t k, std::size_t width, const float* idle) {
            return on[k] ? arrays[k] + i * width : idle;
        };
        const V3 local = LoadPoints(from(position_, 0, 3, kIdle), from(position_, 1, 3, kIdle),
                                    from(position_, 2, 3, kIdle), from(position_, 3, 3, kIdle));
        Q4 rotation = LoadQuats(from(rotation_, 0, 4, kIdle), from(rotation_, 1, 4, kIdle),
                                from(rotation_, 2, 4, kIdle), from(rotation_, 3, 4, kIdle));
        const Lanes glowAlpha{*from(glowAlpha_, 0, 1, kIdle), *from(glowAlpha_, 1, 1, kIdle),
                              *from(glowAlpha_, 2, 1, kIdle), *from(glowAlpha_, 3, 1, kIdle)};
        const Lanes scale{*from(scale_, 0, 1, kIdle), *from(scale_, 1, 1, kIdle), *from(scale_, 2, 1, kIdle),
                          *from(scale_, 3, 1, kIdle)};

        const V3 forward{Splat(0.0f), Splat(0.0f), Splat(1.0f)};
        const V3 target = ahead_ - Rotate(aheadRotation_, forward) * gap_;
        V3 p = owner_ + local;
        const V3 level{target.x, p.y, target.z};
        const V3 movedLocal = (p + (level - p) * share_) - owner_;
        const V3 moved{Pick(still_, local.x, movedLocal.x), Pick(still_, local.y, movedLocal.y),
                       Pick(still_, local.z, movedLocal.z)};
        p = owner_ + moved;
        const V3 d{target.x - p.x, Splat(0.0f), target.z - p.z};
        const Mask zero = Dot(d, d) < Splat(core::kZeroDirectionSq);
        rotation = Pick(zero, rotation, Normalize(Nlerp(rotation, LookAlong(d), turn_)));

        // A lane that stores nothing writes to the sink instead of branching around its stores.
        const auto to = [&](float* const* arrays, std::size_t k, std::size_t width, bool writes) {
            return on[k] && writes ? arrays[k] + i * width : sink_;
        };
        StorePoints(moved, to(position_, 0, 3, moves_[0]), to(position_, 1, 3, moves_[1]),
                    to(position_, 2, 3, moves_[2]), to(position_, 3, 3, moves_[3]));
        StoreQuats(rotation, to(rotation_, 0, 4, true), to(rotation_, 1, 4, true), to(rotation_, 2, 4, true),
                   to(rotation_, 3, 4, true));
        // Glows and scales mostly stay as they are: writing only changes keeps those lines clean.
        const int live = (on[0] ? 1 : 0) | (on[1] ? 2 : 0) | (on[2] ? 4 : 0) | (on[3] ? 8 : 0);
        const Lanes glow = body_lanes::MoveTowards(glowAlpha, glowTarget_, glowStep_);
        if (int changed = Bits(glow != glowAlpha) & live) {
            for (std::size_t k = 0; k < kAbreast; ++k) {
                if (changed & (1 << k)) glowAlpha_[k][i] = glow[k];
            }
        }
        if (int changed = Bits(scale != scaleTo_) & live) {
            for (std::size_t k = 0; k < kAbreast; ++k) {
                if (changed & (1 << k)) scale_[k][i] = scaleTo_[k];
            }
        }
        ahead_ = p;
        aheadRotation_ = rotation;
    }

private:
    // What a lane without a segment reads: the origin, the identity (x, y, z, w) and zeros.
    static constexpr float kIdle[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float sink_[4] = {};
    float* position_[kAbreast] = {};
    float* rotation_[kAbreast] = {};
    float* glowAlpha_[kAbreast] = {};
    float* scale_[kAbreast] = {};
    std::size_t length_[kAbreast] = {};
    bool moves_[kAbreast] = {};
    body_lanes::Lanes glowTarget_{}, glowStep_{}, scaleTo_{};
    body_lanes::Lanes gap_{}, share_{}, turn_{};
    body_lanes::Mask still_{};
    body_lanes::V3 owner_{}, ahead_{};
    body_lanes::Q4 aheadRotation_{body_lanes::Splat(1.0f), body_lanes::Splat(0.0f), body_lanes::Splat(0.0f),
                                  body_lanes::Splat(0.0f)};
};

// Two vectors of bodies at once: each body's walk is a chain of dependent steps, long divisions
// and roots among them, so a second, independent chain fills the time the first waits.
void WalkInLanes(BodyWalk<Shifted>* const* walks, std::size_t count) {
    Abreast first(walks, std::min(count, kAbreast));
    Abreast second(walks + std::min(count, kAbreast), count > kAbreast ? count - kAbreast : 0);
    const std::size_t both = std::min(first.longest(), second.longest());
    std::size_t i = 0;
    for (; i < both; ++i) {
        first.Step(i);
        second.Step(i);
    }
    for (; i < first.longest(); ++i) first.Step(i);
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
    // Kept from frame to frame, so a frame allocates nothing.
    static std::vector<BodyWalk<Shifted>> unturned;
    static std::vector<BodyWalk<Shifted>*> byLength;
    unturned.clear();
    for (core::Component* member : members) {
        auto& body = static_cast<SnakeBody&>(*member);
        const core::WorldPose owner = body.object().Pose();
        if (inLanes && owner.rotation == core::Identity() && owner.scale == 1.0f) {
            body.BeginWalk(unturned.emplace_back(), Shifted{owner.position});
            continue;
        }
        BodyWalk<Posed> alone;
        body.BeginWalk(alone, Posed{owner});
        for (std::size_t i = 0; i < alone.length; ++i) alone.Step(i);
    }
    // No body's walk reads another's, so bodies of about the same length can share the lanes,
    // which then run out together instead of idling while the longest finishes.
    byLength.clear();
    for (BodyWalk<Shifted>& walk : unturned) byLength.push_back(&walk);
    // Bodies of one length keep the members' order (the walks lie in it), with no buffer to allocate.
    std::sort(byLength.begin(), byLength.end(), [](const BodyWalk<Shifted>* a, const BodyWalk<Shifted>* b) {
        return a->length != b->length ? a->length > b->length : a < b;
    });
    for (std::size_t k = 0; k < byLength.size(); k += 2 * kAbreast) {
        WalkInLanes(byLength.data() + k, std::min(2 * kAbreast, byLength.size() - k));
    }
}
