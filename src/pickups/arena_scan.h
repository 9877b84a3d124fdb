#pragma once
// The arena's proximity questions, asked thousands of times a frame: which snake head takes a
// pickup (the first head, in tag-search order, strictly within reach) and which pellet a bot chases
// (the last pellet, in tag-search order, strictly within reach). Two paths give the same answers:
// the plain loops over a snapshot of every head or pellet taken each frame, and uniform grids whose
// cost follows the number of things in the arena. `useGrid` picks one; tests run both and compare.
// Heads all move every frame, so their grid is rebuilt each frame; pickups mostly lie still, so
// theirs is kept up to date as they come, go and move (only while pulled into a head).
//
// Pickups do their per-frame work here, in one pass in creation order, rather than in their own
// Update: this object is created before any snake, so the pass sees every head where the physics
// step left it, and one head grid serves the whole pass. On the grid path the pass visits only the
// pickups within reach of some head and those busy every frame, still in creation order.

#include <cstdint>
#include <vector>

#include "core/engine.h"
#include "core/singleton.h"
#include "pickups/point_grid.h"

class Food;
class FoodManager;
class Pickup;
class Power;
class PowerManager;
class ScanPlace;

class ArenaScan : public core::Singleton<ArenaScan> {
public:
    ArenaScan() : Singleton(core::kUpdate) {}

    bool useGrid = true;
    // Set by tests and benchmarks before a scene is built: every scan runs as a plain loop.
    static inline bool plainLoopsOnly = false;

    // First head ("Snake") in tag order whose 3-D distance to `p` is strictly less than `reach`.
    core::GameObject* FirstHeadWithin(const core::Vec3& p, float reach);
    // Last pellet in creation order (the "Food" tag's order) whose 3-D distance to `p` is strictly
    // less than `reach`.
    const Food* LastFoodWithin(const core::Vec3& p, float reach);

    // Pickups join as their fields make them and leave as they go.
    void Register(Food& pellet, FoodManager& field);
    void Register(Power& pickup, PowerManager& field);
    // The power-up has work every frame wherever the heads are from now on (a dropped one's
    // countdown), so the pass visits it every frame.
    void KeepBusy(Power& pickup);
    void Unregister(Food& pellet);
    void Unregister(Power& pickup);
    // The pickup moves every frame from now on (its pull-in); its place is read again before each
    // pellet search, as a fresh snapshot would.
    void Follow(Pickup& pickup);
    std::size_t pickupCount() const { return slots_.size() - vacated_; }

protected:
    void Awake() override;
    void Update() override;

private:
    struct Snapshot {
        explicit Snapshot(float cell) : grid(cell) {}
        std::vector<core::GameObject*> objects;  // in tag-search order
        std::vector<core::Vec3> positions;
        PointGrid grid;
        std::uint64_t frame = 0;
        bool built = false;
    };
    void Take(Snapshot& s, const std::string& tag, bool withGrid);
    // The plain loops' pellets: every live one, in creation order.
    void TakePellets();
    // The pass over pickups [from, n) in creation order, every active one asked.
    void ScanAll(std::size_t from, std::size_t n);
    // The pass over those of the first n that can have work at `reach`, in the same order.
    void ScanNearHeads(std::size_t n, float reach);
    // Brings the pickups' grid up to date: new pickups where they now are, moving ones again.
    void RefreshPickupGrid();
    void RenumberPickups();
    // The lists of pickups below are read in no particular order, so a member leaves in constant
    // time: the last one takes its place.
    using ListedAt = std::size_t ScanPlace::*;
    static void Enlist(std::vector<ScanPlace*>& list, ScanPlace& pickup, ListedAt at);
    static void Delist(std::vector<ScanPlace*>& list, ScanPlace& pickup, ListedAt at);
    // A pickup's slot: a pellet or a power-up, and its field. Slots are numbered in the order
    // their pickups were made, which is tag-search order.
    struct Slot {
        Pickup* pickup = nullptr;
        core::Component* field = nullptr;
        bool pellet = false;
    };
    // The pellet search's answer among the grid's candidates: the last slot in reach whose pellet
    // passes `active`.
    template <class Active>
    std::uint32_t LastPelletSlot(const core::Vec3& p, float reach, Active&& active) const;
    void Enter(Pickup& pickup, core::Component& field, bool pellet);
    bool Vacate(Pickup& pickup);
    // Runs the pickup's part of the pass if it is active.
    void Visit(Slot slot);

    Snapshot heads_{16.0f};  // a cell a little wider than the usual reach of 15
    // The plain loops' pellets, in creation order; the grid path keeps pickupGrid_ instead.
    std::vector<const Food*> foodSnapshot_;
    std::vector<core::Vec3> foodPositions_;
    std::uint64_t foodFrame_ = 0;
    std::uint64_t foodVersion_ = 0;  // pellets created or removed since the food snapshot
    std::uint64_t foodSnapshotVersion_ = ~0ull;
    std::uint64_t gridFrame_ = 0, gridVersion_ = ~0ull;  // the same, for the pickups' grid
    std::vector<Slot> slots_;  // creation order; empty where one was removed
    // Beside slots_, 1 for a pellet: the one thing the bots' search reads of every candidate, kept
    // small so it stays in the caches.
    std::vector<std::uint8_t> pelletSlot_;
    // Ids are slots. A cell about a head's reach wide: the pass's queries around heads (30 across)
    // meet 2 to 3 cells a side and a bot's (14 across) 1 to 2, where narrower cells had each query
    // visit more buckets, each holding points of other cells as well.
    LivePointGrid pickupGrid_{16.0f};
    std::vector<ScanPlace*> unplaced_;  // registered, place not yet read (set after they join)
    std::vector<ScanPlace*> moving_;
    std::vector<ScanPlace*> busy_;      // the power-ups busy every frame (dropped ones)
    std::vector<std::uint32_t> visits_;  // the slots the near pass asks, in creation order
    std::vector<std::uint64_t> headOrder_;  // the pass's heads by where their cells lie, then index
    std::size_t vacated_ = 0;
    bool inPass_ = false;
    bool nearPass_ = false;  // the pass asks only the pickups near heads
};
