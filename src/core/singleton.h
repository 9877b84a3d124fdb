#pragma once
// The one copy of a manager that the rest of the game reaches as `T::instance`. A copy claims the
// role in its Awake by the rule written at that call, and the engine takes the role back when the
// holder is removed, right after its OnDestroy, so `instance` never names a removed copy.

#include <cstdint>

#include "core/engine.h"

namespace core {

// What a claim does when another copy already holds the role.
enum class Keep : std::uint8_t {
    Latest,  // the new copy takes over; the one before stays in the scene, no longer named
    First,   // the holder keeps it, and the new copy removes its own object tree
};

template <class T, class Base = Component>
class Singleton : public Base {
private:
    static inline T* held_ = nullptr;

public:
    using Base::Base;

    // The copy that holds the role, or nullptr. Read-only: only a claim and the holder's removal
    // change it.
    static inline T* const& instance = held_;

    // True when this copy holds the role afterwards. A copy claims in its Awake; a switched-off
    // copy, which is never woken (a test's stand-in), may claim for itself.
    bool Claim(Keep rule) {
        T* self = static_cast<T*>(this);
        if (rule == Keep::First && held_ && held_ != self) {
            this->engine().Remove(this->object().root());
            return false;
        }
        held_ = self;
        return true;
    }

private:
    void ReleaseInstance() final {
        if (held_ == static_cast<T*>(this)) held_ = nullptr;
    }
};

}  // namespace core
