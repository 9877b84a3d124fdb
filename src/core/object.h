#pragma once
// Scene objects and their components.
//
// Ownership: the engine owns every object; an object owns its components and, through the engine,
// its children (removing an object removes its subtree). Everything else holds an ObjectHandle or a
// Ref<T> and checks it before use.
//
// Transforms are kept relative to the parent (local position, rotation, uniform scale); the world
// accessors compose them. Objects sit shallow in this game, so composing on demand is cheap.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/handle.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/routine.h"

namespace core {

class Engine;
class GameObject;

// One trigger report: the other object, and its tag as it was when the physics step found the
// overlap. Every overlap of a step is found before any of its reports runs, so a handler that
// re-tags or switches off an object does not change what the step's other reports carry.
// A part of a part array is reported as its owning object, with the part's index and tag.
// Tags are few and the things wearing them many, so each points at one shared, never-moving copy.
const std::string& InternTag(const std::string& tag);

struct TriggerContact {
    GameObject& other;
    const std::string& otherTag;
    std::int32_t otherPart = -1;  // index in the other object's part array, -1 for the object itself
};

// A world transform read once, and the conversions a child's local pose goes through.
struct WorldPose {
    Vec3 position{0.0f};
    Quat rotation = Identity();
    float scale = 1.0f;

    Vec3 ToWorld(const Vec3& local) const { return position + rotation * (local * scale); }
    Vec3 ToLocal(const Vec3& world) const {
        const Vec3 rel = glm::inverse(rotation) * (world - position);
        return scale != 0.0f ? rel / scale : rel;
    }
    static Quat LocalRotation(const Quat& parentRotation, const Quat& world) {
        return glm::normalize(glm::inverse(parentRotation) * world);
    }
};

// Which engine calls a component wants; the engine only walks lists of components that asked.
enum Callbacks : std::uint32_t {
    kNoCallbacks = 0,
    kUpdate = 1u << 0,
    kLateUpdate = 1u << 1,
    kTriggers = 1u << 2,  // the object's trigger volume queries and reports to this component
    kDrawn = 1u << 3,     // the draw list reads this component
    // Updated with the rest of its family after every per-frame call, by the family's step.
    kFamilyUpdate = 1u << 4,
};

class Component;
// A family's step: gets the family's active, started members in attachment order, all at once, so
// it can interleave their work.
using FamilyStep = void (*)(const std::vector<Component*>& members);

class Component : public Pooled {
public:
    explicit Component(std::uint32_t callbacks = kNoCallbacks) : callbacks_(callbacks) {}
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& object() const { return *object_; }
    // Kept on the component so per-frame code reaches the clocks without touching its object.
    Engine& engine() const { return *engine_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    inline bool IsActiveAndEnabled() const;
    bool started() const { return started_; }
    std::uint32_t callbacks() const { return callbacks_; }
    std::uint64_t sequence() const { return sequence_; }

    // Timed routines and repeating calls owned by this component.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    // Calls `call` after `delay` seconds of game time and then every `interval` seconds until cancelled.
    void InvokeRepeating(std::string name, std::function<void()> call, float delay, float interval);
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;

    // Frame clocks, for convenience.
    float deltaTime() const;
    double time() const;
    double realTime() const;

protected:
    friend class Engine;
    friend class GameObject;
    friend class Scheduler;
    friend class Physics;

    // Once, when the object is first active in the scene (at creation for an active clone).
    virtual void Awake() {}
    // Each time the component becomes active and enabled.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Once, before the first per-frame call or physics report.
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    // Trigger reports: another object first overlaps this object's volume, or keeps overlapping it
    // this step.
    virtual void OnTriggerEnter(const TriggerContact& /*contact*/) {}
    virtual void OnTriggerStay(const TriggerContact& /*contact*/) {}
    virtual void OnDestroy() {}
    // The step of the family a kFamilyUpdate component belongs to; the same for all its members.
    virtual FamilyStep familyStep() const { return nullptr; }

private:
    // The engine's call when the component is removed, after OnDestroy; a manager gives up the role
    // it holds here (core/singleton.h).
    virtual void ReleaseInstance() {}

    // Few components run routines, so their lists live apart and the per-frame fields stay small.
    struct Timed {
        std::vector<Routine::promise_type*> routines;
        std::vector<std::string> invokes;
    };
    Timed& timed();

    GameObject* object_ = nullptr;
    Engine* engine_ = nullptr;
    std::uint32_t callbacks_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable has run without a matching OnDisable
    bool destroyed_ = false;
    std::uint64_t sequence_ = 0;
    std::unique_ptr<Timed> timed_;
};

class GameObject : public Pooled {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    ObjectHandle handle() const { return handle_; }
    // Creation order; never reused.
    std::uint64_t sequence() const { return sequence_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    GameObject& root() {
        GameObject* o = this;
        while (o->parent_) o = o->parent_;
        return *o;
    }
    // In the order they joined; a removed child leaves a hole in the list that is closed before
    // anyone reads it, so removing one of a field's many thousand children costs no erase.
    const std::vector<GameObject*>& children() const {
        if (childHoles_) CloseChildHoles();
        return children_;
    }
    // Re-parents, keeping the world transform when `keepWorld` is set. nullptr makes it a root.
    void SetParent(GameObject* parent, bool keepWorld = true);
    GameObject* FindChild(const std::string& name) const;

    // Transform, world space.
    // Roots answer inline; children compose their parents' transforms.
    Vec3 position() const { return parent_ ? ComposedPosition() : localPosition_; }
    void SetPosition(const Vec3& world);
    Quat rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
    void SetRotation(const Quat& world);
    float scale() const { return parent_ ? parent_->scale() * localScale_ : localScale_; }
    WorldPose Pose() const { return parent_ ? ComposedPose() : WorldPose{localPosition_, localRotation_, localScale_}; }
    Vec3 forward() const { return Forward(rotation()); }
    // Transform, relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) { localRotation_ = q; }
    float localScale() const { return localScale_; }
    void SetLocalScale(float s) { localScale_ = s; }

    // Activity: an object runs only while it and all its ancestors are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    const std::string& tag() const { return *tag_; }
    void SetTag(const std::string& tag);

    // Survives scene loads (only roots can; a child asks for its root).
    void KeepAliveAcrossLoads();
    bool keepAlive() const { return keepAlive_; }
    // Removal has been asked for and will take effect at the end of the frame.
    bool removing() const { return removing_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren() const;  // this object first, then depth first
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    void AttachComponent(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    Vec3 ComposedPosition() const;
    WorldPose ComposedPose() const;
    void AddChild(GameObject& child);
    // Leaves a hole where the child was; holes are closed in batches (or when the list is read).
    void DropChild(GameObject& child);
    void CloseChildHoles() const;

    // What every frame reads comes first, within one cache line.
    GameObject* parent_ = nullptr;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = Identity();
    float localScale_ = 1.0f;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true once the object is placed in the scene
    bool keepAlive_ = false;
    bool removing_ = false;
    bool placed_ = false;
    bool dead_ = false;  // destroyed; memory is freed at the frame's compaction
    std::uint64_t sequence_ = 0;
    Engine* engine_;
    ObjectHandle handle_;
    std::string name_;
    // nullptr marks a removed child until the holes are closed; childIndex_ is this object's place
    // in its parent's list.
    mutable std::vector<GameObject*> children_;
    mutable std::uint32_t childHoles_ = 0;
    mutable std::uint32_t childIndex_ = 0;
    const std::string* tag_ = &InternTag("Untagged");
    std::vector<std::unique_ptr<Component>> components_;
};

// For walks over many thousands of components (nullptr marks a hole): fetches the component
// `ahead` entries on and the object of the one half as far, so by the time the walk reaches an
// entry both are in cache. The shorter the work per entry, the farther ahead it must look.
template <std::size_t ahead = 16, class C>
void FetchAhead(const std::vector<C*>& list, std::size_t i) {
    if (i + ahead < list.size()) {
        if (const C* c = list[i + ahead]) Prefetch(c);
    }
    if (i + ahead / 2 < list.size()) {
        if (const C* c = list[i + ahead / 2]) Prefetch(&c->object());
    }
}

// A reference to a component on another object; empty once that object has been removed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component);  // NOLINT: implicit so that `ref = component` reads naturally
    T* get() const;
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

private:
    Engine* engine_ = nullptr;
    ObjectHandle handle_;
    T* ptr_ = nullptr;
};

// Same for objects.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* object);  // NOLINT
    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = ObjectRef(); }

private:
    Engine* engine_ = nullptr;
    ObjectHandle handle_;
    GameObject* ptr_ = nullptr;
};

// Called for every component in every per-frame walk, so it is inline.
inline bool Component::IsActiveAndEnabled() const { return enabled_ && !destroyed_ && object_->activeInHierarchy(); }

// Switches an object on or off that the scene data may have left out (a null reference).
inline void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

// ---- templates ----

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component));
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    // Only a polymorphic type can be a component or one of its interfaces; any other never matches.
    static_assert(std::is_polymorphic_v<T>, "not a component type");
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (GameObject* child : children_) {
        if (!child) continue;
        if (auto* t = child->GetComponentInChildren<T>()) return t;
    }
    return nullptr;
}

}  // namespace core
