#pragma once
// A snake's body segments. Each follows the piece directly ahead of it and faces where it is going.
// A snake holds hundreds of them, so they are not scene objects: their poses, pictures, glows and
// tags live in the arrays of the body (a core::PartArray on the snake), which follows the head in
// one loop each frame. `Piece` is one segment as the game's code sees it, and `snakePieces` (of
// type SnakePieces) walks a snake front to back, head first.

#include "core/engine.h"
#include "core/part_array.h"

class Snake;
class SnakeBody;

// One of a snake's pieces, head first: element 0 is the head's scene object, the others are
// segments in the body's arrays.
class SnakePiece {
public:
    SnakePiece() = default;
    explicit SnakePiece(core::GameObject& head) : head_(&head) {}
    SnakePiece(SnakeBody& body, int index) : body_(&body), index_(index) {}

    core::Vec3 position() const;
    core::Quat rotation() const;
    core::Vec3 forward() const { return core::Forward(rotation()); }
    const std::string& tag() const;
    void SetTag(const std::string& tag);
    bool activeInHierarchy() const;

private:
    core::GameObject* head_ = nullptr;
    SnakeBody* body_ = nullptr;
    int index_ = 0;
};

// The snake's pieces front to back: the head, then each segment following the piece before it.
class SnakePieces {
public:
    SnakePieces() = default;
    SnakePieces(core::GameObject& head, SnakeBody& body) : head_(&head), body_(&body) {}

    // Nothing before the snake starts.
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    SnakePiece operator[](std::size_t i) const;
    SnakePiece back() const { return (*this)[size() - 1]; }

private:
    core::GameObject* head_ = nullptr;
    SnakeBody* body_ = nullptr;
};

class Piece {
public:
    Piece(SnakeBody& body, int index);

    // The segment's place in its snake's pieces: 1 for the segment right behind the head.
    int PieceIndex;
    Snake* snakeParameters;
    // The piece directly ahead.
    SnakePiece reference;

    // Puts a new segment a gap behind the piece ahead, dressed and sized, so it is drawn right
    // once before its first frame.
    void InitializePiece(int index, Snake& parameters);
    void SetColorBasedOnTemplate();

    core::Vec3 position() const;
    void SetPosition(const core::Vec3& world);
    core::Vec3 glowPosition() const;
    core::Quat rotation() const;
    const std::string& tag() const;
    void SetTag(const std::string& tag);
    core::SpriteId sprite() const;
    void SetAlpha(float alpha);
    float glowAlpha() const;
    float MOVlerpTime() const;

private:
    std::size_t entry() const { return static_cast<std::size_t>(PieceIndex - 1); }
    SnakeBody* body_;
};

template <class Pose>
struct BodyWalk;

class SnakeBody : public core::PartArray {
public:
    SnakeBody() : core::PartArray(core::kFamilyUpdate) {}

    // Unturned bodies walk several at a time in vector lanes, as many as the processor's widest
    // vectors hold; tests pick the narrower lanes or none to hold each to the walk of one body alone.
    enum class LanesWide { kAlone, kFour, kWidest };
    static inline LanesWide lanesWide = LanesWide::kWidest;

    Snake* snakeParameters = nullptr;
    const float pieceDistanceOffset = 0.5f;
    const float pieceYDistanceOffset = 0.01f;
    // The follow step's share of the way per frame; the same for every segment of a frame.
    float MOVlerpTime = 0.5f;
    float frameRateCorrection = 0.0f;

    Piece piece(std::size_t index) { return Piece(*this, static_cast<int>(index)); }
    // A new last segment: made where the last piece is, then placed by Piece::InitializePiece.
    void AddPiece();
    // How far behind the piece ahead a segment wants to be.
    float Gap() const;

protected:
    // Bodies move as a family after every per-frame call, so each follows its head where the head
    // has gone this frame, and the bodies' walks can run side by side.
    core::FamilyStep familyStep() const override { return &SnakeBody::FollowAll; }

private:
    static void FollowAll(const std::vector<core::Component*>& members);
    template <class Pose>
    void BeginWalk(BodyWalk<Pose>& walk, const Pose& owner);
};
