/*
 * Keeps the tree of scene objects and passes changes of activity on to their components. SetActive
 * and SetParent both end in RefreshActive, which walks down the tree and has the engine activate
 * or deactivate enabled components; until an object is placed, its flags are only recorded. Poses
 * are stored relative to the parent, so world values are composed on reading and converted back on
 * writing. Repeating calls run as scheduler routines that stop once their name leaves the
 * component's list.
 */
#include "core/object.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <utility>

#include "core/engine.h"

namespace core {

// Equal texts share one string, and a set never moves its elements, so a returned reference stays
// valid as more tags are added.
const std::string& InternTag(const std::string& tag) {
    // Never destroyed: objects freed by other statics at exit still read their tags.
    static auto* tags = new std::set<std::string>();
    return *tags->insert(tag).first;
}

// ---- Component ----

Component::~Component() = default;

// The flag is stored even while the object is inactive; RefreshActive reads it when the object
// wakes.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_->activeInHierarchy() || destroyed_) return;
    // A component switched off on its own keeps its routines; only its object's deactivation stops them.
    if (enabled) engine().Activate(*this);
    else engine().Deactivate(*this, false);
}

void Component::StartRoutine(Routine routine) { engine().scheduler().Start(std::move(routine), this); }

// Made on first use, so a component that never repeats a call does not carry the list.
Component::Timed& Component::timed() {
    if (!timed_) timed_ = std::make_unique<Timed>();
    return *timed_;
}

void Component::StopAllRoutines() {
    engine().scheduler().StopOwner(*this);
    // The routines that checked these names are gone, so a name left here would make IsInvoking
    // report a call that no longer comes.
    if (timed_) timed_->invokes.clear();
}

namespace {
// The name is checked after each wait, so a cancel takes effect at the next wake-up. With delay 2
// and interval 0.5 the calls are due at 2, 2.5 and 3 seconds; cancelled at 2.2, the routine wakes
// at 2.5 and ends without calling. Name and call are taken by value because they must outlive the
// caller's arguments.
Routine RepeatCall(Component* self, std::string name, std::function<void()> call, float delay, float interval) {
    co_await WaitSeconds{delay};
    for (;;) {
        if (!self->IsInvoking(name)) co_return;
        call();
        co_await WaitSeconds{interval};
    }
}
}  // namespace

void Component::InvokeRepeating(std::string name, std::function<void()> call, float delay, float interval) {
    // Listed before the name is moved from below, and before the routine starts, which ends if it
    // does not find it.
    timed().invokes.push_back(name);
    StartRoutine(RepeatCall(this, std::move(name), std::move(call), delay, interval));
}

void Component::CancelInvoke(const std::string& name) {
    if (timed_) std::erase(timed_->invokes, name);
}

bool Component::IsInvoking(const std::string& name) const {
    return timed_ && std::find(timed_->invokes.begin(), timed_->invokes.end(), name) != timed_->invokes.end();
}

float Component::deltaTime() const { return engine().clock().deltaTime; }
double Component::time() const { return engine().clock().time; }
double Component::realTime() const { return engine().clock().realTime; }

// ---- GameObject ----

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so making an object its own parent is refused too.
    // A null parent skips the loop and makes the object a root.
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            engine_->log().Line("SetParent refused: " + name_ + " cannot become a child of its own descendant");
            return;
        }
    }
    // Read the world pose before the links change; afterwards the same calls would compose it
    // through the new parent.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const float ws = scale();
    if (parent_) parent_->DropChild(*this);
    parent_ = parent;
    if (parent_) parent_->AddChild(*this);
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        // A world scale of 2 under a parent of scale 4 gives a local scale of 0.5. Under a zero
        // scale no local value could restore it, so the world scale is stored undivided.
        const float ps = parent_ ? parent_->scale() : 1.0f;
        localScale_ = ps != 0.0f ? ws / ps : ws;
    }
    if (placed_) RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (GameObject* c : children_) {
        if (c && c->name_ == name) return c;
    }
    return nullptr;
}

// The child remembers its slot, so DropChild finds it without a search.
void GameObject::AddChild(GameObject& child) {
    child.childIndex_ = static_cast<std::uint32_t>(children_.size());
    children_.push_back(&child);
}

// The slot is emptied rather than erased, so the siblings' stored indices stay right; walks over
// children_ must therefore skip nulls. With 1600 slots left, the list is closed up at 64 + 100 =
// 164 holes.
void GameObject::DropChild(GameObject& child) {
    assert(child.childIndex_ < children_.size() && children_[child.childIndex_] == &child);
    children_[child.childIndex_] = nullptr;
    ++childHoles_;
    // Holes at the end go at once (a snake loses its tail last piece first).
    while (!children_.empty() && !children_.back()) {
        children_.pop_back();
        --childHoles_;
    }
    // Closing costs a pass over the list, so wait until holes are a sixteenth of it.
    if (childHoles_ >= 64 + children_.size() / 16) CloseChildHoles();
}

// Keeps the children's order and renumbers each one. The write position never passes the read
// position, so no unread entry is overwritten.
void GameObject::CloseChildHoles() const {
    std::uint32_t kept = 0;
    for (GameObject* c : children_) {
        if (!c) continue;
        c->childIndex_ = kept;
        children_[kept++] = c;
    }
    children_.resize(kept);
    childHoles_ = 0;
}

// Needs a parent; a root's local position already is its world position.
Vec3 GameObject::ComposedPosition() const { return parent_->Pose().ToWorld(localPosition_); }

// The same products as position(), rotation() and scale() each make, with the parent's pose
// composed once for all three instead of once per ancestor per part.
WorldPose GameObject::ComposedPose() const {
    const WorldPose parent = parent_->Pose();
    return {parent.ToWorld(localPosition_), parent.rotation * localRotation_, parent.scale * localScale_};
}

void GameObject::SetPosition(const Vec3& world) {
    localPosition_ = parent_ ? parent_->Pose().ToLocal(world) : world;
}

void GameObject::SetRotation(const Quat& world) {
    localRotation_ = parent_ ? WorldPose::LocalRotation(parent_->rotation(), world) : world;
}

// Under an inactive parent only the object's own wish changes; it takes effect when the parent
// becomes active.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (placed_) RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !removing_;
    if (now == activeInHierarchy_) {
        // Even with no change here the walk goes on, so a descendant whose state does not match
        // yet, such as one just attached, is brought into line.
        for (GameObject* c : children_) {
            if (c) c->RefreshActive(now);
        }
        return;
    }
    // Set before the components are told, so code that runs as they wake already reads the new
    // state.
    activeInHierarchy_ = now;
    // Components of this object first, then the children: parents wake before children.
    for (auto& c : components_) {
        // A disabled component was deactivated when it was switched off, or never woken, so it is
        // left out both ways.
        if (!c->enabled_) continue;
        if (now) engine_->Activate(*c);
        else engine_->Deactivate(*c, true);
    }
    // The list may grow while components wake; index rather than iterate.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (GameObject* c = children_[i]) c->RefreshActive(now);
    }
}

void GameObject::SetTag(const std::string& tag) {
    if (tag == *tag_) return;
    // The old tag's reference outlives the exchange because interned strings are never freed; the
    // engine needs both tags to refile the object.
    const std::string& from = *std::exchange(tag_, &InternTag(tag));
    if (placed_) engine_->RetagObject(*this, from, *tag_);
}

void GameObject::KeepAliveAcrossLoads() {
    // The flag lands on the root whichever object of the tree is asked; a call on a child is
    // logged but still takes effect.
    GameObject& r = root();
    if (&r != this) {
        engine_->log().Line("KeepAliveAcrossLoads: " + name_ + " is not a root; keeping its root " + r.name_ + " alive");
    }
    r.keepAlive_ = true;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    // The back pointers come first, because the component reaches its object and engine through
    // them as soon as the engine is told of it.
    c->object_ = this;
    c->engine_ = engine_;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine_->OnComponentAttached(ref);
    if (placed_ && activeInHierarchy_ && ref.enabled_) engine_->Activate(ref);
}

}  // namespace core
