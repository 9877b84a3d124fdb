#pragma once
// A snake's body segments. Each follows the piece directly ahead of it and faces where it is going.
// A snake holds hundreds of them, so they are not scene objects: their poses, pictures, glows and
// tags live in the arrays of the body (a core::PartArray on the snake), which follows the head in
// one loop each frame. `Piece` is one segment as the game's code sees it.

#include "core/engine.h"
#include "core/part_array.h"

class Snake;
class SnakeBody;

class Piece {
public:
    Piece(SnakeBody& body, int index) : body_(&body), index_(index) {}

    // 1 for the segment right behind the head, counting back.
    int PieceIndex() const { return index_; }
    core::Vec3 position() const;
    void SetPosition(const core::Vec3& world);
    core::Vec3 glowPosition() const;
    core::Quat rotation() const;
    float localScale() const;
    const std::string& tag() const;
    void SetTag(const std::string& tag);
    core::SpriteId sprite() const;
    float alpha() const;
    void SetAlpha(float alpha);
    float glowAlpha() const;
    float MOVlerpTime() const;

    void SetColorBasedOnTemplate();

private:
    std::size_t entry() const { return static_cast<std::size_t>(index_ - 1); }
    SnakeBody* body_;
    int index_;
};

template <class Pose>
struct BodyWalk;

class SnakeBody : public core::PartArray {
public:
    SnakeBody() : core::PartArray(core::kFamilyUpdate) {}

    // Unturned bodies walk four at a time in vector lanes; tests switch this off to hold the lanes
    // to the walk of one body alone.
    static inline bool inLanes = true;

    Snake* snakeParameters = nullptr;
    const float pieceDistanceOffset = 0.5f;
    const float pieceYDistanceOffset = 0.01f;
    // The follow step's share of the way per frame; the same for every segment of a frame.
    float MOVlerpTime = 0.5f;
    float frameRateCorrection = 0.0f;

    // Segments behind the head.
    int count() const { return static_cast<int>(size()); }
    Piece piece(int index) { return Piece(*this, index); }
    // A new last segment a gap behind the piece ahead, dressed and sized: it is drawn once before
    // its first frame.
    void AddPiece();

protected:
    // Bodies move as a family after every per-frame call, so each follows its head where the head
    // has gone this frame, and the bodies' walks can run side by side.
    core::FamilyStep familyStep() const override { return &SnakeBody::FollowAll; }

private:
    static void FollowAll(const std::vector<core::Component*>& members);
    template <class Pose>
    void BeginWalk(BodyWalk<Pose>& walk, const Pose& owner);
    float Gap() const;
};
