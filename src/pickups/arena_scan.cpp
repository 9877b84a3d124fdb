#include "pickups/arena_scan.h"

#include <algorithm>

#include "pickups/food.h"
#include "pickups/pickup.h"

void ArenaScan::Awake() {
    Claim(core::Keep::Latest);
    if (plainLoopsOnly) useGrid = false;
}

void ArenaScan::Register(Pickup& pickup) {
    pickup.scanSlot_ = pickups_.size();
    pickups_.push_back(&pickup);
    core::GameObject& o = pickup.object();
    slots_.push_back({&o, o.sequence(), o.tag() == "Food"});
    // A field places its pickup after it wakes; the place is read at the next search.
    Enlist(unplaced_, pickup, &Pickup::scanUnplacedAt_);
    if (dynamic_cast<Food*>(&pickup)) ++foodVersion_;
    else Enlist(others_, pickup, &Pickup::scanOthersAt_);
}

void ArenaScan::Unregister(Pickup& pickup) {
    const std::size_t slot = pickup.scanSlot_;
    if (slot >= pickups_.size() || pickups_[slot] != &pickup) return;
    pickups_[slot] = nullptr;
    slots_[slot] = Slot{};
    pickupGrid_.Drop(static_cast<std::uint32_t>(slot));
    Delist(unplaced_, pickup, &Pickup::scanUnplacedAt_);
    Delist(moving_, pickup, &Pickup::scanMovingAt_);
    Delist(others_, pickup, &Pickup::scanOthersAt_);
    pickup.scanSlot_ = SIZE_MAX;
    ++vacated_;
    if (dynamic_cast<Food*>(&pickup)) ++foodVersion_;
}

void ArenaScan::Enlist(std::vector<Pickup*>& list, Pickup& pickup, ListedAt at) {
    if (pickup.*at != SIZE_MAX) return;
    pickup.*at = list.size();
    list.push_back(&pickup);
}

void ArenaScan::Delist(std::vector<Pickup*>& list, Pickup& pickup, ListedAt at) {
    const std::size_t i = pickup.*at;
    if (i == SIZE_MAX) return;
    Pickup* last = list.back();
    list[i] = last;
    last->*at = i;
    list.pop_back();
    pickup.*at = SIZE_MAX;
}

void ArenaScan::Follow(Pickup& pickup) {
    const std::size_t slot = pickup.scanSlot_;
    if (slot >= pickups_.size() || pickups_[slot] != &pickup) return;
    Enlist(moving_, pickup, &Pickup::scanMovingAt_);
}

void ArenaScan::RefreshPickupGrid() {
    for (Pickup* p : unplaced_) {
        p->scanUnplacedAt_ = SIZE_MAX;
        pickupGrid_.Put(static_cast<std::uint32_t>(p->scanSlot_), p->object().position());
    }
    unplaced_.clear();
    for (Pickup* p : moving_) pickupGrid_.Put(static_cast<std::uint32_t>(p->scanSlot_), p->object().position());
}

// Closes the holes of removed pickups; the grid's ids are slots, so it is refilled with the same
// places under the new numbers.
void ArenaScan::RenumberPickups() {
    std::vector<std::pair<std::uint32_t, core::Vec3>> placed;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pickups_.size(); ++i) {
        if (!pickups_[i]) continue;
        const auto from = static_cast<std::uint32_t>(i);
        if (pickupGrid_.Has(from)) placed.emplace_back(static_cast<std::uint32_t>(kept), pickupGrid_.position(from));
        pickups_[kept] = pickups_[i];
        slots_[kept] = slots_[i];
        pickups_[kept]->scanSlot_ = kept;
        ++kept;
    }
    pickups_.resize(kept);
    slots_.resize(kept);
    pickupGrid_.Clear();
    for (const auto& [id, at] : placed) pickupGrid_.Put(id, at);
    vacated_ = 0;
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
    // Pellets neither appear nor move during the per-frame work once the pass is over, so one
    // snapshot serves every bot of the frame; creating or removing one outside it invalidates it.
    const std::uint64_t frame = engine().clock().frame;
    if (!useGrid) {
        if (food_.frame != frame || foodSnapshotVersion_ != foodVersion_) {
            Take(food_, "Food", false);
            foodSnapshotVersion_ = foodVersion_;
        }
        core::GameObject* last = nullptr;
        for (std::size_t i = 0; i < food_.objects.size(); ++i) {
            if (glm::distance(p, food_.positions[i]) < reach) last = food_.objects[i];
        }
        return last;
    }
    // The grid holds the pickups as such a snapshot would see them: every pellet where it was last
    // placed, except the few on their way into a head, read again now.
    if (gridFrame_ != frame || gridVersion_ != foodVersion_) {
        RefreshPickupGrid();
        gridFrame_ = frame;
        gridVersion_ = foodVersion_;
    }
    // The snapshot's order is creation order, so the latest-created pellet in reach is the plain
    // loop's answer; activity is read now, as nothing switches a pellet during the frame's work.
    const Slot* best = nullptr;
    pickupGrid_.Near(p, reach, [&](std::uint32_t id, const core::Vec3& at) {
        const Slot& s = slots_[id];
        if (!s.food || (best && s.sequence < best->sequence)) return;
        if (glm::distance(p, at) < reach && s.object->activeInHierarchy()) best = &s;
    });
    return best ? best->object : nullptr;
}

void ArenaScan::ScanAll(std::size_t from, std::size_t n) {
    for (std::size_t i = from; i < n; ++i) {
        core::FetchAhead<48>(pickups_, i);  // most pickups need only a glance
        Pickup* p = pickups_[i];
        if (p && p->IsActiveAndEnabled()) p->Scan(*this);
    }
}

// A pickup's scan has an effect only when a head is within reach of it or when it is busy every
// frame, so the pass asks just those: the pickups the grid holds within reach of each head (the
// grid's places are theirs, as only pickups being pulled in move and those were read again this
// frame) and the busy ones, sorted back into creation order, so that points, removals and random
// draws come in the order of the full pass.
void ArenaScan::ScanNearHeads(std::size_t n, float reach) {
    visits_.clear();
    // On a large arena each head's cells are a wait on memory; asking for those of the next heads
    // ahead lets the waits overlap.
    const std::vector<core::Vec3>& heads = heads_.positions;
    for (std::size_t h = 0; h < heads.size(); ++h) {
        if (h + 3 < heads.size()) pickupGrid_.FetchBuckets(heads[h + 3], reach);
        if (h + 2 < heads.size()) pickupGrid_.FetchPoints(heads[h + 2], reach, 0);
        if (h + 1 < heads.size()) pickupGrid_.FetchPoints(heads[h + 1], reach, 1);
        const core::Vec3& head = heads[h];
        pickupGrid_.Near(head, reach, [&](std::uint32_t id, const core::Vec3& at) {
            // The same test as FirstHeadWithin's, so no pickup it would find is left out.
            if (glm::distance(at, head) < reach) visits_.push_back(id);
        });
    }
    for (Pickup* p : others_) {
        if (p->BusyEveryFrame()) visits_.push_back(static_cast<std::uint32_t>(p->scanSlot_));
    }
    std::sort(visits_.begin(), visits_.end());
    visits_.erase(std::unique(visits_.begin(), visits_.end()), visits_.end());
    for (const std::uint32_t slot : visits_) {
        if (slot >= n) break;
        Pickup* p = pickups_[slot];
        if (p && p->IsActiveAndEnabled()) p->Scan(*this);
        // A magnet taken in the pass widens the reach of every pickup after it, which this frame's
        // candidates may not cover: the rest of the pass is the full one.
        if (!(Pickup::Reach() <= reach)) {
            ScanAll(slot + 1, n);
            return;
        }
    }
}

void ArenaScan::Update() {
    Take(heads_, "Snake", useGrid);
    // Those that joined since the last search are placed by now; reading them here keeps the list
    // of the unplaced short on either path, and gives the near pass every pickup's place.
    RefreshPickupGrid();
    inPass_ = true;
    // Pickups created during the pass (none in practice) wait for the next frame, like a component
    // attached during Update.
    const std::size_t n = pickups_.size();
    // A reach of many cells (none in play: 15, or 30 with the magnet) is cheaper asked of each one.
    constexpr float kNearReachLimit = 64.0f;
    const float reach = Pickup::Reach();
    if (useGrid && reach <= kNearReachLimit) ScanNearHeads(n, reach);
    else ScanAll(0, n);
    inPass_ = false;
    // The pass moved the pellets it caught one step toward their heads.
    food_.frame = 0;
    gridFrame_ = 0;
    if (vacated_ > 64 && vacated_ * 2 > pickups_.size()) RenumberPickups();
}
