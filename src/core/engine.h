#pragma once
// The engine: owns the scene's objects and runs the frame. The order of a frame is written down in
// docs/engine.md and in Engine::Frame; nothing may rely on an order that is not written there.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/audio.h"
#include "core/input.h"
#include "core/log.h"
#include "core/object.h"
#include "core/physics.h"
#include "core/post_queue.h"
#include "core/prefs.h"
#include "core/random.h"
#include "core/render.h"
#include "core/scheduler.h"
#include "core/services.h"
#include "core/tween.h"
#include "core/ui_focus.h"

namespace core {

class Inspectors;

// Builds one object tree (unplaced) and returns its root; Engine::Instantiate places it.
using Template = std::function<GameObject&(Engine&)>;
// Builds a scene's objects; runs inside the scene-load phase.
using SceneBuilder = std::function<void(Engine&)>;

struct Clock {
    float deltaTime = 0.0f;       // scaled game time of this frame, seconds
    float unscaledDelta = 0.0f;   // real time of this frame, capped
    double time = 0.0;            // game time since start
    double realTime = 0.0;        // real time since start
    float timeScale = 1.0f;
    std::uint64_t frame = 0;
    static constexpr float kMaxDelta = 1.0f / 3.0f;
};

enum class Phase : std::uint8_t {
    Idle, Clocks, SceneLoad, Input, Posted, Physics, Start, Update, Routines, Tweens, LateUpdate, Render, EndOfFrame,
    Removal
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- the frame ----
    // Runs one frame after `realElapsed` seconds of real time.
    void Frame(double realElapsed);
    // Real time passes with no frame (the app was in the background).
    void AdvanceRealTime(double seconds) { clock_.realTime += seconds; }
    // While paused no game frame runs, as in the background: a Frame only lets real time pass,
    // takes the input (so the pause card's buttons answer) and draws. A change takes effect from
    // the next frame.
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    const Clock& clock() const { return clock_; }
    void SetTimeScale(float s) { clock_.timeScale = s; }
    Phase phase() const { return phase_; }
    // Safe from any thread: `task` runs on the main loop in the next Posted phase, in posting order.
    void Post(std::function<void()> task) { posted_->Post(std::move(task)); }
    // The same queue for a worker that may outlive the engine: what it posts then is dropped unrun.
    std::shared_ptr<PostQueue> postQueue() const { return posted_; }
    // The posting point: runs at the start of every Posted phase, before the queue drains, so a
    // service that keeps its own clock (the advert networks) posts what it owes by this frame's
    // real time in time for this frame.
    void SetPostingHook(std::function<void()> hook) { postingHook_ = std::move(hook); }

    // ---- objects ----
    // Creates an object that is not yet in the scene, even under a placed parent: add components and
    // children, then Place it (or its root).
    GameObject& Create(std::string name, GameObject* parent = nullptr);
    // Puts a created tree into the scene; its active components get their creation calls now.
    void Place(GameObject& root);
    // Create + Place for a single object.
    GameObject& Spawn(std::string name, GameObject* parent = nullptr);
    // Clones a template at a position and orientation, optionally under a parent (world pose kept).
    GameObject& Instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    // Removes the object and its children at the end of the frame, or at the first frame end at
    // least `delay` seconds of game time from now.
    void Remove(GameObject& object, float delay = 0.0f);
    GameObject* Get(ObjectHandle h) const;
    // Active objects with the tag, in creation order.
    void FindWithTag(const std::string& tag, std::vector<GameObject*>& out) const;
    std::vector<GameObject*> FindWithTag(const std::string& tag) const;
    // Every object with the tag, active or not, in creation order (no copy).
    const std::vector<GameObject*>& Tagged(const std::string& tag) const;
    GameObject* FindByName(const std::string& name) const;
    std::size_t objectCount() const { return liveObjects_; }
    // Visits every live object in creation order.
    void ForEachObject(const std::function<void(GameObject&)>& visit) const;

    // ---- scenes ----
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    // Asynchronous: the load completes in the next frame's scene-load phase.
    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);
    int activeSceneIndex() const { return activeScene_; }
    const std::string& activeSceneName() const;
    bool loadPending() const { return pendingScene_ >= 0; }

    // ---- leaving ----
    // The player asked to quit: the runner ends the run once the current frame is done. Every
    // write is already durable, so nothing needs saving first.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ---- named operations that buttons are bound to ----
    void BindAction(const std::string& name, Component& owner, std::function<void()> call);
    bool InvokeAction(const std::string& name);
    bool HasAction(const std::string& name) const;

    // ---- subsystems and services ----
    Scheduler& scheduler() { return scheduler_; }
    Tweens& tweens() { return tweens_; }
    Physics& physics() { return physics_; }
    Input& input() { return input_; }
    // Which button the pad's D-pad and A act on (and the screen shows framed).
    const ButtonFocus& buttonFocus() const { return buttonFocus_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Camera* mainCamera() const;

    void SetRenderer(Renderer* r) { renderer_ = r; }
    Renderer* renderer() const { return renderer_; }
    void SetAudio(AudioDevice* a) { audio_ = a ? a : &silentAudio_; }
    AudioDevice& audio() const { return *audio_; }
    // The services must outlive the engine; they answer on its main loop while attached.
    void SetServices(DeviceServices* s);
    DeviceServices& services() const { return *services_; }
    PreferenceStore& prefs() const { return PlayerPrefs::Get(); }

    // Reserves `count` creation numbers for things that are not objects or components (the parts
    // of a part array, or the children a template no longer makes but whose numbers it keeps), so
    // they order among them by when they were made.
    std::uint64_t NextSequence(std::uint64_t count = 1) {
        const std::uint64_t first = nextSequence_;
        nextSequence_ += count;
        return first;
    }

private:
    // The engine's own calls, made by the object model and core's other parts; the game never
    // makes them.
    friend class AudioSource;
    friend class Camera;
    friend class Component;
    friend class DrawListBuilder;
    friend class GameObject;
    friend class PartArray;
    friend class Physics;
    friend struct InputRouter;

    void OnComponentAttached(Component& c);
    void Activate(Component& c);
    void Deactivate(Component& c, bool stopRoutines);
    void RetagObject(GameObject& o, const std::string& from, const std::string& to);
    void RunStart(Component& c);
    // Widgets and pointer routing of the input phase live in ui_input.cpp.
    void DispatchInput();
    // Components the draw list reads, in attachment order; removed ones (destroyed) linger until
    // the next compaction, so check IsActiveAndEnabled.
    const std::vector<Component*>& drawnComponents() const { return drawn_; }
    std::uint32_t NewAudioChannel() { return nextChannel_++; }

    struct Slot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 1;
    };
    struct Delayed {
        ObjectHandle handle;
        double due;
    };
    struct Action {
        std::string name;
        Component* owner;
        std::function<void()> call;
    };

    void PausedFrame(double realElapsed);
    void RunStartPhase();
    void RunUpdatePhase();
    void RunLatePhase();
    void FlushRemovals();
    void Destroy(GameObject& object);
    void CompleteSceneLoad();
    void Compact(bool force = false);

    Clock clock_;
    Phase phase_ = Phase::Idle;
    Scheduler scheduler_;
    Tweens tweens_;
    Physics physics_;
    Input input_;
    Log log_;
    Random random_;
    std::shared_ptr<PostQueue> posted_ = std::make_shared<PostQueue>();
    std::function<void()> postingHook_;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::uint64_t nextSequence_ = 1;
    std::size_t liveObjects_ = 0;
    std::vector<GameObject*> ordered_;  // creation order; nullptr once destroyed until compaction
    // Objects by tag in creation order, with their creation numbers beside them for binary search.
    // An object that leaves a tag or dies leaves a hole (nullptr), dropped when the list is next
    // read, so re-tagging a dying snake's many pieces costs no erase per piece and the sweep never
    // touches the objects. "Untagged" is not indexed: nothing searches for it, and it holds most objects.
    struct TagList {
        std::vector<GameObject*> objects;
        std::vector<std::uint64_t> sequences;
        bool stale = false;
    };
    mutable std::unordered_map<std::string, TagList> tags_;
    static void SweepTag(TagList& list);
    static void LeaveTag(TagList& list, const GameObject& o);

    std::vector<Component*> pendingStart_;
    std::vector<Component*> updaters_;
    std::vector<Component*> drawn_;  // attachment order; removed ones stay until compaction
    std::vector<Component*> lateUpdaters_;
    struct Family {
        FamilyStep step;
        std::vector<Component*> members;  // attachment order; removed ones stay until compaction
        std::vector<Component*> running;  // this frame's active, started members
    };
    std::vector<Family> families_;
    void JoinFamily(Component& c);
    std::vector<Camera*> cameras_;
    // Destroyed objects, freed at compaction. Lists skip them meanwhile; compaction runs once enough
    // have gathered, so a frame with one removal does not sweep every list.
    std::vector<std::unique_ptr<GameObject>> graveyard_;

    std::vector<ObjectHandle> removeQueue_;
    std::vector<Delayed> delayedRemovals_;

    struct SceneEntry {
        int index;
        std::string name;
        SceneBuilder build;
    };
    std::vector<SceneEntry> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    bool quitRequested_ = false;
    bool paused_ = false;

    std::vector<Action> actions_;
    // The automation dump's sections (core/dump_sections.h).
    friend class Inspectors;
    std::unique_ptr<Inspectors> inspectors_;

    Renderer* renderer_ = nullptr;
    SilentAudio silentAudio_;
    AudioDevice* audio_ = &silentAudio_;
    RecordingServices recordingServices_;
    DeviceServices* services_ = &recordingServices_;
    std::uint32_t nextChannel_ = 1;

    // Pointer routing state (ui_input.cpp): which widget each finger pressed.
    std::unordered_map<int, ObjectHandle> fingerTargets_;
    ButtonFocus buttonFocus_;
};

// ---- Ref / ObjectRef ----

template <class T>
Ref<T>::Ref(T* component) {
    if (component) {
        engine_ = &component->object().engine();
        handle_ = component->object().handle();
        ptr_ = component;
    }
}

template <class T>
T* Ref<T>::get() const {
    return engine_ && engine_->Get(handle_) ? ptr_ : nullptr;
}

inline ObjectRef::ObjectRef(GameObject* object) {
    if (object) {
        engine_ = &object->engine();
        handle_ = object->handle();
        ptr_ = object;
    }
}

inline GameObject* ObjectRef::get() const { return engine_ && engine_->Get(handle_) ? ptr_ : nullptr; }

inline void SetActive(const ObjectRef& object, bool active) { SetActive(object.get(), active); }

}  // namespace core
