#pragma once
// Checkable references to scene objects: a slot and a generation that changes when the slot is reused.

#include <cstdint>

namespace core {

struct ObjectHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0 never names a live object
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

}  // namespace core
