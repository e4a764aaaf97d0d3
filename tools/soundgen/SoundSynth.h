#pragma once
// Synthesised sounds for the demo content: tones of a few wave shapes with a short attack and a
// decay, and a small melody for music. Samples are floats from -1 to 1, interleaved by channel.
#include <string>
#include <vector>

namespace soundgen
{

struct ToneSpec
{
    std::string wave = "sine"; // sine, square, saw, triangle, noise, chirp
    double frequency = 440.0;  // Hz (chirp: start, rising two octaves)
    int milliseconds = 300;
    int sampleRate = 22050;
    int channels = 1;
    double amplitude = 0.8;
};

std::vector<float> SynthesizeTone(const ToneSpec& spec);
// A looping tune of plucked notes, stereo: a melody on the left-of-centre, a bass on the right.
std::vector<float> SynthesizeMelody(int milliseconds, int sampleRate);

} // namespace soundgen
