#pragma once
// One body segment: follows the piece directly ahead of it and faces where it is going.

#include "core/engine.h"
#include "core/render.h"

class Snake;

class Piece : public core::Component {
public:
    Piece() : core::Component(core::kUpdate) {}

    int PieceIndex = 0;
    Snake* snakeParameters = nullptr;
    core::GameObject* reference = nullptr;
    core::SpriteRenderer* spriteRenderer = nullptr;
    const float pieceDistanceOffset = 0.5f;
    const float pieceYDistanceOffset = 0.01f;
    core::SpriteRenderer* glow = nullptr;
    float MOVlerpTime = 0.5f;
    float frameRateCorrection = 0.0f;
    // The glow's alpha as last written: segments are the bulk of the scene, and comparing here
    // spares touching every glow's memory on the frames it does not change.
    float glowAlpha = 0.0f;

    void InitializePiece(int index, Snake& parameters);
    void SetColorBasedOnTemplate();

protected:
    void Start() override;
    void Update() override;

private:
    void Move(core::Vec3 target);
    void Rotate(const core::Vec3& target);
    // The point a gap behind the reference, where this segment wants to be.
    core::Vec3 Target() const;
    float Gap() const;
};
