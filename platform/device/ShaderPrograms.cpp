#include "platform/device/ShaderPrograms.h"

#include "platform/raster/PixelOps.h"
#include "platform/raster/RowLoops.h"

#include <cmath>
#include <sstream>

namespace platform
{
float BlendMultiply(float cb, float cs)
{
    return cb * cs;
}

float BlendOverlay(float cb, float cs)
{
    // Hard light with the layers swapped: multiply in the dark half of the backdrop, screen above.
    const float s2 = 2.0f * cb;
    return cb <= 0.5f ? cs * s2 : 1.0f - (1.0f - cs) * (1.0f - (s2 - 1.0f));
}

float BlendSoftLight(float cb, float cs)
{
    if (cs <= 0.5f)
        return cb - (1.0f - 2.0f * cs) * cb * (1.0f - cb);
    const float d = cb <= 0.25f ? ((16.0f * cb - 12.0f) * cb + 4.0f) * cb : std::sqrt(cb);
    return cb + (2.0f * cs - 1.0f) * (d - cb);
}

namespace
{
// The compositing formula on premultiplied colours: out.rgb = (1 - ab) Cs + (1 - as) Cb +
// as ab B(cb, cs), out.a = as + ab (1 - as), with Cs, Cb the stored (premultiplied) source and
// backdrop and cs, cb the colours without their alpha (at most 1). Where there is no backdrop the
// source stays as it is; over an opaque backdrop this is (1 - as) Cb + as B(Cb, Cs).
//
// Multiply and overlay in integers: in units of 1/255 every term is a whole number, so each
// channel is round(n / 255) of a whole n, which never lies half way (the single rounding of the
// exact value). With cs' = min(Cs, as) and cb' = min(Cb, ab), 255 as ab B(cb, cs) is
//   multiply: cs' cb'
//   overlay:  2 cs' cb' where 2 cb' <= ab, else as ab - 2 (as - cs') (ab - cb').
struct MultiplyTerm
{
    static uint32_t Term(uint32_t, uint32_t cs, uint32_t, uint32_t cb) { return cs * cb; }
};

struct OverlayTerm
{
    static uint32_t Term(uint32_t sa, uint32_t cs, uint32_t ba, uint32_t cb)
    {
        return 2 * cb <= ba ? 2 * cs * cb : sa * ba - 2 * (sa - cs) * (ba - cb);
    }
};

template <class Blend> inline uint32_t IntegerComposite(uint32_t source, uint32_t backdrop, const float*)
{
    const uint32_t sa = source >> 24, ba = backdrop >> 24;
    if (sa == 0)
        return backdrop;
    uint32_t out = (sa + Mul255(ba, 255 - sa)) << 24;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const uint32_t sc = (source >> shift) & 255, bc = (backdrop >> shift) & 255;
        const uint32_t n =
            (255 - ba) * sc + (255 - sa) * bc + Blend::Term(sa, sc < sa ? sc : sa, ba, bc < ba ? bc : ba);
        const uint32_t v = (n + 127) / 255;
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

// lround of a float without the library call (halves away from zero), clamped to a byte.
inline uint32_t RoundToByte(float v)
{
    const int32_t whole = static_cast<int32_t>(v); // toward zero; |v| stays far below 2^31
    const float rest = v - static_cast<float>(whole);
    const int32_t r = whole + (rest >= 0.5f ? 1 : 0) - (rest <= -0.5f ? 1 : 0);
    return static_cast<uint32_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

// Softlight takes a square root: in floats, the formula as written.
template <float (*B)(float, float)>
inline uint32_t FloatComposite(uint32_t source, uint32_t backdrop, const float*)
{
    const uint32_t sa = source >> 24, ba = backdrop >> 24;
    if (sa == 0)
        return backdrop;
    const float as = static_cast<float>(sa) / 255.0f, ab = static_cast<float>(ba) / 255.0f;
    uint32_t out = RoundToByte(static_cast<float>(sa) + static_cast<float>(ba) * (1.0f - as)) << 24;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const float sc = static_cast<float>((source >> shift) & 255);
        const float bc = static_cast<float>((backdrop >> shift) & 255);
        const float cs = std::fmin(sc / static_cast<float>(sa), 1.0f);
        const float cb = ba == 0 ? 0.0f : std::fmin(bc / static_cast<float>(ba), 1.0f);
        out |= RoundToByte((1.0f - ab) * sc + (1.0f - as) * bc + as * ab * 255.0f * B(cb, cs)) << shift;
    }
    return out;
}

// A blend program's pixel stage over rows: the loop of the instruction set in use.
template <CompositeBlend Blend>
void CompositeRows(uint32_t* out, int32_t outPitch, const uint32_t* source, int32_t sourcePitch,
                   const uint32_t* backdrop, int32_t backdropPitch, int32_t n, int32_t rows, const float*)
{
    ActiveRowLoops().compositeRows(Blend, out, outPitch, source, sourcePitch, backdrop, backdropPitch, n,
                                   rows);
}

const std::vector<BuiltinProgram>& Registry()
{
    static const std::vector<BuiltinProgram> programs = {
        {"multiply",
         &IntegerComposite<MultiplyTerm>,
         nullptr,
         {},
         {},
         &CompositeRows<CompositeBlend::Multiply>},
        {"overlay", &IntegerComposite<OverlayTerm>, nullptr, {}, {}, &CompositeRows<CompositeBlend::Overlay>},
        {"softlight",
         &FloatComposite<BlendSoftLight>,
         nullptr,
         {},
         {},
         &CompositeRows<CompositeBlend::SoftLight>},
    };
    return programs;
}
} // namespace

void CompositeRowScalar(CompositeBlend blend, uint32_t* out, const uint32_t* source, const uint32_t* backdrop,
                        int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = blend == CompositeBlend::Multiply
                     ? IntegerComposite<MultiplyTerm>(source[i], backdrop[i], nullptr)
                 : blend == CompositeBlend::Overlay
                     ? IntegerComposite<OverlayTerm>(source[i], backdrop[i], nullptr)
                     : FloatComposite<BlendSoftLight>(source[i], backdrop[i], nullptr);
}

const BuiltinProgram* FindBuiltinProgram(const std::string& name)
{
    for (const BuiltinProgram& p : Registry())
        if (p.name == name)
            return &p;
    return nullptr;
}

std::string ProgramDirective(const std::string& source)
{
    std::istringstream in(source);
    std::string line;
    const std::string key = "@program";
    while (std::getline(in, line))
    {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 2, "//") != 0)
            continue;
        const size_t at = line.find_first_not_of(" \t", start + 2);
        if (at == std::string::npos || line.compare(at, key.size(), key) != 0)
            continue;
        std::istringstream words(line.substr(at + key.size()));
        std::string name;
        words >> name;
        return name;
    }
    return {};
}

const BuiltinProgram* CompileProgram(const std::string& source, const std::string& entry, std::string* error)
{
    const std::string name = ProgramDirective(source);
    const BuiltinProgram* program = name.empty() ? nullptr : FindBuiltinProgram(name);
    std::string why;
    if (name.empty())
        why = "no \"// @program NAME\" line";
    else if (program == nullptr)
        why = "unknown program '" + name + "'";
    else if (entry == "PS" && program->pixel == nullptr)
        why = "program '" + name + "' has no pixel stage";
    else if (entry == "VS" && program->vertex == nullptr)
        why = "program '" + name + "' has no vertex stage";
    if (!why.empty())
    {
        if (error != nullptr)
            *error = why;
        return nullptr;
    }
    return program;
}
} // namespace platform
