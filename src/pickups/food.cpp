#include "pickups/food.h"

#include "pickups/arena_scan.h"
#include "pickups/counters.h"
#include "pickups/food_manager.h"
#include "pickups/pellet_looks.h"

core::SpriteId Food::Sprite::sprite() const { return looks_ ? looks_->sprite[part_] : core::SpriteId{}; }

void Food::Sprite::SetSprite(core::SpriteId id) {
    if (looks_) looks_->sprite[part_] = id;
}

bool Food::Sprite::shown() const { return looks_ && looks_->alpha[part_] > 0.0f; }

bool Food::Sprite::deathLookShown() const { return looks_ && looks_->glowAlpha[part_] > 0.0f; }

void Food::SetSize(float value) {
    foodValue = value;
    GrowIn(value, 0.5f);
}

void Food::ShowDeathLook() {
    deathLook_ = true;
    if (spriteRenderer.looks_) spriteRenderer.looks_->Show(*this, IsActiveAndEnabled());
}

void Food::Awake() {
    Pickup::Awake();
    if (FoodManager::instance && FoodManager::instance->pelletLooks) FoodManager::instance->pelletLooks->Join(*this);
}

void Food::OnEnable() {
    if (spriteRenderer.looks_) spriteRenderer.looks_->Show(*this, true);
}

void Food::OnDisable() {
    if (spriteRenderer.looks_) spriteRenderer.looks_->Show(*this, false);
}

void Food::OnDestroy() {
    if (spriteRenderer.looks_) spriteRenderer.looks_->Leave(*this);
    Pickup::OnDestroy();
}

void Food::GrewIn() { grown_ = true; }

void Food::Scan(ArenaScan& scan) {
    // A growing, caught or departing pellet ends its scan at the first head in reach without
    // effect, so it need not look at all.
    if (timerToBeActive > 0.0f || beingEat || isCatch) return;
    core::GameObject* head = scan.FirstHeadWithin(object().position(), Reach());
    if (!head) return;
    isCatch = true;
    if (auto* eater = head->root().GetComponent<IFoodCounter>()) eater->FoodCount(foodValue);
    StartRoutine(moveAndDisappear(head));
    if (spriteRenderer.looks_) spriteRenderer.looks_->Follow(*this);
}

void Food::PulledIn() {
    if (!deathFood && FoodManager::instance) FoodManager::instance->SpawnFood(1.0f, core::Vec3(0.0f), true);
}
