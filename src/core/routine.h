#pragma once
// Timed routines as C++20 coroutines. A component starts one with StartRoutine(Foo()); the routine
// runs at once up to its first wait and is then resumed by the engine's scheduler.
//
//   core::Routine Pellet::moveAndDisappear() {
//       co_await core::WaitSeconds{0.5f};
//       co_await core::EndOfFrame{};
//   }
//
// Deactivating or removing the owner's object stops the routine: it is never resumed again.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace core {

class Scheduler;
class Component;

enum class WaitKind : std::uint8_t { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame };

class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        Component* owner = nullptr;
        std::uint64_t id = 0;
        WaitKind wait = WaitKind::None;
        double until = 0.0;           // absolute game or real time the wait ends at
        std::uint64_t frameBegun = 0;  // a wait never ends in the frame it began in
        bool cancelled = false;
        bool running = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
void Suspend(Routine::Handle h, WaitKind kind, double seconds);
}

struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time; always lands in a later frame.
struct WaitSeconds : WaitBase {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::GameSeconds, seconds); }
};

// Waits `seconds` of real time (unaffected by the time scale); always lands in a later frame.
struct WaitRealSeconds : WaitBase {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::RealSeconds, seconds); }
};

// Resumes in the next frame's routine phase.
struct NextFrame : WaitBase {
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::NextFrame, 0.0); }
};

// Resumes at the end of the current frame, after rendering.
struct EndOfFrame : WaitBase {
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::EndOfFrame, 0.0); }
};

}  // namespace core
