#include "pickups/pellet_looks.h"

#include "pickups/food.h"

void PelletLooks::Join(Food& pellet) {
    std::size_t part;
    if (free_.empty()) {
        part = Add(pellet.position(), core::Identity(), pellet.scale() / object().scale());
        owner_.push_back(&pellet);
    } else {
        part = free_.back();
        free_.pop_back();
        // A part used again stands for a new pellet: it takes the two creation numbers Add would.
        sequence[part] = engine().NextSequence(2);
        owner_[part] = &pellet;
    }
    pellet.spriteRenderer.looks_ = this;
    pellet.spriteRenderer.part_ = part;
    sprite[part] = body.sprite;
    alpha[part] = 0.0f;
    glowAlpha[part] = 0.0f;
    // A pellet keeps the rotation it is made with; only its place and scale change.
    localRotation[part] = core::WorldPose::LocalRotation(object().rotation(), core::Identity());
    Copy(pellet, object().Pose());
    Follow(pellet);
}

void PelletLooks::Leave(Food& pellet) {
    const std::size_t part = pellet.spriteRenderer.part_;
    alpha[part] = 0.0f;
    glowAlpha[part] = 0.0f;
    owner_[part] = nullptr;
    free_.push_back(part);
    Settle(pellet);
    pellet.spriteRenderer.looks_ = nullptr;
}

void PelletLooks::Settle(Food& pellet) {
    const std::size_t at = pellet.restlessAt_;
    if (at == SIZE_MAX) return;
    Food* last = restless_.back();
    restless_[at] = last;
    last->restlessAt_ = at;
    restless_.pop_back();
    pellet.restlessAt_ = SIZE_MAX;
}

void PelletLooks::Show(const Food& pellet, bool shown) {
    const std::size_t part = pellet.spriteRenderer.part_;
    alpha[part] = shown ? body.color.a : 0.0f;
    glowAlpha[part] = shown && pellet.deathLook_ ? glow.color.a : 0.0f;
}

void PelletLooks::Follow(Food& pellet) {
    if (pellet.restlessAt_ != SIZE_MAX) return;
    pellet.restlessAt_ = restless_.size();
    restless_.push_back(&pellet);
}

void PelletLooks::Copy(const Food& pellet, const core::WorldPose& owner) {
    const std::size_t part = pellet.spriteRenderer.part_;
    localPosition[part] = owner.ToLocal(pellet.position());
    localScale[part] = pellet.scale() / owner.scale;
}

void PelletLooks::LateUpdate() {
    Trim();
    // Tweens and routines have moved the pellets by now; what is drawn is where they are.
    const core::WorldPose owner = object().Pose();
    for (std::size_t i = 0; i < restless_.size();) {
        Food& pellet = *restless_[i];
        Copy(pellet, owner);
        // The last one takes a settled pellet's place in the list, and is copied next.
        if (pellet.grown_ && !pellet.beingEat) Settle(pellet);
        else ++i;
    }
}

void PelletLooks::OnDestroy() {
    // Pellets that outlive the field's object (a torn-down engine) must not reach back into it.
    for (Food* pellet : owner_) {
        if (!pellet) continue;
        pellet->spriteRenderer.looks_ = nullptr;
        pellet->restlessAt_ = SIZE_MAX;
    }
    owner_.clear();
    restless_.clear();
    core::PartArray::OnDestroy();
}
