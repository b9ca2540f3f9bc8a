// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "instruments.h"

#include "core/builtinsets.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace Instruments {

namespace {

// The phrase, in a register every instrument of the set plays: G4, C5, then E5 held. Short
// gaps between the notes, so a plucked or struck instrument is heard striking each.
struct Drum
{
    int key; // 0: none
    int velocity;
};
struct PhraseNote
{
    double start, end;
    int key;                   // MIDI key of the tuned instruments
    std::array<Drum, 2> drums; // the kit's at the same moment
};
// The bass drum is played softer: at the others' strength its peaks alone would set the
// kit's level, and it would sound quieter than the rest of the set.
constexpr std::array<PhraseNote, 3> Phrase{{
    {0.00, 0.20, 67, {{{36, 70}, {0, 0}}}},    // bass drum
    {0.24, 0.44, 72, {{{38, 100}, {0, 0}}}},   // snare
    {0.48, 0.95, 76, {{{36, 70}, {49, 100}}}}, // bass drum and crash cymbal
}};
constexpr int Velocity = 100;
// A rolled note is struck this often.
constexpr double RollSeconds = 0.08;

struct SettingsDeleter
{
    void operator()(fluid_settings_t *s) const { delete_fluid_settings(s); }
};
struct SynthDeleter
{
    void operator()(fluid_synth_t *s) const { delete_fluid_synth(s); }
};

// One instrument's phrase on `channel`, then silence for the next.
std::vector<double> play(fluid_synth_t *synth, int channel, const BuiltinSets::Instrument &instrument, int rate)
{
    const bool drums = instrument.bank == BuiltinSets::PercussionBank;
    std::vector<double> wave(static_cast<std::size_t>(std::lround(PhraseSeconds * rate)));
    std::vector<float> left(wave.size()), right(wave.size());
    struct Event
    {
        std::size_t at;
        int key;
        int velocity; // 0: the key's release
    };
    std::vector<Event> events;
    const auto at = [rate](double seconds) { return static_cast<std::size_t>(std::lround(seconds * rate)); };
    for (const PhraseNote &note : Phrase) {
        if (drums) {
            for (const Drum &drum : note.drums)
                if (drum.key)
                    events.push_back({at(note.start), drum.key, drum.velocity});
            continue;
        }
        events.push_back({at(note.start), note.key, Velocity});
        if (instrument.rolls && &note == &Phrase.back())
            for (double t = note.start + RollSeconds; t < note.end; t += RollSeconds)
                events.push_back({at(t), note.key, Velocity});
        events.push_back({at(note.end), note.key, 0});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.at < b.at; });
    std::size_t done = 0;
    const auto renderTo = [&](std::size_t end) {
        if (end > done)
            fluid_synth_write_float(synth, int(end - done), left.data(), int(done), 1, right.data(), int(done), 1);
        done = end;
    };
    for (const Event &e : events) {
        renderTo(e.at);
        if (e.velocity)
            fluid_synth_noteon(synth, channel, e.key, e.velocity);
        else
            fluid_synth_noteoff(synth, channel, e.key);
    }
    renderTo(wave.size());
    fluid_synth_all_sounds_off(synth, -1);
    for (std::size_t i = 0; i < wave.size(); ++i)
        wave[i] = 0.5 * (double(left[i]) + double(right[i]));
    return wave;
}

} // namespace

std::optional<std::vector<std::vector<double>>> render(const std::string &soundfont, int rate)
{
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    const std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    fluid_settings_setnum(settings.get(), "synth.sample-rate", rate);
    // The instrument itself, dry: no room, no chorus; only the presets played are decoded.
    fluid_settings_setint(settings.get(), "synth.reverb.active", 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    const std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth)
        return std::nullopt;
    const int font = fluid_synth_sfload(synth.get(), soundfont.c_str(), 1);
    if (font == FLUID_FAILED) {
        std::fprintf(stderr, "makesounds: cannot load the soundfont %s\n", soundfont.c_str());
        return std::nullopt;
    }
    std::vector<std::vector<double>> waves;
    for (std::size_t i = 0; i < BuiltinSets::Instruments.size(); ++i) {
        const BuiltinSets::Instrument &instrument = BuiltinSets::Instruments[i];
        const bool drums = instrument.bank == BuiltinSets::PercussionBank;
        const int channel = int(i);
        fluid_synth_set_channel_type(synth.get(), channel, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
        if (fluid_synth_program_select(synth.get(), channel, font, instrument.bank, instrument.program) != FLUID_OK) {
            std::fprintf(stderr, "makesounds: %s has no %s (bank %d, program %d)\n", soundfont.c_str(), instrument.name,
                         instrument.bank, instrument.program);
            return std::nullopt;
        }
        waves.push_back(play(synth.get(), channel, instrument, rate));
    }
    return waves;
}

} // namespace Instruments
