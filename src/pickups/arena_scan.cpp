#include "pickups/arena_scan.h"

#include <algorithm>

#include "pickups/food.h"
#include "pickups/food_manager.h"
#include "pickups/power.h"
#include "pickups/power_manager.h"
#include "pickups/pickup.h"

void ArenaScan::Awake() {
    Claim(core::Keep::Latest);
    if (plainLoopsOnly) useGrid = false;
}

void ArenaScan::Enter(Pickup& pickup, core::Component& field, bool pellet) {
    pickup.scanSlot_ = slots_.size();
    slots_.push_back({&pickup, &field, pellet});
    pelletSlot_.push_back(pellet ? 1 : 0);
    // A field places its pickup after it joins; the place is read at the next search.
    Enlist(unplaced_, pickup, &ScanPlace::scanUnplacedAt_);
}

void ArenaScan::Register(Food& pellet, FoodManager& field) {
    Enter(pellet, field, true);
    ++foodVersion_;
}

void ArenaScan::Register(Power& pickup, PowerManager& field) {
    Enter(pickup, field, false);
}

void ArenaScan::KeepBusy(Power& pickup) {
    const std::size_t slot = pickup.scanSlot_;
    if (slot >= slots_.size() || slots_[slot].pickup != &pickup) return;
    Enlist(busy_, pickup, &ScanPlace::scanBusyAt_);
}

void ArenaScan::Unregister(Food& pellet) {
    if (Vacate(pellet)) ++foodVersion_;
}

void ArenaScan::Unregister(Power& pickup) { Vacate(pickup); }

bool ArenaScan::Vacate(Pickup& pickup) {
    const std::size_t slot = pickup.scanSlot_;
    if (slot >= slots_.size() || slots_[slot].pickup != &pickup) return false;
    slots_[slot] = Slot{};
    pelletSlot_[slot] = 0;
    pickupGrid_.Drop(static_cast<std::uint32_t>(slot));
    Delist(unplaced_, pickup, &ScanPlace::scanUnplacedAt_);
    Delist(moving_, pickup, &ScanPlace::scanMovingAt_);
    Delist(busy_, pickup, &ScanPlace::scanBusyAt_);
    pickup.scanSlot_ = SIZE_MAX;
    ++vacated_;
    return true;
}

void ArenaScan::Enlist(std::vector<ScanPlace*>& list, ScanPlace& pickup, ListedAt at) {
    if (pickup.*at != SIZE_MAX) return;
    pickup.*at = list.size();
    list.push_back(&pickup);
}

void ArenaScan::Delist(std::vector<ScanPlace*>& list, ScanPlace& pickup, ListedAt at) {
    const std::size_t i = pickup.*at;
    if (i == SIZE_MAX) return;
    ScanPlace* last = list.back();
    list[i] = last;
    last->*at = i;
    list.pop_back();
    pickup.*at = SIZE_MAX;
}

void ArenaScan::Follow(Pickup& pickup) {
    const std::size_t slot = pickup.scanSlot_;
    if (slot >= slots_.size() || slots_[slot].pickup != &pickup) return;
    Enlist(moving_, pickup, &ScanPlace::scanMovingAt_);
}

void ArenaScan::RefreshPickupGrid() {
    for (ScanPlace* p : unplaced_) {
        p->scanUnplacedAt_ = SIZE_MAX;
        pickupGrid_.Put(static_cast<std::uint32_t>(p->scanSlot_), static_cast<Pickup*>(p)->position());
    }
    unplaced_.clear();
    // Thousands of pickups are pulled in at once on a large arena, and each one's entry, its place
    // in the grid and the grid's block are waits on memory: asking for them a few pickups ahead,
    // each as soon as the one before it is in, lets the waits overlap.
    const std::size_t n = moving_.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (k + 12 < n) core::Prefetch(static_cast<Pickup*>(moving_[k + 12]));
        if (k + 8 < n) pickupGrid_.FetchPlace(static_cast<std::uint32_t>(moving_[k + 8]->scanSlot_));
        if (k + 4 < n) pickupGrid_.FetchBlock(static_cast<std::uint32_t>(moving_[k + 4]->scanSlot_));
        ScanPlace* p = moving_[k];
        pickupGrid_.Put(static_cast<std::uint32_t>(p->scanSlot_), static_cast<Pickup*>(p)->position());
    }
}

// Closes the holes of removed pickups; the grid's ids are slots, so it is refilled with the same
// places under the new numbers.
void ArenaScan::RenumberPickups() {
    std::vector<std::pair<std::uint32_t, core::Vec3>> placed;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Pickup* place = slots_[i].pickup;
        if (!place) continue;
        const auto from = static_cast<std::uint32_t>(i);
        if (pickupGrid_.Has(from)) placed.emplace_back(static_cast<std::uint32_t>(kept), pickupGrid_.position(from));
        slots_[kept] = slots_[i];
        pelletSlot_[kept] = pelletSlot_[i];
        place->scanSlot_ = kept;
        ++kept;
    }
    slots_.resize(kept);
    pelletSlot_.resize(kept);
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
    // The near pass asks only about pickups beside some head, which the mask would not turn away.
    if (!nearPass_) {
        if (heads_.grid.coverReach() != reach) heads_.grid.Cover(reach, 8.0f);
        if (!heads_.grid.MayBeNear(p)) return nullptr;
    }
    std::uint32_t best = UINT32_MAX;
    heads_.grid.Near(p, reach, [&](std::uint32_t id) {
        if (id < best && glm::distance(p, heads_.positions[id]) < reach) best = id;
    });
    return best == UINT32_MAX ? nullptr : heads_.objects[best];
}

void ArenaScan::TakePellets() {
    foodSnapshot_.clear();
    // A switched-off field's pellets are not found, as objects switched off were not.
    if (const FoodManager* field = FoodManager::instance; field && field->object().activeInHierarchy()) {
        foodSnapshot_ = field->Pellets();
    }
    foodPositions_.resize(foodSnapshot_.size());
    for (std::size_t i = 0; i < foodSnapshot_.size(); ++i) foodPositions_[i] = foodSnapshot_[i]->position();
}

const Food* ArenaScan::LastFoodWithin(const core::Vec3& p, float reach) {
    // Pellets neither appear nor move during the per-frame work once the pass is over, so one
    // snapshot serves every bot of the frame; creating or removing one outside it invalidates it.
    const std::uint64_t frame = engine().clock().frame;
    if (!useGrid) {
        if (foodFrame_ != frame || foodSnapshotVersion_ != foodVersion_) {
            TakePellets();
            foodFrame_ = frame;
            foodSnapshotVersion_ = foodVersion_;
        }
        const Food* last = nullptr;
        for (std::size_t i = 0; i < foodSnapshot_.size(); ++i) {
            if (glm::distance(p, foodPositions_[i]) < reach) last = foodSnapshot_[i];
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
    // The snapshot's order is creation order, which is the slots' order, so the last slot in reach
    // is the plain loop's answer; activity is read now, as nothing switches a field during the
    // frame's work. Every pellet's field is nearly always the one, switched on: the last slot
    // tells, and only a switched-off field's pellet sends the search round again asking each.
    const auto onField = [this](std::uint32_t id) { return slots_[id].field->object().activeInHierarchy(); };
    std::uint32_t best = LastPelletSlot(p, reach, [](std::uint32_t) { return true; });
    if (best != UINT32_MAX && !onField(best)) best = LastPelletSlot(p, reach, onField);
    return best == UINT32_MAX ? nullptr : static_cast<const Food*>(slots_[best].pickup);
}

template <class Active>
std::uint32_t ArenaScan::LastPelletSlot(const core::Vec3& p, float reach, Active&& active) const {
    std::uint32_t best = UINT32_MAX;
    pickupGrid_.Near(p, reach, [&](std::uint32_t id, const core::Vec3& at) {
        if ((best != UINT32_MAX && id < best) || !pelletSlot_[id]) return;
        if (glm::distance(p, at) < reach && active(id)) best = id;
    });
    return best;
}

void ArenaScan::Visit(Slot slot) {
    // A copy: the pickup's work may add slots.
    if (!slot.pickup || !slot.field->object().activeInHierarchy()) return;
    if (slot.pellet) static_cast<FoodManager*>(slot.field)->Scan(static_cast<Food&>(*slot.pickup), *this);
    else static_cast<PowerManager*>(slot.field)->Scan(static_cast<Power&>(*slot.pickup), *this);
}

void ArenaScan::ScanAll(std::size_t from, std::size_t n) {
    for (std::size_t i = from; i < n; ++i) {
        // Most pickups need only a glance, so the one far ahead is asked for now.
        if (i + 48 < n) {
            if (const Pickup* ahead = slots_[i + 48].pickup) core::Prefetch(ahead);
        }
        Visit(slots_[i]);
    }
}

// A pickup's scan has an effect only when a head is within reach of it or when it is busy every
// frame, so the pass asks just those: the pickups the grid holds within reach of each head (the
// grid's places are theirs, as only pickups being pulled in move and those were read again this
// frame) and the busy ones, sorted back into creation order, so that points, removals and random
// draws come in the order of the full pass.
void ArenaScan::ScanNearHeads(std::size_t n, float reach) {
    visits_.clear();
    // The visits are sorted below, so the heads may be asked in any order: in the order of their
    // cells in the grid's memory, neighbours share what they read. On a large arena each head's
    // cells are still a wait on memory; asking for those of the next heads ahead lets the waits overlap.
    headOrder_.clear();
    for (const core::Vec3& head : heads_.positions) {
        headOrder_.push_back(std::uint64_t{pickupGrid_.Order(head)} << 32 | headOrder_.size());
    }
    std::sort(headOrder_.begin(), headOrder_.end());
    const auto headAt = [&](std::size_t h) -> const core::Vec3& { return heads_.positions[headOrder_[h] & UINT32_MAX]; };
    const std::size_t heads = headOrder_.size();
    for (std::size_t h = 0; h < heads; ++h) {
        if (h + 3 < heads) pickupGrid_.FetchBuckets(headAt(h + 3), reach);
        if (h + 2 < heads) pickupGrid_.FetchPoints(headAt(h + 2), reach, 0);
        if (h + 1 < heads) pickupGrid_.FetchPoints(headAt(h + 1), reach, 1);
        const core::Vec3& head = headAt(h);
        pickupGrid_.Near(head, reach, [&](std::uint32_t id, const core::Vec3& at) {
            // The same test as FirstHeadWithin's, so no pickup it would find is left out.
            if (glm::distance(at, head) < reach) visits_.push_back(id);
        });
    }
    for (ScanPlace* p : busy_) {
        const Slot& s = slots_[p->scanSlot_];
        if (static_cast<const Power*>(s.pickup)->BusyEveryFrame()) visits_.push_back(static_cast<std::uint32_t>(p->scanSlot_));
    }
    std::sort(visits_.begin(), visits_.end());
    visits_.erase(std::unique(visits_.begin(), visits_.end()), visits_.end());
    nearPass_ = true;
    for (const std::uint32_t slot : visits_) {
        if (slot >= n) break;
        Visit(slots_[slot]);
        // A magnet taken in the pass widens the reach of every pickup after it, which this frame's
        // candidates may not cover: the rest of the pass is the full one.
        if (!(PickupReach() <= reach)) {
            nearPass_ = false;
            ScanAll(slot + 1, n);
            return;
        }
    }
    nearPass_ = false;
}

void ArenaScan::Update() {
    Take(heads_, "Snake", useGrid);
    // Those that joined since the last search are placed by now; reading them here keeps the list
    // of the unplaced short on either path, and gives the near pass every pickup's place.
    RefreshPickupGrid();
    inPass_ = true;
    // Pickups created during the pass (none in practice) wait for the next frame, like a component
    // attached during Update.
    const std::size_t n = slots_.size();
    // A reach of many cells (none in play: 15, or 30 with the magnet) is cheaper asked of each one.
    constexpr float kNearReachLimit = 64.0f;
    const float reach = PickupReach();
    if (useGrid && reach <= kNearReachLimit) ScanNearHeads(n, reach);
    else ScanAll(0, n);
    inPass_ = false;
    // The pass moved the pellets it caught one step toward their heads.
    foodFrame_ = 0;
    gridFrame_ = 0;
    if (vacated_ > 64 && vacated_ * 2 > slots_.size()) RenumberPickups();
}
