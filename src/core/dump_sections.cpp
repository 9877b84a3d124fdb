/*
 * Stores named callbacks per engine without running them; Read calls each one to build a single
 * JSON object.
 */
#include "core/dump_sections.h"

#include <algorithm>

#include "core/engine.h"

namespace core {

Inspectors& Inspectors::Of(Engine& engine) { return *engine.inspectors_; }

const Inspectors& Inspectors::Of(const Engine& engine) { return *engine.inspectors_; }

void Inspectors::Add(std::string section, std::function<nlohmann::json()> read) {
    // Without this, a repeated name would run both readers and keep the later value.
    std::erase_if(sections_, [&](const auto& p) { return p.first == section; });
    sections_.emplace_back(std::move(section), std::move(read));
}

nlohmann::json Inspectors::Read() const {
    // With no sections this yields {} rather than null.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, read] : sections_) out[name] = read();
    return out;
}

}  // namespace core
