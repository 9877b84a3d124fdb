#include "pickups/arena_scan.h"

#include <algorithm>

#include "pickups/food.h"
#include "pickups/pickup.h"

void ArenaScan::Awake() {
    instance = this;
    if (plainLoopsOnly) useGrid = false;
}

void ArenaScan::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ArenaScan::Register(Pickup& pickup) {
    pickup.scanSlot_ = pickups_.size();
    pickups_.push_back(&pickup);
    if (dynamic_cast<Food*>(&pickup)) ++foodVersion_;
}

void ArenaScan::Unregister(Pickup& pickup) {
    const std::size_t slot = pickup.scanSlot_;
    if (slot >= pickups_.size() || pickups_[slot] != &pickup) return;
    pickups_[slot] = nullptr;
    pickup.scanSlot_ = SIZE_MAX;
    ++vacated_;
    if (dynamic_cast<Food*>(&pickup)) ++foodVersion_;
}

void ArenaScan::Take(Snapshot& s, const std::string& tag, bool withGrid) {
    engine().FindWithTag(tag, s.objects);
    s.positions.resize(s.objects.size());
    for (std::size_t i = 0; i < s.objects.size(); ++i) s.positions[i] = s.objects[i]->position();
    s.frame = engine().clock().frame;
    s.built = withGrid;
    if (withGrid) s.grid.Build(s.positions);
}

core::GameObject* ArenaScan::FirstHeadWithin(const core::Vec3& p, float reach) {
    // Outside the pass (tests, scene events) heads may have moved since the snapshot.
    if (!inPass_ || heads_.frame != engine().clock().frame) Take(heads_, "Snake", useGrid);
    if (!useGrid) {
        for (std::size_t i = 0; i < heads_.objects.size(); ++i) {
            if (glm::distance(p, heads_.positions[i]) < reach) return heads_.objects[i];
        }
        return nullptr;
    }
    // Ids are tag order, so the least id in reach is the plain loop's answer. The grid is 2-D and
    // the test 3-D; the square it searches holds every point within reach in 3-D.
    if (heads_.grid.coverReach() != reach) heads_.grid.Cover(reach, 8.0f);
    if (!heads_.grid.MayBeNear(p)) return nullptr;
    std::uint32_t best = UINT32_MAX;
    heads_.grid.Near(p, reach, [&](std::uint32_t id) {
        if (id < best && glm::distance(p, heads_.positions[id]) < reach) best = id;
    });
    return best == UINT32_MAX ? nullptr : heads_.objects[best];
}

core::GameObject* ArenaScan::LastFoodWithin(const core::Vec3& p, float reach) {
    // Pellets neither move nor appear during the per-frame work, so one snapshot serves every bot
    // of the frame; creating or removing one outside it invalidates the snapshot.
    if (food_.frame != engine().clock().frame || foodSnapshotVersion_ != foodVersion_ || food_.built != useGrid) {
        Take(food_, "Food", useGrid);
        foodSnapshotVersion_ = foodVersion_;
    }
    if (!useGrid) {
        core::GameObject* last = nullptr;
        for (std::size_t i = 0; i < food_.objects.size(); ++i) {
            if (glm::distance(p, food_.positions[i]) < reach) last = food_.objects[i];
        }
        return last;
    }
    std::uint32_t best = UINT32_MAX;
    food_.grid.Near(p, reach, [&](std::uint32_t id) {
        if ((best == UINT32_MAX || id > best) && glm::distance(p, food_.positions[id]) < reach) best = id;
    });
    return best == UINT32_MAX ? nullptr : food_.objects[best];
}

void ArenaScan::Update() {
    Take(heads_, "Snake", useGrid);
    inPass_ = true;
    // Pickups created during the pass (none in practice) wait for the next frame, like a component
    // attached during Update.
    const std::size_t n = pickups_.size();
    for (std::size_t i = 0; i < n; ++i) {
        core::FetchAhead<48>(pickups_, i);  // most pickups need only a glance
        Pickup* p = pickups_[i];
        if (p && p->IsActiveAndEnabled()) p->Scan(*this);
    }
    inPass_ = false;
    // The pass moved the pellets it caught one step toward their heads.
    food_.frame = 0;
    if (vacated_ > 64 && vacated_ * 2 > pickups_.size()) {
        std::erase(pickups_, nullptr);
        for (std::size_t i = 0; i < pickups_.size(); ++i) pickups_[i]->scanSlot_ = i;
        vacated_ = 0;
    }
}
