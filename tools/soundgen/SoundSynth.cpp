/*
 * Generates floating-point samples for single tones and for a two-voice stereo melody.
 * SynthesizeTone advances a phase counted in cycles, shapes it with Wave, scales it by the
 * amplitude and Envelope and interleaves it across channels. SynthesizeMelody computes each frame
 * directly from its position within the current note and bar.
 */
#include "tools/soundgen/SoundSynth.h"

#include <cmath>
#include <cstdint>

namespace soundgen
{

namespace
{
constexpr double kPi = 3.14159265358979323846;

// The phase is counted in whole cycles and only its fractional part picks the point of the shape;
// any name not listed, "sine" included, gives a sine. Noise ignores the phase and steps a linear
// congruential generator whose state the caller keeps, dividing its top 24 bits by 2^23 and
// subtracting 1 for a value in [-1, 1).
double Wave(const std::string& wave, double phase, uint32_t& noise)
{
    const double cycle = phase - std::floor(phase);
    if (wave == "square")
        return cycle < 0.5 ? 1.0 : -1.0;
    if (wave == "saw")
        return 2.0 * cycle - 1.0;
    if (wave == "triangle")
        return cycle < 0.5 ? 4.0 * cycle - 1.0 : 3.0 - 4.0 * cycle;
    if (wave == "noise")
    {
        noise = noise * 1664525u + 1013904223u;
        return static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
    }
    return std::sin(2.0 * kPi * cycle);
}

// 5 ms attack, then a linear decay to 0 at the end.
double Envelope(size_t i, size_t count, int rate)
{
    // At 22050 Hz the attack lasts 110.25 samples; after it the level falls by 1/count per sample
    // from 1.
    const double attack = 0.005 * rate;
    if (i < attack)
        return i / attack;
    return 1.0 - static_cast<double>(i - static_cast<size_t>(attack)) / static_cast<double>(count);
}
} // namespace

std::vector<float> SynthesizeTone(const ToneSpec& spec)
{
    const size_t count = static_cast<size_t>(spec.milliseconds) * static_cast<size_t>(spec.sampleRate) / 1000;
    std::vector<float> out(count * static_cast<size_t>(spec.channels));
    uint32_t noise = 12345;
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        double frequency = spec.frequency;
        // A chirp scales its start frequency by 4^(i/count), nearing four times it by the last
        // frame, and is drawn as a sine; accumulating the phase keeps the wave continuous while
        // the frequency moves.
        if (spec.wave == "chirp")
            frequency *= std::pow(4.0, static_cast<double>(i) / static_cast<double>(count));
        phase += frequency / spec.sampleRate;
        const double value = Wave(spec.wave == "chirp" ? "sine" : spec.wave, phase, noise) * spec.amplitude *
                             Envelope(i, count, spec.sampleRate);
        for (int c = 0; c < spec.channels; ++c)
            // The second channel is a little quieter, so a swapped stereo pair shows.
            out[i * static_cast<size_t>(spec.channels) + static_cast<size_t>(c)] =
                static_cast<float>(c == 0 ? value : value * 0.5);
    }
    return out;
}

std::vector<float> SynthesizeMelody(int milliseconds, int sampleRate)
{
    // A pentatonic tune in eighth notes at 120 beats a minute, with a bass note per bar.
    static const int melody[] = {0, 2, 4, 7, 9, 7, 4, 2, 0, 4, 7, 12, 9, 7, 4, 2};
    static const int bass[] = {0, -5, -3, -7};
    const size_t count = static_cast<size_t>(milliseconds) * static_cast<size_t>(sampleRate) / 1000;
    const size_t noteLength = static_cast<size_t>(sampleRate) / 4;
    std::vector<float> out(count * 2);
    for (size_t i = 0; i < count; ++i)
    {
        const size_t note = i / noteLength;
        const size_t inNote = i % noteLength;
        const double t = static_cast<double>(inNote) / sampleRate;
        // For example, note 12 plays melody[12] = 9 semitones above 523.25 Hz, about 880 Hz, while
        // notes 8 to 15 take bass[1] = -5 semitones below 130.81 Hz, about 98 Hz.
        const double lead = 523.25 * std::pow(2.0, melody[note % 16] / 12.0);
        const double low = 130.81 * std::pow(2.0, bass[(note / 8) % 4] / 12.0);
        const double tBar = static_cast<double>(i % (noteLength * 8)) / sampleRate;
        const double leadValue = std::sin(2.0 * kPi * lead * t) * std::exp(-6.0 * t) * 0.5;
        const double bassValue = std::sin(2.0 * kPi * low * tBar) * std::exp(-1.5 * tBar) * 0.4;
        out[2 * i] = static_cast<float>(leadValue * 0.8 + bassValue * 0.4);
        out[2 * i + 1] = static_cast<float>(leadValue * 0.4 + bassValue * 0.8);
    }
    return out;
}

} // namespace soundgen
