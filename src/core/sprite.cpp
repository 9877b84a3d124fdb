/*
 * Interns names in one table shared by the whole process: an id is the name's index in a vector,
 * and a map finds it again for repeats. Entries are not removed, so ids stay valid.
 */
#include "core/sprite.h"

namespace core {
namespace {
struct Table {
    std::unordered_map<std::string, std::uint32_t> ids;
    // Slot 0 holds the empty name, so real ids start at 1.
    std::vector<std::string> names{""};
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

SpriteId Sprites::Intern(std::string_view name) {
    if (name.empty()) return {};
    Table& t = table();
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end()) return SpriteId{it->second};
    const auto id = static_cast<std::uint32_t>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return SpriteId{id};
}

const std::string& Sprites::Name(SpriteId id) {
    const Table& t = table();
    return id.value < t.names.size() ? t.names[id.value] : t.names[0];
}

std::size_t Sprites::Count() { return table().names.size() - 1; }

}  // namespace core
