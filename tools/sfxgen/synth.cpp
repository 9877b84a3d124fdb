/*
 * Builds sounds sample by sample and writes them as WAV or Ogg Vorbis. Pitch and envelope are pure
 * functions of their arguments, while Noise and Biquad carry state from call to call, so their
 * samples must be produced in time order. Mixing, normalising and fading then change a Buffer in
 * place. Mixing sets no ceiling and both writers clip at full scale, so levels have to be brought
 * down before writing. Filter tuning, fade lengths and file headers all rely on kRate.
 */
#include "synth.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace sfx {

// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A zero a, d or r skips its stage before the division by it is reached.
double adsr(double t, double hold, double a, double d, double s, double r) {
    if (t < 0) return 0;
    auto held = [&](double x) {
        if (x < a) return x / a;
        if (x < a + d) return 1.0 - (1.0 - s) * (x - a) / d;
        return s;
    };
    if (t < hold) return held(t);
    double rel = t - hold;
    if (rel >= r) return 0;
    // Release starts from the level reached at `hold`, so a note let go during attack doesn't
    // jump. With a = 0.1 and hold = 0.05 that level is 0.5, and halfway through the release it is
    // 0.5 * 0.25 = 0.125.
    return held(hold) * (1.0 - rel / r) * (1.0 - rel / r);
}

double Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits span 0 to 2^24 - 1, so the result can be -1 but stays just below 1.
    return (state_ >> 8) / 8388608.0 - 1.0;
}

Biquad::Biquad(Kind kind, double freq, double q) { set(kind, freq, q); }

// Only coefficients change here; the sample history stays, so a filter can be retuned mid-sound. q
// must not be zero.
void Biquad::set(Kind kind, double freq, double q) {
    freq = std::clamp(freq, 10.0, kRate * 0.45);
    double w = 2 * kPi * freq / kRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    double a0 = 1 + alpha;
    double b0, b1, b2;
    switch (kind) {
        case Kind::LowPass: b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2; break;
        case Kind::HighPass: b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2; break;
        default: b0 = alpha; b1 = 0; b2 = -alpha; break;
    }
    // Dividing by a0 here spares process() that division on each sample.
    b0_ = b0 / a0; b1_ = b1 / a0; b2_ = b2 / a0;
    a1_ = -2 * cw / a0; a2_ = (1 - alpha) / a0;
}

double Biquad::process(double x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // Older values must move first, or x1_ and y1_ would be overwritten before being saved.
    x2_ = x1_; x1_ = x; y2_ = y1_; y1_ = y;
    return y;
}

void mixWrapped(Buffer& dst, const Buffer& src, size_t offset, double gain) {
    if (dst.empty()) return;
    // With 10 samples in dst and offset 8, four source samples land at 8, 9, 0 and 1. A src longer
    // than dst wraps repeatedly and piles up.
    for (size_t i = 0; i < src.size(); ++i) dst[(offset + i) % dst.size()] += static_cast<float>(src[i] * gain);
}

void normalise(Buffer& b, double peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m < 1e-9f) return;
    float g = static_cast<float>(peak / m);
    for (float& v : b) v *= g;
}

void fadeEdges(Buffer& b, double seconds) {
    // Capping at half the length keeps the two ramps from overlapping in short clips.
    size_t n = std::min(b.size() / 2, static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(n);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

namespace {
void put32(std::ofstream& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::ofstream& o, uint16_t v) {
    o.put(static_cast<char>(v & 0xff));
    o.put(static_cast<char>(v >> 8));
}
}  // namespace

void writeWav(const std::filesystem::path& path, const Buffer& b) {
    std::ofstream o(path, std::ios::binary);
    if (!o) throw std::runtime_error("cannot write " + path.string());
    const uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
    o.write("RIFF", 4);
    // The size counts what follows these first 8 bytes: 4 for WAVE, 24 for the format chunk, 8 for
    // the data header, then the samples.
    put32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 1);  // PCM
    put16(o, 1);  // mono
    put32(o, kRate);
    put32(o, kRate * 2);
    put16(o, 2);
    put16(o, 16);
    o.write("data", 4);
    put32(o, dataBytes);
    for (float v : b) {
        double s = std::clamp(static_cast<double>(v), -1.0, 1.0);
        // Going through int16_t keeps the two's complement bits: -1.0 becomes -32767, stored as
        // 0x8001.
        put16(o, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0))));
    }
    if (!o) throw std::runtime_error("failed writing " + path.string());
}

void writeOgg(const std::filesystem::path& path, const Buffer& b, float quality) {
    std::ofstream o(path, std::ios::binary);
    if (!o) throw std::runtime_error("cannot write " + path.string());
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("libvorbis cannot encode " + path.string() + " at this quality");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "Snake Arena music loop");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number instead of a random one: the same music gives the same file.
    ogg_stream_init(&stream, 0x534e414b);
    ogg_page page;
    ogg_packet packet;
    const auto writePage = [&o](const ogg_page& p) {
        o.write(reinterpret_cast<const char*>(p.header), p.header_len);
        o.write(reinterpret_cast<const char*>(p.body), p.body_len);
    };
    ogg_packet id, comments, codebooks;
    // The three header packets must precede the audio, and flushing them makes audio start on a
    // new page.
    vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

    // Samples go in by blocks; an empty write marks the end, after which the encoder drains.
    constexpr std::size_t kBlock = 4096;
    for (std::size_t at = 0;; at += kBlock) {
        // The test against b.size() stops the unsigned subtraction from wrapping. For 10000
        // samples the passes take 4096, 4096, 1808 and 0.
        const std::size_t n = at < b.size() ? std::min(kBlock, b.size() - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) buffer[0][i] = std::clamp(b[at + i], -1.0f, 1.0f);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        // One write may yield no block or several, so each stage is drained before more samples go
        // in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) writePage(page);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);
    // Teardown runs in reverse of setup, as dsp still refers to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (!o) throw std::runtime_error("failed writing " + path.string());
}

}  // namespace sfx
