#pragma once
// The automation dump: the whole state of a running game as one JSON value, and dotted paths into it.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/engine.h"

namespace app {

// scene, frame, time, realTime, prefs and log (the lines given), then every section other
// subsystems registered with Engine::AddInspector.
nlohmann::json DumpState(const core::Engine& engine, const std::vector<std::string>& log);

// The device services' sections, read from their journal: `toasts` (texts shown, in order), `pages`
// (addresses opened, in order), `review` ({"requests", "prompts"}) and `analytics` ({"status"}).
// Registered once per engine, so they outlive every scene load.
void AddServiceInspectors(core::Engine& engine);

// One line of JSON as the runner prints it. Text that is not valid UTF-8 (a key stored by an older
// build, say) is printed with U+FFFD in place of the bad bytes instead of failing the dump.
std::string DumpText(const nlohmann::json& value);

// The stored preferences, every key with its value (integers as integers, floats as floats).
nlohmann::json DumpPrefs(const core::PreferenceStore& prefs);

// Splits "prefs[G.R.A]" or "snakes.3.points" into segments; nullopt (with `error`) when malformed.
std::optional<std::vector<std::string>> ParsePath(const std::string& path, std::string& error);

// The value at the path, or nullptr with `error` naming the first segment that is missing. A
// preference key never written reads as 0, as it does in the game.
const nlohmann::json* FindPath(const nlohmann::json& root, const std::vector<std::string>& path, std::string& error);

}  // namespace app
