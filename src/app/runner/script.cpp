// The automation script's interpreter. In this file:
//   reading lines and words     line bounds, words and quotes, numbers, `expect`'s comparisons
//   the runner                  a script's lines, frames and the dump
//   the commands                the table of commands with their word counts and usage lines, and
//                               each command's step
//   click, kill and expect      the commands with more to check
#include "app/runner/script.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <istream>
#include <limits>
#include <map>
#include <ostream>

#include "app/runner/dump.h"
#include "bots/population.h"
#include "core/text.h"
#include "core/ui.h"
#include "core/ui_layout.h"
#include "snakes/snake.h"

namespace app {

namespace {

// ---- reading lines and words ----

// One line of a script is read whole before it is looked at, so it is bounded: a line past this is
// refused rather than held in memory.
constexpr std::size_t kMaxLineBytes = 64 * 1024;
// An expected value nests lists and objects no deeper than this; the dump itself is far shallower,
// and printing or comparing a deeper value would recurse once per level.
constexpr int kMaxValueDepth = 64;

// Reads up to the next newline into `line`; false at the end of the input. A line longer than
// kMaxLineBytes stops the reading there with `tooLong` set, so an input with no newline at all
// (a stream of zero bytes) is never read to its end.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buf = in.rdbuf();
    int c = 0;
    bool any = false;
    while ((c = buf->sbumpc()) != std::char_traits<char>::eof()) {
        any = true;
        if (c == '\n') return true;
        if (line.size() == kMaxLineBytes) {
            tooLong = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
    in.setstate(std::ios::eofbit);
    return any;
}


// Splits a line into words; a double-quoted word may hold spaces. `#` outside quotes ends the line.
bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '"') {
            std::size_t j = i + 1;
            while (j < line.size() && line[j] != '"') j += line[j] == '\\' ? 2 : 1;
            if (j >= line.size()) {
                error = "unclosed quote";
                return false;
            }
            words.push_back(line.substr(i, j + 1 - i));
            i = j + 1;
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != '#') ++j;
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    return true;
}

// A script's write returns once the store has saved it or tried once and failed (it is then kept
// and tried again, as in play), so what the script does next sees a settled store: a write
// acknowledged by the command after it survives a kill.
int Acknowledged(core::PreferenceStore& prefs) {
    prefs.WaitForSaves(std::chrono::seconds(10));
    prefs.Pump();
    return kExitOk;
}

// A quoted word is a JSON string; anything else stands for itself.
std::string Unquote(const std::string& word) {
    if (word.size() >= 2 && word.front() == '"') {
        try {
            return nlohmann::json::parse(word).get<std::string>();
        } catch (const nlohmann::json::exception&) {
        }
    }
    return word;
}

bool ParseLong(const std::string& s, long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc{} && p == end;
}

bool ParseReal(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// The expected value of an `expect`: JSON when it parses, else a bare word.
nlohmann::json ParseExpected(const std::string& text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        return text;
    }
}

bool NearlyEqual(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number_integer() && b.is_number_integer()) return a.get<std::int64_t>() == b.get<std::int64_t>();
    const double x = a.get<double>(), y = b.get<double>();
    // Game values are 32-bit floats and sums of frame times; compare to float precision.
    return std::abs(x - y) <= 1e-6 * std::max({1.0, std::abs(x), std::abs(y)});
}

// Compares `actual OP expected`; nullopt when the two cannot be ordered.
std::optional<bool> Compare(const nlohmann::json& actual, const std::string& op, const nlohmann::json& expected) {
    if (actual.is_number() && expected.is_number()) {
        if (op == "==") return NearlyEqual(actual, expected);
        if (op == "!=") return !NearlyEqual(actual, expected);
        const double x = actual.get<double>(), y = expected.get<double>();
        if (op == "<") return x < y;
        if (op == "<=") return x <= y;
        if (op == ">") return x > y;
        return x >= y;
    }
    if (op == "==") return actual == expected;
    if (op == "!=") return actual != expected;
    if (actual.is_string() && expected.is_string()) {
        const auto& x = actual.get_ref<const std::string&>();
        const auto& y = expected.get_ref<const std::string&>();
        if (op == "<") return x < y;
        if (op == "<=") return x <= y;
        if (op == ">") return x > y;
        return x >= y;
    }
    return std::nullopt;
}

bool IsOp(const std::string& s) { return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">="; }

}  // namespace

// ---- the runner ----

ScriptRunner::ScriptRunner(Game& game, std::ostream& out, std::ostream& err, long frameLimit)
    : game_(game), out_(out), err_(err), frameLimit_(frameLimit) {
    game_.SetCommandRunner([this](const std::string& line) { RunLine(line, 0); });
}

ScriptRunner::~ScriptRunner() { game_.SetCommandRunner(nullptr); }

int ScriptRunner::RunNamed(const std::string& script) {
    if (script == "-") return Run(std::cin, "stdin");
    std::ifstream file(script);
    if (!file) {
        err_ << "snake-arena: --script: cannot read " << script << std::endl;
        return kExitBadInput;
    }
    return Run(file, script);
}

int ScriptRunner::Run(std::istream& in, const std::string& source) {
    source_ = source;
    std::string line;
    int number = 0;
    bool tooLong = false;
    while (!finished_) {
        try {
            if (!ReadLine(in, line, tooLong)) break;
        } catch (const std::ios_base::failure& e) {
            // The file opened but will not be read (a read error of the system, such as EIO).
            err_ << "snake-arena: --script: cannot read " << source << ": " << e.code().message() << std::endl;
            return kExitBadInput;
        }
        ++number;
        if (tooLong) {
            return Bad(number, core::Printable(line), "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
        }
        if (const int status = RunLine(line, number); status != kExitOk) return status;
    }
    return kExitOk;
}

int ScriptRunner::Bad(int lineNumber, const std::string& line, const std::string& what) {
    // A long line is quoted by its start, cut where a character begins.
    std::size_t shown = line.size();
    if (shown > 200) {
        shown = 200;
        while (shown > 0 && (static_cast<unsigned char>(line[shown]) & 0xC0) == 0x80) --shown;
    }
    err_ << source_ << ":" << lineNumber << ": " << what << "\n    " << line.substr(0, shown)
         << (shown < line.size() ? "..." : "") << std::endl;
    return kExitBadInput;
}

void ScriptRunner::CollectLog() {
    for (std::string& l : game_.engine().log().TakeNew()) pendingLog_.push_back(std::move(l));
}

void ScriptRunner::RunFrames(long count) {
    core::Engine& engine = game_.engine();
    for (long i = 0; i < count; ++i) {
        if (engine.quitRequested() || (frameLimit_ >= 0 && static_cast<long>(engine.clock().frame) >= frameLimit_)) {
            finished_ = true;
            return;
        }
        if (game_.replayEnded()) {
            // A replay that ends before the script does plays to its end and stops there.
            err_ << "snake-arena: the replay ends after " << game_.replayStep() << " steps (frame "
                 << engine.clock().frame << ")" << std::endl;
            finished_ = true;
            return;
        }
        if (window_.beforeFrame) window_.beforeFrame();
        const auto begin = std::chrono::steady_clock::now();
        // Under an advert no frame runs and real time passes; the window still draws the advert.
        if (!game_.Frame(game_.options().dt) && window_.background) window_.background();
        frameTimes_.push_back(std::chrono::duration<float>(std::chrono::steady_clock::now() - begin).count());
        CollectLog();
        // A quit (the menu's Quit? dialog) ends the run as the window closes: cleanly, after its frame.
        if (engine.quitRequested()) {
            finished_ = true;
            return;
        }
    }
}

nlohmann::json ScriptRunner::Dump(bool consumeLog) {
    // The saver runs on its own clock; settled first, the same script gives the same dump.
    game_.prefs().WaitForSaves(std::chrono::seconds(10));
    game_.prefs().Pump();
    CollectLog();
    nlohmann::json state = DumpState(game_.engine(), pendingLog_);
    if (consumeLog) pendingLog_.clear();
    return state;
}

// ---- the commands ----

// What a command's step returns when its words do not fit: the table's usage line is shown.
constexpr int kWrongWords = -1;

struct ScriptCommands {
    // One line as a command sees it: its words, the words after the command word joined by spaces
    // (for names that hold spaces), the line as written and its number, for messages.
    struct Line {
        const std::vector<std::string>& w;
        const std::string& rest;
        const std::string& text;
        int number;
        std::size_t n() const { return w.size(); }
    };
    using Step = int (*)(ScriptRunner&, const Line&);
    struct Entry {
        const char* name;
        std::size_t minWords, maxWords;  // counting the command word
        const char* usage;               // after "usage: ", when the words do not fit (ads: its own messages)
        bool presses;                    // a press: refused while an advert's card is up
        Step run;
    };
    static const Entry kTable[];

    static int Run(ScriptRunner& r, const Line& l);

    static int Frames(ScriptRunner& r, const Line& l) {
        long count = 0;
        if (!ParseLong(l.w[1], count) || count < 0) return kWrongWords;
        r.RunFrames(count);
        return kExitOk;
    }

    static int Seconds(ScriptRunner& r, const Line& l) {
        double s = 0;
        if (!ParseReal(l.w[1], s) || s < 0) return kWrongWords;
        core::Engine& engine = r.game_.engine();
        double target = engine.clock().time + s;
        while (!r.finished_ && engine.clock().time + 1e-9 < target) {
            // Under an advert or the pause game time stands still: the step's real time counts
            // towards S instead.
            const bool background = r.game_.ads().showing() || engine.paused();
            r.RunFrames(1);
            if (background) {
                target -= r.game_.options().dt;
                continue;
            }
            if (!r.finished_ && engine.clock().deltaTime <= 0.0f) {
                return r.Bad(l.number, l.text, "game time does not advance (the time scale is 0)");
            }
        }
        return kExitOk;
    }

    static int Realtime(ScriptRunner& r, const Line& l) {
        double s = 0;
        if (!ParseReal(l.w[1], s) || s < 0) return kWrongWords;
        r.game_.AdvanceRealTime(s);
        return kExitOk;
    }

    static int Ads(ScriptRunner& r, const Line& l) {
        const std::vector<std::string> words(l.w.begin() + 1, l.w.end());
        if (const std::string bad = r.game_.ads().Configure(words); !bad.empty()) return r.Bad(l.number, l.text, bad);
        return kExitOk;
    }

    static int Touch(ScriptRunner& r, const Line& l) {
        const auto& w = l.w;
        long id = 0;
        double x = 0, y = 0;
        const bool phaseOk = w[1] == "down" || w[1] == "move" || w[1] == "up";
        if (!phaseOk || !ParseLong(w[2], id) || id < 0 || id > 1000 || !ParseReal(w[3], x) || !ParseReal(w[4], y) ||
            x < 0 || x > 1 || y < 0 || y > 1) {
            return kWrongWords;
        }
        core::Input& input = r.game_.engine().input();
        core::InputEvent e{w[1] == "down" ? core::InputType::TouchDown
                           : w[1] == "move" ? core::InputType::TouchMove
                                            : core::InputType::TouchUp};
        e.finger = static_cast<int>(id);
        e.screen = core::Vec2(static_cast<float>(x) * input.screenSize.x, static_cast<float>(y) * input.screenSize.y);
        input.Push(e);
        return kExitOk;
    }

    static int Click(ScriptRunner& r, const Line& l) {
        return r.Click(l.n() == 2 ? Unquote(l.w[1]) : l.rest, l.text, l.number);
    }

    static int Key(ScriptRunner& r, const Line& l) {
        if (l.w[1] != "down" && l.w[1] != "up") return kWrongWords;
        core::InputEvent e{l.w[1] == "down" ? core::InputType::KeyDown : core::InputType::KeyUp};
        e.key = Unquote(l.w[2]);
        r.game_.engine().input().Push(e);
        return kExitOk;
    }

    static int Prefs(ScriptRunner& r, const Line& l) {
        const auto& w = l.w;
        const bool set = l.n() == 5 && w[1] == "set", get = l.n() == 3 && w[1] == "get";
        if (!set && !get) return kWrongWords;
        if (const std::string bad = core::PrefKeyProblem(Unquote(w[2])); !bad.empty()) {
            return r.Bad(l.number, l.text, "bad key " + w[2] + ": " + bad);
        }
        core::PreferenceStore& prefs = r.game_.engine().prefs();
        if (get) {
            const auto value = prefs.Find(Unquote(w[2]));
            nlohmann::json v = 0;
            if (value) std::visit([&](auto x) { v = x; }, *value);
            r.out_ << DumpText(v) << std::endl;
            return kExitOk;
        }
        const std::string key = Unquote(w[2]);
        if (w[3] == "int") {
            long v = 0;
            if (!ParseLong(w[4], v) || v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                return r.Bad(l.number, l.text, "\"" + w[4] + "\" is not a 32-bit integer");
            }
            prefs.SetInt(key, static_cast<std::int32_t>(v));
            return Acknowledged(prefs);
        }
        if (w[3] == "float") {
            double v = 0;
            if (!ParseReal(w[4], v) || std::abs(v) > std::numeric_limits<float>::max()) {
                return r.Bad(l.number, l.text, "\"" + w[4] + "\" is not a finite 32-bit float");
            }
            prefs.SetFloat(key, static_cast<float>(v));
            return Acknowledged(prefs);
        }
        return kWrongWords;
    }

    static int Dump(ScriptRunner& r, const Line& l) {
        const nlohmann::json state = r.Dump(true);
        if (l.n() == 1) {
            r.out_ << DumpText(state) << std::endl;
            return kExitOk;
        }
        std::string error;
        const auto path = ParsePath(l.w[1], error);
        const nlohmann::json* v = path ? FindPath(state, *path, error) : nullptr;
        if (!v) return r.Bad(l.number, l.text, "bad path " + l.w[1] + ": " + error);
        r.out_ << DumpText(*v) << std::endl;
        return kExitOk;
    }

    static int Expect(ScriptRunner& r, const Line& l) {
        if (!IsOp(l.w[2])) return kWrongWords;
        return r.Expect(l.w, l.text, l.number);
    }

    // The simulated device of a headless run, or null after saying it is not simulated.
    static core::RecordingServices* Device(ScriptRunner& r, const Line& l) {
        auto* device = dynamic_cast<core::RecordingServices*>(&r.game_.engine().services());
        if (!device) r.Bad(l.number, l.text, "this run's device services are not simulated");
        return device;
    }

    // `internet on|off` and `review card on|off`: the switch is the last word.
    static int Switch(ScriptRunner& r, const Line& l, bool core::RecordingServices::*which) {
        const std::string& value = l.w.back();
        if (value != "on" && value != "off") return kWrongWords;
        core::RecordingServices* device = Device(r, l);
        if (!device) return kExitBadInput;
        device->*which = value == "on";
        return kExitOk;
    }
    static int Internet(ScriptRunner& r, const Line& l) { return Switch(r, l, &core::RecordingServices::internet); }
    static int Review(ScriptRunner& r, const Line& l) {
        if (l.w[1] != "card") return kWrongWords;
        return Switch(r, l, &core::RecordingServices::reviewCard);
    }

    static int Opener(ScriptRunner& r, const Line& l) {
        using State = core::RecordingServices::Opener;
        const std::map<std::string, State> states = {{"works", State::Works}, {"missing", State::Missing}, {"fails", State::Fails}};
        const auto state = states.find(l.w[1]);
        if (state == states.end()) return kWrongWords;
        core::RecordingServices* device = Device(r, l);
        if (!device) return kExitBadInput;
        device->opener = state->second;
        return kExitOk;
    }

    static int Kill(ScriptRunner& r, const Line& l) { return r.Kill(l.w[1], l.text, l.number); }

    static int Screenshot(ScriptRunner& r, const Line& l) {
        if (!r.window_.arm) {
            return r.Bad(l.number, l.text, "screenshot needs the window: run without --headless (--offscreen works anywhere)");
        }
        const std::string file = Unquote(l.w[1]);
        if (const std::string bad = CheckPictureFile(file); !bad.empty()) return r.Bad(l.number, l.text, "screenshot: " + bad);
        r.window_.arm(file);
        r.RunFrames(1);
        if (const std::string why = r.window_.problem(); !why.empty()) {
            r.err_ << r.source_ << ":" << l.number << ": cannot write the screenshot " << file << ": " << why << std::endl;
            return kExitNotWritten;
        }
        r.out_ << "Screenshot written to " << file << std::endl;
        return kExitOk;
    }
};

constexpr std::size_t kAnyWords = std::numeric_limits<std::size_t>::max();

// In the order the unknown-command message lists them.
const ScriptCommands::Entry ScriptCommands::kTable[] = {
    {"frames", 2, 2, "frames N (N >= 0)", false, Frames},
    {"seconds", 2, 2, "seconds S (S >= 0)", false, Seconds},
    {"realtime", 2, 2, "realtime S (S >= 0)", false, Realtime},
    {"touch", 5, 5, "touch down|move|up ID X Y (ID 0..1000, X and Y in 0..1 from the top left)", true, Touch},
    {"click", 2, kAnyWords, "click NAME", false, Click},
    {"key", 3, 3, "key down|up NAME", true, Key},
    {"prefs", 3, 5, "prefs set KEY int|float VALUE, or prefs get KEY", false, Prefs},
    {"dump", 1, 2, "dump [PATH]", false, Dump},
    {"expect", 4, kAnyWords, "expect PATH OP VALUE (OP: == != < <= > >=)", false, Expect},
    {"internet", 2, 2, "internet on|off", false, Internet},
    {"review", 3, 3, "review card on|off", false, Review},
    {"opener", 2, 2, "opener works|missing|fails", false, Opener},
    {"kill", 2, 2, "kill player|ID (ID: a bot's snakeId)", false, Kill},
    {"screenshot", 2, 2, "screenshot FILE.png", false, Screenshot},
    {"ads", 1, kAnyWords, "", false, Ads},
};

int ScriptCommands::Run(ScriptRunner& r, const Line& l) {
    const std::string& name = l.w[0];
    const Entry* entry = nullptr;
    std::string names;
    for (const Entry& e : kTable) {
        if (name == e.name) entry = &e;
        names += (names.empty() ? "" : ", ") + std::string(e.name);
    }
    if (!entry) return r.Bad(l.number, l.text, "unknown command \"" + name + "\" (" + names + ")");
    if (entry->presses && l.n() > 1 && l.w[1] == "down" && r.game_.ads().showing()) {
        return r.Bad(l.number, l.text, "an advert is on screen: only its card takes input (click CloseAdvert)");
    }
    const bool fits = l.n() >= entry->minWords && l.n() <= entry->maxWords;
    const int status = fits ? entry->run(r, l) : kWrongWords;
    return status == kWrongWords ? r.Bad(l.number, l.text, std::string("usage: ") + entry->usage) : status;
}

int ScriptRunner::RunLine(const std::string& line, int lineNumber) {
    std::vector<std::string> words;
    std::string error;
    // Every word ends up in messages and JSON, which hold text only.
    if (!core::IsValidUtf8(line)) return Bad(lineNumber, core::Printable(line), "the line is not valid UTF-8 text");
    if (!Tokenize(line, words, error)) return Bad(lineNumber, line, error);
    if (words.empty()) return kExitOk;
    // Everything after the command word, for names that hold spaces.
    std::string rest;
    for (std::size_t i = 1; i < words.size(); ++i) rest += (i > 1 ? " " : "") + words[i];
    const int status = ScriptCommands::Run(*this, {words, rest, line, lineNumber});
    if (status == kExitOk && IsReplayCommand(line)) game_.RecordCommand(line);
    return status;
}

// ---- click, kill and expect ----

int ScriptRunner::Click(const std::string& name, const std::string& line, int lineNumber) {
    core::Engine& engine = game_.engine();
    // The advert card is the platform's, not the scene's, and takes every press while it is up.
    platform::HouseAds& ads = game_.ads();
    if (name == "CloseAdvert") {
        if (!ads.showing()) return Bad(lineNumber, line, "no advert is on screen");
        if (!game_.PressAdClose(engine.input().screenSize)) return Bad(lineNumber, line, "the advert has no close button yet");
        RunFrames(1);
        return kExitOk;
    }
    if (ads.showing()) return Bad(lineNumber, line, "the button \"" + name + "\" is covered by the advert card");
    core::Button* button = nullptr;
    bool foundInactive = false;
    engine.ForEachObject([&](core::GameObject& o) {
        if (button || o.name() != name) return;
        if (auto* b = o.GetComponent<core::Button>()) {
            if (b->IsActiveAndEnabled()) button = b;
            else foundInactive = true;
        }
    });
    if (!button) {
        return Bad(lineNumber, line, foundInactive ? "the button \"" + name + "\" is not active"
                                                   : "no button named \"" + name + "\"");
    }
    const core::Vec2 screen = engine.input().screenSize;
    const core::Rect r = core::WidgetRect(*button, screen);
    const core::Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    // The press goes through the same hit test as a finger, so a covered button is reported.
    core::Widget* hit = core::HitTest(engine, centre);
    if (hit != button) {
        return Bad(lineNumber, line, "the button \"" + name + "\" is covered by \"" +
                                         (hit ? hit->object().name() : std::string("nothing")) + "\" at its centre");
    }
    core::InputEvent down{core::InputType::TouchDown};
    down.finger = kClickFinger;
    down.screen = centre;
    core::InputEvent up = down;
    up.type = core::InputType::TouchUp;
    engine.input().Push(down);
    engine.input().Push(up);
    RunFrames(1);
    return kExitOk;
}

int ScriptRunner::Kill(const std::string& who, const std::string& line, int lineNumber) {
    Snake* snake = nullptr;
    std::string name;
    if (who == "player") {
        snake = Snake::player.live();
        name = "the player's snake";
        if (!snake || !snake->started() || !snake->object().activeInHierarchy()) {
            return Bad(lineNumber, line, "no player snake is alive");
        }
    } else {
        long id = 0;
        if (!ParseLong(who, id)) return Bad(lineNumber, line, "usage: kill player|ID (ID: a bot's snakeId)");
        if (!Population::instance) return Bad(lineNumber, line, "there are no bots in this scene");
        for (const core::ObjectRef& ref : Population::instance->snakes) {
            Snake* s = ref ? ref->GetComponent<Snake>() : nullptr;
            if (s && s->snakeId == id) {
                snake = s;
                break;
            }
        }
        name = "bot " + who;
        if (!snake) return Bad(lineNumber, line, "no bot has snakeId " + who);
        if (!snake->started() || !snake->object().activeInHierarchy()) {
            return Bad(lineNumber, line, name + " has not entered the arena yet");
        }
    }
    if (snake->dieing) return Bad(lineNumber, line, name + " is already dying");
    // As if its head had touched a body, but nobody touched it: no kill is credited.
    snake->DeathRoutine();
    return kExitOk;
}

int ScriptRunner::Expect(const std::vector<std::string>& w, const std::string& line, int lineNumber) {
    std::string valueText = w[3];
    for (std::size_t i = 4; i < w.size(); ++i) valueText += " " + w[i];
    if (core::JsonNestingDepth(valueText) > kMaxValueDepth) {
        return Bad(lineNumber, line, "the value nests deeper than " + std::to_string(kMaxValueDepth) + " levels");
    }
    const nlohmann::json expected = ParseExpected(valueText);
    const nlohmann::json state = Dump(false);
    std::string error;
    const auto path = ParsePath(w[1], error);
    const nlohmann::json* actual = path ? FindPath(state, *path, error) : nullptr;
    if (!actual) return Bad(lineNumber, line, "bad path " + w[1] + ": " + error);
    const auto result = Compare(*actual, w[2], expected);
    if (result && *result) return kExitOk;
    err_ << source_ << ":" << lineNumber << ": expect failed: " << line << "\n    expected: " << w[1] << " " << w[2]
         << " " << DumpText(expected) << "\n    actual:   " << DumpText(*actual);
    if (!result) err_ << " (a " << actual->type_name() << " and a " << expected.type_name() << " cannot be ordered)";
    err_ << std::endl;
    return kExitExpectFailed;
}

}  // namespace app
