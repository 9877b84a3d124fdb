#pragma once
// What food pellets and power-ups share: the grow-in that keeps a fresh pickup untouchable, the
// flags that let exactly one head take it, and the pull-in that slides it into that head. Neither
// is a scene object: a pickup is an entry of its field's arrays (PickupField), its grow-in, pull-in
// and shrink are its field's tweens and routines, which run in the same phases and order as a
// pickup object's own would, and its picture is its part in the field's looks (PickupLooks).

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "core/engine.h"
#include "core/sprite.h"

class ArenaScan;
class PickupLooks;
template <class T>
class PickupField;

// The match controller's pickup reach, shared by every head.
float PickupReach();

// A pickup's places in the arena scan's lists, kept in the pickup so it leaves them in constant
// time; SIZE_MAX where it is in none.
class ScanPlace {
private:
    friend class ArenaScan;
    std::size_t scanSlot_ = SIZE_MAX;
    std::size_t scanUnplacedAt_ = SIZE_MAX, scanMovingAt_ = SIZE_MAX, scanBusyAt_ = SIZE_MAX;
};

// A pickup's picture: its part among its field's looks (none without them).
class PickupSprite {
public:
    explicit operator bool() const { return looks_ != nullptr; }
    core::SpriteId sprite() const;
    void SetSprite(core::SpriteId sprite);
    // Drawn at all, and with its glow (a pellet's death look) under it.
    bool shown() const;
    bool deathLookShown() const;

private:
    friend class PickupLooks;
    PickupLooks* looks_ = nullptr;
    std::size_t part_ = 0;
};

class Pickup : public ScanPlace {
public:
    PickupSprite spriteRenderer;
    bool beingEat = false;
    float timerToBeActive = 1.0f;  // above 0 while growing in; never counted down
    float lerper = 0.0f;
    float lerperTime = 0.3f;

    // Where the pickup is in the world, and its scale (its field's own is 1 in a match).
    const core::Vec3& position() const { return position_; }
    float scale() const { return scale_; }
    // Its creation number among the scene's objects: pickups are searched in this order.
    std::uint64_t sequence() const { return sequence_; }
    // False once the pickup has left its field; its entry then waits for the next one made.
    bool live() const { return live_; }

private:
    template <class T>
    friend class PickupField;
    friend class PickupLooks;
    core::Vec3 position_{0.0f};
    float scale_ = 1.0f;
    std::uint64_t sequence_ = 0;
    core::TweenId tween_{};  // the running grow-in or pull-in shrink, cancelled when it goes
    core::TweenId fade_{};   // a dropped power-up's shrink, which may overlap its pull-in
    std::uint32_t index_ = 0;
    std::uint32_t lifetime_ = 0;  // counts the pickups the entry has held, so a flight knows its own
    std::size_t restlessAt_ = SIZE_MAX;  // place in the looks' list of pickups that move
    bool live_ = false;
    bool still_ = false;  // grown in, and neither pulled in nor shrinking: its part need not follow
};

// The pull-in's flight: each frame `lerper` gains the frame's share of `lerperTime` and the pickup
// is put (`place`) that far from `start` toward a point one unit below the head, until it passes 1;
// then `arrived` runs. A head removed meanwhile leaves the pickup heading for where it was last
// seen. `here` is asked after every frame's wait: false when the pickup went another way, which
// ends the flight without arriving.
template <class Place, class Here, class Arrived>
core::Routine PullIn(const core::Clock& clock, core::ObjectRef head, core::Vec3 start, float& lerper,
                     float lerperTime, Place place, Here here, Arrived arrived) {
    core::Vec3 goal = start;
    while (lerper <= 1.0f) {
        lerper += clock.deltaTime / lerperTime;
        if (core::GameObject* h = head.get()) goal = h->position() - core::Vec3(0.0f, 1.0f, 0.0f);
        place(core::Lerp(start, goal, lerper));
        co_await core::EndOfFrame{};
        if (!here()) co_return;
    }
    arrived();
}

// A field's pickups of one kind, owned by the field's component: entries that stay where they are
// as the field grows (a deque), a freed one holding the next pickup made.
template <class T>
class PickupField {
public:
    explicit PickupField(core::Component& owner) : owner_(owner) {}

    // A fresh pickup at the origin. `objectNumbers` creation numbers are taken for what it once
    // was as objects and components beyond its picture, so every object made afterwards keeps its
    // number; its part in the looks takes two more.
    T& Make(std::uint64_t objectNumbers, float startScale);
    // Grows to scale value + 1 over `seconds`, then becomes takeable.
    void GrowIn(T& pickup, float value, float seconds);
    // Shrinks to nothing over `seconds`, then `done` runs.
    void Fade(T& pickup, float seconds, std::function<void()> done);
    // The pull-in: about 0.3 s toward the head, shrinking as it goes; then `arrived`.
    template <class Arrived>
    void moveAndDisappear(T& pickup, core::ObjectRef head, Arrived arrived);
    void Move(T& pickup, const core::Vec3& to) { pickup.position_ = to; }
    // Takes the pickup out at once, its tweens cancelled and its flight ended; the caller has
    // taken it out of the scan and the looks.
    void Free(T& pickup);

    std::size_t live() const { return live_; }
    // The live pickups in creation order, as a search by their tag would list them.
    std::vector<T*> InCreationOrder() { return Sorted<T>(*this); }
    std::vector<const T*> InCreationOrder() const { return Sorted<const T>(*this); }
    // Forgets every pickup at once (the field is going), calling `leave` on each live one first.
    template <class Leave>
    void ForgetAll(Leave leave) {
        for (T& p : entries_) {
            if (p.live_) leave(p);
            p.live_ = false;
        }
        live_ = 0;
    }

private:
    template <class P, class Self>
    static std::vector<P*> Sorted(Self& self);

    core::Component& owner_;
    std::deque<T> entries_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
};

template <class T>
T& PickupField<T>::Make(std::uint64_t objectNumbers, float startScale) {
    const std::uint64_t sequence = owner_.engine().NextSequence(objectNumbers);
    std::uint32_t index;
    if (free_.empty()) {
        index = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    } else {
        index = free_.back();
        free_.pop_back();
    }
    T& pickup = entries_[index];
    const std::uint32_t lifetime = pickup.lifetime_ + 1;
    pickup = T{};
    pickup.index_ = index;
    pickup.lifetime_ = lifetime;
    pickup.sequence_ = sequence;
    pickup.scale_ = startScale;
    pickup.live_ = true;
    ++live_;
    return pickup;
}

template <class T>
void PickupField<T>::GrowIn(T& pickup, float value, float seconds) {
    pickup.timerToBeActive = 1.0f;
    T* p = &pickup;
    pickup.tween_ = owner_.engine().tweens().Value(
        owner_.object(), pickup.scale_, value + 1.0f, seconds, [p](float s) { p->scale_ = s; },
        [p] {
            p->timerToBeActive = 0.0f;
            p->still_ = true;
            p->tween_ = {};
        });
}

template <class T>
void PickupField<T>::Fade(T& pickup, float seconds, std::function<void()> done) {
    pickup.still_ = false;
    T* p = &pickup;
    pickup.fade_ = owner_.engine().tweens().Value(
        owner_.object(), pickup.scale_, 0.0f, seconds, [p](float s) { p->scale_ = s; },
        [p, done = std::move(done)] {
            p->fade_ = {};
            done();
        });
}

template <class T>
template <class Arrived>
void PickupField<T>::moveAndDisappear(T& pickup, core::ObjectRef head, Arrived arrived) {
    pickup.beingEat = true;
    pickup.still_ = false;
    pickup.lerper = 0.0f;
    pickup.lerperTime = 0.3f;
    T* p = &pickup;
    core::Engine& engine = owner_.engine();
    pickup.tween_ = engine.tweens().Value(owner_.object(), pickup.scale_, 0.0f, 0.5f, [p](float s) { p->scale_ = s; });
    const std::uint32_t lifetime = pickup.lifetime_;
    owner_.StartRoutine(PullIn(
        engine.clock(), head, pickup.position_, pickup.lerper, pickup.lerperTime,
        [p](const core::Vec3& at) { p->position_ = at; },
        // A pickup taken out meanwhile ends its flight; its entry may hold another.
        [p, lifetime] { return p->live_ && p->lifetime_ == lifetime; }, [p, arrived] { arrived(*p); }));
}

template <class T>
void PickupField<T>::Free(T& pickup) {
    pickup.live_ = false;
    --live_;
    core::Tweens& tweens = owner_.engine().tweens();
    if (pickup.tween_.value != 0) tweens.Cancel(pickup.tween_);
    if (pickup.fade_.value != 0) tweens.Cancel(pickup.fade_);
    pickup.tween_ = {};
    pickup.fade_ = {};
    free_.push_back(pickup.index_);
}

template <class T>
template <class P, class Self>
std::vector<P*> PickupField<T>::Sorted(Self& self) {
    std::vector<P*> out;
    out.reserve(self.live_);
    for (auto& p : self.entries_) {
        if (p.live_) out.push_back(&p);
    }
    std::sort(out.begin(), out.end(), [](const P* a, const P* b) { return a->sequence_ < b->sequence_; });
    return out;
}
