#pragma once
// Trigger volumes: circles in the arena's x-z plane (height is ignored), radius scaled by the
// object's world scale, and the circles of part arrays (one per part). Each physics step places
// every active volume, finds the overlapping pairs with each party's tag at that moment, then
// reports them after the step in a fixed order: pairs sorted by the creation order of their
// objects (or parts), the lower one's components first. A pair reports "enter" on the first step
// it overlaps and "stay" on every step while it lasts. Each report reaches its listener unless the
// listener itself has been switched off or its removal asked for by an earlier report of the step,
// so what one handler does to the other party never takes away that party's own report.
//
// Only a few volumes listen (a snake's head and brain), so the step grids the listeners alone and
// looks every other volume up in that small grid: the cost per volume stays a cell lookup, however
// many thousand segments the arena holds.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/grid.h"
#include "core/object.h"
#include "core/part_array.h"

namespace core {

class TriggerCircle : public Component {
public:
    explicit TriggerCircle(float radius = 0.5f) : radius(radius) {}
    float radius;
    // Its object's listeners ignore every report of their own object tree (a snake's head and
    // brain always overlap their own body), so once they have all started (a first report starts
    // a component, and that must stay as it was) such pairs are not even looked at.
    bool ignoresOwnTree = false;

    float WorldRadius() const;

private:
    friend class Physics;
    std::size_t physicsIndex_ = 0;  // position in the physics volume list, for constant-time removal
    bool listening_ = false;        // a component of its object takes trigger reports
    bool listenersStarted_ = false; // every listening component of its object has started
};

class Physics {
public:
    explicit Physics(Engine& engine) : engine_(engine), grid_(4.0f) {}

    static constexpr float kStep = 0.02f;
    static constexpr int kMaxStepsPerFrame = 8;

    void Register(TriggerCircle& volume);
    // A component that takes trigger reports joined `object`: its volumes start querying.
    void MarkListening(GameObject& object);
    void Unregister(TriggerCircle& volume);
    void Register(PartArray& parts);
    void Unregister(PartArray& parts);

    // Runs as many fixed steps as the accumulated game time asks for.
    void Simulate(float dt);
    void Step();
    // Steps run so far; the reports of one step all see the same number, the first step's is 1.
    std::uint64_t steps() const { return steps_; }

    void SetCellSize(float size) { grid_.SetCellSize(size); }
    std::size_t volumeCount() const { return volumes_.size() - holes_; }
    std::size_t overlapCount() const { return previous_.size(); }

private:
    struct Pair {
        std::uint64_t a, b;  // creation numbers of the objects or parts, a < b
        auto operator<=>(const Pair&) const = default;
    };
    // A placed volume: its object (a part's owner), its creation number and whether it listens.
    struct Slot {
        GameObject* object;
        std::uint64_t sequence;
        std::int32_t part;  // index in its part array, -1 for an object's own volume
        bool listens;
        // Its tag when placed: tags are shared copies that never change, so a report still carries
        // the tag a party had in this step after another report of the step re-tagged it.
        const std::string* tag;
        GameObject* root;  // the root of its object (a part's owner's root)
        bool skipsOwnTree;  // a listener whose pairs with its own tree are not looked at
    };
    // What the lookups read of a listener, side by side for the many parts and volumes that meet
    // its cells: its placed slot is one of many thousand, a cache miss away.
    struct Listener {
        Vec2 centre;
        float radius;  // its own, without the silent reach its cells cover
        std::uint32_t placed;
        GameObject* object;
        const GameObject* skipsRoot;  // the root of the tree whose pairs it skips, or null
        std::uint64_t sequence;
    };
    struct Found {
        Pair key;
        std::uint32_t lo, hi;  // indices into placed_
    };

    void Place(const Slot& slot, Vec2 centre, float radius);
    static float PartRadius(const PartArray& parts, float ownerScale, std::size_t i) {
        return parts.triggerRadius * (ownerScale * parts.localScale[i]);
    }
    // The widest circle among the array's parts in use.
    static float WidestPart(const PartArray& parts);
    std::size_t PassedOver(const Vec3& owner, const Vec3* local) const;
    void FindPartContacts();
    // The root whose pairs a listening volume skips: its object's, once every listener has started.
    static bool SkipsOwnTree(TriggerCircle& volume);
    void Deliver(GameObject& self, const TriggerContact& contact, bool first);

    Engine& engine_;
    UniformGrid grid_;
    UniformGrid::Cursor cursor_{grid_};
    double accumulator_ = 0.0;
    std::uint64_t steps_ = 0;
    std::vector<TriggerCircle*> volumes_;  // registration order
    std::size_t holes_ = 0;  // removed volumes still in the list as nullptr
    std::size_t firstHole_ = SIZE_MAX;
    std::vector<PartArray*> parts_;  // registration order; removed ones are nullptr
    std::size_t partHoles_ = 0;
    // Per step scratch: every placed volume, and the listeners among them.
    std::vector<Slot> placed_;
    std::vector<Vec2> centres_;
    std::vector<float> radii_;
    std::vector<Listener> listeners_;
    std::vector<Vec2> listenerCentres_;
    std::vector<float> listenerRadii_;
    std::vector<PartArray*> placedArrays_;
    std::vector<Found> found_;
    std::vector<Pair> previous_, current_;
};

}  // namespace core
