#include "snakes/piece.h"

#include "flow/game_manager.h"
#include "snakes/snake.h"
#include "snakes/sprite_templates.h"

void Piece::InitializePiece(int index, Snake& parameters) {
    PieceIndex = index;
    snakeParameters = &parameters;
    object().SetParent(&parameters.object(), true);
    reference = parameters.snakePieces[static_cast<std::size_t>(index) - 1];
    object().SetPosition(reference->position() - reference->forward() * Gap() -
                         core::kWorldUp * pieceYDistanceOffset);
    // Dressed and sized now as well: the piece is drawn once before its first frame.
    SetColorBasedOnTemplate();
    object().SetLocalScale(parameters.referenceScale);
    if (glow) glowAlpha = glow->color.a;
}

void Piece::Start() {
    object().SetLocalScale(1.0f);
    SetColorBasedOnTemplate();
}

void Piece::SetColorBasedOnTemplate() {
    const SpriteTemplates* skin = snakeParameters ? snakeParameters->spriteTemplate : nullptr;
    if (!skin || skin->snackPart.empty() || !spriteRenderer) return;
    spriteRenderer->sprite = skin->snackPart[static_cast<std::size_t>(PieceIndex) % skin->snackPart.size()];
}

void Piece::Update() {
    // The reference does not move between the two steps, so they share one target.
    const core::Vec3 target = Target();
    Move(target);
    Rotate(target);
    if (glow) {
        const float alpha = snakeParameters->GlowAlpha(glowAlpha);
        if (alpha != glowAlpha) glow->color.a = glowAlpha = alpha;
    }
    object().SetLocalScale(snakeParameters->referenceScale);
}

float Piece::Gap() const { return pieceDistanceOffset * snakeParameters->object().localScale(); }

core::Vec3 Piece::Target() const { return reference->position() - reference->forward() * Gap(); }

void Piece::Move(core::Vec3 target) {
    // The dead player's body stands still while its death plays out.
    if (snakeParameters->isPlayer && GameManager::instance && GameManager::instance->isDie) return;
    frameRateCorrection = deltaTime() * 15.0f;
    MOVlerpTime = 0.3f + 0.65f * core::Clamp01(frameRateCorrection);
    core::GameObject& self = object();
    const core::Vec3 p = self.position();
    target.y = p.y;
    self.SetPosition(p + (target - p) * core::Clamp01(MOVlerpTime));
}

void Piece::Rotate(const core::Vec3& target) {
    core::GameObject& self = object();
    const core::Vec3 p = self.position();
    const core::Vec3 d{target.x - p.x, 0.0f, target.z - p.z};
    if (core::IsZeroDirection(d)) return;
    const float k = snakeParameters->rotatingSpeed * deltaTime() * 30.0f * static_cast<float>(snakeParameters->speedMultiplier);
    self.SetRotation(core::Nlerp(self.rotation(), core::LookRotation(d), k));
}
