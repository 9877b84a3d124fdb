#include "pickups/pickup_looks.h"

#include "pickups/pickup.h"

void PickupLooks::Join(Pickup& pickup) {
    std::size_t part;
    if (free_.empty()) {
        part = Add(pickup.position(), core::Identity(), pickup.scale() / object().scale());
        owner_.push_back(&pickup);
    } else {
        part = free_.back();
        free_.pop_back();
        // A part used again stands for a new pickup: it takes the two creation numbers Add would.
        sequence[part] = engine().NextSequence(2);
        owner_[part] = &pickup;
    }
    pickup.spriteRenderer.looks_ = this;
    pickup.spriteRenderer.part_ = part;
    sprite[part] = body.sprite;
    alpha[part] = 0.0f;
    glowAlpha[part] = 0.0f;
    // A pickup keeps the rotation it is made with; only its place and scale change.
    localRotation[part] = core::WorldPose::LocalRotation(object().rotation(), core::Identity());
    Copy(pickup, object().Pose());
    Follow(pickup);
}

void PickupLooks::Leave(Pickup& pickup) {
    const std::size_t part = pickup.spriteRenderer.part_;
    alpha[part] = 0.0f;
    glowAlpha[part] = 0.0f;
    owner_[part] = nullptr;
    free_.push_back(part);
    Settle(pickup);
    pickup.spriteRenderer.looks_ = nullptr;
}

void PickupLooks::Settle(Pickup& pickup) {
    const std::size_t at = pickup.restlessAt_;
    if (at == SIZE_MAX) return;
    Pickup* last = restless_.back();
    restless_[at] = last;
    last->restlessAt_ = at;
    restless_.pop_back();
    pickup.restlessAt_ = SIZE_MAX;
}

void PickupLooks::Show(const Pickup& pickup, bool shown, bool glowShown) {
    const std::size_t part = pickup.spriteRenderer.part_;
    alpha[part] = shown ? body.color.a : 0.0f;
    glowAlpha[part] = shown && glowShown ? glow.color.a : 0.0f;
}

void PickupLooks::Follow(Pickup& pickup) {
    if (pickup.restlessAt_ != SIZE_MAX) return;
    pickup.restlessAt_ = restless_.size();
    restless_.push_back(&pickup);
}

void PickupLooks::Copy(const Pickup& pickup, const core::WorldPose& owner) {
    const std::size_t part = pickup.spriteRenderer.part_;
    localPosition[part] = owner.ToLocal(pickup.position());
    localScale[part] = pickup.scale() / owner.scale;
}

void PickupLooks::LateUpdate() {
    Trim();
    // Tweens and routines have moved the pickups by now; what is drawn is where they are.
    const core::WorldPose owner = object().Pose();
    for (std::size_t i = 0; i < restless_.size();) {
        Pickup& pickup = *restless_[i];
        Copy(pickup, owner);
        // The last one takes a settled pickup's place in the list, and is copied next.
        if (pickup.still_) Settle(pickup);
        else ++i;
    }
}

void PickupLooks::OnDestroy() {
    // Pickups that outlive the field's object (a torn-down engine) must not reach back into it.
    for (Pickup* pickup : owner_) {
        if (!pickup) continue;
        pickup->spriteRenderer.looks_ = nullptr;
        pickup->restlessAt_ = SIZE_MAX;
    }
    owner_.clear();
    restless_.clear();
    core::PartArray::OnDestroy();
}

core::SpriteId PickupSprite::sprite() const { return looks_ ? looks_->sprite[part_] : core::SpriteId{}; }

void PickupSprite::SetSprite(core::SpriteId id) {
    if (looks_) looks_->sprite[part_] = id;
}

bool PickupSprite::shown() const { return looks_ && looks_->alpha[part_] > 0.0f; }

bool PickupSprite::deathLookShown() const { return looks_ && looks_->glowAlpha[part_] > 0.0f; }
