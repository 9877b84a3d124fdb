#include "core/physics.h"

#include <algorithm>
#include <cstdint>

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
        ++holes_;
        firstHole_ = std::min(firstHole_, i);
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
    // Removed volumes leave holes that the walk skips; closing them renumbers every later volume,
    // so it waits until they are a sizeable share of the list.
    if (holes_ > 64 + volumes_.size() / 16) {
        std::erase(volumes_, nullptr);
        for (std::size_t i = firstHole_; i < volumes_.size(); ++i) volumes_[i]->physicsIndex_ = i;
        holes_ = 0;
        firstHole_ = SIZE_MAX;
    }
    active_.clear();
    centres_.clear();
    radii_.clear();
    listener_.clear();
    // One pass over the volumes: with many thousands of them, each visit is a cache miss.
    const std::size_t count = volumes_.size();
    for (std::size_t k = 0; k < count; ++k) {
        FetchAhead(volumes_, k);
        TriggerCircle* v = volumes_[k];
        if (!v || !v->IsActiveAndEnabled()) continue;
        GameObject& o = v->object();
        const Vec3 p = o.position();
        active_.push_back({&o, o.sequence()});
        centres_.push_back({p.x, p.z});
        radii_.push_back(v->WorldRadius());
        listener_.push_back(v->listening_ ? 1 : 0);
    }
    grid_.Build(centres_, radii_);
    const std::vector<char>& listener = listener_;

    found_.clear();
    for (std::size_t i = 0; i < active_.size(); ++i) {
        if (!listener[i]) continue;
        const Vec2 ci = centres_[i];
        const float ri = radii_[i];
        GameObject* oi = active_[i].object;
        const std::uint64_t si = active_[i].sequence;
        grid_.Query(ci, ri, [&](std::uint32_t j) {
            if (j == i) return;
            GameObject* oj = active_[j].object;
            if (oj == oi) return;
            // A pair of two listeners is found from both sides; keep one.
            if (listener[j] && j < i) return;
            const Vec2 d = centres_[j] - ci;
            const float r = ri + radii_[j];
            if (d.x * d.x + d.y * d.y > r * r) return;
            const std::uint64_t sj = active_[j].sequence;
            const bool iLow = si < sj;
            Found f;
            f.key = iLow ? Pair{si, sj} : Pair{sj, si};
            f.lo = iLow ? oi : oj;
            f.hi = iLow ? oj : oi;
            f.loListens = iLow || listener[j];
            f.hiListens = !iLow || listener[j];
            found_.push_back(f);
        });
    }
    std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
    // Two volumes on the same pair of objects count once.
    found_.erase(std::unique(found_.begin(), found_.end(), [](const Found& a, const Found& b) { return a.key == b.key; }),
                 found_.end());

    current_.clear();
    current_.reserve(found_.size());
    for (const Found& f : found_) current_.push_back(f.key);

    // The tags are taken before any report runs: a report must not depend on whether another
    // report of the same step, delivered first, re-tagged its object.
    tags_.resize(2 * found_.size());
    for (std::size_t k = 0; k < found_.size(); ++k) {
        tags_[2 * k] = found_[k].lo->tag();
        tags_[2 * k + 1] = found_[k].hi->tag();
    }

    // Reports come after the whole step, so handlers see a settled set of overlaps. An object
    // without a listening component has nothing to report to, so its components are not visited.
    for (std::size_t k = 0; k < found_.size(); ++k) {
        const Found& f = found_[k];
        const bool first = !std::binary_search(previous_.begin(), previous_.end(), f.key);
        if (f.loListens) Deliver(*f.lo, TriggerContact{*f.hi, tags_[2 * k + 1]}, first);
        if (f.hiListens) Deliver(*f.hi, TriggerContact{*f.lo, tags_[2 * k]}, first);
    }
    previous_.swap(current_);
}

namespace {
// Removal waits for the frame's end, so an object whose removal (or an ancestor's) has been asked
// for is still in place; it takes no more reports.
bool Leaving(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent()) {
        if (p->removing()) return true;
    }
    return false;
}
}  // namespace

void Physics::Deliver(GameObject& self, const TriggerContact& contact, bool first) {
    const auto& comps = self.components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!(c->callbacks() & kTriggers) || !c->IsActiveAndEnabled() || Leaving(self)) continue;
        // A component is started before its first report.
        engine_.RunStart(*c);
        if (first) c->OnTriggerEnter(contact);
        else c->OnTriggerStay(contact);
    }
}

}  // namespace core
