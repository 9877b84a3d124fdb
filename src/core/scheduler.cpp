#include "core/scheduler.h"

#include <algorithm>

#include "core/engine.h"

namespace core {

namespace detail {
void Suspend(Routine::Handle h, WaitKind kind, double seconds) {
    Scheduler* s = h.promise().scheduler;
    if (s) s->Suspend(h, kind, seconds);
}
}  // namespace detail

Scheduler::~Scheduler() {
    for (auto h : waiting_) h.destroy();
    for (auto h : endOfFrame_) h.destroy();
}

void Scheduler::Start(Routine routine, Component* owner) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    auto& p = h.promise();
    p.scheduler = this;
    p.owner = owner;
    p.id = nextId_++;
    if (owner) owner->timed().routines.push_back(&p);
    Resume(h);
}

void Scheduler::Suspend(Routine::Handle h, WaitKind kind, double seconds) {
    auto& p = h.promise();
    p.wait = kind;
    p.frameBegun = engine_.clock().frame;
    if (kind == WaitKind::GameSeconds) p.until = engine_.clock().time + seconds;
    else if (kind == WaitKind::RealSeconds) p.until = engine_.clock().realTime + seconds;
    if (kind == WaitKind::EndOfFrame) endOfFrame_.push_back(h);
    else waiting_.push_back(h);
}

void Scheduler::Resume(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = WaitKind::None;
    p.running = true;
    h.resume();
    p.running = false;
    if (h.done() || p.cancelled) {
        // A routine stopped while it ran may have suspended into a list; drop it from there.
        if (p.wait == WaitKind::EndOfFrame) std::erase(endOfFrame_, h);
        else if (p.wait != WaitKind::None) std::erase(waiting_, h);
        Finish(h);
    }
}

void Scheduler::Finish(Routine::Handle h) {
    auto& p = h.promise();
    if (p.owner && !p.cancelled) {
        // The owner's list is only ever read whole, to stop them all: its order does not matter,
        // and a field running hundreds of pull-ins finishes one of them every few microseconds.
        std::vector<Routine::promise_type*>& mine = p.owner->timed_->routines;
        auto it = std::find(mine.begin(), mine.end(), &p);
        if (it != mine.end()) {
            *it = mine.back();
            mine.pop_back();
        }
    }
    h.destroy();
}

void Scheduler::StopOwner(Component& owner) {
    if (!owner.timed_ || owner.timed_->routines.empty()) return;
    std::vector<Routine::promise_type*> stopping = std::move(owner.timed_->routines);
    owner.timed_->routines.clear();
    for (auto* p : stopping) {
        // Marked, not destroyed: the frame is freed when the lists meet it, or when it suspends.
        p->cancelled = true;
        p->owner = nullptr;
    }
}

bool Scheduler::Due(const Routine::promise_type& p) const {
    const Clock& c = engine_.clock();
    if (c.frame <= p.frameBegun) return false;
    // A small tolerance keeps sums of frame times such as 30 x 1/60 from missing 0.5 s.
    constexpr double kEpsilon = 1e-7;
    switch (p.wait) {
        case WaitKind::GameSeconds: return c.time + kEpsilon >= p.until;
        case WaitKind::RealSeconds: return c.realTime + kEpsilon >= p.until;
        case WaitKind::NextFrame: return true;
        default: return false;
    }
}

void Scheduler::ResumeDue() {
    batch_.clear();
    batch_.swap(waiting_);
    std::vector<Routine::Handle>& keep = kept_;
    keep.clear();
    for (std::size_t i = 0; i < batch_.size(); ++i) {
        Routine::Handle h = batch_[i];
        if (h.promise().cancelled) {
            h.destroy();
            continue;
        }
        if (!Due(h.promise())) {
            keep.push_back(h);
            continue;
        }
        Resume(h);
    }
    // Routines that suspended during the walk come after those still waiting from before.
    keep.insert(keep.end(), waiting_.begin(), waiting_.end());
    waiting_.swap(keep);
    keep.clear();
    batch_.clear();
}

void Scheduler::ResumeEndOfFrame() {
    std::vector<Routine::Handle> now = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (Routine::Handle h : now) {
        if (h.promise().cancelled) {
            h.destroy();
            continue;
        }
        Resume(h);
    }
}

}  // namespace core
