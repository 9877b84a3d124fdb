#pragma once
// The automation dump: sections by name, each read afresh at every dump, for scripts, tests and the
// browser page. The JSON library comes with this header, so only the files that add or read a
// section include it.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace core {

class Engine;

// One engine's sections, in the order they were first added.
class Inspectors {
public:
    static Inspectors& Of(Engine& engine);
    static const Inspectors& Of(const Engine& engine);

    // Adds a section, or replaces the one of that name.
    void Add(std::string section, std::function<nlohmann::json()> read);
    // Every section's current value.
    nlohmann::json Read() const;

private:
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> sections_;
};

// A section of the engine's dump: name → its current value. Adding one is a single call.
inline void AddInspector(Engine& engine, std::string section, std::function<nlohmann::json()> read) {
    Inspectors::Of(engine).Add(std::move(section), std::move(read));
}

inline nlohmann::json Inspect(const Engine& engine) { return Inspectors::Of(engine).Read(); }

}  // namespace core
