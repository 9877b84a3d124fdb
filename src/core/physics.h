#pragma once
// Trigger volumes: circles in the arena's x-z plane (height is ignored), radius scaled by the
// object's world scale. Each physics step places every active volume, finds the overlapping pairs
// on a uniform grid with each object's tag at that moment, then reports them after the step in a
// fixed order: pairs sorted by the creation order of their objects, the lower object's components
// first. A pair reports "enter" on the first step it overlaps and "stay" on every step while it
// lasts. Each report reaches its listener unless the listener itself has been switched off or its
// removal asked for by an earlier report of the step, so what one handler does to the other party
// never takes away that party's own report.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/grid.h"
#include "core/object.h"

namespace core {

class TriggerCircle : public Component {
public:
    explicit TriggerCircle(float radius = 0.5f) : radius(radius) {}
    float radius;

    float WorldRadius() const;

private:
    friend class Physics;
    std::size_t physicsIndex_ = 0;  // position in the physics volume list, for constant-time removal
    bool listening_ = false;        // a component of its object takes trigger reports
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

    // Runs as many fixed steps as the accumulated game time asks for.
    void Simulate(float dt);
    void Step();

    void SetCellSize(float size) { grid_.SetCellSize(size); }
    std::size_t volumeCount() const { return volumes_.size() - holes_; }
    std::size_t overlapCount() const { return previous_.size(); }

private:
    struct Pair {
        std::uint64_t a, b;  // object sequences, a < b
        auto operator<=>(const Pair&) const = default;
    };
    struct Found {
        Pair key;
        GameObject* lo;
        GameObject* hi;
        bool loListens, hiListens;  // whether each side has a component taking reports
    };
    struct Slot {
        GameObject* object;
        std::uint64_t sequence;  // the object's, copied while it is in cache
    };

    void Deliver(GameObject& self, const TriggerContact& contact, bool first);

    Engine& engine_;
    UniformGrid grid_;
    double accumulator_ = 0.0;
    std::vector<TriggerCircle*> volumes_;  // registration order
    std::size_t holes_ = 0;  // removed volumes still in the list as nullptr
    std::size_t firstHole_ = SIZE_MAX;
    // Per step scratch.
    std::vector<Slot> active_;
    std::vector<char> listener_;
    std::vector<Vec2> centres_;
    std::vector<float> radii_;
    std::vector<Found> found_;
    std::vector<std::string> tags_;  // per found pair: the lower object's tag, then the higher's
    std::vector<Pair> previous_, current_;
};

}  // namespace core
