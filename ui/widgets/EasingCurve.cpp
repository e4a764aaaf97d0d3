/*
 * Implements the easing curves, the out, in-out and out-in wrappers built around an in curve, the
 * name-based factory and the oscillating waves. Each in curve maps the tween fraction t to the
 * applied fraction; each wrapper remaps t, calls the inner curve it owns and remaps the result.
 * MakeEasingCurve reads a name one prefix at a time, recursing with "in-" plus the rest of the
 * name, and takes tuning values from the optional CurveParameters with built-in defaults. The
 * waves are periodic in double-precision time and are independent of the easing curves.
 */
#include "ui/widgets/EasingCurve.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.1415925f; // the single-precision pi the curves use

// (base^t - 1) / (base - 1). Its limit for base -> 1 is t, which also stands in for a base
// that is not positive (a fractional power of it is not a number).
float ExpoRise(float base, float t)
{
    // The negated comparison also sends a NaN base to the linear result, since NaN > 0 is false.
    // Example: base 10, t = 0.5 gives (3.162 - 1) / 9 ≈ 0.240.
    if (!(base > 0.0f) || base == 1.0f)
        return t;
    return static_cast<float>((std::pow(static_cast<double>(base), static_cast<double>(t)) - 1.0) /
                              (static_cast<double>(base) - 1.0));
}

float Square(float v)
{
    return v * v;
}
} // namespace

float InQuad::Value(float t) const
{
    return t * t;
}

float InCubic::Value(float t) const
{
    return t * t * t;
}

float InQuart::Value(float t) const
{
    float t2 = t * t;
    return t2 * t2;
}

float InQuint::Value(float t) const
{
    float t2 = t * t;
    return t * (t2 * t2);
}

float InSine::Value(float t) const
{
    // A quarter cosine: t = 0 gives 1 - cos 0 = 0, and t = 1 gives 1 - cos(pi/2) ≈ 1.
    return 1.0f - std::cos(t * kPi / 2.0f);
}

float InExpo::Value(float t) const
{
    return ExpoRise(base, t);
}

float InCirc::Value(float t) const
{
    // For t outside [0, 2], r is negative; clamping it to 0 keeps sqrt from returning NaN, so such
    // t give 0.
    float r = 1.0f - Square(1.0f - t);
    return std::sqrt(r > 0.0f ? r : 0.0f);
}

float InBack::Value(float t) const
{
    // With the default accel 2, t = 0.5 gives 3 * 0.125 - 2 * 0.25 = -0.125, so the curve first
    // dips below 0 and then reaches 1 at t = 1.
    return (accel + 1.0f) * t * t * t - accel * t * t;
}

float InElastic::Value(float t) const
{
    // The exponential rise scales a sine: fraction 1 makes the factor sin(period t), and fraction
    // 0 makes it 1, which is InExpo. With the default period of 12.5 pi, t = 1 gives about 1 *
    // sin(12.5 pi) = 1.
    return ExpoRise(base, t) * (fraction * std::sin(period * t) + 1.0f - fraction);
}

float InBounce::Value(float t) const
{
    // Four downward parabolas share the factor 8, and each arc's value at its vertex is its
    // constant term; the arc for t > 0.646 gives 1 at t = 1.
    if (t > 0.646f)
        return 1.0f - 8.0f * Square(t - 1.0f);
    if (t > 0.293f)
        return 0.25f - 8.0f * Square(t - 0.46967f);
    if (t > 0.116f)
        return 0.0625f - 8.0f * Square(t - 0.204505f);
    return 0.027f - 8.0f * Square(t - 0.0603075f);
}

// A null inner curve becomes Linear, so inner is never null after construction.
OutCurve::OutCurve(std::unique_ptr<EasingCurve> inner)
    : inner(inner ? std::move(inner) : std::make_unique<Linear>())
{
}

float OutCurve::Value(float t) const
{
    // Reflects the inner curve through the point (0.5, 0.5): around InQuad, t = 0.5 gives 1 - 0.25
    // = 0.75.
    return 1.0f - inner->Value(1.0f - t);
}

InOutCurve::InOutCurve(std::unique_ptr<EasingCurve> inner)
    : inner(inner ? std::move(inner) : std::make_unique<Linear>())
{
}

float InOutCurve::Value(float t) const
{
    // Runs the inner curve at double speed over the first half and mirrors it over the second.
    // Around InQuad, t = 0.25 gives 0.5 * 0.25 = 0.125, and t = 0.75 gives 1 - 0.5 * 0.25 = 0.875.
    // At t = 0.5 the second branch is taken and gives 0.5.
    if (2.0f * t < 1.0f)
        return 0.5f * inner->Value(2.0f * t);
    return 1.0f - 0.5f * inner->Value(2.0f - 2.0f * t);
}

// There is no Value of its own: the inherited in-out rule runs on OutCurve(inner), so each half
// starts fast and ends slow.
OutInCurve::OutInCurve(std::unique_ptr<EasingCurve> inner)
    : InOutCurve(std::make_unique<OutCurve>(std::move(inner)))
{
}

float ParabolicCurve::Value(float t) const
{
    double d = t;
    return static_cast<float>(static_cast<double>(a) * d * d + static_cast<double>(b) * d + c);
}

namespace
{
float FloatParameter(CurveParameters* parameters, const wchar_t* key, float fallback)
{
    return parameters ? parameters->GetAttributeFloatOr(key, fallback) : fallback;
}

int IntParameter(CurveParameters* parameters, const wchar_t* key, int fallback)
{
    return parameters ? parameters->GetAttributeIntOr(key, fallback) : fallback;
}

// Names are nested at most this deep; deeper prefixes give no curve.
constexpr int kMaxCurveNesting = 16;

std::unique_ptr<EasingCurve> MakeCurve(const std::wstring& name, CurveParameters* parameters, int depth)
{
    if (name.empty() || name == L"linear")
        return std::make_unique<Linear>();
    // Every wrapper prefix recurses, so a name such as "in-out-in-out-..." can nest without end;
    // past the limit the null result makes the enclosing wrapper fall back to Linear.
    if (depth >= kMaxCurveNesting)
        return nullptr;
    // "out-in-" must be tested before "out-". Otherwise "out-in-quad" would wrap "in-in-quad",
    // which is unknown, and the result would be Linear.
    if (name.compare(0, 7, L"out-in-") == 0)
        return std::make_unique<OutInCurve>(MakeCurve(L"in-" + name.substr(7), parameters, depth + 1));
    if (name.compare(0, 4, L"out-") == 0)
        return std::make_unique<OutCurve>(MakeCurve(L"in-" + name.substr(4), parameters, depth + 1));
    if (name.compare(0, 7, L"in-out-") == 0)
        return std::make_unique<InOutCurve>(MakeCurve(L"in-" + name.substr(7), parameters, depth + 1));
    if (name == L"in-quad")
        return std::make_unique<InQuad>();
    if (name == L"in-cubic")
        return std::make_unique<InCubic>();
    if (name == L"in-quart")
        return std::make_unique<InQuart>();
    if (name == L"in-quint")
        return std::make_unique<InQuint>();
    if (name == L"in-sine")
        return std::make_unique<InSine>();
    if (name == L"in-expo")
        return std::make_unique<InExpo>(FloatParameter(parameters, L"base", 10.0f));
    if (name == L"in-circ")
        return std::make_unique<InCirc>();
    if (name == L"in-elastic")
    {
        float base = FloatParameter(parameters, L"base", 10000.0f);
        // The integer count is scaled by 2.5 pi, so the default 5 gives 12.5 pi, about 39.27.
        float period = static_cast<float>(IntParameter(parameters, L"period", 5)) * 2.5f * kPi;
        float fraction = FloatParameter(parameters, L"fraction", 1.0f);
        return std::make_unique<InElastic>(base, period, fraction);
    }
    if (name == L"in-back")
        return std::make_unique<InBack>(FloatParameter(parameters, L"accel", 2.0f));
    if (name == L"in-bounce")
        return std::make_unique<InBounce>();
    // Unmatched names, "in-linear" among them, give null here; a wrapper around one uses Linear.
    return nullptr;
}
} // namespace

std::unique_ptr<EasingCurve> MakeEasingCurve(const std::wstring& name, CurveParameters* parameters)
{
    return MakeCurve(name, parameters, 0);
}

double SineWave::Value(double t) const
{
    // Period 1 in t: t = 0.25 gives sin(pi/2) = 1.
    return std::sin(t * 3.1415926 * 2.0);
}

double ZigZagWave::Value(double t) const
{
    // An infinite or NaN t gives 0, since t - floor(t) would be NaN.
    if (!std::isfinite(t))
        return 0.0;
    double f = 4.0 * (t - std::floor(t)); // in [0, 4) for every t, so the wave stays periodic
    if (f < 1.0)
        return f;
    if (f < 3.0)
        return 2.0 - f;
    // Example t = -0.25: floor(t) = -1, so f = 4 * 0.75 = 3 and the result is -1.
    return f - 4.0;
}

double NoiseWave::Value(double t) const
{
    // A null function gives a flat 0; otherwise the noise is evaluated in single precision and
    // widened.
    return noise ? static_cast<double>(noise(static_cast<float>(t))) : 0.0;
}
