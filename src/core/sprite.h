#pragma once
// Sprites are named pictures ("skin_03_head"); the platform turns a name into a texture. Names are
// interned so components carry a small id.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace core {

struct SpriteId {
    std::uint32_t value = 0;  // 0 is "no sprite"
    explicit operator bool() const { return value != 0; }
    friend bool operator==(const SpriteId&, const SpriteId&) = default;
};

class Sprites {
public:
    static SpriteId Intern(std::string_view name);
    static const std::string& Name(SpriteId id);
    static std::size_t Count();
};

}  // namespace core
