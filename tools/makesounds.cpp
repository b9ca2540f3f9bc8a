// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// Synthesises the twelve card sounds (01.dat .. 12.dat, RIFF WAVE 16-bit mono 44.1 kHz)
// into the folder given as the first argument, the Notes set into its notes/ folder, and
// renders the Instruments set from the soundfont given as the second argument into its
// instruments/ folder, each at the set's loudness. Same bytes on every run: no clock, no
// library random engine; noise comes from a fixed-seed xorshift.

#include "core/builtinsets.h"
#include "core/cards.h"
#include "core/soundfiles.h"
#include "sound/loudness.h"
#include "tools/instruments.h"
#include "tools/wav.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr double TwoPi = 2.0 * std::numbers::pi;

using Wave = std::vector<double>;

Wave silence(double seconds)
{
    Wave w(static_cast<std::size_t>(std::lround(seconds * Rate)), 0.0);
    return w;
}

double timeOf(std::size_t i)
{
    return static_cast<double>(i) / Rate;
}

// xorshift32: its output is fixed by the seed alone, unlike std:: distributions.
class Noise
{
public:
    explicit Noise(std::uint32_t seed)
        : m_state(seed)
    {
    }
    double next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<double>(m_state) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t m_state;
};

class OnePoleLowpass
{
public:
    explicit OnePoleLowpass(double cutoff)
        : m_a(1.0 - std::exp(-TwoPi * cutoff / Rate))
    {
    }
    double operator()(double x) { return m_y += m_a * (x - m_y); }

private:
    double m_a;
    double m_y = 0.0;
};

// Constant-peak-gain band-pass (the usual audio biquad recipe).
class BandPass
{
public:
    BandPass(double centre, double q)
    {
        const double w = TwoPi * centre / Rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        m_b0 = alpha / a0;
        m_b2 = -alpha / a0;
        m_a1 = -2.0 * std::cos(w) / a0;
        m_a2 = (1.0 - alpha) / a0;
    }
    double operator()(double x)
    {
        const double y = m_b0 * x + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_b0, m_b2, m_a1, m_a2;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// A harmonic's weight as it nears `ceiling`: it fades out over 800 Hz, so a gliding pitch
// never lets one pop in or out with a click, and nothing shrill gets through.
double fadeNear(double freq, double ceiling)
{
    return std::clamp((ceiling - freq) / 800.0, 0.0, 1.0);
}

// Sum of harmonics with the given weights, faded below `ceiling`.
double harmonics(double phase, double freq, const std::vector<double> &weights, double ceiling = 4500.0)
{
    double sum = 0.0;
    for (std::size_t k = 1; k <= weights.size(); ++k) {
        const double taper = fadeNear(freq * static_cast<double>(k), ceiling);
        if (taper > 0.0)
            sum += weights[k - 1] * taper * std::sin(phase * static_cast<double>(k));
    }
    return sum;
}

// Adds `voice(t)` into `w` from `start` seconds to the end; each voice fades by itself,
// so none is cut off with a click.
void mixIn(Wave &w, double start, const std::function<double(double)> &voice)
{
    const auto first = static_cast<std::size_t>(std::lround(start * Rate));
    for (std::size_t i = first; i < w.size(); ++i)
        w[i] += voice(timeOf(i - first));
}

double attack(double t, double seconds)
{
    return t >= seconds ? 1.0 : std::sin(0.5 * std::numbers::pi * t / seconds);
}

// --- the twelve voices ---------------------------------------------------------------
// Each differs from every other in at least two of: timbre family, register (low, mid,
// high) and rhythm or pitch contour. Low voices carry their identity in harmonics, attack
// and rhythm above 300 Hz, where a laptop or phone speaker still plays.

// Church-bell-like, mid: inharmonic partials, the high ones dying first, a slow beat. One strike.
Wave bell()
{
    Wave w = silence(0.9);
    struct Partial
    {
        double ratio, amp, decay;
    };
    // clang-format off
    const std::array<Partial, 10> partials = {{
        {0.500, 0.55, 0.90}, {1.000, 1.00, 0.70}, {1.006, 0.60, 0.70}, {1.183, 0.70, 0.45},
        {1.506, 0.45, 0.35}, {2.000, 0.50, 0.28}, {2.514, 0.30, 0.20}, {2.662, 0.28, 0.16},
        {3.011, 0.20, 0.12}, {4.166, 0.12, 0.08},
    }};
    // clang-format on
    const double f0 = 440.0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = timeOf(i);
        double s = 0.0;
        for (const Partial &p : partials)
            s += p.amp * std::exp(-t / p.decay) * std::sin(TwoPi * f0 * p.ratio * t);
        w[i] = s * attack(t, 0.002);
    }
    return w;
}

// Whistle, high: three quick upward chirps, like a small bird.
Wave birdChirp()
{
    Wave w = silence(0.55);
    for (int n = 0; n < 3; ++n) {
        const double low = 1700.0 + 150.0 * n;
        const double high = 3300.0 + 100.0 * n;
        const double len = 0.11;
        double phase = 0.0;
        mixIn(w, 0.02 + 0.17 * n, [&](double t) {
            const double u = t / len;
            if (u >= 1.0)
                return 0.0;
            const double f = low * std::pow(high / low, std::pow(u, 0.6));
            phase += TwoPi * f / Rate;
            return std::pow(std::sin(std::numbers::pi * u), 1.5) * std::sin(phase);
        });
    }
    return w;
}

// Plucked string, low (A2): Karplus-Strong, a noise burst circulating in a damped delay
// line. The burst is bright enough that the string's harmonics, not its 110 Hz
// fundamental, carry the pluck.
Wave pluckedString()
{
    Wave w = silence(0.8);
    const double freq = 110.0;
    const auto period = static_cast<std::size_t>(std::lround(Rate / freq));
    Noise noise(0x5eed1234u);
    OnePoleLowpass soften(2000.0), soften2(2000.0);
    std::vector<double> line(period);
    for (double &x : line)
        x = soften2(soften(noise.next()));
    // Plucked a fifth of the way along: the harmonics that node there are missing, as on a guitar.
    const std::size_t pluckPoint = period / 5;
    std::vector<double> plucked(period);
    for (std::size_t i = 0; i < period; ++i)
        plucked[i] = line[i] - line[(i + pluckPoint) % period];
    line = plucked;
    std::size_t pos = 0;
    for (double &out : w) {
        const std::size_t next = (pos + 1) % period;
        out = line[pos];
        line[pos] = 0.99 * 0.5 * (line[pos] + line[next]);
        pos = next;
    }
    return w;
}

// A tom: a low head tone that glides down, the head's higher modes and a stick's click.
// The modes and the click, well above 300 Hz, are what a small speaker plays of it.
double tomHit(double t, double startHz, double endHz, Noise &noise)
{
    // Phase of a pitch gliding from startHz to endHz: f(t) = end + (start - end) e^(-t/0.03).
    const double phase = TwoPi * (endHz * t + (startHz - endHz) * 0.03 * (1.0 - std::exp(-t / 0.03)));
    const double body = 0.3 * std::sin(phase) * std::exp(-t / 0.15);
    // A drum head's circular modes stand at these multiples of its fundamental.
    const double modes = 0.25 * std::sin(1.59 * phase) * std::exp(-t / 0.12)
                         + 0.35 * std::sin(2.14 * phase) * std::exp(-t / 0.10)
                         + 0.40 * std::sin(2.65 * phase) * std::exp(-t / 0.09)
                         + 0.35 * std::sin(3.16 * phase) * std::exp(-t / 0.08)
                         + 0.30 * std::sin(3.65 * phase) * std::exp(-t / 0.07)
                         + 0.20 * std::sin(4.06 * phase) * std::exp(-t / 0.06);
    const double click = 0.12 * noise.next() * std::exp(-t / 0.004);
    return (body + modes + click) * attack(t, 0.002);
}

// Drums, low: boom-boom, tak, dum: two low toms, a snare, a higher tom.
Wave drumPattern()
{
    Wave w = silence(0.8);
    Noise stick(0x571c4u);
    auto tom = [&stick](double startHz, double endHz) {
        return [&stick, startHz, endHz](double t) { return tomHit(t, startHz, endHz, stick); };
    };
    mixIn(w, 0.00, tom(190.0, 115.0));
    mixIn(w, 0.14, tom(190.0, 115.0));
    Noise noise(0xd7a11u);
    BandPass snareBand(1800.0, 0.8);
    OnePoleLowpass snareSoften(3500.0);
    mixIn(w, 0.33, [&](double t) {
        const double rattle = 1.0 * snareSoften(snareBand(noise.next())) * std::exp(-t / 0.08);
        const double body = 0.5 * std::sin(TwoPi * 330.0 * t) * std::exp(-t / 0.04);
        return (rattle + body) * attack(t, 0.001);
    });
    mixIn(w, 0.52, tom(300.0, 200.0));
    return w;
}

// Voice-like, mid: a sung "wee-ooo" twice, the pitch sweeping up and down while the vowel
// moves from "ee" at the top to "oo" at the bottom.
Wave siren()
{
    Wave w = silence(0.8);
    double phase = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = timeOf(i);
        const double sweep = 0.5 - 0.5 * std::cos(TwoPi * 2.5 * t); // 0 at the bottom, 1 at the top
        const double f = 330.0 + 330.0 * sweep;
        phase += TwoPi * f / Rate;
        // Formants of "oo" (350, 800 Hz) sliding to "ee" (300, 2300 Hz).
        const double f1 = 350.0 - 50.0 * sweep;
        const double f2 = 800.0 + 1500.0 * sweep;
        double s = 0.0;
        for (int k = 1; k <= 14; ++k) {
            const double fk = f * k;
            const double r1 = 1.0 / (1.0 + std::pow((fk - f1) / 120.0, 2));
            const double r2 = 0.7 / (1.0 + std::pow((fk - f2) / 200.0, 2));
            s += (r1 + r2 + 0.04) / k * fadeNear(fk, 4500.0) * std::sin(phase * k);
        }
        w[i] = s;
    }
    return w;
}

// Flute, mid: a trill between E4 and G4, with a breath of noise.
Wave trill()
{
    Wave w = silence(0.6);
    const std::array notes{329.63, 392.0};
    const double noteLength = 0.0625;
    Noise noise(0xf1a7eu);
    BandPass breathBand(1500.0, 0.7);
    double phase = 0.0;
    double f = notes[0];
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = timeOf(i);
        const auto n = static_cast<int>(t / noteLength);
        const double within = t - n * noteLength;
        // A short glide between notes, as a finger would make.
        f += (notes[n % 2] - f) * 0.02;
        phase += TwoPi * f / Rate;
        // Each note tongued: a little louder at its start, swelling in over 3 ms so it does not click.
        const double accent = 0.8 + 0.2 * (1.0 - std::exp(-within / 0.003)) * std::exp(-within / 0.02);
        const double tone = harmonics(phase, f, {1.0, 0.35, 0.12, 0.05});
        w[i] = (accent * tone + 0.08 * breathBand(noise.next())) * attack(t, 0.03);
    }
    return w;
}

// Jaw harp, low: a "boing" whose pitch drops and keeps wobbling; the mouth's resonance
// sweeps through the harmonics, which is the boing a small speaker plays.
Wave bassBoing()
{
    Wave w = silence(0.65);
    double phase = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = timeOf(i);
        const double wobble = 1.0 + 0.18 * std::exp(-t / 0.25) * std::sin(TwoPi * 9.0 * t);
        const double f = (80.0 + 150.0 * std::exp(-t / 0.07)) * wobble;
        phase += TwoPi * f / Rate;
        // Opens wide at the twang, then closes and reopens with each wobble of the spring.
        const double resonance = (450.0 + 1100.0 * std::exp(-t / 0.1))
                                 * (1.0 + 0.35 * std::exp(-t / 0.3) * std::sin(TwoPi * 9.0 * t));
        double s = 0.0;
        for (int k = 1; k <= 40; ++k) {
            const double fk = f * k;
            const double r = 1.0 / (1.0 + std::pow((fk - resonance) / 80.0, 2));
            s += (0.06 + r) / std::sqrt(double(k)) * fadeNear(fk, 4000.0) * std::sin(phase * k);
        }
        w[i] = s * std::exp(-t / 0.4) * attack(t, 0.004);
    }
    return w;
}

// A mallet note: fundamental plus the bar's quick 4th-ish overtone.
double malletNote(double t, double freq, double decay)
{
    const double body = std::exp(-t / decay) * std::sin(TwoPi * freq * t);
    const double overtone = 0.35 * std::exp(-t / 0.03) * std::sin(TwoPi * freq * 3.93 * t);
    return (body + overtone) * attack(t, 0.0015);
}

// Marimba, mid-high: three falling mallet notes, G5 E5 C5.
Wave marimbaArpeggio()
{
    Wave w = silence(0.7);
    mixIn(w, 0.00, [](double t) { return malletNote(t, 783.99, 0.12); });
    mixIn(w, 0.13, [](double t) { return malletNote(t, 659.26, 0.12); });
    mixIn(w, 0.26, [](double t) { return malletNote(t, 523.25, 0.2); });
    return w;
}

// Buzzy sawtooth, high falling to low: "pew pew", two fast falling sweeps.
Wave laserZap()
{
    Wave w = silence(0.48);
    const std::vector<double> buzz = {1.0, 0.5, 0.33, 0.25, 0.2, 0.17, 0.14, 0.12};
    for (int n = 0; n < 2; ++n) {
        double phase = 0.0;
        const double top = n == 0 ? 2400.0 : 2000.0;
        mixIn(w, 0.01 + 0.23 * n, [&, top](double t) {
            const double f = 130.0 + top * std::exp(-t / 0.05);
            phase += TwoPi * f / Rate;
            return harmonics(phase, f, buzz) * std::exp(-t / 0.09) * attack(t, 0.002);
        });
    }
    return w;
}

double woodHit(double t, double freq, Noise &noise)
{
    const double tone = std::sin(TwoPi * freq * t) + 0.4 * std::sin(TwoPi * freq * 2.31 * t) * std::exp(-t / 0.006);
    const double knock = 0.5 * noise.next() * std::exp(-t / 0.002);
    return (tone * std::exp(-t / 0.03) + knock) * attack(t, 0.0008);
}

// Wood, high: clock tick-tock, four hollow knocks alternating high and low.
Wave woodblockClock()
{
    Wave w = silence(0.75);
    Noise noise(0x70c4u);
    for (int n = 0; n < 4; ++n) {
        const double freq = n % 2 == 0 ? 1250.0 : 820.0;
        mixIn(w, 0.01 + 0.19 * n, [&, freq](double t) { return woodHit(t, freq, noise); });
    }
    OnePoleLowpass soften(4000.0);
    for (double &x : w)
        x = soften(x);
    return w;
}

// Organ, mid: "A-men", F major then C major on drawbar harmonics, wobbling in pitch and
// level. Two chords, so it is never taken for a single strike.
Wave organChord()
{
    Wave w = silence(0.8);
    struct Chord
    {
        double start, length;
        std::array<double, 3> notes;
    };
    const std::array<Chord, 2> chords = {{{0.0, 0.28, {349.23, 440.0, 523.25}}, {0.36, 0.44, {329.63, 392.0, 523.25}}}};
    const std::vector<double> drawbars = {1.0, 0.6, 0.35, 0.25, 0.0, 0.12};
    for (const Chord &chord : chords) {
        std::array<double, 3> phases{};
        mixIn(w, chord.start, [&](double t) {
            if (t >= chord.length)
                return 0.0;
            const double vibrato = 1.0 + 0.008 * std::sin(TwoPi * 6.0 * t);
            const double tremolo = 1.0 - 0.25 * (0.5 - 0.5 * std::cos(TwoPi * 5.0 * t));
            double s = 0.0;
            for (std::size_t k = 0; k < phases.size(); ++k) {
                const double f = chord.notes[k] * vibrato;
                phases[k] += TwoPi * f / Rate;
                s += harmonics(phases[k], f, drawbars);
            }
            const double release = std::clamp((chord.length - t) / 0.02, 0.0, 1.0);
            return s * tremolo * release * attack(t, 0.02);
        });
    }
    return w;
}

// Square-ish brass, mid: rising A4 D5 F#5 call, the last note held with vibrato.
Wave fanfare()
{
    Wave w = silence(0.85);
    std::vector<double> squareish(15, 0.0);
    for (std::size_t k = 1; k <= squareish.size(); k += 2)
        squareish[k - 1] = 1.0 / static_cast<double>(k);
    struct Note
    {
        double start, length, freq;
    };
    const std::array<Note, 3> notes = {{{0.0, 0.13, 440.0}, {0.14, 0.13, 587.33}, {0.28, 0.57, 739.99}}};
    for (const Note &note : notes) {
        double phase = 0.0;
        mixIn(w, note.start, [&](double t) {
            const double vib = 1.0 + (t > 0.15 ? 0.006 * std::sin(TwoPi * 5.5 * (t - 0.15)) : 0.0);
            phase += TwoPi * note.freq * vib / Rate;
            // Brass-like bite, then the held note eases off so it does not blare.
            const double level = 0.55 + 0.2 * std::exp(-t / 0.04) + 0.25 * std::exp(-t / 0.25);
            const double release = std::clamp((note.length - t) / 0.012, 0.0, 1.0);
            return harmonics(phase, note.freq, squareish, 3500.0) * level * release * attack(t, 0.012);
        });
    }
    OnePoleLowpass soften(2500.0);
    for (double &x : w)
        x = soften(x);
    return w;
}

// --- Notes: one instrument at twelve pitches --------------------------------------------
// A soft mallet on a tuned bar, always struck alike and always as long, so that only pitch
// tells two cards apart. The pitches (BuiltinSets::Notes) climb the major pentatonic scale
// from C4 to D6: no two closer than a whole tone, and no semitone clash for an ear that hears
// them in turn.
constexpr double NoteSeconds = 0.7;

double notePitch(int stepsAboveC4)
{
    return 440.0 * std::pow(2.0, (stepsAboveC4 - 9) / 12.0);
}

Wave note(double freq)
{
    Wave w = silence(NoteSeconds);
    // Fundamental first, by far: the pitch a listener names is the one the file carries most.
    // The upper partials die sooner, so each strike mellows as it rings.
    struct Partial
    {
        double ratio, amp, decay;
    };
    const std::array<Partial, 4> partials = {
        {{1.0, 1.0, 0.30}, {2.0, 0.30, 0.15}, {3.0, 0.12, 0.08}, {4.0, 0.05, 0.05}}};
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = timeOf(i);
        double s = 0.0;
        for (const Partial &p : partials)
            s += p.amp * fadeNear(freq * p.ratio, 4500.0) * std::exp(-t / p.decay)
                 * std::sin(TwoPi * freq * p.ratio * t);
        w[i] = s * attack(t, 0.005);
    }
    return w;
}

// Short raised-cosine fades so neither end clicks, then the set's loudness.
std::vector<std::int16_t> finish(Wave w, double fadeOutSeconds)
{
    const auto fadeIn = static_cast<std::size_t>(0.004 * Rate);
    const auto fadeOut = static_cast<std::size_t>(fadeOutSeconds * Rate);
    for (std::size_t i = 0; i < fadeIn && i < w.size(); ++i)
        w[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(fadeIn));
    for (std::size_t i = 0; i < fadeOut && i < w.size(); ++i)
        w[w.size() - 1 - i] *=
            0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(fadeOut));
    const double gainDb = Loudness::SetLufs - Loudness::measure(w, 1, Rate).lufs;
    const double gain = std::isfinite(gainDb) ? std::pow(10.0, gainDb / 20.0) : 0.0;
    std::vector<std::int16_t> pcm(w.size());
    for (std::size_t i = 0; i < w.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::clamp(std::lround(w[i] * gain * 32768.0), -32768L, 32767L));
    return pcm;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SOUNDFONT\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    struct Entry
    {
        Wave (*make)();
        double fadeOut;
    };
    // Long-ringing voices get longer fade-outs so the cut is not heard.
    // clang-format off
    const std::array<Entry, Cards::Pairs> sounds = {{
        {bell, 0.12},         {birdChirp, 0.01},      {pluckedString, 0.1},   {drumPattern, 0.05},
        {siren, 0.04},        {trill, 0.04},          {bassBoing, 0.08},      {marimbaArpeggio, 0.06},
        {laserZap, 0.02},     {woodblockClock, 0.02}, {organChord, 0.08},     {fanfare, 0.04},
    }};
    // clang-format on
    auto write = [](const std::filesystem::path &path, Wave w, double fadeOut) {
        if (Wav::writeFile(path.string(), Wav::encode(finish(std::move(w), fadeOut), 1, Rate)))
            return true;
        std::fprintf(stderr, "makesounds: cannot write %s\n", path.string().c_str());
        return false;
    };
    for (std::size_t i = 0; i < sounds.size(); ++i)
        if (!write(folder / soundFileName(int(i) + 1), sounds[i].make(), sounds[i].fadeOut))
            return 1;

    const std::filesystem::path notes = folder / NotesFolder;
    std::filesystem::create_directories(notes, ec);
    for (std::size_t i = 0; i < BuiltinSets::Notes.size(); ++i)
        if (!write(notes / soundFileName(int(i) + 1), note(notePitch(BuiltinSets::Notes[i].stepsAboveC4)), 0.1))
            return 1;

    std::optional<std::vector<Wave>> instruments = Instruments::render(argv[2], Rate);
    if (!instruments)
        return 1;
    const std::filesystem::path instrumentsFolder = folder / InstrumentsFolder;
    std::filesystem::create_directories(instrumentsFolder, ec);
    for (std::size_t i = 0; i < instruments->size(); ++i)
        if (!write(instrumentsFolder / soundFileName(int(i) + 1), std::move((*instruments)[i]), 0.15))
            return 1;
    return 0;
}
