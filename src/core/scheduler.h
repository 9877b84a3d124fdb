#pragma once
// Resumes timed routines. Waiting routines sit in one list in the order they suspended; the routine
// phase walks a fixed snapshot of it, so routines that suspend again during the walk wait for a
// later frame, and the order of resumption is the order of suspension.

#include <cstdint>
#include <vector>

#include "core/routine.h"

namespace core {

class Engine;

class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}
    ~Scheduler();

    void Start(Routine routine, Component* owner);
    // Stops every routine of `owner`; a running one is stopped when it next suspends.
    void StopOwner(Component& owner);
    // Routine phase: resumes the routines whose wait has ended.
    void ResumeDue();
    // End-of-frame phase: resumes every end-of-frame wait, including those begun this frame.
    void ResumeEndOfFrame();

    std::size_t waitingCount() const { return waiting_.size() + endOfFrame_.size(); }

    // Called by the awaitables.
    void Suspend(Routine::Handle h, WaitKind kind, double seconds);

private:
    void Resume(Routine::Handle h);
    void Finish(Routine::Handle h);
    bool Due(const Routine::promise_type& p) const;

    Engine& engine_;
    std::uint64_t nextId_ = 1;
    std::vector<Routine::Handle> waiting_;
    std::vector<Routine::Handle> endOfFrame_;
    std::vector<Routine::Handle> batch_;  // reused snapshot buffer
    std::vector<Routine::Handle> kept_;   // reused: the walk's routines still waiting
};

}  // namespace core
