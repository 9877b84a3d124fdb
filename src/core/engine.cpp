// The engine (engine.h). In this file, in order: the frame and its phases (engine.md), then
// objects (creation, tags, lookup), components (activation and the per-frame phases), removal,
// scenes, and actions and inspection.
#include "core/engine.h"

#include <algorithm>
#include <cassert>

#include "core/dump_sections.h"

namespace core {

Engine::Engine()
    : scheduler_(*this), tweens_(*this), physics_(*this), inspectors_(std::make_unique<Inspectors>()) {
    recordingServices_.Attach(this);
    PlayerPrefs::ReportTo(&log_);
}

Engine::~Engine() {
    // Tear down every object so components see OnDestroy while the engine is still whole.
    phase_ = Phase::Removal;
    // Destroy clears a child's parent, so skip the objects already gone with their root.
    for (GameObject* o : ordered_) {
        if (o && !o->dead_ && !o->parent()) Destroy(*o);
    }
    // A worker may still hold the queue; nothing it posts from now on can run.
    posted_->Discard();
    services_->Attach(nullptr);
    PlayerPrefs::StopReportingTo(&log_);
}

void Engine::SetServices(DeviceServices* s) {
    services_->Attach(nullptr);
    services_ = s ? s : &recordingServices_;
    services_->Attach(this);
}

// The frame. Each numbered step is a phase of docs/engine.md.
void Engine::Frame(double realElapsed) {
    if (paused_) {
        PausedFrame(realElapsed);
        return;
    }
    // 1. Clocks.
    phase_ = Phase::Clocks;
    ++clock_.frame;
    clock_.realTime += realElapsed;
    clock_.unscaledDelta = static_cast<float>(std::min(realElapsed, static_cast<double>(Clock::kMaxDelta)));
    clock_.deltaTime = clock_.unscaledDelta * clock_.timeScale;
    clock_.time += clock_.deltaTime;

    // 2. A pending scene load completes.
    phase_ = Phase::SceneLoad;
    if (pendingScene_ >= 0) CompleteSceneLoad();

    // 3. Input, in arrival order.
    phase_ = Phase::Input;
    DispatchInput();

    // 4. Tasks posted since the last frame, from any thread, in posting order.
    phase_ = Phase::Posted;
    if (postingHook_) postingHook_();
    posted_->Drain();

    // 5. Physics steps.
    phase_ = Phase::Physics;
    physics_.Simulate(clock_.deltaTime);

    // 6. Start calls, 7. per-frame calls.
    phase_ = Phase::Start;
    RunStartPhase();
    phase_ = Phase::Update;
    RunUpdatePhase();

    // 8. Routines and repeating calls that are due.
    phase_ = Phase::Routines;
    scheduler_.ResumeDue();

    // 9. Tweens.
    phase_ = Phase::Tweens;
    tweens_.Advance(clock_.deltaTime);

    // 10. After all per-frame work.
    phase_ = Phase::LateUpdate;
    RunLatePhase();

    // 11. Rendering.
    phase_ = Phase::Render;
    if (renderer_) renderer_->Render(*this);

    // 12. End-of-frame waits.
    phase_ = Phase::EndOfFrame;
    scheduler_.ResumeEndOfFrame();

    // 13. Removals.
    phase_ = Phase::Removal;
    FlushRemovals();
    phase_ = Phase::Idle;
}

// Only real time, the input and the picture: no game time passes, and nothing that runs on it
// (physics, per-frame calls, routines, tweens, removals, a pending scene load) moves.
void Engine::PausedFrame(double realElapsed) {
    phase_ = Phase::Clocks;
    clock_.realTime += realElapsed;
    clock_.unscaledDelta = 0.0f;
    clock_.deltaTime = 0.0f;
    phase_ = Phase::Input;
    DispatchInput();
    phase_ = Phase::Render;
    if (renderer_) renderer_->Render(*this);
    phase_ = Phase::Idle;
}

// ---- objects ----

GameObject& Engine::Create(std::string name, GameObject* parent) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *s.object;
    o.handle_ = ObjectHandle{slot, s.generation};
    o.sequence_ = nextSequence_++;
    ordered_.push_back(&o);
    ++liveObjects_;
    // Never placed here, even under a placed parent: its components are set up first, then Place.
    if (parent) {
        o.parent_ = parent;
        parent->AddChild(o);
    }
    return o;
}

void Engine::Place(GameObject& root) {
    if (root.placed_) return;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->placed_) continue;
        o->placed_ = true;
        RetagObject(*o, "", *o->tag_);
        for (GameObject* c : o->children_) {
            if (c) stack.push_back(c);
        }
    }
    const bool parentActive = root.parent_ ? root.parent_->activeInHierarchy_ : true;
    root.activeInHierarchy_ = false;
    root.RefreshActive(parentActive);
}

GameObject& Engine::Spawn(std::string name, GameObject* parent) {
    GameObject& o = Create(std::move(name), parent);
    Place(o);
    return o;
}

GameObject& Engine::Instantiate(const Template& t, const Vec3& position, const Quat& rotation, GameObject* parent) {
    GameObject& root = t(*this);
    if (parent) root.SetParent(parent, false);
    root.SetPosition(position);
    root.SetRotation(rotation);
    Place(root);
    return root;
}

void Engine::Remove(GameObject& object, float delay) {
    if (delay > 0.0f) {
        delayedRemovals_.push_back({object.handle(), clock_.time + delay});
        return;
    }
    if (object.removing_) return;
    object.removing_ = true;
    removeQueue_.push_back(object.handle());
}

GameObject* Engine::Get(ObjectHandle h) const {
    if (!h || h.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.slot];
    return s.generation == h.generation ? s.object.get() : nullptr;
}

void Engine::FindWithTag(const std::string& tag, std::vector<GameObject*>& out) const {
    out.clear();
    for (GameObject* o : Tagged(tag)) {
        if (o->activeInHierarchy()) out.push_back(o);
    }
}

std::vector<GameObject*> Engine::FindWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    FindWithTag(tag, out);
    return out;
}

const std::vector<GameObject*>& Engine::Tagged(const std::string& tag) const {
    static const std::vector<GameObject*> none;
    auto it = tags_.find(tag);
    if (it == tags_.end()) return none;
    if (it->second.stale) SweepTag(it->second);
    return it->second.objects;
}

void Engine::SweepTag(TagList& list) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.objects.size(); ++i) {
        if (!list.objects[i]) continue;
        list.objects[kept] = list.objects[i];
        list.sequences[kept] = list.sequences[i];
        ++kept;
    }
    list.objects.resize(kept);
    list.sequences.resize(kept);
    list.stale = false;
}

void Engine::LeaveTag(TagList& list, const GameObject& o) {
    auto pos = std::lower_bound(list.sequences.begin(), list.sequences.end(), o.sequence());
    if (pos == list.sequences.end() || *pos != o.sequence()) return;
    list.objects[static_cast<std::size_t>(pos - list.sequences.begin())] = nullptr;
    list.stale = true;
}

GameObject* Engine::FindByName(const std::string& name) const {
    for (GameObject* o : ordered_) {
        if (o && o->placed_ && !o->dead_ && o->name() == name) return o;
    }
    return nullptr;
}

void Engine::ForEachObject(const std::function<void(GameObject&)>& visit) const {
    for (GameObject* o : ordered_) {
        if (o && o->placed_ && !o->dead_) visit(*o);
    }
}

void Engine::RetagObject(GameObject& o, const std::string& from, const std::string& to) {
    if (!from.empty()) {
        auto it = tags_.find(from);
        if (it != tags_.end()) LeaveTag(it->second, o);
    }
    if (to.empty() || to == "Untagged") return;
    TagList& list = tags_[to];
    // Keep creation order so tag searches return the oldest first; new objects usually go last.
    auto pos = std::lower_bound(list.sequences.begin(), list.sequences.end(), o.sequence());
    const auto i = pos - list.sequences.begin();
    if (pos != list.sequences.end() && *pos == o.sequence()) {
        list.objects[static_cast<std::size_t>(i)] = &o;  // it left and came back before a sweep
        return;
    }
    list.sequences.insert(pos, o.sequence());
    list.objects.insert(list.objects.begin() + i, &o);
}

// ---- components ----

void Engine::OnComponentAttached(Component& c) {
    c.sequence_ = nextSequence_++;
    if (c.callbacks_ & kUpdate) updaters_.push_back(&c);
    if (c.callbacks_ & kLateUpdate) lateUpdaters_.push_back(&c);
    if (c.callbacks_ & kFamilyUpdate) JoinFamily(c);
    if (c.callbacks_ & kDrawn) drawn_.push_back(&c);
    if (auto* t = dynamic_cast<TriggerCircle*>(&c)) physics_.Register(*t);
    if (auto* p = dynamic_cast<PartArray*>(&c)) physics_.Register(*p);
    if (c.callbacks_ & kTriggers) physics_.MarkListening(c.object());
    if (auto* cam = dynamic_cast<Camera*>(&c)) cameras_.push_back(cam);
}

void Engine::Activate(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Awake may have switched the object off again.
    if (!c.live_ && c.IsActiveAndEnabled()) {
        c.live_ = true;
        // Only components that are live wait for Start, so the start phase never walks the
        // components of objects that stay switched off.
        if (!c.started_) pendingStart_.push_back(&c);
        c.OnEnable();
    }
}

void Engine::Deactivate(Component& c, bool stopRoutines) {
    if (stopRoutines) c.StopAllRoutines();
    if (!c.live_) return;
    c.live_ = false;
    c.OnDisable();
}

void Engine::RunStart(Component& c) {
    if (c.started_ || c.destroyed_) return;
    c.started_ = true;
    c.Start();
}

void Engine::RunStartPhase() {
    if (pendingStart_.empty()) return;
    // A component switched off before its Start leaves the list; switching it on adds it again.
    std::vector<Component*> pending = std::move(pendingStart_);
    pendingStart_.clear();
    // Attachment order, whatever order the components were switched on in.
    std::sort(pending.begin(), pending.end(),
              [](const Component* a, const Component* b) { return a->sequence_ < b->sequence_; });
    for (Component* c : pending) {
        if (!c->destroyed_ && !c->started_ && c->IsActiveAndEnabled()) RunStart(*c);
    }
}

void Engine::RunUpdatePhase() {
    const std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        FetchAhead(updaters_, i);
        Component* c = updaters_[i];
        if (c && c->started_ && c->IsActiveAndEnabled()) c->Update();
    }
    // Families follow every per-frame call, each in the order it first had a member.
    // A step may add members (or families), so the lists are read by index and a step gets a
    // list of its own.
    for (std::size_t k = 0; k < families_.size(); ++k) {
        std::vector<Component*> running = std::move(families_[k].running);
        running.clear();
        for (Component* c : families_[k].members) {
            if (c->started_ && c->IsActiveAndEnabled()) running.push_back(c);
        }
        if (!running.empty()) families_[k].step(running);
        families_[k].running = std::move(running);
    }
}

void Engine::JoinFamily(Component& c) {
    const FamilyStep step = c.familyStep();
    if (!step) return;
    for (Family& f : families_) {
        if (f.step == step) {
            f.members.push_back(&c);
            return;
        }
    }
    families_.push_back({step, {&c}, {}});
}

void Engine::RunLatePhase() {
    const std::size_t n = lateUpdaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = lateUpdaters_[i];
        if (c && c->started_ && c->IsActiveAndEnabled()) c->LateUpdate();
    }
}

Camera* Engine::mainCamera() const {
    for (Camera* c : cameras_) {
        if (c && c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

// ---- removal ----

void Engine::FlushRemovals() {
    // Delayed removals whose time has come join this frame's queue.
    if (!delayedRemovals_.empty()) {
        std::vector<Delayed> later;
        for (const Delayed& d : delayedRemovals_) {
            if (clock_.time + 1e-9 >= d.due) {
                if (GameObject* o = Get(d.handle)) Remove(*o);
            } else {
                later.push_back(d);
            }
        }
        delayedRemovals_ = std::move(later);
    }
    // OnDestroy may ask for more removals; they are handled in this same flush.
    for (std::size_t i = 0; i < removeQueue_.size(); ++i) {
        if (GameObject* o = Get(removeQueue_[i])) Destroy(*o);
    }
    removeQueue_.clear();
    Compact();
}

void Engine::Destroy(GameObject& object) {
    // Children first, so a parent's OnDestroy still sees a consistent (empty) subtree.
    // A removed child pops its own entry and any holes before it, so the back is always live.
    while (!object.children_.empty()) Destroy(*object.children_.back());
    object.removing_ = true;
    object.activeInHierarchy_ = false;
    for (auto& c : object.components_) {
        if (c->live_) {
            c->live_ = false;
            c->OnDisable();
        }
        c->StopAllRoutines();
    }
    for (auto& c : object.components_) {
        if (c->awoken_) c->OnDestroy();
        c->ReleaseInstance();
        c->destroyed_ = true;
        if (auto* t = dynamic_cast<TriggerCircle*>(c.get())) physics_.Unregister(*t);
        if (auto* p = dynamic_cast<PartArray*>(c.get())) physics_.Unregister(*p);
    }
    if (!actions_.empty()) {
        std::erase_if(actions_, [&](const Action& a) { return &a.owner->object() == &object; });
    }
    for (auto& [finger, h] : fingerTargets_) {
        if (h == object.handle()) h = {};
    }
    if (object.parent_) object.parent_->DropChild(object);
    object.parent_ = nullptr;
    if (auto it = tags_.find(*object.tag_); it != tags_.end()) LeaveTag(it->second, object);

    // The slot is free at once (handles to it fail from now on); the memory goes at compaction,
    // after every list that may still point at the object has dropped it.
    Slot& s = slots_[object.handle_.slot];
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    freeSlots_.push_back(object.handle_.slot);
    --liveObjects_;
    object.dead_ = true;
    graveyard_.push_back(std::move(s.object));
}

void Engine::Compact(bool force) {
    if (graveyard_.empty()) return;
    if (!force && graveyard_.size() < 64 + ordered_.size() / 16) return;
    std::erase_if(ordered_, [](const GameObject* o) { return o->dead_; });
    for (auto& [tag, list] : tags_) {
        if (list.stale) SweepTag(list);
    }
    auto deadComponent = [](const Component* c) { return c->destroyed_; };
    std::erase_if(pendingStart_, deadComponent);
    std::erase_if(updaters_, deadComponent);
    std::erase_if(lateUpdaters_, deadComponent);
    for (Family& f : families_) std::erase_if(f.members, deadComponent);
    std::erase_if(drawn_, deadComponent);
    std::erase_if(cameras_, deadComponent);
    graveyard_.clear();
}

// ---- scenes ----

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    scenes_.push_back({buildIndex, std::move(name), std::move(builder)});
}

void Engine::LoadScene(int buildIndex) {
    for (const SceneEntry& s : scenes_) {
        if (s.index == buildIndex) {
            pendingScene_ = buildIndex;
            return;
        }
    }
    log_.Line("LoadScene: no scene with build index " + std::to_string(buildIndex));
}

void Engine::LoadScene(const std::string& name) {
    for (const SceneEntry& s : scenes_) {
        if (s.name == name) {
            pendingScene_ = s.index;
            return;
        }
    }
    log_.Line("LoadScene: no scene named \"" + name + "\"");
}

const std::string& Engine::activeSceneName() const {
    static const std::string none;
    for (const SceneEntry& s : scenes_) {
        if (s.index == activeScene_) return s.name;
    }
    return none;
}

void Engine::CompleteSceneLoad() {
    const int index = pendingScene_;
    pendingScene_ = -1;
    // Everything but the keep-alive roots goes now, before the new scene's objects are created.
    std::vector<GameObject*> roots;
    for (GameObject* o : ordered_) {
        if (o && !o->dead_ && !o->parent_ && !o->keepAlive_) roots.push_back(o);
    }
    for (GameObject* o : roots) Destroy(*o);
    // Removals asked for a keep-alive object still stand; those of destroyed objects are moot.
    std::erase_if(removeQueue_, [&](ObjectHandle h) { return Get(h) == nullptr; });
    std::erase_if(delayedRemovals_, [&](const Delayed& d) { return Get(d.handle) == nullptr; });
    Compact(true);
    for (const SceneEntry& s : scenes_) {
        if (s.index == index) {
            activeScene_ = index;
            s.build(*this);
            return;
        }
    }
}

// ---- actions and inspection ----

void Engine::BindAction(const std::string& name, Component& owner, std::function<void()> call) {
    std::erase_if(actions_, [&](const Action& a) { return a.name == name; });
    actions_.push_back({name, &owner, std::move(call)});
}

bool Engine::InvokeAction(const std::string& name) {
    for (const Action& a : actions_) {
        if (a.name == name) {
            auto call = a.call;  // the call may rebind or remove actions
            call();
            return true;
        }
    }
    log_.Line("No operation bound to \"" + name + "\"");
    return false;
}

bool Engine::HasAction(const std::string& name) const {
    return std::any_of(actions_.begin(), actions_.end(), [&](const Action& a) { return a.name == name; });
}

}  // namespace core
