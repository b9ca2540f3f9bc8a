#include "alert.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using DeviceFormat::Channels;
using DeviceFormat::Rate;

DeviceFormat::Samples makeAlert()
{
    struct Tone
    {
        double frequency;
        double start;
        double length;
    };
    constexpr Tone tones[] = {{880.0, 0.0, 0.11}, {660.0, 0.14, 0.11}};
    constexpr double total = 0.25;
    constexpr double fade = 0.012; // no click at either end
    constexpr double pi = std::numbers::pi;

    // As loud as the card sounds: -18 LUFS, measured over its whole length.
    constexpr double level = 0.2133 * 32767;

    DeviceFormat::Samples out(std::size_t(total * Rate) * Channels, 0);
    for (const Tone &tone : tones) {
        const int first = int(tone.start * Rate);
        const int count = int(tone.length * Rate);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / Rate;
            const double edge = std::min(t, tone.length - t);
            const double envelope = edge < fade ? 0.5 - 0.5 * std::cos(pi * edge / fade) : 1.0;
            const auto v = std::int16_t(std::lround(level * envelope * std::sin(2 * pi * tone.frequency * t)));
            for (int c = 0; c < Channels; ++c)
                out[std::size_t(first + i) * Channels + std::size_t(c)] = v;
        }
    }
    return out;
}

} // namespace

DeviceFormat::Samples alertSound()
{
    static const DeviceFormat::Samples alert = makeAlert();
    return alert;
}
