// upfloat_soundgen: synthesises the game's sound clips (clicks, pops, whooshes, chimes, the win
// jingle and the looping music track) as 16-bit mono WAV files.
//
//   upfloat_soundgen OUTPUT_DIR
//
// Everything is made from sines, soft bells and filtered noise with smooth envelopes, so nothing
// is harsh; each effect starts and ends on silence, effects are matched on their loudest moment
// and the music sits below them. The music is rendered into a ring, so notes that ring past the
// end carry on at the start and the loop has no seam. The output is the same on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

size_t Samples(double seconds) {
    return static_cast<size_t>(seconds * kRate + 0.5);
}

/// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

private:
    uint32_t state_;
};

/// State-variable filter in its trapezoidal form: stable for any cutoff, which may change per
/// sample.
struct Svf {
    double ic1 = 0, ic2 = 0;
    /// Returns {lowpass, bandpass}.
    std::pair<double, double> Run(double x, double cutoff, double q = 0.7) {
        const double g = std::tan(kPi * std::min(cutoff, kRate * 0.45) / kRate);
        const double k = 1 / q;
        const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return {v2, v1};
    }
};

double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

/// Attack, then exponential decay to nothing over `decay` seconds (time constant decay / 6).
double Env(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return std::sin(0.5 * kPi * t / attack);
    return std::exp(-6.0 * (t - attack) / decay);
}

/// Adds `fn(t)` for `seconds` at `start`, into `out` (growing it, or wrapping round in a ring).
void Add(Buffer& out, double start, double seconds, const std::function<double(double)>& fn,
         bool ring = false) {
    const size_t first = Samples(start), n = Samples(seconds);
    if (!ring && out.size() < first + n) out.resize(first + n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const size_t at = ring ? (first + i) % out.size() : first + i;
        out[at] += fn(t);
    }
}

/// A soft bell: a few inharmonic partials, the upper ones quieter and shorter, like a
/// glockenspiel bar. Partials above 8 kHz are left out, so nothing folds back as a whistle.
std::function<double(double)> Bell(double freq, double decay, double brightness = 1.0) {
    struct Partial {
        double ratio, gain;
    };
    static constexpr Partial partials[] = {{1.0, 1.0}, {2.0, 0.28}, {2.76, 0.16}, {4.07, 0.07}};
    return [=](double t) {
        double v = 0;
        for (const Partial& p : partials) {
            if (freq * p.ratio > 8000) continue;
            const double gain = p.ratio == 1.0 ? 1.0 : p.gain * brightness;
            v += gain * std::sin(2 * kPi * freq * p.ratio * t) * Env(t, 0.003, decay / p.ratio);
        }
        return v;
    };
}

/// A mellow marimba-like pluck (sine, a touch of the fourth harmonic that dies quickly).
std::function<double(double)> Mallet(double freq, double decay) {
    return [=](double t) {
        const double tone = std::sin(2 * kPi * freq * t) +
                            0.3 * std::exp(-t * 25) * std::sin(2 * kPi * freq * 4 * t);
        return tone * Env(t, 0.004, decay);
    };
}

/// A sine whose pitch glides exponentially from f0 to f1 over `seconds`.
std::function<double(double)> Glide(double f0, double f1, double seconds, double attack,
                                    double decay) {
    auto phase = std::make_shared<double>(0.0);
    auto last = std::make_shared<double>(-1.0);
    return [=](double t) {
        const double k = std::min(1.0, t / seconds);
        const double f = f0 * std::pow(f1 / f0, k);
        if (*last >= 0) *phase += 2 * kPi * f * (t - *last);
        *last = t;
        return std::sin(*phase) * Env(t, attack, decay);
    };
}

/// Band-passed noise whose centre glides from c0 to c1, shaped by a rise and fall.
Buffer Whoosh(double seconds, double c0, double c1, uint32_t seed, double q = 1.2) {
    Buffer b(Samples(seconds));
    Noise noise(seed);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        const double k = static_cast<double>(i) / static_cast<double>(b.size());
        const double cutoff = c0 * std::pow(c1 / c0, k);
        const double shape = std::sin(kPi * std::pow(k, 0.7));
        b[i] = f.Run(noise.Next(), cutoff, q).second * shape * shape;
    }
    return b;
}

/// Low-passed noise with a fast attack and a decay (bursts, booms).
Buffer Burst(double seconds, double cutoff0, double cutoff1, double decay, uint32_t seed) {
    Buffer b(Samples(seconds));
    Noise noise(seed);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double cutoff = cutoff0 * std::pow(cutoff1 / cutoff0, t / seconds);
        b[i] = f.Run(noise.Next(), cutoff).first * Env(t, 0.002, decay);
    }
    return b;
}

void Mix(Buffer& into, const Buffer& b, double start, double gain) {
    const size_t first = Samples(start);
    if (into.size() < first + b.size()) into.resize(first + b.size(), 0.0);
    for (size_t i = 0; i < b.size(); ++i) into[first + i] += b[i] * gain;
}

double Peak(const Buffer& b) {
    double p = 0;
    for (double x : b) p = std::max(p, std::fabs(x));
    return p;
}

/// RMS of the loudest 50 ms: how loud a short sound seems.
double LoudestRms(const Buffer& b) {
    const size_t w = std::min(b.size(), Samples(0.05));
    double sum = 0, best = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        sum += b[i] * b[i];
        if (i >= w) sum -= b[i - w] * b[i - w];
        if (i + 1 >= w) best = std::max(best, sum / static_cast<double>(w));
    }
    return std::sqrt(best);
}

/// Brings a clip to `rms` on its loudest moment, never above `peak`; fades the very ends so the
/// first and last samples are silence.
/// Removes any offset below ~20 Hz (decaying glides leave a little).
void DcBlock(Buffer& b, int passes = 1) {
    double x1 = 0, y1 = 0;
    const double r = 1 - 2 * kPi * 20 / kRate;
    for (int p = 0; p < passes; ++p)
        for (double& x : b) {
            const double y = x - x1 + r * y1;
            x1 = x;
            y1 = y;
            x = p + 1 == passes ? y : x;
        }
}

void Finish(Buffer& b, double rms, double peak = 0.89) {
    DcBlock(b);
    const double gain =
        std::min(rms / std::max(LoudestRms(b), 1e-9), peak / std::max(Peak(b), 1e-9));
    for (double& x : b) x *= gain;
    const size_t in = std::min(b.size() / 4, Samples(0.002)),
                 out = std::min(b.size() / 4, Samples(0.012));
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<double>(i) / static_cast<double>(in);
    for (size_t i = 0; i < out; ++i) {
        const double k = static_cast<double>(i) / static_cast<double>(out);
        b[b.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * k);
    }
}

bool Write(const std::filesystem::path& dir, const std::string& name, const Buffer& b) {
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b[i], -1.0, 1.0) * 32767.0));
    std::vector<uint8_t> bytes = Engine::EncodeWav(pcm, 1, kRate);
    const std::filesystem::path path = dir / (name + ".wav");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "upfloat_soundgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    std::printf("%-12s %6.3f s\n", name.c_str(), static_cast<double>(b.size()) / kRate);
    return true;
}

// Effects sit at one loudness; the music well under it.
constexpr double kEffectRms = 0.22;
constexpr double kSoftRms = 0.17;  // frequent little sounds (clicks, ticks)
constexpr double kMusicLoudRms = 0.13;

// ---- effects ------------------------------------------------------------------------------------

Buffer Click() {
    Buffer b;
    Add(b, 0, 0.07, Glide(1400, 700, 0.03, 0.001, 0.05));
    Mix(b, Burst(0.03, 3000, 1200, 0.012, 11), 0, 0.3);
    Finish(b, kSoftRms);
    return b;
}

Buffer Select() {
    Buffer b;
    Add(b, 0, 0.12, Glide(660, 990, 0.06, 0.004, 0.1));
    Add(b, 0, 0.12, [g = Glide(1320, 1980, 0.06, 0.004, 0.08)](double t) { return 0.2 * g(t); });
    Finish(b, kSoftRms);
    return b;
}

Buffer Attach() {
    // A rubbery boing: a rising glide with a wobble.
    Buffer b;
    auto base = Glide(200, 420, 0.12, 0.005, 0.3);
    Add(b, 0, 0.32, [base](double t) { return base(t) * (1 + 0.25 * std::sin(2 * kPi * 18 * t)); });
    Finish(b, kEffectRms);
    return b;
}

Buffer Pop() {
    // A balloon pop: a bright but filtered burst over a short low thump.
    Buffer b = Burst(0.16, 4200, 900, 0.06, 21);
    Add(b, 0, 0.14, [g = Glide(320, 90, 0.08, 0.001, 0.1)](double t) { return 0.7 * g(t); });
    Finish(b, kEffectRms);
    return b;
}

Buffer Gem() {
    Buffer b;
    Add(b, 0, 0.45, Bell(Midi(88), 0.4));
    Add(b, 0.06, 0.5, [f = Bell(Midi(95), 0.45)](double t) { return 0.7 * f(t); });
    Finish(b, kEffectRms);
    return b;
}

Buffer Arpeggio(const std::vector<double>& notes, double step, double ring, double brightness) {
    Buffer b;
    for (size_t i = 0; i < notes.size(); ++i)
        Add(b, step * static_cast<double>(i), ring, Bell(Midi(notes[i]), ring, brightness));
    return b;
}

Buffer Coins() {
    Buffer b = Arpeggio({84, 88, 91, 96}, 0.06, 0.5, 1.0);
    Finish(b, kEffectRms);
    return b;
}

Buffer Buy() {
    Buffer b = Arpeggio({72, 76, 79, 84, 88}, 0.07, 0.6, 0.8);
    Add(b, 0.3, 0.6, [f = Bell(Midi(91), 0.55, 1.2)](double t) { return 0.5 * f(t); });
    Finish(b, kEffectRms);
    return b;
}

Buffer SelectSkin() {
    Buffer b = Arpeggio({79, 84}, 0.08, 0.3, 0.7);
    Finish(b, kSoftRms);
    return b;
}

Buffer Hole() {
    // Down the hole: a falling whoosh and a sliding tone.
    Buffer b = Whoosh(0.65, 2400, 260, 31);
    Add(b, 0, 0.65, [g = Glide(880, 180, 0.6, 0.02, 0.8)](double t) { return 0.35 * g(t); });
    Finish(b, kEffectRms);
    return b;
}

Buffer Boom(double seconds, uint32_t seed) {
    // A round, padded boom: low-passed rumble over a falling sub thump, no crackle.
    Buffer b = Burst(seconds, 1500, 180, seconds * 0.6, seed);
    Add(b, 0, seconds,
        [g = Glide(110, 38, seconds * 0.5, 0.003, seconds * 0.7)](double t) { return 1.2 * g(t); });
    Finish(b, kEffectRms * 1.1);
    return b;
}

Buffer Piggy() {
    // Coins clinking into the piggy bank.
    Buffer b;
    Add(b, 0, 0.25, Bell(Midi(93), 0.22, 1.3));
    Add(b, 0.07, 0.25, [f = Bell(Midi(98), 0.2, 1.3)](double t) { return 0.8 * f(t); });
    Finish(b, kEffectRms);
    return b;
}

Buffer Tally() {
    // Counting up the reward: quick rising ticks, then a bright landing note.
    std::vector<double> notes;
    for (int i = 0; i < 8; ++i) notes.push_back(79 + i * 2 - (i > 3 ? 1 : 0));
    Buffer b = Arpeggio(notes, 0.07, 0.18, 0.6);
    Add(b, 0.6, 0.5, Bell(Midi(96), 0.45));
    Finish(b, kEffectRms);
    return b;
}

Buffer Wheel() {
    // The reward wheel: ratchet ticks slowing down over the two-second spin.
    Buffer b;
    double t = 0, gap = 0.045;
    int i = 0;
    while (t < 1.85) {
        Add(b, t, 0.05, Mallet(i % 2 ? 1760 : 1568, 0.03));
        t += gap;
        gap *= 1.07;
        ++i;
    }
    b.resize(Samples(2.0), 0.0);
    Finish(b, kSoftRms);
    return b;
}

Buffer Progress() {
    // The skin bar filling: a rising sweep with a shimmer on top.
    Buffer b;
    Add(b, 0, 0.8, [g = Glide(330, 1320, 0.7, 0.05, 1.0)](double t) {
        return g(t) * (0.8 + 0.2 * std::sin(2 * kPi * 9 * t));
    });
    Add(b, 0.55, 0.5, [f = Bell(Midi(96), 0.4)](double t) { return 0.5 * f(t); });
    Finish(b, kEffectRms);
    return b;
}

Buffer FlyGems() {
    // Gems flying to the counter: a short sparkle of tiny bells.
    Buffer b = Whoosh(0.6, 1800, 4000, 41, 2.0);
    for (double& x : b) x *= 0.35;
    const double notes[] = {91, 96, 93, 98, 95, 100, 96, 103};
    for (int i = 0; i < 8; ++i)
        Add(b, 0.05 + i * 0.055, 0.2,
            [f = Bell(Midi(notes[i]), 0.15, 0.6)](double t) { return 0.5 * f(t); });
    Finish(b, kEffectRms);
    return b;
}

Buffer Whoosh() {
    Buffer b = Whoosh(0.4, 500, 2200, 51);
    Finish(b, kSoftRms);
    return b;
}

Buffer Spawn() {
    // A balloon puffing up: a rising airy fwip with a little tone.
    Buffer b = Whoosh(0.25, 600, 2600, 61, 1.6);
    Add(b, 0, 0.25, [g = Glide(300, 700, 0.2, 0.03, 0.3)](double t) { return 0.4 * g(t); });
    Finish(b, kSoftRms);
    return b;
}

Buffer Thud(double freq, uint32_t seed) {
    Buffer b;
    Add(b, 0, 0.2, Glide(freq, freq * 0.55, 0.12, 0.002, 0.16));
    Mix(b, Burst(0.08, 900, 300, 0.03, seed), 0, 0.5);
    Finish(b, kSoftRms);
    return b;
}

Buffer Win() {
    // The win jingle: a bouncy rising phrase, then a ringing major chord.
    Buffer b;
    const double phrase[][2] = {{72, 0.0},  {76, 0.12}, {79, 0.24},
                                {84, 0.36}, {79, 0.54}, {84, 0.66}};
    for (const auto& n : phrase) {
        Add(b, n[1], 0.5, Mallet(Midi(n[0]), 0.35));
        Add(b, n[1], 0.4, [f = Bell(Midi(n[0] + 12), 0.3, 0.5)](double t) { return 0.35 * f(t); });
    }
    for (double n : {72.0, 76.0, 79.0, 84.0, 88.0})
        Add(b, 0.84, 1.1, [f = Bell(Midi(n), 1.0, 0.7)](double t) { return 0.45 * f(t); });
    Add(b, 0.84, 1.1, [f = Mallet(Midi(48), 0.9)](double t) { return 0.8 * f(t); });
    Finish(b, kEffectRms);
    return b;
}

// ---- music --------------------------------------------------------------------------------------

Buffer Music() {
    // 8 bars at 120 beats a minute in C major, I-vi-IV-V twice, the second time with a brighter
    // melody. Rendered into a ring of exactly 16 s.
    constexpr double beat = 0.5, bar = 4 * beat;
    Buffer b(Samples(8 * bar), 0.0);
    const int roots[] = {48, 45, 41, 43, 48, 45, 41, 43};  // C A F G (bass)
    const int chords[][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int m = 0; m < 8; ++m) {
        const double t0 = m * bar;
        const int* chord = chords[m % 4];
        // Bass: root on 1 and 3, the octave on the off-beats of 2 and 4.
        for (double at : {0.0, 2.0})
            Add(
                b, t0 + at * beat, 0.6,
                [f = Mallet(Midi(roots[m]), 0.5)](double t) { return 0.6 * f(t); }, true);
        for (double at : {1.5, 3.5})
            Add(
                b, t0 + at * beat, 0.3,
                [f = Mallet(Midi(roots[m] + 12), 0.22)](double t) { return 0.45 * f(t); }, true);
        // Chord stabs on the off-beats.
        for (double at : {0.5, 1.5, 2.5, 3.5})
            for (int k = 0; k < 3; ++k)
                Add(
                    b, t0 + at * beat, 0.3,
                    [f = Mallet(Midi(chord[k]), 0.2)](double t) { return 0.22 * f(t); }, true);
        // Drums: a soft kick on 1 and 3, a brushed snare on 2 and 4, a shaker on the eighths.
        for (double at : {0.0, 2.0})
            Add(
                b, t0 + at * beat, 0.25,
                [g = Glide(130, 45, 0.1, 0.002, 0.2)](double t) { return 0.45 * g(t); }, true);
        for (double at : {1.0, 3.0}) {
            Buffer sn = Burst(0.18, 2600, 1400, 0.09,
                              static_cast<uint32_t>(100 + m * 4 + static_cast<int>(at)));
            const size_t first = Samples(t0 + at * beat);
            for (size_t i = 0; i < sn.size(); ++i) b[(first + i) % b.size()] += 0.28 * sn[i];
        }
        for (int e = 0; e < 8; ++e) {
            Buffer sh = Burst(0.05, 7000, 5000, 0.02, static_cast<uint32_t>(300 + m * 8 + e));
            const size_t first = Samples(t0 + e * beat / 2);
            for (size_t i = 0; i < sh.size(); ++i)
                b[(first + i) % b.size()] += (e % 2 ? 0.05 : 0.09) * sh[i];
        }
    }
    // Melody in eighths (0: rest), one bar per line.
    const int melody[8][8] = {
        {72, 0, 76, 79, 0, 76, 79, 0},  {81, 0, 79, 76, 0, 72, 74, 0},
        {77, 0, 76, 74, 0, 72, 69, 0},  {71, 0, 74, 79, 0, 77, 74, 0},
        {79, 0, 84, 83, 0, 79, 76, 0},  {81, 0, 84, 81, 0, 79, 76, 0},
        {77, 81, 84, 0, 81, 77, 76, 0}, {74, 0, 79, 0, 83, 0, 79, 0},
    };
    for (int m = 0; m < 8; ++m)
        for (int e = 0; e < 8; ++e)
            if (melody[m][e])
                Add(
                    b, m * bar + e * beat / 2, 0.6,
                    [f = Bell(Midi(melody[m][e]), 0.45, 0.45)](double t) { return 0.5 * f(t); },
                    true);
    DcBlock(
        b, 2);  // the first pass only settles the filter on the ring's end, so the seam stays clean
    // Levelled on its loudest moment, like the effects but well under them.
    const double gain = std::min(kMusicLoudRms / LoudestRms(b), 0.7 / Peak(b));
    for (double& x : b) x *= gain;
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: upfloat_soundgen OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "upfloat_soundgen: cannot create %s: %s\n", dir.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    const std::pair<const char*, std::function<Buffer()>> clips[] = {
        {"click", Click},
        {"select", Select},
        {"attach", Attach},
        {"pop", Pop},
        {"gem", Gem},
        {"coins", Coins},
        {"buy", Buy},
        {"selectskin", SelectSkin},
        {"hole", Hole},
        {"bomb", [] { return Boom(0.9, 71); }},
        {"grenade", [] { return Boom(0.7, 72); }},
        {"piggy", Piggy},
        {"tally", Tally},
        {"wheel", Wheel},
        {"progress", Progress},
        {"flygems", FlyGems},
        {"whoosh", [] { return Whoosh(); }},
        {"spawn", Spawn},
        {"thud1", [] { return Thud(120, 81); }},
        {"thud2", [] { return Thud(100, 82); }},
        {"thud3", [] { return Thud(140, 83); }},
        {"win", Win},
        {"music", Music},
    };
    for (const auto& [name, make] : clips)
        if (!Write(dir, name, make())) return 1;
    return 0;
}
