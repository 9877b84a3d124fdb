/*
 * Pellet pictures live in shared looks arrays, indexed by part.
 */
#include "pickups/food.h"

#include "pickups/pellet_looks.h"

core::SpriteId Food::Sprite::sprite() const { return looks_ ? looks_->sprite[part_] : core::SpriteId{}; }

void Food::Sprite::SetSprite(core::SpriteId id) {
    // Without looks the sprite is dropped, not kept for later.
    if (looks_) looks_->sprite[part_] = id;
}

bool Food::Sprite::shown() const { return looks_ && looks_->alpha[part_] > 0.0f; }

bool Food::Sprite::deathLookShown() const { return looks_ && looks_->glowAlpha[part_] > 0.0f; }
