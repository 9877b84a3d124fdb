// Replays (replay.h): the file's encoding and reading. In this file, in order:
//   numbers            bit casts, whole microseconds, zig-zag varints, the writer and the
//                      checked reader, the FNV digest
//   events             one event written and read, positions delta-coded against the last
//   the file           which script lines are recorded, encoding and decoding a whole replay,
//                      reading and writing its file, and what makes a replay not this build's
#include "app/runner/replay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/profile_files.h"
#include "core/text.h"
#include "scenes/data.h"

namespace app {

namespace {

// std::bit_cast, which the browser build's standard library lacks.
template <class To, class From>
To BitCast(const From& from) {
    // The copy goes through memcpy because reading an object through a pointer to an unrelated
    // type is undefined. The size check also holds WriteEvent's comparison of the axes to a Vec2
    // of exactly 8 bytes.
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

constexpr char kMagic[4] = {'S', 'N', 'K', 'R'};
// Reader::Text applies these two limits, in bytes, before it copies anything out of the file.
constexpr std::size_t kMaxVersionBytes = 64;
constexpr std::size_t kMaxKeyNameBytes = 256;

// The first byte of an event: an input event carries its input type in the low values.
enum Tag : std::uint8_t {
    kTagInput = 0,  // + core::InputType
    // These values are stored in the files: a tag put in between renumbers the ones after it, and
    // replays already written would then read as other events unless kReplayFormat changes too.
    // The input types must stay below 16, where the other tags start.
    kTagAxes = 16,
    kTagAxesSame,
    kTagScreen,
    kTagInternet,
    kTagRealTime,
    kTagPause,
    kTagKeepPlaying,
    kTagAdPointer,
    kTagAdBack,
    kTagAdClose,
    kTagCommand,
    kTagReviewWaits,
    kTagAnswer,
};
// The longest texts of a page's answer: an address as the opener allows it, and a reason.
constexpr std::size_t kMaxAddressBytes = 2048;
constexpr std::size_t kMaxReasonBytes = 1024;
// Counts on FocusPress being the last input type. ReadEvent takes a tag below this count as an
// input and refuses the tags from here up to 15 as unknown.
constexpr int kInputTypes = static_cast<int>(core::InputType::FocusPress) + 1;
// After the last step: the digest of the state the recording ended in.
constexpr std::uint8_t kEndState = 1;

// How a step's real time is written: as the step before's, as whole microseconds (the window's
// steps), or as the double itself (a headless --dt).
enum TimeKind : std::uint8_t { kTimeSame = 0, kTimeMicros = 1, kTimeRaw = 2 };

// True when the time survives the trip through whole microseconds, so that the decoder gets the
// identical double back. 0.016667 gives 16667, and 16667 / 1e6 is the same double again; 1.0 /
// 60.0 also rounds to 16667 but does not compare equal, so it has to be written raw. Negative
// times and NaN fail the first test. Use `micros` only after a true result.
bool WholeMicros(double seconds, std::uint64_t& micros) {
    if (!(seconds >= 0.0 && seconds < 1e9)) return false;
    micros = static_cast<std::uint64_t>(std::llround(seconds * 1e6));
    return static_cast<double>(micros) / 1e6 == seconds;
}

// Folds the sign into the lowest bit so that small changes of either sign make short varints: 0,
// -1, 1, -2 become 0, 1, 2, 3. For a negative number the shift by 63 gives all ones, which flips
// the other bits.
std::uint64_t ZigZag(std::int64_t v) { return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63); }
// Takes 3 back to -2: 3 >> 1 is 1, the low bit makes the mask -1, and 1 xor -1 is -2.
std::int64_t UnZigZag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

class Writer {
public:
    void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
    // Seven bits to a byte, lowest first, with the top bit set while more follow: 300 is written
    // as AC 02. 127 is the largest value that fits one byte, and a full 64-bit value takes ten.
    void Varint(std::uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<std::uint8_t>(v));
    }
    void Signed(std::int64_t v) { Varint(ZigZag(v)); }
    void F32(float f) { Raw(BitCast<std::uint32_t>(f), 4); }
    void F64(double d) { Raw(BitCast<std::uint64_t>(d), 8); }
    // The length counts bytes, not characters, and no terminator follows the text.
    void Text(const std::string& s) {
        Varint(s.size());
        out_ += s;
    }
    // A coordinate: whole pixels (the mouse, most touches) as the change from the last one of its
    // axis, anything else as the float itself.
    void Coordinate(float v, float& last) {
        const float whole = std::nearbyint(v);
        // The byte 1 marks a plain float, so a pixel change is shifted left once to stay even:
        // from 100 to 103 the change 3 zig-zags to 6 and is written as 12. Negative zero takes the
        // float form, because an integer would bring it back as plain zero.
        if (whole == v && std::fabs(v) < float(1 << 20) && !(v == 0.0f && std::signbit(v))) {
            Varint(ZigZag(static_cast<std::int64_t>(whole) - static_cast<std::int64_t>(last)) << 1);
            last = whole;
        } else {
            // `last` stays at the last whole pixel. Reader::Coordinate leaves it alone in this
            // case too; if one side moved it, the next pixel change would land in the wrong place.
            Byte(1);
            F32(v);
        }
    }
    void Seconds(double s, double& last) {
        std::uint64_t micros = 0;
        if (s == last && !std::signbit(s)) Byte(kTimeSame);
        else if (WholeMicros(s, micros)) {
            Byte(kTimeMicros);
            Varint(micros);
        } else {
            Byte(kTimeRaw);
            F64(s);
        }
        last = s;
    }
    // Moves the bytes out, so nothing more should be written to this writer afterwards.
    std::string Take() { return std::move(out_); }

private:
    // Shifting fixes the order at lowest byte first, whatever the machine's own: 1.0f has the bits
    // 3F800000 and is written as 00 00 80 3F.
    void Raw(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::string out_;
};

// Every read checks what is left first; a failure keeps the first message and makes every later
// read return zero, so the decoder can run on and stop at its next check.
class Reader {
public:
    // Keeps a reference to the bytes, so the string must outlive the reader.
    explicit Reader(const std::string& in) : in_(in) {}
    bool ok() const { return error_.empty(); }
    bool atEnd() const { return pos_ >= in_.size(); }
    std::size_t left() const { return in_.size() - pos_; }
    const std::string& error() const { return error_; }
    // Reports the offset where the marked field starts, not the byte reached inside it. Callers
    // that return something other than bool drop the result with a comma and give their own empty
    // value.
    bool Fail(const std::string& what) {
        if (error_.empty()) error_ = what + " at byte " + std::to_string(at_);
        pos_ = in_.size();
        return false;
    }
    // Call it before reading a field, since messages name the latest mark. It stores the pointer
    // and not a copy, so pass a string literal.
    void Mark(const char* field) {
        field_ = field;
        at_ = pos_;
    }
    std::uint8_t Byte() {
        if (!ok()) return 0;
        if (atEnd()) return Fail(std::string("the file ends inside ") + field_), 0;
        return static_cast<std::uint8_t>(in_[pos_++]);
    }
    std::uint64_t Varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64 && ok(); shift += 7) {
            const std::uint8_t b = Byte();
            // Nine bytes carry 63 bits, so the tenth can add just one more. A larger value there
            // would not fit 64 bits and leads to the failure below.
            if (shift == 63 && b > 1) break;
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail(std::string("a number too long in ") + field_);
        return 0;
    }
    // A count of things each at least `each` bytes long: never more than the bytes left hold.
    std::uint64_t Count(std::size_t each) {
        const std::uint64_t n = Varint();
        // Dividing the bytes left avoids the overflow that multiplying the count could cause. With
        // 10 bytes left and things of 3 bytes, a count of 4 is refused before a caller reserves
        // memory or loops by it.
        if (ok() && n > left() / each) Fail(std::string("a count larger than the file in ") + field_);
        return ok() ? n : 0;
    }
    std::int64_t Signed() { return UnZigZag(Varint()); }
    float F32() {
        const float f = BitCast<float>(static_cast<std::uint32_t>(Raw(4)));
        // A NaN has to stop here: it would slip past a later check such as fabs(x) > 1.0f, because
        // that comparison is false for it.
        if (ok() && !std::isfinite(f)) Fail(std::string("a number that is not finite in ") + field_);
        return ok() ? f : 0.0f;
    }
    double F64() {
        const double d = BitCast<double>(Raw(8));
        if (ok() && !std::isfinite(d)) Fail(std::string("a number that is not finite in ") + field_);
        return ok() ? d : 0.0;
    }
    std::string Text(std::size_t limit) {
        const std::uint64_t n = Varint();
        if (!ok()) return {};
        if (n > limit) return Fail(std::string("a text longer than ") + std::to_string(limit) + " bytes in " + field_), "";
        // Without this check substr would quietly hand back a shorter text than the file promised.
        if (n > left()) return Fail(std::string("the file ends inside ") + field_), "";
        std::string s = in_.substr(pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        if (!core::IsValidUtf8(s)) return Fail(std::string("a text that is not UTF-8 in ") + field_), "";
        return s;
    }
    // A float written as the change of its bits from `last`'s.
    float FloatChange(float last) {
        const std::int64_t bits = static_cast<std::int64_t>(BitCast<std::uint32_t>(last)) + Signed();
        if (ok() && (bits < 0 || bits > static_cast<std::int64_t>(UINT32_MAX))) Fail(std::string("a number out of range in ") + field_);
        const float f = ok() ? BitCast<float>(static_cast<std::uint32_t>(bits)) : 0.0f;
        if (ok() && !std::isfinite(f)) Fail(std::string("a number that is not finite in ") + field_);
        return ok() ? f : 0.0f;
    }
    float Coordinate(float& last) {
        const std::uint64_t v = Varint();
        // The marker of a plain float; Writer::Coordinate makes no other odd value, so the next
        // line refuses the rest.
        if (v == 1) return F32();
        if (v & 1) return Fail(std::string("a bad coordinate in ") + field_), 0.0f;
        const std::int64_t delta = UnZigZag(v >> 1);
        // Undoes the writer's example: 12 read after 100 gives 6, then the change 3, then 103. The
        // limits are the writer's own, below 2^20 either way, where a float still holds whole
        // numbers exactly.
        const std::int64_t whole = static_cast<std::int64_t>(last) + delta;
        if (whole <= -(1 << 20) || whole >= (1 << 20)) return Fail(std::string("a coordinate out of range in ") + field_), 0.0f;
        last = static_cast<float>(whole);
        return last;
    }
    double Seconds(double& last, double most) {
        const std::uint8_t kind = Byte();
        // A repeated time is taken from `last`. Real-time events pass -1 there, so a repeat among
        // them fails the range check below.
        double s = last;
        if (kind == kTimeMicros) s = static_cast<double>(Varint()) / 1e6;
        else if (kind == kTimeRaw) s = F64();
        else if (kind != kTimeSame) Fail(std::string("an unknown time kind in ") + field_);
        if (ok() && !(s >= 0.0 && s <= most)) Fail(std::string("a time outside 0 ... ") + std::to_string(most) + " s in " + field_);
        last = s;
        return ok() ? s : 0.0;
    }

private:
    std::uint64_t Raw(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        return v;
    }
    const std::string& in_;
    std::size_t pos_ = 0;
    std::size_t at_ = 0;
    const char* field_ = "the header";
    std::string error_;
};

// FNV-1a, 64 bits: the same digest on every build and standard library (std::hash is not), for
// telling one file or state from another, never for security.
struct Fnv {
    std::uint64_t value = 14695981039346656037ull;
    void Add(const std::string& bytes) {
        // Bytes go in as unsigned: where char is signed, one above 127 would widen to a negative
        // number and disturb the upper bits too. A further call carries on from the same value, so
        // the border between two texts leaves no trace unless the caller adds a separator.
        for (const char c : bytes) value = (value ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
};

// Positions of the pointer events, delta-coded per axis; the joystick's axes, repeated per frame.
struct Previous {
    // Touches and advert pointers share these positions, whichever finger they belong to. The
    // encoder and the decoder each carry one Previous through the whole replay, starting from the
    // same defaults, and must change it at the same points, or the events after that decode to
    // other positions.
    float x = 0.0f, y = 0.0f;
    int finger = 0;
    core::Vec2 axes{0.0f};
    bool axesKnown = false;
};

// The mirror of ReadEvent: a field added, dropped or moved here needs the same change there,
// including what it does to `p`.
void WriteEvent(Writer& w, const ReplayEvent& e, Previous& p) {
    using K = ReplayEvent::Kind;
    const auto point = [&](core::Vec2 v) {
        w.Coordinate(v.x, p.x);
        w.Coordinate(v.y, p.y);
    };
    // Screen sizes and focus moves are written as plain floats and leave the pointer position in
    // `p` untouched.
    const auto screen = [&](core::Vec2 v) {
        w.F32(v.x);
        w.F32(v.y);
    };
    switch (e.kind) {
        case K::Input: {
            w.Byte(static_cast<std::uint8_t>(kTagInput + static_cast<int>(e.input.type)));
            switch (e.input.type) {
                case core::InputType::TouchDown:
                case core::InputType::TouchMove:
                case core::InputType::TouchUp:
                    // The difference is taken in 64 bits, since two ints far apart could overflow
                    // an int.
                    w.Signed(static_cast<std::int64_t>(e.input.finger) - p.finger);
                    p.finger = e.input.finger;
                    point(e.input.screen);
                    break;
                case core::InputType::KeyDown:
                case core::InputType::KeyUp: w.Text(e.input.key); break;
                case core::InputType::FocusMove: screen(e.input.screen); break;
                case core::InputType::FocusPress: break;
            }
            break;
        }
        case K::Axes:
            // Compares bits, so 0.0 and -0.0 count as different and the playback gets exactly the
            // recorded value. The first axes are written out even when they equal the default
            // zeros, because the reader refuses a repeat before any axes were given.
            if (p.axesKnown && BitCast<std::uint64_t>(e.a) == BitCast<std::uint64_t>(p.axes)) {
                w.Byte(kTagAxesSame);
                break;
            }
            // A pad's stick moves a little each frame: the change of each float's bits is small.
            w.Byte(kTagAxes);
            // From 0.5 (3F000000) to the next float above it the change is 1, which takes one byte
            // instead of four. The first axes are coded against 0.0, whose bits are zero.
            w.Signed(static_cast<std::int64_t>(BitCast<std::uint32_t>(e.a.x)) -
                     static_cast<std::int64_t>(BitCast<std::uint32_t>(p.axes.x)));
            w.Signed(static_cast<std::int64_t>(BitCast<std::uint32_t>(e.a.y)) -
                     static_cast<std::int64_t>(BitCast<std::uint32_t>(p.axes.y)));
            p.axes = e.a;
            p.axesKnown = true;
            break;
        case K::Screen:
            w.Byte(kTagScreen);
            screen(e.a);
            break;
        case K::Internet:
            w.Byte(kTagInternet);
            w.Byte(e.flag ? 1 : 0);
            break;
        case K::RealTime: {
            w.Byte(kTagRealTime);
            // Each real-time event stands alone: with -1 as the time before, a time of zero or
            // more is not taken for a repeat.
            double none = -1.0;
            w.Seconds(e.seconds, none);
            break;
        }
        case K::Pause: w.Byte(kTagPause); break;
        case K::KeepPlaying: w.Byte(kTagKeepPlaying); break;
        case K::AdPointer:
            w.Byte(kTagAdPointer);
            w.Byte(e.phase);
            // The id is written whole, not as a change, and does not touch the finger remembered
            // for the touches.
            w.Signed(e.pointer);
            point(e.a);
            screen(e.b);
            break;
        case K::AdBack: w.Byte(kTagAdBack); break;
        case K::AdClose:
            w.Byte(kTagAdClose);
            screen(e.b);
            break;
        case K::Command:
            w.Byte(kTagCommand);
            w.Text(e.text);
            break;
        case K::ReviewWaits:
            w.Byte(kTagReviewWaits);
            w.Byte(e.flag ? 1 : 0);
            break;
        case K::Answer:
            w.Byte(kTagAnswer);
            w.Byte(static_cast<std::uint8_t>(e.answer.kind));
            // This answer carries no address or reason; ReadEvent leaves off at the same point.
            if (e.answer.kind == core::DeviceAnswer::Kind::ReviewClosed) break;
            w.Text(e.answer.url);
            w.Text(e.answer.why);
            break;
    }
}

// After a failure the values still go back to the caller; DecodeReplay drops the whole replay once
// the reader is no longer ok.
core::Vec2 ReadScreen(Reader& r) {
    const float x = r.F32();
    const float y = r.F32();
    if (r.ok() && !(x >= 16.0f && x <= 8192.0f && y >= 16.0f && y <= 8192.0f)) r.Fail("a screen size outside 16 ... 8192");
    return {x, y};
}

// A byte that is 0 or 1.
bool ReadFlag(Reader& r, const std::string& what) {
    const std::uint8_t b = r.Byte();
    if (b > 1) r.Fail(what + " that is neither 0 nor 1");
    return b == 1;
}

// Reads one event and moves `p` on just as WriteEvent did. After a failure the event is partly
// filled and must not be used, so the caller has to check r.ok().
ReplayEvent ReadEvent(Reader& r, Previous& p) {
    using K = ReplayEvent::Kind;
    ReplayEvent e;
    r.Mark("an event");
    const std::uint8_t tag = r.Byte();
    const auto point = [&] {
        const float x = r.Coordinate(p.x);
        const float y = r.Coordinate(p.y);
        return core::Vec2{x, y};
    };
    // kTagInput is 0, so the tag itself is the input type once it is below the count.
    if (tag < kInputTypes) {
        e.kind = K::Input;
        e.input.type = static_cast<core::InputType>(tag - kTagInput);
        switch (e.input.type) {
            case core::InputType::TouchDown:
            case core::InputType::TouchMove:
            case core::InputType::TouchUp: {
                const std::int64_t finger = p.finger + r.Signed();
                if (finger < INT32_MIN || finger > INT32_MAX) r.Fail("a finger id out of range");
                e.input.finger = p.finger = static_cast<int>(finger);
                e.input.screen = point();
                break;
            }
            case core::InputType::KeyDown:
            case core::InputType::KeyUp:
                e.input.key = r.Text(kMaxKeyNameBytes);
                if (r.ok() && e.input.key.empty()) r.Fail("a key without a name");
                break;
            case core::InputType::FocusMove: {
                const float x = r.F32();
                const float y = r.F32();
                if (r.ok() && (std::fabs(x) > 1.0f || std::fabs(y) > 1.0f)) r.Fail("a focus move outside -1 ... 1");
                e.input.screen = {x, y};
                break;
            }
            case core::InputType::FocusPress: break;
        }
        return e;
    }
    switch (tag) {
        case kTagAxes: {
            const float h = r.FloatChange(p.axes.x);
            const float v = r.FloatChange(p.axes.y);
            // The axes are compared after FloatChange has refused NaN and infinity, so the two
            // comparisons cover what remains.
            if (r.ok() && (std::fabs(h) > 1.5f || std::fabs(v) > 1.5f)) r.Fail("joystick axes outside -1.5 ... 1.5");
            p.axes = {h, v};
            p.axesKnown = true;
            e.kind = K::Axes;
            e.a = p.axes;
            break;
        }
        case kTagAxesSame:
            // The writer gives the first axes in full, so a repeat with nothing before it means
            // the file is damaged.
            if (!p.axesKnown) r.Fail("repeated joystick axes before any");
            e.kind = K::Axes;
            e.a = p.axes;
            break;
        case kTagScreen:
            e.kind = K::Screen;
            e.a = ReadScreen(r);
            break;
        case kTagInternet:
            e.kind = K::Internet;
            e.flag = ReadFlag(r, "an internet state");
            break;
        case kTagRealTime: {
            e.kind = K::RealTime;
            double none = -1.0;
            e.seconds = r.Seconds(none, 1e7);
            break;
        }
        case kTagPause: e.kind = K::Pause; break;
        case kTagKeepPlaying: e.kind = K::KeepPlaying; break;
        case kTagAdPointer:
            e.kind = K::AdPointer;
            e.phase = r.Byte();
            if (e.phase > 2) r.Fail("an unknown pointer phase");
            e.pointer = r.Signed();
            e.a = point();
            e.b = ReadScreen(r);
            break;
        case kTagAdBack: e.kind = K::AdBack; break;
        case kTagAdClose:
            e.kind = K::AdClose;
            e.b = ReadScreen(r);
            break;
        case kTagCommand:
            e.kind = K::Command;
            e.text = r.Text(kMaxReplayCommandBytes);
            // IsReplayCommand looks at the first words alone. A line break would let a second line
            // ride along behind an accepted first one, so it is refused here.
            if (r.ok() && (e.text.find_first_of("\r\n") != std::string::npos || !IsReplayCommand(e.text)))
                r.Fail("a script line a replay may not carry");
            break;
        case kTagReviewWaits:
            e.kind = K::ReviewWaits;
            e.flag = ReadFlag(r, "a review prompt's kind");
            break;
        case kTagAnswer: {
            using A = core::DeviceAnswer::Kind;
            e.kind = K::Answer;
            const std::uint8_t kind = r.Byte();
            // Counts on PageFailed being the last kind of answer; a kind added after it would be
            // refused on reading.
            if (kind > static_cast<std::uint8_t>(A::PageFailed)) r.Fail("an unknown answer of the device");
            e.answer.kind = static_cast<A>(kind);
            if (!r.ok() || e.answer.kind == A::ReviewClosed) break;
            e.answer.url = r.Text(kMaxAddressBytes);
            e.answer.why = r.Text(kMaxReasonBytes);
            if (r.ok() && !core::IsOpenableAddress(e.answer.url)) r.Fail("an address the game would not open");
            break;
        }
        default: r.Fail("an unknown event kind " + std::to_string(tag));
    }
    return e;
}

}  // namespace

// Any other line is refused on reading, so a hostile file cannot make playback write pictures or
// run frames of its own.
bool IsReplayCommand(const std::string& line) {
    // Splits off the first two words, skipping leading spaces. "prefs set" followed by anything
    // passes and "prefs" with another second word does not; the other commands pass by their first
    // word, with their arguments unchecked here. An empty line gives an empty word and is refused.
    std::istringstream in(line);
    std::string first, second;
    in >> first >> second;
    if (first == "prefs") return second == "set";
    return first == "internet" || first == "review" || first == "opener" || first == "kill" || first == "ads";
}

// Compares the same fields whatever the kind, so a leftover value in a field the kind does not use
// makes two events unequal. ReadEvent leaves such fields at their defaults, and an event equals
// its decoded copy only if its maker did the same.
bool ReplayEvent::operator==(const ReplayEvent& o) const {
    const auto same = [](core::Vec2 x, core::Vec2 y) { return x.x == y.x && x.y == y.y; };
    return kind == o.kind && input.type == o.input.type && input.finger == o.input.finger &&
           same(input.screen, o.input.screen) && input.key == o.input.key && same(a, o.a) && same(b, o.b) &&
           seconds == o.seconds && pointer == o.pointer && phase == o.phase && flag == o.flag && text == o.text &&
           answer == o.answer;
}

// Writes the header, the stored preferences, the steps and, if known, the end state, in the order
// DecodeReplay reads them. No field names are stored, so a change of order or width is a change of
// format.
std::string EncodeReplay(const Replay& replay) {
    Writer w;
    for (char c : kMagic) w.Byte(static_cast<std::uint8_t>(c));
    w.Varint(kReplayFormat);
    w.Text(replay.version);
    w.Varint(replay.sceneData);
    w.Varint(replay.seed);
    w.Varint(static_cast<std::uint64_t>(replay.screenWidth));
    w.Varint(static_cast<std::uint64_t>(replay.screenHeight));
    w.Byte(replay.autoplay ? 1 : 0);
    // Written as the raw double, so a playback steps by exactly the recorded frame time.
    w.F64(replay.dt);
    w.Varint(replay.prefs.size());
    for (const auto& [key, value] : replay.prefs) {
        w.Text(key);
        // The byte before the value tells its type, 0 for an integer and 1 for a float. A third
        // type in the variant would make std::get throw.
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            w.Byte(0);
            w.Signed(*i);
        } else {
            w.Byte(1);
            w.F32(std::get<float>(value));
        }
    }
    w.Varint(replay.steps.size());
    Previous previous;
    // No valid step time is below zero, so the first step is not taken for a repeat.
    double lastElapsed = -1.0;
    std::int64_t lastMicros = 0;
    for (const ReplayStep& step : replay.steps) {
        // The step's head: its event count and how its time is written; a window's time as the
        // change in microseconds from the step before's.
        std::uint64_t micros = 0;
        const TimeKind kind = step.elapsed == lastElapsed ? kTimeSame
                              : WholeMicros(step.elapsed, micros) ? kTimeMicros
                                                                  : kTimeRaw;
        // The two low bits hold the time kind and the rest the event count: three events with a
        // time in microseconds make 3 << 2 | 1 = 13. Up to 31 events the head fits one byte.
        w.Varint(static_cast<std::uint64_t>(step.events.size()) << 2 | kind);
        if (kind == kTimeMicros) {
            // After a step of 0.016667 s, one of 0.0167 s is the change 33 and takes one byte,
            // where 16700 itself would take three. The change counts from the last step written
            // this way; raw steps in between leave lastMicros as it was, here and in the decoder.
            w.Signed(static_cast<std::int64_t>(micros) - lastMicros);
            lastMicros = static_cast<std::int64_t>(micros);
        } else if (kind == kTimeRaw) {
            w.F64(step.elapsed);
        }
        lastElapsed = step.elapsed;
        for (const ReplayEvent& e : step.events) WriteEvent(w, e, previous);
    }
    // Without an end state the file simply stops after the last step, and the decoder leaves the
    // field unset.
    if (replay.endState) {
        w.Byte(kEndState);
        w.Varint(*replay.endState);
    }
    return w.Take();
}

// Reads the fields in the writer's order. A failed read does not return at once: the reader keeps
// the first message, the loops stop on r.ok(), and the check at the end turns the failure into
// `error`. A replay is returned only when the whole text was used up without a fault.
std::optional<Replay> DecodeReplay(const std::string& bytes, std::string& error) {
    Reader r(bytes);
    Replay out;
    r.Mark("the header");
    // Tested on the bytes themselves, so some other file is called foreign instead of damaged.
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a replay of this game (it does not start with SNKR)";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < sizeof kMagic; ++i) r.Byte();
    r.Mark("the format version");
    const std::uint64_t format = r.Varint();
    // Has to come before the other fields, whose layout depends on the format. If the number
    // itself could not be read, the check at the end reports the file as damaged.
    if (r.ok() && format != kReplayFormat) {
        error = "a replay of format " + std::to_string(format) + "; this game reads format " + std::to_string(kReplayFormat);
        return std::nullopt;
    }
    r.Mark("the game's version");
    out.version = r.Text(kMaxVersionBytes);
    r.Mark("the scene data's digest");
    out.sceneData = r.Varint();
    r.Mark("the seed");
    out.seed = r.Varint();
    r.Mark("the screen size");
    const std::uint64_t width = r.Varint(), height = r.Varint();
    if (r.ok() && (width < 16 || width > 8192 || height < 16 || height > 8192)) r.Fail("a screen size outside 16 ... 8192");
    out.screenWidth = static_cast<int>(width);
    out.screenHeight = static_cast<int>(height);
    r.Mark("the autoplay flag");
    const std::uint8_t autoplay = r.Byte();
    if (autoplay > 1) r.Fail("an autoplay flag that is neither 0 nor 1");
    out.autoplay = autoplay == 1;
    r.Mark("the frame time");
    out.dt = r.F64();
    if (r.ok() && !(out.dt >= 0.0001 && out.dt <= 1.0)) r.Fail("a frame time outside 0.0001 ... 1");
    r.Mark("the progress store");
    // A stored preference takes at least 3 bytes: the key's length, the type and a value of one
    // byte or more.
    const std::uint64_t prefCount = r.Count(3);
    for (std::uint64_t i = 0; i < prefCount && r.ok(); ++i) {
        r.Mark("a stored key");
        std::string key = r.Text(core::kMaxPrefKeyBytes);
        if (r.ok()) {
            if (const std::string why = core::PrefKeyProblem(key); !why.empty()) r.Fail("a stored key that " + why);
        }
        r.Mark("a stored value");
        const std::uint8_t type = r.Byte();
        core::PrefValue value = std::int32_t{0};
        if (type == 0) {
            const std::int64_t v = r.Signed();
            if (v < INT32_MIN || v > INT32_MAX) r.Fail("a stored integer outside 32 bits");
            value = static_cast<std::int32_t>(v);
        } else if (type == 1) {
            value = r.F32();
        } else {
            r.Fail("a stored value of unknown type");
        }
        // emplace leaves an existing key alone and says so in `second`, so a repeated key is an
        // error and not a silent choice of one value.
        if (r.ok() && !out.prefs.emplace(std::move(key), value).second) r.Fail("a stored key given twice");
    }
    r.Mark("the step count");
    // A step takes at least one byte, a head of 0 for no events and a repeated time. That bounds
    // the reserve below by the size of the file.
    const std::uint64_t steps = r.Count(1);
    out.steps.reserve(static_cast<std::size_t>(steps));
    Previous previous;
    double lastElapsed = -1.0;
    std::int64_t lastMicros = 0;
    for (std::uint64_t s = 0; s < steps && r.ok(); ++s) {
        r.Mark("a step");
        ReplayStep step;
        const std::uint64_t head = r.Varint();
        const std::uint64_t events = head >> 2;
        // An event takes at least its tag byte, so a count above the bytes left cannot be true,
        // and the reserve below stays in proportion to the file.
        if (r.ok() && events > r.left()) r.Fail("a count larger than the file in a step");
        r.Mark("a step's real time");
        double elapsed = lastElapsed;
        if ((head & 3) == kTimeMicros) {
            const std::int64_t change = r.Signed();
            if (change < -lastMicros || change > 86400000000 - lastMicros) r.Fail("a time outside 0 ... 86400 s");
            lastMicros += change;
            elapsed = static_cast<double>(lastMicros) / 1e6;
        } else if ((head & 3) == kTimeRaw) {
            elapsed = r.F64();
        } else if ((head & 3) != kTimeSame) {
            r.Fail("an unknown time kind");
        }
        // Also catches a first step marked as a repeat, whose time would still be the starting -1.
        if (r.ok() && !(elapsed >= 0.0 && elapsed <= 86400.0)) r.Fail("a time outside 0 ... 86400 s");
        step.elapsed = lastElapsed = elapsed;
        step.events.reserve(static_cast<std::size_t>(r.ok() ? events : 0));
        for (std::uint64_t i = 0; i < events && r.ok(); ++i) step.events.push_back(ReadEvent(r, previous));
        out.steps.push_back(std::move(step));
    }
    // Bytes left after the last step can be nothing but the end state, its marker and digest; a
    // file with more than that is refused.
    if (r.ok() && !r.atEnd()) {
        r.Mark("the end state");
        if (r.Byte() != kEndState) r.Fail("bytes after the last step");
        out.endState = r.Varint();
        if (r.ok() && !r.atEnd()) r.Fail("bytes after the end state");
    }
    if (!r.ok()) {
        error = "damaged: " + r.error();
        return std::nullopt;
    }
    return out;
}

std::optional<Replay> ReadReplayFile(const std::string& file, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = file + ": no such replay file";
        return std::nullopt;
    }
    // Checked before opening, because opening a pipe could wait for a writer and a device may have
    // no end.
    if (!std::filesystem::is_regular_file(status)) {
        error = file + ": not a replay file (a folder or a device)";
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(file, ec);
    // The file is read into memory in one piece, so its size is limited before the buffer is made.
    if (!ec && size > kMaxReplayBytes) {
        error = file + ": larger than " + std::to_string(kMaxReplayBytes >> 20) + " MiB, not a replay of this game";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    if (in) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that shrank since its size was taken gives a short read, which puts the stream in a
    // failed state and ends here.
    if (!in || ec) {
        error = file + ": cannot read the replay: " + std::strerror(errno);
        return std::nullopt;
    }
    std::string why;
    std::optional<Replay> replay = DecodeReplay(bytes, why);
    if (!replay) error = file + ": " + why;
    return replay;
}

// Writes a neighbouring ".part" file and renames it over the target once it is complete, so a
// write that fails halfway leaves an earlier replay of that name as it was. The neighbour sits in
// the same folder because a rename cannot cross file systems.
std::string WriteReplayFile(const std::string& file, const Replay& replay) {
    const std::filesystem::path path(file);
    const std::filesystem::path part = path.string() + ".part";
    // It holds the player's progress, so it is as private as the store.
    std::string why;
    const int fd = core::OpenPrivateFile(part, O_WRONLY | O_CREAT | O_TRUNC, why);
    if (fd < 0) return "cannot write " + part.string() + ": " + why;
    const std::string bytes = EncodeReplay(replay);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; a
        // signal before the first byte just means trying again.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Taken before close, which may overwrite errno.
    const int writeError = done < bytes.size() ? errno : 0;
    // close stands first so that it runs whether or not the writing failed. It can itself report a
    // write that went wrong late, so its result counts as well.
    if (::close(fd) != 0 || writeError != 0) {
        why = std::strerror(writeError ? writeError : errno);
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        return "cannot write " + file + ": " + why;
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        return "cannot write " + file + ": " + ec.message();
    }
    return {};
}

// Takes its own copy, since it removes the parts that may differ between a recording and its
// playback. The dump must be an object, or erase by key throws. nlohmann::json keeps its keys
// sorted, so the same state gives the same text, and thus the same digest, in whatever order it
// was filled.
std::uint64_t StateDigest(nlohmann::json dump) {
    dump.erase("log");
    // Whether the store has writes waiting depends on the disk, not on the match: a playback saves
    // nowhere.
    dump.erase("saving");
    if (auto it = dump.find("vibrations"); it != dump.end() && it->is_object()) it->erase("recorded");
    Fnv digest;
    digest.Add(dump.dump());
    return digest.value;
}

std::uint64_t SceneDataDigest() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    const std::filesystem::path root = scenes::AssetDir();
    // The error code forms end the walk on a fault, where the plain ones would throw.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec)) {
        // The generated pictures and sounds, which the browser build packs inside the scene data
        // (their copies of the art lists included), are made from it, not part of it.
        if (it.depth() == 0 && it->path().filename() == kGeneratedFolder && it->is_directory(ec)) {
            // Keeps the next increment from entering the folder. The depth test limits this to the
            // top level, so a folder of the same name further down is still read.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    // A directory is listed in no set order, and the digest depends on order, so the same files
    // could otherwise give different values.
    std::sort(files.begin(), files.end());
    Fnv digest;
    for (const std::filesystem::path& f : files) {
        // The name goes in as well, so renaming or moving a file changes the digest; being
        // relative and with forward slashes, it does not depend on where the assets lie. The zero
        // byte marks where the name ends and the content begins.
        digest.Add(std::filesystem::relative(f, root, ec).generic_string() + '\0');
        std::ifstream in(f, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        digest.Add(content.str());
    }
    return digest.value;
}

// Returns the reason as a clause for the caller's message, or empty when the replay fits this
// game. The version goes first, so a replay that differs in both is reported by its version.
std::string ReplayMismatch(const Replay& replay, const std::string& version, std::uint64_t sceneData) {
    if (replay.version != version) {
        return "it was recorded by snake-arena " + core::Printable(replay.version) + ", this is " + version;
    }
    if (replay.sceneData != sceneData) {
        // The fixed words take 61 characters and the two digests 16 each, which with the closing
        // zero makes 94 of the 96 bytes; longer wording needs a larger buffer.
        char buf[96];
        std::snprintf(buf, sizeof buf, "it was recorded with other scene data (digest %016llx, these files %016llx)",
                      static_cast<unsigned long long>(replay.sceneData), static_cast<unsigned long long>(sceneData));
        return buf;
    }
    return {};
}

}  // namespace app
