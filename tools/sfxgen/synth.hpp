// Minimal offline synthesiser used to render the game's sound effects and music.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

double noteHz(int midi);

// Attack/decay/sustain/release envelope evaluated at time t (s) for a note held `hold` seconds.
double adsr(double t, double hold, double a, double d, double s, double r);

// Deterministic white noise in [-1,1].
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    double next();
private:
    uint32_t state_;
};

// RBJ biquad low-pass / high-pass / band-pass, enough to tame harsh partials.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };
    Biquad(Kind kind, double freq, double q);
    void set(Kind kind, double freq, double q);
    double process(double x);
private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Adds `src` into `dst` starting at `offset`, wrapping past the end so loops stay seamless.
void mixWrapped(Buffer& dst, const Buffer& src, size_t offset, double gain);

// Scales so the absolute peak equals `peak` (linear), never amplifying silence.
void normalise(Buffer& b, double peak);

// Short fades at both ends for one-shot clips so playback never starts or stops with a click.
void fadeEdges(Buffer& b, double seconds);

// Writes 16-bit mono PCM; throws std::runtime_error naming the path on failure.
void writeWav(const std::filesystem::path& path, const Buffer& b);

// Writes mono Ogg Vorbis at `quality` (libvorbis's -0.1 .. 1) that decodes to exactly b.size()
// samples, so a loop stays seamless; the same buffer always gives the same file. Throws like writeWav.
void writeOgg(const std::filesystem::path& path, const Buffer& b, float quality);

}  // namespace sfx
