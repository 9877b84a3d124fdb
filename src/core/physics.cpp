#include "core/physics.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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
        if (auto* v = dynamic_cast<TriggerCircle*>(c.get())) {
            v->listening_ = true;
            v->listenersStarted_ = false;  // a new listener, not started yet
        }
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

void Physics::Register(PartArray& parts) {
    parts.physicsIndex_ = parts_.size();
    parts_.push_back(&parts);
}

void Physics::Unregister(PartArray& parts) {
    const std::size_t i = parts.physicsIndex_;
    if (i < parts_.size() && parts_[i] == &parts) {
        parts_[i] = nullptr;
        ++partHoles_;
    }
}

bool Physics::SkipsOwnTree(TriggerCircle& volume) {
    if (!volume.ignoresOwnTree || !volume.listening_) return false;
    // A component never stops being started, so the answer is looked up until it is yes.
    if (!volume.listenersStarted_) {
        for (const auto& c : volume.object().components()) {
            if ((c->callbacks() & kTriggers) && !c->started()) return false;
        }
        volume.listenersStarted_ = true;
    }
    return true;
}

void Physics::Place(const Slot& slot, Vec2 centre, float radius) {
    if (slot.listens) {
        listeners_.push_back(Listener{centre, radius, static_cast<std::uint32_t>(placed_.size()), slot.object,
                                      slot.skipsOwnTree ? slot.root : nullptr, slot.sequence});
        listenerCentres_.push_back(centre);
        listenerRadii_.push_back(radius);
    }
    placed_.push_back(slot);
    centres_.push_back(centre);
    radii_.push_back(radius);
}

float Physics::WidestPart(const PartArray& parts) {
    float widest = 0.0f;
    if (parts.triggerRadius <= 0.0f) return widest;
    const float scale = parts.object().scale();
    // Four maxima side by side instead of one chain of comparisons; the widest is the same whichever
    // of them holds it, as a maximum starting from zero rounds nothing.
    float w[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const std::size_t n = parts.size();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        for (std::size_t k = 0; k < 4; ++k) w[k] = std::max(w[k], PartRadius(parts, scale, i + k));
    }
    for (; i < n; ++i) widest = std::max(widest, PartRadius(parts, scale, i));
    for (const float wk : w) widest = std::max(widest, wk);
    return widest;
}

// How many of the next four parts of an unturned, unscaled owner lead in needing no lookup, placed
// as FindPartContacts places each: a part that is not a finite point composes to NaN there.
std::size_t Physics::PassedOver(const Vec3& owner, const Vec3* local) const {
    using Floats4 = UniformGrid::Floats4;
    using Ints4 = std::int32_t __attribute__((vector_size(16)));
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const Floats4 x{local[0].x, local[1].x, local[2].x, local[3].x};
    const Floats4 y{local[0].y, local[1].y, local[2].y, local[3].y};
    const Floats4 z{local[0].z, local[1].z, local[2].z, local[3].z};
    const Ints4 finite = (x - x) + (y - y) + (z - z) == Floats4{};
    const Floats4 nan{kNaN, kNaN, kNaN, kNaN};
    return cursor_.Leading(finite ? x + owner.x : nan, finite ? z + owner.z : nan);
}

void Physics::FindPartContacts() {
    const std::size_t arrays = placedArrays_.size();
    for (std::size_t k = 0; k < arrays; ++k) {
        // Each array's parts sit in arrays of their own: the first lines of the next ones are asked
        // for while this one is walked.
        if (k + 4 < arrays) PrefetchLine(placedArrays_[k + 4]);
        if (k + 2 < arrays) {
            const PartArray& next = *placedArrays_[k + 2];
            if (!next.localPosition.empty()) {
                Prefetch(next.localPosition.data());
                PrefetchLine(next.localScale.data());
            }
        }
        PartArray* parts = placedArrays_[k];
        if (parts->triggerRadius <= 0.0f) continue;
        GameObject& owner = parts->object();
        // A snake's parts lie mostly within reach of its own head and brain, which skip them.
        GameObject* tree = &owner.root();
        // The owner's pose is read once; each part is then a few multiplications, or, for an owner
        // unturned and unscaled (every snake of a match), an addition with the same result: the
        // identity's terms are zeros, whose signs no lookup or distance can tell.
        const WorldPose pose = owner.Pose();
        const bool shifted = pose.rotation == Identity() && pose.scale == 1.0f;
        const Vec3* local = parts->localPosition.data();
        const std::size_t n = parts->size();
        // The listeners of the parts' own tree that skip it are left out of the cursor's cells.
        cursor_.Reset();
        const auto other = [&](std::uint32_t l) { return listeners_[l].skipsRoot != tree; };
        for (std::size_t i = 0; i < n; ++i) {
            // Most parts are far from every listener but their own: the lookups that would find
            // nothing are passed over four at a time.
            if (shifted && i + 4 <= n) {
                const std::size_t passed = PassedOver(pose.position, local + i);
                if (passed == 4) {
                    i += 3;
                    continue;
                }
                i += passed;
            }
            const Vec3& q = local[i];
            // A coordinate that is not finite turns the identity's zeros into NaNs: the full
            // composition keeps that.
            const bool finite = (q.x - q.x) + (q.y - q.y) + (q.z - q.z) == 0.0f;
            const Vec3 p = shifted && finite ? pose.position + q : pose.ToWorld(q);
            const Vec2 c{p.x, p.z};
            const float r = PartRadius(*parts, pose.scale, i);
            std::uint32_t slot = UINT32_MAX;  // this part's placed volume, made at its first touch
            cursor_.Query(c, other, [&](std::uint32_t l) {
                const Listener& listener = listeners_[l];
                const Vec2 d = c - listener.centre;
                const float reach = listener.radius + r;
                if (d.x * d.x + d.y * d.y > reach * reach) return;
                if (slot == UINT32_MAX) {
                    slot = static_cast<std::uint32_t>(placed_.size());
                    Place(Slot{&owner, parts->sequence[i], static_cast<std::int32_t>(i), false, parts->tag[i], tree, false},
                          c, r);
                }
                const std::uint64_t si = listener.sequence, sj = parts->sequence[i];
                const std::uint32_t li = listener.placed;
                found_.push_back(si < sj ? Found{{si, sj}, li, slot} : Found{{sj, si}, slot, li});
            });
        }
    }
}

void Physics::Step() {
    ++steps_;
    // Removed volumes leave holes that the walk skips; closing them renumbers every later volume,
    // so it waits until they are a sizeable share of the list.
    if (holes_ > 64 + volumes_.size() / 16) {
        std::erase(volumes_, nullptr);
        for (std::size_t i = firstHole_; i < volumes_.size(); ++i) volumes_[i]->physicsIndex_ = i;
        holes_ = 0;
        firstHole_ = SIZE_MAX;
    }
    if (partHoles_ > 16 + parts_.size() / 4) {
        std::erase(parts_, nullptr);
        for (std::size_t i = 0; i < parts_.size(); ++i) parts_[i]->physicsIndex_ = i;
        partHoles_ = 0;
    }
    placed_.clear();
    centres_.clear();
    radii_.clear();
    listeners_.clear();
    listenerCentres_.clear();
    listenerRadii_.clear();
    // One pass over the volumes: with many thousands of them, each visit is a cache miss.
    const std::size_t count = volumes_.size();
    for (std::size_t k = 0; k < count; ++k) {
        FetchAhead(volumes_, k);
        TriggerCircle* v = volumes_[k];
        if (!v || !v->IsActiveAndEnabled()) continue;
        GameObject& o = v->object();
        const Vec3 p = o.position();
        Place(Slot{&o, o.sequence(), -1, v->listening_, &o.tag(), &o.root(), SkipsOwnTree(*v)}, {p.x, p.z},
              v->WorldRadius());
    }
    // Parts only ever meet listeners, so a part becomes a placed volume only once it touches one;
    // until the listeners' grid is built only their widest circle counts.
    placedArrays_.clear();
    float silentReach = 0.0f;
    for (PartArray* parts : parts_) {
        if (!parts || !parts->IsActiveAndEnabled()) continue;
        placedArrays_.push_back(parts);
        silentReach = std::max(silentReach, WidestPart(*parts));
    }
    // Each listener covers the cells within its radius plus the largest silent radius, so a silent
    // volume finds every listener it can touch in its centre's cell alone.
    for (std::size_t k = 0; k < placed_.size(); ++k) {
        if (!placed_[k].listens) silentReach = std::max(silentReach, radii_[k]);
    }
    for (float& r : listenerRadii_) r += silentReach;
    grid_.Build(listenerCentres_, listenerRadii_);

    // Every volume looks for the listeners it overlaps; a pair of two listeners is found from both
    // sides, so only the later one's look counts.
    found_.clear();
    const auto objectVolumes = static_cast<std::uint32_t>(placed_.size());
    for (std::uint32_t j = 0; j < objectVolumes; ++j) {
        const Vec2 cj = centres_[j];
        const float rj = radii_[j];
        const Slot& sj = placed_[j];
        // Listeners and these volumes are objects' own, never parts.
        const auto look = [&](std::uint32_t l) {
            const Listener& si = listeners_[l];
            const std::uint32_t i = si.placed;
            if (i == j || (sj.listens && j < i)) return;
            if (si.object == sj.object) return;
            const Vec2 d = cj - si.centre;
            const float r = si.radius + rj;
            if (d.x * d.x + d.y * d.y > r * r) return;
            // Two listeners of one tree are skipped only when both have started.
            if (si.skipsRoot == sj.root && (!sj.listens || sj.skipsOwnTree)) return;
            const bool iLow = si.sequence < sj.sequence;
            found_.push_back(iLow ? Found{{si.sequence, sj.sequence}, i, j} : Found{{sj.sequence, si.sequence}, j, i});
        };
        if (sj.listens) grid_.Query(cj, rj, look);
        else grid_.QueryCell(cj, look);
    }
    FindPartContacts();
    std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
    // Two volumes on the same pair of objects count once.
    found_.erase(std::unique(found_.begin(), found_.end(), [](const Found& a, const Found& b) { return a.key == b.key; }),
                 found_.end());

    current_.clear();
    current_.reserve(found_.size());
    for (const Found& f : found_) current_.push_back(f.key);

    // Reports come after the whole step, so handlers see a settled set of overlaps. A party
    // without a listening component has nothing to report to, so its components are not visited.
    for (std::size_t k = 0; k < found_.size(); ++k) {
        const Found& f = found_[k];
        const Slot& lo = placed_[f.lo];
        const Slot& hi = placed_[f.hi];
        const bool first = !std::binary_search(previous_.begin(), previous_.end(), f.key);
        if (lo.listens) Deliver(*lo.object, TriggerContact{*hi.object, *hi.tag, hi.part}, first);
        if (hi.listens) Deliver(*hi.object, TriggerContact{*lo.object, *lo.tag, lo.part}, first);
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
