// sfxgen: synthesises the game's sound effects as 44.1 kHz mono 16-bit WAV, and its music loop as
// 44.1 kHz mono Ogg Vorbis.
//   sfxgen --out <dir>
#include "synth.hpp"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

using namespace sfx;
namespace fs = std::filesystem;

namespace {

// Every clip peaks at about -3.6 dBFS so mixing several at once stays clean.
constexpr double kPeak = 0.66;

// The length is rounded to the nearest sample, not truncated, so a product that lands just under a
// whole number doesn't lose one: 0.06 s gives 2646 zeroed samples. Seconds must not be negative,
// as the result is cast to size_t.
Buffer make(double seconds) { return Buffer(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f); }

Buffer click() {
    Buffer b = make(0.06);
    Noise n(7);
    Biquad bp(Biquad::Kind::BandPass, 3800, 1.2);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // A 1 ms linear rise from zero times an 11 ms exponential decay; by the end of the 60 ms
        // buffer the tone is down to about 0.4%.
        double env = std::min(1.0, t / 0.001) * std::exp(-t / 0.011);
        double tone = std::sin(2 * kPi * 1550 * t) + 0.3 * std::sin(2 * kPi * 3100 * t);
        double tick = bp.process(n.next()) * std::exp(-t / 0.003);
        b[i] = static_cast<float>(env * tone * 0.6 + tick * 0.5);
    }
    fadeEdges(b, 0.004);
    normalise(b, kPeak * 0.85);
    return b;
}

Buffer pickup() {
    Buffer b = make(0.11);
    Biquad lp(Biquad::Kind::LowPass, 6000, 0.7);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = 880 * std::pow(1500.0 / 880.0, std::min(1.0, t / 0.06));  // slight upward glide
        // The frequency changes every sample, so phase is accumulated; sin(2πft) with a moving f
        // would bend the pitch wrongly. The glide is exponential: halfway, at 30 ms, f is about
        // 1149 Hz, and from 60 ms it holds at 1500.
        phase += 2 * kPi * f / kRate;
        double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.032);
        double v = std::sin(phase) + 0.22 * std::sin(3 * phase) + 0.3 * std::sin(2 * phase);
        b[i] = static_cast<float>(lp.process(v * env));
    }
    fadeEdges(b, 0.005);
    normalise(b, kPeak * 0.9);
    return b;
}

// Soft bell: sine pair with a gently detuned upper partial, exponential decay.
void bell(Buffer& b, double start, double hz, double decay, double gain) {
    // A start beyond the buffer leaves the loop without iterations, so nothing is written.
    size_t s0 = static_cast<size_t>(start * kRate);
    for (size_t i = s0; i < b.size(); ++i) {
        double t = static_cast<double>(i - s0) / kRate;
        double env = std::min(1.0, t / 0.003) * std::exp(-t / decay);
        // The upper partials carry their own decay on top of env, so they die faster than the
        // fundamental: with decay 0.12 the time constants are about 120, 34 and 24 ms.
        double v = std::sin(2 * kPi * hz * t) + 0.35 * std::sin(2 * kPi * hz * 2.005 * t) * std::exp(-t / (decay * 0.4)) +
                   0.12 * std::sin(2 * kPi * hz * 3.0 * t) * std::exp(-t / (decay * 0.25));
        // Adds to the buffer instead of overwriting it, so successive notes can overlap. The note
        // rings until the buffer ends, however long that is.
        b[i] += static_cast<float>(v * env * gain);
    }
}

Buffer power() {
    Buffer b = make(0.4);
    const int notes[] = {72, 76, 79, 84, 88};
    // Notes enter 45 ms apart, the last at 0.18 s. It is still at about 16% when the 0.4 s buffer
    // ends, which is why the closing fade here is longer than in the other effects.
    for (int i = 0; i < 5; ++i) bell(b, i * 0.045, noteHz(notes[i]), 0.12, 0.5);
    Noise n(3);
    Biquad hp(Biquad::Kind::HighPass, 7000, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Half a sine swells and falls over 0.35 s. The clamp holds it at about zero afterwards;
        // unclamped, it would go negative and the noise would return. The second factor flutters
        // between 0.2 and 1.0 at 28 Hz.
        double sparkle = hp.process(n.next()) * 0.12 * std::sin(kPi * std::min(1.0, t / 0.35)) *
                         (0.6 + 0.4 * std::sin(2 * kPi * 28 * t));
        b[i] += static_cast<float>(sparkle);
    }
    fadeEdges(b, 0.03);
    normalise(b, kPeak);
    return b;
}

Buffer death() {
    Buffer b = make(0.7);
    Noise n(11);
    Biquad lpTone(Biquad::Kind::LowPass, 1400, 0.7);
    Biquad lpNoise(Biquad::Kind::LowPass, 700, 0.9);
    double phase = 0, thumpPhase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double wobble = 1.0 + 0.06 * std::sin(2 * kPi * 9 * t);
        double f = 330 * std::pow(70.0 / 330.0, t / 0.7) * wobble;
        phase += 2 * kPi * f / kRate;
        // The 0.7 here must match the buffer length: if t went past it, the base would turn
        // negative and pow with exponent 1.5 would return NaN.
        double env = std::min(1.0, t / 0.005) * std::pow(1.0 - t / 0.7, 1.5);
        // tanh flattens the sine towards a square, adding odd harmonics that the low-pass then
        // softens. The envelope comes after both, so the amount of distortion stays constant as
        // the sound fades.
        double tone = lpTone.process(std::tanh(2.2 * std::sin(phase))) * env * 0.55;
        double tf = 40 + 60 * std::exp(-t / 0.04);
        // The thump has its own phase because its pitch falls separately, from 100 Hz towards 40
        // Hz.
        thumpPhase += 2 * kPi * tf / kRate;
        double thump = std::sin(thumpPhase) * std::exp(-t / 0.12) * 0.8;
        double rumble = lpNoise.process(n.next()) * std::exp(-t / 0.18) * 0.9;
        b[i] = static_cast<float>(tone + thump + rumble);
    }
    fadeEdges(b, 0.02);
    normalise(b, kPeak);
    return b;
}

// ---- Music ---------------------------------------------------------------------------
// 100 BPM, 8 bars of 4/4 = exactly 19.2 s. Every voice is mixed with wrap-around, so tails
// that run past the end land at the start and the loop has no seam.
constexpr double kBpm = 100.0;
constexpr double kBeat = 60.0 / kBpm;
// The chord table has four entries and the top voice lifts from bar 4, so a new bar count should
// stay a multiple of four and that threshold be revisited.
constexpr int kBars = 8;

void pad(Buffer& song, double start, double length, int midi, double gain) {
    const double attack = 0.7, release = 1.4;
    // The extra release time lets a chord fade under the next one. The last bar starts at 16.8 s
    // and runs 3.8 s, so its final 1.4 s wraps onto the opening.
    Buffer v = make(length + release);
    Biquad lp(Biquad::Kind::LowPass, 1800, 0.6);
    double hz = noteHz(midi);
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The copies sit 0.3% either side of the pitch, so a 220 Hz fundamental beats at about 1.3
        // Hz. Adding h offsets their phases so they don't start aligned. Harmonic weights fall
        // from 1 at h = 1 to about 0.04 at h = 6.
        double s = 0;
        // Two slightly detuned additive saws, harmonics rolled off for a warm tone.
        for (int h = 1; h <= 6; ++h)
            s += (std::sin(2 * kPi * hz * h * t * 1.003) + std::sin(2 * kPi * hz * h * t * 0.997 + h)) / (h * h * 0.7 + 0.3);
        double env = adsr(t, length, attack, 0.5, 0.8, release);
        // Uses song time, not note time, so the voices of a chord and overlapping chords swell
        // together.
        double trem = 1.0 + 0.08 * std::sin(2 * kPi * 0.25 * (start + t));
        v[i] = static_cast<float>(lp.process(s) * env * trem);
    }
    mixWrapped(song, v, static_cast<size_t>(std::lround(start * kRate)), gain);
}

void bass(Buffer& song, double start, double length, int midi, double gain) {
    // The 0.15 s tail leaves 30 ms of room beyond the 0.12 s release passed to adsr.
    Buffer v = make(length + 0.15);
    Biquad lp(Biquad::Kind::LowPass, 600, 0.8);
    double hz = noteHz(midi);
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double s = std::sin(2 * kPi * hz * t) + 0.35 * std::sin(4 * kPi * hz * t) + 0.1 * std::sin(6 * kPi * hz * t);
        double env = adsr(t, length, 0.008, 0.25, 0.55, 0.12);
        v[i] = static_cast<float>(lp.process(s) * env);
    }
    mixWrapped(song, v, static_cast<size_t>(std::lround(start * kRate)), gain);
}

void mallet(Buffer& song, double start, int midi, double gain) {
    Buffer v = make(1.2);
    // Rendered once at unit gain; the level is applied while mixing, so one buffer serves the note
    // and its echoes.
    bell(v, 0, noteHz(midi), 0.28, 1.0);
    // Dotted-eighth echoes keep the melody airy; they wrap like everything else.
    const size_t echo = static_cast<size_t>(std::lround(kBeat * 0.75 * kRate));
    size_t at = static_cast<size_t>(std::lround(start * kRate));
    double g = gain;
    // The note plus three echoes, 0.45 s apart: a gain of 0.07 goes on to about 0.029, 0.012 and
    // 0.005. Positions may exceed the song length and rely on the mixer wrapping them.
    for (int k = 0; k < 4; ++k, g *= 0.42) mixWrapped(song, v, at + echo * static_cast<size_t>(k), g);
}

void kick(Buffer& song, double start, double gain) {
    Buffer v = make(0.35);
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        phase += 2 * kPi * (45 + 75 * std::exp(-t / 0.03)) / kRate;
        v[i] = static_cast<float>(std::sin(phase) * std::min(1.0, t / 0.002) * std::exp(-t / 0.11));
    }
    // The decay is still near 4% at the cut-off, so the edge is faded to avoid a click.
    fadeEdges(v, 0.002);
    mixWrapped(song, v, static_cast<size_t>(std::lround(start * kRate)), gain);
}

void hat(Buffer& song, double start, double gain, uint32_t seed, double decay) {
    // Six time constants bring the noise down to about 0.25%, so the buffer length follows the
    // decay: 0.02 gives 0.12 s.
    Buffer v = make(decay * 6);
    Noise n(seed);
    Biquad hp(Biquad::Kind::HighPass, 8000, 0.7);
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        v[i] = static_cast<float>(hp.process(n.next()) * std::min(1.0, t / 0.001) * std::exp(-t / decay));
    }
    fadeEdges(v, 0.002);
    mixWrapped(song, v, static_cast<size_t>(std::lround(start * kRate)), gain);
}

void snap(Buffer& song, double start, double gain, uint32_t seed) {
    Buffer v = make(0.2);
    Noise n(seed);
    Biquad bp(Biquad::Kind::BandPass, 1800, 0.9);
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        v[i] = static_cast<float>(bp.process(n.next()) * std::min(1.0, t / 0.001) * std::exp(-t / 0.035));
    }
    fadeEdges(v, 0.002);
    mixWrapped(song, v, static_cast<size_t>(std::lround(start * kRate)), gain);
}

Buffer music() {
    Buffer song = make(kBars * 4 * kBeat);
    // Am - F - C - G, twice; second pass lifts the top voice.
    struct Chord { int root; int tones[4]; };
    // Tones run from low to high, and index 3 is the voice that gets lifted. The inversions keep
    // each voice within two semitones of its place in the previous chord.
    const Chord chords[4] = {
        {45, {57, 60, 64, 69}},  // Am
        {41, {57, 60, 65, 69}},  // F
        {48, {55, 60, 64, 67}},  // C
        {43, {55, 59, 62, 67}},  // G
    };
    // Arpeggio order per bar in eighth notes (index into chord tones, -1 = rest).
    const int arp[8] = {0, 2, 3, 2, 1, 3, -1, 2};
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[bar % 4];
        double t0 = bar * 4 * kBeat;
        // Pads sit an octave below the table. For Am the top voice plays 57 in bar 0 and 69 in bar
        // 4.
        for (int v = 0; v < 4; ++v) pad(song, t0, 4 * kBeat, c.tones[v] - 12 + (v == 3 && bar >= 4 ? 12 : 0), 0.05);
        // Bass: root on 1, octave pickup on the "and" of 2, root on 3, fifth on 4.
        bass(song, t0, kBeat * 1.4, c.root - 12, 0.32);
        bass(song, t0 + 1.5 * kBeat, kBeat * 0.4, c.root, 0.2);
        bass(song, t0 + 2 * kBeat, kBeat * 0.9, c.root - 12, 0.28);
        // Five below the table root is seven above the low root: for Am, 40 over 33.
        bass(song, t0 + 3 * kBeat, kBeat * 0.8, c.root - 5, 0.24);
        for (int e = 0; e < 8; ++e) {
            if (arp[e] < 0) continue;
            // Slot 6 is already a rest, so this drops just the last eighth note.
            if (bar % 2 == 1 && e >= 6) continue;  // breathe every other bar
            mallet(song, t0 + e * kBeat * 0.5, c.tones[arp[e]] + 12, 0.07);
        }
        for (int beat = 0; beat < 4; ++beat) {
            double tb = t0 + beat * kBeat;
            if (beat == 0 || beat == 2) kick(song, tb, 0.42);
            // Seeds differ for every hit: snaps use 2 to 32, the hats 100 to 131 and 300 to 331.
            if (beat == 1 || beat == 3) snap(song, tb, 0.12, static_cast<uint32_t>(bar * 4 + beat + 1));
            hat(song, tb + 0.5 * kBeat, 0.05, static_cast<uint32_t>(100 + bar * 4 + beat), 0.02);
            hat(song, tb, 0.025, static_cast<uint32_t>(300 + bar * 4 + beat), 0.012);
        }
    }
    // Runs after all voices are in, so the gains above set balance, not final level. The song gets
    // no edge fade, as that would put a dip at the loop point.
    normalise(song, kPeak);
    return song;
}

int usage() {
    std::cerr << "usage: sfxgen --out <dir>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A trailing --out without a value falls through to usage; if the option is repeated, the
        // last one wins.
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else return usage();
    }
    if (out.empty()) return usage();
    try {
        fs::create_directories(out);
        // Clips are rendered and written one by one, so an exception midway leaves the earlier
        // files in place and returns 1, as opposed to 2 for bad arguments.
        writeWav(out / "sfx_click.wav", click());
        writeWav(out / "sfx_pickup.wav", pickup());
        writeWav(out / "sfx_power.wav", power());
        writeWav(out / "sfx_death.wav", death());
        // The music is by far the largest clip, so it ships compressed; effects stay WAV, which
        // SDL_mixer plays without decoding. A WAV of it from an older build would shadow nothing but
        // still be installed, so it goes.
        writeOgg(out / "music_loop.ogg", music(), 0.4f);
        // Removing a file that doesn't exist is not an error. It comes after the Ogg write, so an
        // exception there leaves the old WAV in place.
        fs::remove(out / "music_loop.wav");
        std::printf("sfxgen: wrote 5 clips to %s\n", out.string().c_str());
    } catch (const std::exception& e) {
        std::cerr << "sfxgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
