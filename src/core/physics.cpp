#include "core/physics.h"

#include <algorithm>

#include "core/engine.h"

namespace core {

float TriggerCircle::WorldRadius() const { return radius * object().scale(); }

void Physics::Register(TriggerCircle& volume) {
    volume.listening_ = false;
    for (const auto& c : volume.object().components()) {
        if (c->callbacks() & kTriggers) volume.listening_ = true;
    }
    volume.physicsIndex_ = volumes_.size();
    volumes_.push_back(&volume);
}

void Physics::MarkListening(GameObject& object) {
    for (const auto& c : object.components()) {
        if (auto* v = dynamic_cast<TriggerCircle*>(c.get())) v->listening_ = true;
    }
}

void Physics::Unregister(TriggerCircle& volume) {
    const std::size_t i = volume.physicsIndex_;
    if (i < volumes_.size() && volumes_[i] == &volume) {
        volumes_[i] = nullptr;
        volumesDirty_ = true;
    }
}

void Physics::Simulate(float dt) {
    accumulator_ += dt;
    int steps = 0;
    while (accumulator_ + 1e-9 >= kStep && steps < kMaxStepsPerFrame) {
        accumulator_ -= kStep;
        Step();
        ++steps;
    }
    // A long stall must not leave a backlog that replays for many frames.
    if (steps == kMaxStepsPerFrame && accumulator_ > kStep) accumulator_ = 0.0;
}

void Physics::Step() {
    if (volumesDirty_) {
        std::erase(volumes_, nullptr);
        for (std::size_t i = 0; i < volumes_.size(); ++i) volumes_[i]->physicsIndex_ = i;
        volumesDirty_ = false;
    }
    active_.clear();
    centres_.clear();
    radii_.clear();
    for (TriggerCircle* v : volumes_) {
        if (!v->IsActiveAndEnabled()) continue;
        GameObject& o = v->object();
        const Vec3 p = o.position();
        active_.push_back({v, &o});
        centres_.push_back({p.x, p.z});
        radii_.push_back(v->WorldRadius());
    }
    grid_.Build(centres_, radii_);

    listener_.resize(active_.size());
    for (std::size_t i = 0; i < active_.size(); ++i) listener_[i] = active_[i].volume->listening_ ? 1 : 0;
    const std::vector<char>& listener = listener_;

    found_.clear();
    for (std::size_t i = 0; i < active_.size(); ++i) {
        if (!listener[i]) continue;
        const Vec2 ci = centres_[i];
        const float ri = radii_[i];
        GameObject* oi = active_[i].object;
        grid_.Query(ci, ri, [&](std::uint32_t j) {
            if (j == i) return;
            GameObject* oj = active_[j].object;
            if (oj == oi) return;
            // A pair of two listeners is found from both sides; keep one.
            if (listener[j] && j < i) return;
            const Vec2 d = centres_[j] - ci;
            const float r = ri + radii_[j];
            if (d.x * d.x + d.y * d.y > r * r) return;
            Pair key = oi->sequence() < oj->sequence() ? Pair{oi->sequence(), oj->sequence()}
                                                        : Pair{oj->sequence(), oi->sequence()};
            GameObject* lo = oi->sequence() < oj->sequence() ? oi : oj;
            GameObject* hi = lo == oi ? oj : oi;
            found_.push_back({key, {lo, hi}});
        });
    }
    std::sort(found_.begin(), found_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Two volumes on the same pair of objects count once.
    found_.erase(std::unique(found_.begin(), found_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                 found_.end());

    current_.clear();
    current_.reserve(found_.size());
    for (const auto& f : found_) current_.push_back(f.first);

    // Reports come after the whole step, so handlers see a settled set of overlaps.
    for (const auto& [key, objects] : found_) {
        const bool first = !std::binary_search(previous_.begin(), previous_.end(), key);
        GameObject* a = objects.first;
        GameObject* b = objects.second;
        if (!a->activeInHierarchy() || !b->activeInHierarchy()) continue;
        Deliver(*a, *b, first);
        if (!a->activeInHierarchy() || !b->activeInHierarchy()) continue;
        Deliver(*b, *a, first);
    }
    previous_.swap(current_);
}

void Physics::Deliver(GameObject& self, GameObject& other, bool first) {
    const auto& comps = self.components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!(c->callbacks() & kTriggers) || !c->IsActiveAndEnabled()) continue;
        // A component is started before its first report.
        engine_.RunStart(*c);
        if (first) c->OnTriggerEnter(other);
        else c->OnTriggerStay(other);
        if (!self.activeInHierarchy() || !other.activeInHierarchy()) return;
    }
}

}  // namespace core
