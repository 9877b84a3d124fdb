/*
 * Gathers a running engine's state into one JSON value and looks values up in it by text path.
 * DumpState lays the engine's own fields over the registered sections, and DumpText prints the
 * result. A lookup takes two steps: ParsePath checks the syntax and yields segments, then FindPath
 * walks them through the JSON. Both report failure through an empty result plus the error
 * argument, which they leave untouched on success.
 */
#include "app/runner/dump.h"

#include <algorithm>
#include <cctype>

#include "core/dump_sections.h"

namespace app {

std::string DumpText(const nlohmann::json& value) {
    // The indent of -1 keeps the output on one line, and false leaves non-ASCII text as UTF-8. The
    // library's default error handler would throw on invalid bytes.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json DumpPrefs(const core::PreferenceStore& prefs) {
    // Made an object up front so that an empty store prints {} and not null.
    nlohmann::json out = nlohmann::json::object();
    // Not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
    for (const auto& entry : prefs.All()) {
        // The generic lambda is instantiated for each held type, so an integer stays an integer. A
        // float widens to double: 0.1f prints as 0.10000000149011612.
        std::visit([&](auto v) { out[entry.first] = v; }, entry.second);
    }
    return out;
}

nlohmann::json DumpState(const core::Engine& engine, const std::vector<std::string>& log) {
    // Comes first, so the fields set below win over a section registered under the same name.
    nlohmann::json out = core::Inspect(engine);
    const core::Clock& clock = engine.clock();
    out["scene"] = engine.activeSceneName();
    out["frame"] = clock.frame;
    out["time"] = clock.time;
    out["realTime"] = clock.realTime;
    out["paused"] = engine.paused();
    out["prefs"] = DumpPrefs(engine.prefs());
    out["log"] = log;
    return out;
}

void AddServiceInspectors(core::Engine& engine) {
    // The engine is captured by reference and the journal read when the section is inspected, so a
    // dump shows the values of that moment.
    core::AddInspector(engine, "toasts", [&engine] { return nlohmann::json(engine.services().journal().toasts); });
    core::AddInspector(engine, "pages", [&engine] { return nlohmann::json(engine.services().journal().pages); });
    core::AddInspector(engine, "review", [&engine] {
        const core::ServiceJournal j = engine.services().journal();
        return nlohmann::json{{"requests", j.reviewRequests}, {"prompts", j.reviewPrompts}};
    });
    core::AddInspector(engine, "analytics", [&engine] {
        return nlohmann::json{{"status", engine.services().journal().analyticsStatus}};
    });
}

std::optional<std::vector<std::string>> ParsePath(const std::string& path, std::string& error) {
    std::vector<std::string> segments;
    std::size_t i = 0;
    if (path.empty()) {
        error = "empty path";
        return std::nullopt;
    }
    while (i < path.size()) {
        if (path[i] == '[') {
            const std::size_t close = path.find(']', i + 1);
            if (close == std::string::npos) {
                error = "unclosed [ in \"" + path + "\"";
                return std::nullopt;
            }
            // Bracketed text is taken whole, dots included, up to the first ]: prefs[G.R.A] gives
            // prefs and G.R.A.
            segments.push_back(path.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            // One search for either separator: two separate finds would each run to the end of a
            // path that lacks one of them, once per segment.
            const std::size_t end = path.find_first_of(".[", i);
            const std::string seg = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
            // Catches a leading dot and a doubled one: in a..b the second search starts on a dot
            // and finds it at once.
            if (seg.empty()) {
                error = "empty segment in \"" + path + "\"";
                return std::nullopt;
            }
            segments.push_back(seg);
            i = end == std::string::npos ? path.size() : end;
        }
        if (i < path.size()) {
            if (path[i] == '.') {
                ++i;
                if (i == path.size()) {
                    error = "path \"" + path + "\" ends with a dot";
                    return std::nullopt;
                }
            } else if (path[i] != '[') {
                error = "expected . or [ after ] in \"" + path + "\"";
                return std::nullopt;
            }
        }
    }
    return segments;
}

const nlohmann::json* FindPath(const nlohmann::json& root, const std::vector<std::string>& path, std::string& error) {
    // Static because the caller receives a pointer to it; other results point into root and last
    // only as long as root stays unchanged.
    static const nlohmann::json kUnwritten = 0;
    const nlohmann::json* at = &root;
    std::string walked;
    for (std::size_t k = 0; k < path.size(); ++k) {
        const std::string& seg = path[k];
        const nlohmann::json* next = nullptr;
        if (at->is_object()) {
            auto it = at->find(seg);
            if (it != at->end()) next = &*it;
            else if (k == 1 && path.size() == 2 && path[0] == "prefs") next = &kUnwritten;
        } else if (at->is_array()) {
            const bool digits = !seg.empty() && std::all_of(seg.begin(), seg.end(), [](unsigned char c) {
                return std::isdigit(c) != 0;
            });
            // Nine digits at most, so stoul stays in range even where unsigned long has 32 bits.
            if (digits && seg.size() < 10) {
                const std::size_t index = std::stoul(seg);
                if (index < at->size()) next = &(*at)[index];
            }
        }
        // Here at is still the last value reached, so the message describes the place where the
        // walk stopped.
        if (!next) {
            if (at->is_array()) {
                error = "\"" + seg + "\" is not an index of " + (walked.empty() ? "the dump" : walked) + " (" +
                        std::to_string(at->size()) + " entries)";
            } else if (at->is_object()) {
                error = "no \"" + seg + "\" in " + (walked.empty() ? "the dump" : walked);
            } else {
                error = (walked.empty() ? std::string("the dump") : walked) + " is a " + at->type_name() +
                        ", not an object or array";
            }
            return nullptr;
        }
        walked += (walked.empty() ? "" : ".") + seg;
        at = next;
    }
    return at;
}

}  // namespace app
