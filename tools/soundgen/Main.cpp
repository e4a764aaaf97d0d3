// soundgen: synthesises the demo content's sound effects and music.
//   soundgen wav OUT [--wave W] [--freq HZ] [--ms N] [--rate HZ] [--channels N] [--bits 8|16]
//                    [--xor KEY] [--dep FILE] [--list]
//   soundgen au OUT [--encoding mulaw|linear8|linear16] [tone options]
//   soundgen ogg OUT [--quality Q] [tone options]
//   soundgen music-ogg OUT [--ms N] [--quality Q]
//   soundgen mod OUT
//   soundgen fixtures DIR     the small set the tests read
#include "tools/soundgen/SoundSynth.h"
#include "tools/soundgen/SoundWriters.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace soundgen;

namespace
{
// Settings from the command line; each field keeps its default unless ParseOptions meets its key,
// and the tone settings feed the wav, au and ogg commands alike.
struct Options
{
    ToneSpec tone;
    WavOptions wav;
    AuEncoding encoding = AuEncoding::MuLaw;
    float quality = 0.2f;
};

int Usage()
{
    std::fprintf(stderr, "usage: soundgen wav|au|ogg|music-ogg|mod OUT [options] | soundgen fixtures DIR\n");
    return 2;
}

// Reads key/value pairs from argv[first] on. Every key but --list consumes the next argument, so a
// key with no value, or any unknown key, fails the whole parse and main prints the usage. Numbers
// go through atoi/atof, so text that is not a number becomes 0 and is then rejected by the range
// check at the end; frequency, wave and quality are not checked.
bool ParseOptions(int argc, char** argv, int first, Options& options)
{
    for (int i = first; i < argc; ++i)
    {
        const std::string key = argv[i];
        if (key == "--list")
        {
            options.wav.listChunk = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        if (key == "--wave")
            options.tone.wave = value;
        else if (key == "--freq")
            options.tone.frequency = std::atof(value.c_str());
        else if (key == "--ms")
            options.tone.milliseconds = std::atoi(value.c_str());
        else if (key == "--rate")
            options.tone.sampleRate = std::atoi(value.c_str());
        else if (key == "--channels")
            options.tone.channels = std::atoi(value.c_str());
        else if (key == "--bits")
            options.wav.bits = std::atoi(value.c_str());
        else if (key == "--xor")
        {
            // Base 0 accepts decimal, 0x hex and leading-0 octal; the cast keeps only the low 8
            // bits, so "0x1FF" gives 0xFF. Setting writeXorChunk makes an explicit key of 0 still
            // produce the chunk.
            options.wav.xorKey = static_cast<uint8_t>(std::strtol(value.c_str(), nullptr, 0));
            options.wav.writeXorChunk = true;
        }
        else if (key == "--dep")
            options.wav.dependency = value;
        else if (key == "--quality")
            options.quality = static_cast<float>(std::atof(value.c_str()));
        else if (key == "--encoding")
            options.encoding = value == "linear8"    ? AuEncoding::Linear8
                               : value == "linear16" ? AuEncoding::Linear16
                                                     : AuEncoding::MuLaw;
        else
            return false;
    }
    const ToneSpec& t = options.tone;
    // Any value outside these ranges returns false, for example --ms 0 or --channels 3; they are
    // checked for every command, even music-ogg, which then ignores the channels and rate.
    return (t.channels == 1 || t.channels == 2) && t.sampleRate >= 1000 && t.sampleRate <= 192000 &&
           t.milliseconds > 0 && t.milliseconds <= 600000 &&
           (options.wav.bits == 8 || options.wav.bits == 16);
}

bool WriteOgg(const std::string& path, const std::vector<float>& samples, int channels, int rate,
              float quality)
{
    std::vector<uint8_t> bytes;
    return OggBytes(samples, channels, rate, quality, bytes) && WriteFile(path, bytes);
}

// Writes the four files the tests read. Each write runs even when an earlier one failed, because
// the call sits before "&& ok" where short-circuiting cannot skip it; the result is true only if
// all four succeeded.
bool WriteFixtures(const std::string& dir)
{
    ToneSpec effect;
    effect.wave = "chirp";
    effect.frequency = 330.0;
    effect.milliseconds = 250;
    effect.sampleRate = 22050;
    bool ok = WriteOgg(dir + "/effect.ogg", SynthesizeTone(effect), 1, 22050, 0.1f);
    ok = WriteOgg(dir + "/music.ogg", SynthesizeMelody(1000, 44100), 2, 44100, 0.0f) && ok;
    ok = WriteFile(dir + "/tune.mod", ModBytes()) && ok;
    ToneSpec beep;
    beep.milliseconds = 100;
    beep.sampleRate = 8000;
    // Default sine at 440 Hz: 100 ms at 8000 Hz gives 800 mono mu-law samples.
    ok = WriteFile(dir + "/beep.au", AuBytes(SynthesizeTone(beep), 1, 8000, AuEncoding::MuLaw)) && ok;
    return ok;
}
} // namespace

// Exit codes: 2 for usage errors, 1 when a file cannot be written, 0 on success.
int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    const std::string out = argv[2];
    // fixtures and mod take no options, so any further arguments are ignored.
    if (command == "fixtures")
        return WriteFixtures(out) ? 0 : 1;
    if (command == "mod")
        return WriteFile(out, ModBytes()) ? 0 : 1;
    Options options;
    // These defaults are set before parsing, so --ms and --quality on the command line still
    // override them.
    if (command == "music-ogg")
    {
        options.tone.milliseconds = 8000;
        options.quality = 0.1f;
    }
    if (!ParseOptions(argc, argv, 3, options))
        return Usage();
    const ToneSpec& tone = options.tone;
    bool ok = false;
    if (command == "wav")
        ok = WriteFile(out, WavBytes(SynthesizeTone(tone), tone.channels, tone.sampleRate, options.wav));
    else if (command == "au")
        ok = WriteFile(out, AuBytes(SynthesizeTone(tone), tone.channels, tone.sampleRate, options.encoding));
    else if (command == "ogg")
        ok = WriteOgg(out, SynthesizeTone(tone), tone.channels, tone.sampleRate, options.quality);
    else if (command == "music-ogg")
        ok = WriteOgg(out, SynthesizeMelody(tone.milliseconds, 44100), 2, 44100, options.quality);
    else
        return Usage();
    if (!ok)
        std::fprintf(stderr, "soundgen: cannot write %s\n", out.c_str());
    return ok ? 0 : 1;
}
