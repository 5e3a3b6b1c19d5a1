// sfxgen: synthesises the game's sound effects and its two music loops as 16-bit mono 44.1 kHz WAV files.
//   sfxgen --out DIR      (writes DIR/Sound/Effect/*.wav, DIR/Sound/SFX/*.wav, DIR/Sound/BGM/*.wav)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
// Synthesises each clip in memory as floats and writes it out as a WAV file. Notes, noise hits and
// kicks are added into a shared buffer, then echo may be laid over the mix, and finish() sets the
// level last because the layers before it can sum to any height. One-shot clips drop whatever runs
// past their end, while the songs wrap it round to the start so they loop. Each renderer owns its
// buffer and noise source, which lets main() render the two songs on separate threads.
constexpr int SR = 44100;
constexpr double PI = 3.14159265358979323846;
using Buf = std::vector<float>;

// Deterministic noise (no library generators, so every platform renders the same bytes).
struct Noise {
    // The generator's whole state. It must not be zero, because the xorshift in next() would then
    // return the same value for good; the + 1 makes seed 0 start at 1. The multiplier spreads
    // neighbouring seeds, which the drums use, far apart.
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed * 2654435761u + 1) {}
    float next() {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        // Dividing by 2^31 gives 0 to 2, and subtracting 1 centres it on zero, so results lie
        // between -1 and 1.
        return float(s) / 2147483648.f - 1.f;
    }
};

// Equal temperament around note 69 at 440 Hz: 12 steps double the frequency, so 81 gives 880 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

enum class Wave { Sine, Square, Triangle, Saw, Pulse25 };

// Takes phase in cycles, not radians, and keeps only the fraction, so callers may let it grow
// without wrapping it. Square, pulse and saw stop at 0.6 where sine and triangle reach 1, as their
// strong harmonics sound louder at the same peak.
float osc(Wave w, double phase) {
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return float(std::sin(2 * PI * p));
        case Wave::Square: return p < 0.5 ? 0.6f : -0.6f;
        case Wave::Pulse25: return p < 0.25 ? 0.6f : -0.6f;
        case Wave::Triangle: return float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case Wave::Saw: return float(2 * p - 1) * 0.6f;
    }
    return 0;
}

// Attack / decay / sustain level / release envelope over a note of length len seconds.
float env(double t, double len, double a, double d, double s, double r) {
    if (t < 0) return 0;
    double v;
    // A zero attack or decay never reaches its division, because its branch then covers no time.
    if (t < a) v = t / a;
    else if (t < a + d) v = 1 - (1 - s) * (t - a) / d;
    else v = s;
    // Release scales the level the earlier stages give, so a note cut off in mid-decay fades
    // without a jump. With s 0.5, len 0.05 and r 0.05, the level at t = 0.075 is 0.5 * 0.5 = 0.25.
    if (t > len) v *= std::max(0.0, 1 - (t - len) / r);
    return float(v);
}

// The settings of one instrument, passed to note(). Attack, decay and release are in seconds,
// while s is a level from 0 to 1.
struct Voice {
    Wave wave = Wave::Square;
    double a = 0.005, d = 0.08, s = 0.6, r = 0.08;
    // Depth is a fraction of the frequency, so 0.006 swings the pitch by 0.6 percent each way; the
    // rate is in Hz.
    double vib = 0, vibRate = 5.5;
    float gain = 0.3f;
    double slide = 0;  // semitones per second
    float lowpass = 1.f;  // one-pole coefficient, 1 = off
};

// Adds one note; with wrap the tail continues at the start of the buffer (seamless loops).
void note(Buf& b, double start, double len, int midi, const Voice& v, bool wrap = false) {
    double f = noteHz(midi), phase = 0;
    // The release comes after len, so a note occupies len + r seconds. Buffers without wrap need
    // that much room after the last start.
    double total = len + v.r;
    size_t n = size_t(total * SR), s0 = size_t(start * SR);
    float lp = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / SR;
        // Slide works in semitones: 30 per second is 3 semitones up after 0.1 s. The min() term
        // brings vibrato in over the first third of a second, so the note starts on pitch.
        double ff = f * std::pow(2.0, (v.slide * t) / 12.0) * (1 + v.vib * std::sin(2 * PI * v.vibRate * t) * std::min(1.0, t * 3));
        // Phase is summed step by step rather than computed as frequency times time, so a changing
        // pitch never makes the wave jump.
        phase += ff / SR;
        float x = osc(v.wave, phase) * env(t, len, v.a, v.d, v.s, v.r) * v.gain;
        // Moves the output part of the way to the input each sample. At 1 it equals the input; at
        // 0.08 it follows slowly and the highs are lost.
        lp += (x - lp) * v.lowpass;
        size_t k = s0 + i;
        if (k >= b.size()) {
            if (!wrap) break;
            // Wrapping needs a buffer that is not empty, since this divides by its size.
            k %= b.size();
        }
        b[k] += lp;
    }
}

// Adds a decaying burst of noise. The tone value has two jobs: it is the low-pass coefficient, and
// above 0.5 it also switches the output to the difference between successive filtered samples,
// which keeps mainly the highs. So 0.9 gives a thin tick and 0.3 a dull slap.
void noiseHit(Buf& b, double start, double len, float gain, float tone, uint32_t seed, bool wrap = false) {
    Noise nz(seed);
    float lp = 0, hp = 0, prev = 0;
    size_t n = size_t(len * SR), s0 = size_t(start * SR);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / SR;
        float x = nz.next();
        lp += (x - lp) * tone;
        hp = lp - prev;
        prev = lp;
        // Scaled by len, so a hit of any length has dropped to e^-6, about 0.25 percent, when it
        // stops.
        float e = float(std::exp(-t * 6 / len));
        size_t k = s0 + i;
        if (k >= b.size()) {
            if (!wrap) break;
            k %= b.size();
        }
        b[k] += (tone > 0.5f ? hp : lp) * e * gain;
    }
}

void kick(Buf& b, double start, float gain, bool wrap) {
    size_t n = size_t(0.22 * SR), s0 = size_t(start * SR);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / SR;
        // The pitch drops from 160 Hz towards 50 Hz, and has reached about 55 Hz after 0.1 s. That
        // fast fall is what makes a sine sound like a drum.
        phase += (50 + 110 * std::exp(-t * 30)) / SR;
        size_t k = s0 + i;
        if (k >= b.size()) {
            if (!wrap) break;
            k %= b.size();
        }
        b[k] += float(std::sin(2 * PI * phase) * std::exp(-t * 14)) * gain;
    }
}

// Adds a repeating echo by reading from the output already written, so each repeat is echoed again
// at fb times its level. An fb below 1 is needed for the repeats to die away. A delay of zero, or
// one as long as the buffer or longer, leaves the buffer unchanged.
void echo(Buf& b, double delay, float fb, bool wrap) {
    size_t d = size_t(delay * SR);
    if (d == 0 || d >= b.size()) return;
    Buf out = b;
    for (size_t i = 0; i < out.size(); ++i) {
        // SIZE_MAX marks a sample with nothing before it to repeat. When wrapping, the first d
        // samples read the end of the buffer, which has no echo yet at that point; the later pass
        // rebuilds them from the dry input and the finished end.
        size_t j = i >= d ? i - d : (wrap ? i + out.size() - d : SIZE_MAX);
        if (j != SIZE_MAX && j < out.size()) out[i] += out[j] * fb;
    }
    // A second pass when looping so the echo of the end reaches the start.
    if (wrap)
        for (size_t i = 0; i < d && i < out.size(); ++i) out[i] = b[i] + out[i + out.size() - d] * fb;
    b = std::move(out);
}

// Scales the loudest sample to peak, then rounds off the tops with tanh. Dividing by tanh(1.1)
// maps 1 to 1, but lower values are lifted, so a peak of 0.8 comes out near 0.88.
void finish(Buf& b, float peak = 0.89f) {
    float m = 0;
    for (float x : b) m = std::max(m, std::fabs(x));
    // A silent buffer keeps a gain of 1 instead of dividing by zero.
    float g = m > 0 ? peak / m : 1;
    for (float& x : b) x = std::tanh(x * g * 1.1f) / std::tanh(1.1f);
}

bool writeWav(const std::string& path, const Buf& b) {
    std::ofstream f(path, std::ios::binary);
    // Bytes go out lowest first by shifting, as WAV requires, so the result does not depend on the
    // byte order of the machine.
    auto u32 = [&](uint32_t v) { f.put(char(v)), f.put(char(v >> 8)), f.put(char(v >> 16)), f.put(char(v >> 24)); };
    auto u16 = [&](uint16_t v) { f.put(char(v)), f.put(char(v >> 8)); };
    uint32_t data = uint32_t(b.size() * 2);
    // The RIFF size leaves out its own first 8 bytes of the 44-byte header, hence 36. One second
    // of sound is 88200 data bytes and a size of 88236.
    f.write("RIFF", 4), u32(36 + data), f.write("WAVE", 4);
    // In order: header length, PCM, one channel, sample rate, bytes per second, bytes per frame,
    // bits per sample. A change to stereo or another depth must alter these together with the data
    // size.
    f.write("fmt ", 4), u32(16), u16(1), u16(1), u32(SR), u32(SR * 2), u16(2), u16(16);
    f.write("data", 4), u32(data);
    // The clamp comes before the conversion because a value beyond 16 bits would wrap to the
    // opposite sign and be heard as a crack.
    for (float x : b) u16(uint16_t(int16_t(std::lround(std::clamp(x, -1.f, 1.f) * 32767))));
    // A stream that failed to open or write stays failed, so one check here covers the calls
    // above.
    return bool(f);
}

// Starts as silence, which the renderers rely on because they add to what is there.
Buf buf(double seconds) { return Buf(size_t(seconds * SR), 0.f); }

// --- Effects ---------------------------------------------------------------------------------------------
Buf blip(std::initializer_list<int> notes, double step, Wave w, float gain = 0.5f, double len = 0.05) {
    // Leaves room for the last note and its release. Three notes at step 0.07 and len 0.08 give
    // 0.41 s, while the last one ends at 0.14 + 0.08 + 0.05 = 0.27 s.
    Buf b = buf(step * notes.size() + len + 0.12);
    Voice v;
    // The gain has no effect on the final loudness here, since all notes share it and finish()
    // scales the sum to its own peak.
    v.wave = w, v.a = 0.002, v.d = 0.04, v.s = 0.5, v.r = 0.05, v.gain = gain;
    double t = 0;
    for (int n : notes) note(b, t, len, n, v), t += step;
    finish(b, 0.7f);
    return b;
}

// Climbs a major chord over two octaves, starting again after seven notes. The result is not
// levelled, so callers mix it or call finish() themselves. The tail has to hold the last note's
// 0.31 s, less one step, plus any echo worth hearing.
Buf sparkle(int base, int count, double step, uint32_t seed, double tail) {
    Buf b = buf(step * count + tail);
    Voice v;
    v.wave = Wave::Triangle, v.a = 0.002, v.d = 0.15, v.s = 0.25, v.r = 0.25, v.gain = 0.35f;
    static const int scale[] = {0, 4, 7, 12, 16, 19, 24};
    Noise nz(seed);
    for (int i = 0; i < count; ++i) {
        // Noise is even over -1 to 1, so about one note in five jumps up an octave. The same seed
        // gives the same jumps.
        int n = base + scale[i % 7] + (nz.next() > 0.6f ? 12 : 0);
        note(b, i * step, 0.06, n, v);
    }
    echo(b, 0.11, 0.3f, false);
    return b;
}

// Builds the clips one block at a time, each with its own buffer. The string becomes the file name
// under Sound/Effect, so changing it renames the written file.
std::vector<std::pair<std::string, Buf>> makeEffects() {
    std::vector<std::pair<std::string, Buf>> out;
    {  // Normal merge: a round pop and a rising triad.
        Buf b = buf(0.7);
        Voice pop;
        // With a sustain of 0 the pop dies away by itself in about 0.1 s, rising 3 semitones on
        // the way.
        pop.wave = Wave::Sine, pop.a = 0.002, pop.d = 0.1, pop.s = 0, pop.r = 0.05, pop.gain = 0.6f, pop.slide = 30;
        note(b, 0, 0.1, 62, pop);
        Voice v;
        v.wave = Wave::Square, v.a = 0.003, v.d = 0.06, v.s = 0.45, v.r = 0.12, v.gain = 0.22f;
        note(b, 0.08, 0.07, 72, v), note(b, 0.15, 0.07, 76, v), note(b, 0.22, 0.16, 79, v);
        echo(b, 0.09, 0.25f, false);
        finish(b, 0.8f);
        out.push_back({"CombineNormalCharacter", b});
    }
    {  // Special merge: a bigger fanfare with shimmer.
        Buf b = buf(1.5);
        Voice v;
        v.wave = Wave::Square, v.a = 0.004, v.d = 0.1, v.s = 0.55, v.r = 0.25, v.gain = 0.2f, v.vib = 0.004;
        int seq[] = {72, 76, 79, 84};
        // The fourth note starts at 3 * 0.09 = 0.27 s and is held, and the pad chord below enters
        // at that same moment.
        for (int i = 0; i < 4; ++i) note(b, i * 0.09, i == 3 ? 0.5 : 0.08, seq[i], v);
        Voice pad;
        pad.wave = Wave::Triangle, pad.a = 0.05, pad.d = 0.3, pad.s = 0.5, pad.r = 0.5, pad.gain = 0.25f;
        for (int n : {60, 64, 67}) note(b, 0.27, 0.6, n, pad);
        Buf s = sparkle(84, 10, 0.06, 7, 0.6);
        // The shimmer enters at 0.3 s and lasts 10 * 0.06 + 0.6 = 1.2 s, which just fills the 1.5
        // s buffer. The bound keeps a longer one from writing past the end.
        for (size_t i = 0; i < s.size() && i + size_t(0.3 * SR) < b.size(); ++i) b[i + size_t(0.3 * SR)] += s[i] * 0.6f;
        echo(b, 0.13, 0.3f, false);
        finish(b, 0.85f);
        out.push_back({"CombineSpecialCharacter", b});
    }
    {  // A hero appears: a soft upward bloop.
        Buf b = buf(0.4);
        Voice v;
        v.wave = Wave::Sine, v.a = 0.004, v.d = 0.15, v.s = 0.2, v.r = 0.08, v.gain = 0.6f, v.slide = 24;
        note(b, 0, 0.15, 67, v);
        Voice t;
        t.wave = Wave::Triangle, t.a = 0.002, t.d = 0.1, t.s = 0.3, t.r = 0.1, t.gain = 0.3f;
        note(b, 0.1, 0.08, 84, t);
        finish(b, 0.75f);
        out.push_back({"CreateNormalCharacter", b});
    }
    {  // A special hero appears: swelling chord and bells.
        Buf b = buf(2.0);
        Voice pad;
        pad.wave = Wave::Saw, pad.a = 0.3, pad.d = 0.4, pad.s = 0.6, pad.r = 0.6, pad.gain = 0.12f, pad.lowpass = 0.08f;
        for (int n : {57, 64, 69, 73, 76}) note(b, 0, 1.0, n, pad);
        Buf s = sparkle(81, 14, 0.07, 11, 0.8);
        // This sparkle runs 14 * 0.07 + 0.8 = 1.78 s from 0.25 s, so the bound drops its last 0.03
        // s.
        for (size_t i = 0; i < s.size() && i + size_t(0.25 * SR) < b.size(); ++i) b[i + size_t(0.25 * SR)] += s[i] * 0.7f;
        echo(b, 0.17, 0.35f, false);
        finish(b, 0.85f);
        out.push_back({"CreateTranscendenceCharacter", b});
    }
    out.push_back({"ButtonClick", blip({84}, 0.03, Wave::Square, 0.5f, 0.025)});
    {  // Level up: a metallic clang followed by a rising sweep.
        Buf b = buf(0.9);
        // Pairs of frequency ratio and loudness. The ratios are not whole multiples of the lowest
        // tone, which makes the sum ring like metal.
        for (auto [ratio, g] : {std::pair{1.0, 0.4}, {2.76, 0.25}, {5.4, 0.15}, {8.9, 0.08}}) {
            Voice v;
            v.wave = Wave::Sine, v.a = 0.001, v.d = 0.4, v.s = 0, v.r = 0.1, v.gain = float(g);
            // note() takes whole MIDI numbers, so each partial goes to the nearest semitone: 880 *
            // 2.76 Hz is 98.58 and becomes 99.
            int m = int(std::lround(69 + 12 * std::log2(880 * ratio / 440)));
            note(b, 0, 0.35, m, v);
        }
        Voice up;
        up.wave = Wave::Square, up.a = 0.01, up.d = 0.2, up.s = 0.3, up.r = 0.1, up.gain = 0.15f, up.slide = 20;
        note(b, 0.15, 0.3, 72, up);
        finish(b, 0.8f);
        out.push_back({"Reinforce", b});
    }
    out.push_back({"Buy", blip({83, 88, 95}, 0.07, Wave::Square, 0.45f, 0.08)});
    {  // Attack: a swish of filtered noise over a low thump.
        Buf b = buf(0.3);
        noiseHit(b, 0, 0.18, 0.7f, 0.35f, 3);
        kick(b, 0.02, 0.5f, false);
        finish(b, 0.7f);
        out.push_back({"Attack", b});
    }
    {  // Defeat: a falling tone and a puff.
        Buf b = buf(0.6);
        Voice v;
        // Falls 30 semitones per second, so about 10 by the time the release starts at 0.35 s.
        v.wave = Wave::Square, v.a = 0.003, v.d = 0.3, v.s = 0.3, v.r = 0.1, v.gain = 0.3f, v.slide = -30, v.lowpass = 0.3f;
        note(b, 0, 0.35, 67, v);
        noiseHit(b, 0.05, 0.3, 0.35f, 0.12f, 5);
        finish(b, 0.7f);
        out.push_back({"Dead", b});
    }
    out.push_back({"GetCoin", blip({83, 88}, 0.07, Wave::Square, 0.45f, 0.14)});
    {
        Buf b = sparkle(88, 5, 0.045, 9, 0.35);
        // sparkle() returns a raw mix, so the level is set here.
        finish(b, 0.7f);
        out.push_back({"GetJewel", b});
    }
    // Cancel falls seven semitones and the confirm sound below rises seven, with the same timing,
    // so direction tells them apart.
    out.push_back({"ButtonCancel", blip({76, 69}, 0.07, Wave::Square, 0.45f, 0.05)});
    out.push_back({"ButtonConfirm", blip({72, 79}, 0.07, Wave::Square, 0.45f, 0.05)});
    return out;
}

// Returns the same name and buffer pairs as makeEffects(), but main() writes these under
// Sound/SFX.
std::vector<std::pair<std::string, Buf>> makeFrameworkEffects() {
    std::vector<std::pair<std::string, Buf>> out;
    out.push_back({"sfx_button", blip({81}, 0.03, Wave::Pulse25, 0.5f, 0.03)});
    {
        Buf b = buf(0.5);
        for (auto [ratio, g] : {std::pair{1.0, 0.4}, {3.1, 0.2}, {6.2, 0.1}}) {
            Voice v;
            v.wave = Wave::Sine, v.a = 0.001, v.d = 0.25, v.s = 0, v.r = 0.05, v.gain = float(g);
            note(b, 0, 0.2, int(std::lround(69 + 12 * std::log2(1200 * ratio / 440))), v);
            // The second strike comes 0.09 s later and four semitones higher, 1500 Hz against 1200
            // Hz before rounding.
            note(b, 0.09, 0.2, int(std::lround(69 + 12 * std::log2(1500 * ratio / 440))), v);
        }
        finish(b, 0.75f);
        out.push_back({"sfx_equipment", b});
    }
    {
        Buf b = buf(0.8);
        noiseHit(b, 0, 0.05, 0.4f, 0.7f, 13);
        Buf c = blip({84, 88, 91, 96}, 0.06, Wave::Triangle, 0.5f, 0.1);
        // The chime starts 2000 samples in, about 45 ms, as the 50 ms noise burst ends. It was
        // already levelled by blip(), but the mix and echo change the peak, so finish() runs
        // again.
        for (size_t i = 0; i < c.size() && i + 2000 < b.size(); ++i) b[i + 2000] += c[i];
        echo(b, 0.1, 0.25f, false);
        finish(b, 0.8f);
        out.push_back({"sfx_purchase", b});
    }
    return out;
}

// --- Music ------------------------------------------------------------------------------------------------
struct Song {
    double bpm;
    int bars;
    // Must not be empty, and each chord needs at least three notes, because the bass and the
    // arpeggio index up to the third.
    std::vector<std::vector<int>> chords;  // one chord (midi notes) per bar, repeated
    // Needs at least seven entries: the second motif starts at index 6, and only later steps are
    // clamped.
    std::vector<int> scale;                // scale degrees for the melody, as midi offsets
    int root;                              // melody root
    uint32_t seed;
    bool battle;
};

// Renders a whole loop of exactly bars * 4 beats. Each part is added with wrap on, so releases
// past the last bar sound at the start. Melody phrases span eight bars, so a bar count that is not
// a multiple of eight ends in mid-phrase.
Buf renderSong(const Song& s) {
    double beat = 60.0 / s.bpm, bar = beat * 4;
    Buf b = buf(bar * s.bars);
    Noise nz(s.seed);
    Voice bass;
    bass.wave = Wave::Triangle, bass.a = 0.005, bass.d = 0.1, bass.s = 0.7, bass.r = 0.05, bass.gain = 0.42f;
    Voice pad;
    pad.wave = s.battle ? Wave::Saw : Wave::Pulse25, pad.a = 0.01, pad.d = 0.15, pad.s = 0.35, pad.r = 0.12,
    pad.gain = s.battle ? 0.07f : 0.08f, pad.lowpass = s.battle ? 0.12f : 0.2f;
    Voice lead;
    lead.wave = Wave::Square, lead.a = 0.01, lead.d = 0.1, lead.s = 0.6, lead.r = 0.1, lead.gain = 0.14f, lead.vib = 0.006;
    lead.lowpass = 0.35f;
    // A two-bar motif, repeated with variations: phrases A A' B A over each eight bars.
    std::vector<std::pair<double, int>> motifA, motifB;  // (beat offset, scale index)
    auto makeMotif = [&](std::vector<std::pair<double, int>>& m, int startIdx) {
        double t = 0;
        int idx = startIdx;
        // Both rhythms add up to 8 beats, the length of a motif, giving 8 notes at home and 12 in
        // battle.
        static const double rhythmHome[] = {1, 0.5, 0.5, 1, 1, 1.5, 0.5, 2};
        static const double rhythmBattle[] = {0.5, 0.5, 0.5, 0.5, 1, 0.5, 0.5, 1, 0.5, 0.5, 1, 1};
        const double* r = s.battle ? rhythmBattle : rhythmHome;
        int rn = s.battle ? 12 : 8;
        // The small margin stops the loop at beat 8 even if the sum lands a hair below it.
        for (int i = 0; t < 8 - 1e-9; ++i) {
            m.push_back({t, idx});
            t += r[i % rn];
            float step = nz.next();
            // A random walk along the scale: beyond 0.35 either way it moves one step, in between
            // it leaps two. A draw of 0.2 leaps up two, -0.5 steps down one. The clamp below holds
            // it within the scale.
            idx += step > 0.35f ? 1 : (step < -0.35f ? -1 : (step > 0 ? 2 : -2));
            idx = std::clamp(idx, 0, int(s.scale.size()) - 1);
        }
    };
    // Both motifs draw from the same noise source, so swapping these calls or adding a draw before
    // them changes the tune.
    makeMotif(motifA, 4);
    makeMotif(motifB, 6);
    for (int barI = 0; barI < s.bars; ++barI) {
        double t0 = barI * bar;
        const auto& ch = s.chords[barI % s.chords.size()];
        // Bass: roots on the beats (home) or driving eighths (battle).
        if (s.battle) {
            // The fourth and eighth notes of the bar jump up an octave, and each fills 80 percent
            // of its slot so the line stays separated.
            for (int e = 0; e < 8; ++e) note(b, t0 + e * beat / 2, beat / 2 * 0.8, ch[0] - 12 + (e % 4 == 3 ? 12 : 0), bass, true);
        } else {
            note(b, t0, beat * 1.5, ch[0] - 12, bass, true);
            note(b, t0 + beat * 2, beat * 0.9, ch[0] - 12, bass, true);
            // Uses the chord's third note two octaves down, which lands below the root: over 60,
            // 64, 67 the bass goes from 48 to 43.
            note(b, t0 + beat * 3, beat * 0.9, ch[2] - 24, bass, true);
        }
        // Chords: arpeggio for home, stabs for battle.
        for (int e = 0; e < 8; ++e) {
            if (s.battle) {
                if (e % 2 == 0)
                    for (int n : ch) note(b, t0 + e * beat / 2, beat * 0.3, n, pad, true);
            } else {
                // Cycles through the three chord notes; the last two eighths restart the cycle an
                // octave higher.
                note(b, t0 + e * beat / 2, beat * 0.45, ch[e % 3] + (e >= 6 ? 12 : 0), pad, true);
            }
        }
        // Drums.
        for (int q = 0; q < 4; ++q) {
            double tq = t0 + q * beat;
            if (q == 0 || q == 2 || (s.battle && q == 3)) kick(b, tq, s.battle ? 0.55f : 0.38f, true);
            if (q == 1 || q == 3) noiseHit(b, tq, 0.12, s.battle ? 0.32f : 0.2f, 0.3f, s.seed + barI * 4 + q, true);
            // The seed depends on bar, beat and half-beat, so successive ticks differ, yet each
            // render is identical. The tone of 0.9 selects the bright branch of noiseHit().
            for (int h = 0; h < 2; ++h) noiseHit(b, tq + h * beat / 2, 0.03, s.battle ? 0.12f : 0.07f, 0.9f, s.seed + 97 + barI * 8 + q * 2 + h, true);
        }
        // Melody: phrase position within the eight-bar section picks the motif; the last bar rests.
        int sec = barI % 8;
        // Skips only the melody, as bass, chords and drums for this bar are already in. The battle
        // song plays on through it.
        if (sec == 7 && !s.battle) continue;
        // Bars 4 and 5 of each eight take the second motif, the others the first.
        const auto& motif = (sec / 2 == 2) ? motifB : motifA;
        // A motif covers two bars, so even bars play beats 0 to 4 and odd bars beats 4 to 8.
        double half = (sec % 2) * 4;
        for (size_t i = 0; i < motif.size(); ++i) {
            double bt = motif[i].first;
            if (bt < half || bt >= half + 4) continue;
            double next = i + 1 < motif.size() ? motif[i + 1].first : 8;
            int deg = motif[i].second;
            if (sec / 2 == 1 && i + 1 == motif.size()) deg = std::max(0, deg - 2);  // answer phrase
            // Pull the note to the nearest chord tone on strong beats so the tune fits the harmony.
            int midi = s.root + s.scale[deg];
            if (std::fmod(bt, 1.0) < 1e-9) {
                // Tries each chord note from two octaves down to two up. On a tie the first found
                // wins: 74 over 60, 64, 67 is 2 away from both 72 and 76, and becomes 72.
                int best = midi, bd = 99;
                for (int c : ch)
                    for (int o = -24; o <= 24; o += 12) {
                        int cand = c + o;
                        if (std::abs(cand - midi) < bd) bd = std::abs(cand - midi), best = cand;
                    }
                // Moves by two semitones at most; a note further from the chord keeps its scale
                // pitch so the tune's shape survives.
                if (bd <= 2) midi = best;
            }
            note(b, t0 + (bt - half) * beat, (next - bt) * beat * 0.85, midi, lead, true);
        }
    }
    // Three quarters of a beat, about 0.43 s at 104 bpm, so the repeats fall in time between the
    // notes.
    echo(b, beat * 0.75, 0.22f, true);
    finish(b, 0.8f);
    return b;
}

Buf homeMusic() {
    Song s;
    // Sixteen bars play the eight chords twice and close two full melody phrases, so the loop
    // point falls on a phrase end.
    s.bpm = 104, s.bars = 16, s.seed = 21, s.battle = false, s.root = 72;
    // C  G  Am  F  | C  Em  F  G
    s.chords = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {52, 55, 59}, {53, 57, 60}, {55, 59, 62}};
    s.scale = {-5, -3, 0, 2, 4, 5, 7, 9, 12, 14, 16};
    return renderSong(s);
}

Buf battleMusic() {
    Song s;
    // Twenty-four bars make three rounds of the eight chords. The seed drives both the tune and
    // the drum noise, so changing it alters both.
    s.bpm = 140, s.bars = 24, s.seed = 5, s.battle = true, s.root = 69;
    // Am  F  G  E | Am  F  Dm  E
    s.chords = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 56, 59}, {57, 60, 64}, {53, 57, 60}, {50, 53, 57}, {52, 56, 59}};
    s.scale = {-5, -4, 0, 2, 3, 5, 7, 8, 12, 14, 15};
    return renderSong(s);
}
}  // namespace

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A trailing --out with no value fails this test and is reported as an unknown argument.
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--help" || a == "-h") {
            std::printf("usage: sfxgen --out DIR\n");
            return 0;
        } else {
            std::fprintf(stderr, "sfxgen: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "sfxgen: give --out DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    // Needed before writing, because opening an output file does not create its folders.
    for (const char* d : {"Sound/Effect", "Sound/SFX", "Sound/BGM"}) fs::create_directories(fs::path(out) / d);
    std::vector<std::pair<std::string, Buf>> jobs;
    // One-shot clips end in a short fade so the last sample never clicks.
    auto fade = [](Buf& b) {
        // 220 samples, or 5 ms. The last sample is multiplied by 0 and the gain rises going
        // backwards. The songs skip this, since a fade would leave a dip at the loop point.
        size_t n = std::min(b.size(), size_t(SR / 200));
        for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= float(i) / float(n);
    };
    for (auto& [n, b] : makeEffects()) fade(b), jobs.push_back({"Sound/Effect/" + n, std::move(b)});
    for (auto& [n, b] : makeFrameworkEffects()) fade(b), jobs.push_back({"Sound/SFX/" + n, std::move(b)});
    // The two loops are the slow part; render them side by side.
    Buf home, battle;
    // Only the thread writes home and only this function writes battle, so no lock is needed; home
    // must not be read before join().
    std::thread th([&] { home = homeMusic(); });
    battle = battleMusic();
    th.join();
    jobs.push_back({"Sound/BGM/bgm_main", std::move(home)});
    jobs.push_back({"Sound/BGM/bgm_battle", std::move(battle)});
    for (auto& [p, b] : jobs) {
        std::string path = out + "/" + p + ".wav";
        if (!writeWav(path, b)) {
            std::fprintf(stderr, "sfxgen: error: cannot write %s\n", path.c_str());
            // Stops at the first failure, before the stamp is written, so a new stamp appears only
            // after each clip was written without a reported error.
            return 1;
        }
    }
    std::ofstream stamp(out + "/Sound/sfxgen.stamp");
    stamp << jobs.size() << " clips\n";
    std::printf("sfxgen: %zu clips into %s/Sound\n", jobs.size(), out.c_str());
    return stamp ? 0 : 1;
}
