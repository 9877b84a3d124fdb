#pragma once
// The arena's proximity questions, asked thousands of times a frame: which snake head takes a
// pickup (the first head, in tag-search order, strictly within reach) and which pellet a bot chases
// (the last pellet, in tag-search order, strictly within reach). Two paths give the same answers:
// the plain loops over every head or pellet, and uniform grids rebuilt once per frame, whose cost
// follows the number of things in the arena. `useGrid` picks one; tests run both and compare.
//
// Pickups do their per-frame work here, in one pass in creation order, rather than in their own
// Update: this object is created before any snake, so the pass sees every head where the physics
// step left it, and one head grid serves the whole pass.

#include <cstdint>
#include <vector>

#include "core/engine.h"
#include "pickups/point_grid.h"

class Pickup;

class ArenaScan : public core::Component {
public:
    static inline ArenaScan* instance = nullptr;

    ArenaScan() : core::Component(core::kUpdate) {}

    bool useGrid = true;
    // Set by tests and benchmarks before a scene is built: every scan runs as a plain loop.
    static inline bool plainLoopsOnly = false;

    // First head ("Snake") in tag order whose 3-D distance to `p` is strictly less than `reach`.
    core::GameObject* FirstHeadWithin(const core::Vec3& p, float reach);
    // Last pellet ("Food") in tag order whose 3-D distance to `p` is strictly less than `reach`.
    core::GameObject* LastFoodWithin(const core::Vec3& p, float reach);

    void Register(Pickup& pickup);
    void Unregister(Pickup& pickup);
    std::size_t pickupCount() const { return pickups_.size() - vacated_; }

protected:
    void Awake() override;
    void OnDestroy() override;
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

    Snapshot heads_{16.0f};  // a cell a little wider than the usual reach of 15
    Snapshot food_{8.0f};    // a cell a little wider than half a bot's sight of 7
    std::uint64_t foodVersion_ = 0;  // pellets created or removed since the food snapshot
    std::uint64_t foodSnapshotVersion_ = ~0ull;
    std::vector<Pickup*> pickups_;  // creation order; nullptr where one was removed
    std::size_t vacated_ = 0;
    bool inPass_ = false;
};
