#include "snakes/piece.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

namespace body_lanes {

bool HasAvx2() {
#if SNAKE_AVX2_LANES
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

}  // namespace body_lanes

namespace {

// The lanes read the arrays as plain floats, and their own threshold must be the engine's.
static_assert(sizeof(core::Vec3) == 3 * sizeof(float) && sizeof(core::Quat) == 4 * sizeof(float));
static_assert(offsetof(core::Quat, x) == 0 && offsetof(core::Quat, w) == 3 * sizeof(float));
static_assert(body_lanes::kZeroDirectionSq == core::kZeroDirectionSq);

// What the lanes need of a walk, turned to their plain numbers.
body_lanes::LaneBody ToLanes(const BodyWalk<Shifted>& w) {
    SnakeBody& b = *w.body;
    body_lanes::LaneBody lanes;
    lanes.position = reinterpret_cast<float*>(b.localPosition.data());
    lanes.rotation = reinterpret_cast<float*>(b.localRotation.data());
    lanes.glowAlpha = b.glowAlpha.data();
    lanes.scale = b.localScale.data();
    lanes.length = w.length;
    lanes.moves = !w.still;
    lanes.glowTarget = w.glow.target;
    lanes.glowStep = w.glow.maxDelta;
    lanes.scaleTo = w.scale;
    lanes.gap = w.gap;
    lanes.share = w.share;
    lanes.turn = core::Clamp01(w.turn);
    const core::Vec3 owner = w.owner.position, ahead = w.aheadPosition;
    const core::Quat q = w.aheadRotation;
    for (int k = 0; k < 3; ++k) {
        lanes.owner[k] = owner[k];
        lanes.ahead[k] = ahead[k];
    }
    lanes.aheadRotation[0] = q.x;
    lanes.aheadRotation[1] = q.y;
    lanes.aheadRotation[2] = q.z;
    lanes.aheadRotation[3] = q.w;
    return lanes;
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
    static std::vector<std::uint64_t> byLength;
    static std::vector<body_lanes::LaneBody> lanes;
    unturned.clear();
    for (core::Component* member : members) {
        auto& body = static_cast<SnakeBody&>(*member);
        const core::WorldPose owner = body.object().Pose();
        if (lanesWide != LanesWide::kAlone && owner.rotation == core::Identity() && owner.scale == 1.0f) {
            body.BeginWalk(unturned.emplace_back(), Shifted{owner.position});
            continue;
        }
        BodyWalk<Posed> alone;
        body.BeginWalk(alone, Posed{owner});
        for (std::size_t i = 0; i < alone.length; ++i) alone.Step(i);
    }
    // No body's walk reads another's, so bodies of about the same length can share the lanes,
    // which then run out together instead of idling while the longest finishes. The keys put the
    // longest first and keep the members' order among bodies of one length.
    byLength.clear();
    for (std::size_t k = 0; k < unturned.size(); ++k) {
        const std::uint64_t shorter = UINT32_MAX - std::min<std::size_t>(unturned[k].length, UINT32_MAX);
        byLength.push_back(shorter << 32 | k);
    }
    std::sort(byLength.begin(), byLength.end());
    lanes.clear();
    for (const std::uint64_t key : byLength) lanes.push_back(ToLanes(unturned[key & UINT32_MAX]));
    const bool wide = lanesWide == LanesWide::kWidest && body_lanes::HasAvx2();
    const std::size_t group = wide ? 16 : 2 * body_lanes::Sse::kWidth;
    for (std::size_t k = 0; k < lanes.size(); k += group) {
        const std::size_t count = std::min(group, lanes.size() - k);
        if (wide) body_lanes::WalkAvx2(lanes.data() + k, count);
        else body_lanes::WalkAbreast<body_lanes::Sse>(lanes.data() + k, count);
    }
}
