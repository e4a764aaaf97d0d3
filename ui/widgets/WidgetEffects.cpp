/*
 * Runs the per-frame steps of the effect records and builds the one-dimensional noise. Tweens
 * blend from the values captured at AddTarget toward their end values. Point curves add only the
 * change in amount × curve(t) since their last step, so other writes to a field are kept.
 * Oscillations and clamps change fields in place and remember what they did, so that Remove can
 * undo it. Each step sets the owner's transformDirty when the record was built with
 * marksTransform, and the noise tables are built once, by InitNoiseTables or on the first Noise1
 * call.
 */
#include "ui/widgets/WidgetEffects.h"

#include "framework/core/Random.h"
#include "framework/core/StringHelpers.h"
#include "ui/widgets/DynamicWidget.h"

#include <algorithm>
#include <cmath>

// The rate is progress per unit of f: a duration of 2 gives 0.5, so two steps with f = 1 finish
// the tween.
AnimPropertyRecord::AnimPropertyRecord(DynamicWidget* owner, std::unique_ptr<EasingCurve> curve,
                                       float duration, bool marksTransform)
    : curve(std::move(curve)), owner(owner), rate(duration > 0 ? 1.0f / duration : 1.0f),
      marksTransform(marksTransform)
{
}

bool AnimPropertyRecord::Step(float f)
{
    // t is capped at 1, so the last step lands exactly on the end values. Without a curve the
    // blend is linear: start 0, end 10 and t 0.3 give 3.
    t = std::min(t + rate * f, 1.0f);
    const float v = curve ? curve->Value(t) : t;
    for (Target& target : targets)
        *target.field = target.end * v + target.start * (1 - v);
    if (marksTransform)
        owner->transformDirty = true;
    return t >= 1.0f;
}

PointCurveRecord::PointCurveRecord(DynamicWidget* owner, std::unique_ptr<EasingCurve> curve, float startT,
                                   float rate, bool marksTransform)
    : curve(std::move(curve)), owner(owner), t(startT), rate(rate), marksTransform(marksTransform)
{
}

void PointCurveRecord::AddPoint(float* field, float amount)
{
    fields.push_back(field);
    // Any rate other than 1 or 0 divides the amount: amount 10 at rate 0.5 stores 20. A rate of 0
    // keeps the amount, which avoids dividing by zero.
    amounts.push_back(rate != 1.0f && rate != 0.0f ? amount / rate : amount);
    last.push_back(0);
}

void PointCurveRecord::Step(float f)
{
    t += rate * f;
    const float v = curve ? curve->Value(t) : t;
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        // last holds the offset already applied, so only the difference is added and the total
        // change since AddPoint stays amounts[i] × curve(t).
        const float now = amounts[i] * v;
        *fields[i] += now - last[i];
        last[i] = now;
    }
    if (marksTransform)
        owner->transformDirty = true;
}

namespace
{
int oscillationCounter = 0;
int clampCounter = 0;
} // namespace

OscillationRecord::OscillationRecord(DynamicWidget* owner, std::wstring recordName,
                                     std::unique_ptr<OscillatingCurve> curve, double startTime, double period,
                                     bool marksTransform)
    : name(std::move(recordName)), time(startTime), curve(std::move(curve)), owner(owner),
      rate(period > 0 ? 1.0 / period : 1.0), marksTransform(marksTransform)
{
    // The counter is never reset, so each unnamed record gets a different number.
    if (name.empty())
        name = FormatWideString(L"oscillation-%d", oscillationCounter++);
}

void OscillationRecord::AddTarget(float* field, float amplitude)
{
    fields.push_back(field);
    amplitudes.push_back(amplitude);
    lastOffsets.push_back(0);
}

void OscillationRecord::Remove()
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] -= lastOffsets[i];
}

void OscillationRecord::Apply(float f)
{
    // Apply adds the new offset without taking off the previous one, so Remove must run between
    // two Apply calls or the offsets pile up. With no curve the offset is 0.
    time += f * rate;
    const double v = curve ? curve->Value(time) : 0.0;
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        const float offset = static_cast<float>(amplitudes[i] * v);
        lastOffsets[i] = offset;
        *fields[i] += offset;
    }
    if (marksTransform)
        owner->transformDirty = true;
}

ClampRecord::ClampRecord(DynamicWidget* owner, std::wstring recordName, bool marksTransform)
    : name(std::move(recordName)), owner(owner), marksTransform(marksTransform)
{
    if (name.empty())
        name = FormatWideString(L"clamp-%d", clampCounter++);
}

void ClampRecord::AddTarget(float* field, float minimum, float maximum)
{
    // saved starts as the current value, so a Remove before any Apply leaves the field unchanged.
    targets.push_back({field, minimum, maximum, *field});
}

void ClampRecord::Remove()
{
    for (Target& target : targets)
        *target.field = target.saved;
}

void ClampRecord::Apply()
{
    for (Target& target : targets)
    {
        // The unclamped value is kept for Remove. With minimum 0, maximum 1 and value 1.5, the
        // field becomes 1 and Remove puts back 1.5. The maximum is checked last, so it wins when
        // the minimum lies above it.
        target.saved = *target.field;
        float v = *target.field;
        if (v < target.minimum)
            v = target.minimum;
        if (v > target.maximum)
            v = target.maximum;
        *target.field = v;
    }
    if (marksTransform)
        owner->transformDirty = true;
}

namespace
{
struct NoiseTables
{
    bool built = false;
    // Each table holds 256 entries plus a copy of the first 258, so an index above 255 reads a
    // duplicate without wrapping.
    int p[514];
    float g1[514];
    float g2[514][2];
    float g3[514][3];
};
NoiseTables noise;

void Normalise(float* v, int n)
{
    float length = 0;
    for (int i = 0; i < n; ++i)
        length += v[i] * v[i];
    length = std::sqrt(length);
    // A zero-length vector is left as it is rather than divided by zero.
    if (length > 0)
        for (int i = 0; i < n; ++i)
            v[i] /= length;
}
} // namespace

void InitNoiseTables()
{
    for (int i = 0; i < 256; ++i)
    {
        noise.p[i] = i;
        noise.g1[i] = RandomFloatRange(-1, 1);
        for (float& v : noise.g2[i])
            v = RandomFloatRange(-1, 1);
        Normalise(noise.g2[i], 2);
        for (float& v : noise.g3[i])
            v = RandomFloatRange(-1, 1);
        Normalise(noise.g3[i], 3);
    }
    // Shuffles the permutation by swapping each slot from the top down with a random one.
    for (int i = 255; i > 0; --i)
        std::swap(noise.p[i], noise.p[RandomInt(256)]);
    // Mirrors the first 258 entries above 255, so lookups one past the end need no modulo.
    for (int i = 0; i < 258; ++i)
    {
        noise.p[256 + i] = noise.p[i];
        noise.g1[256 + i] = noise.g1[i];
        std::copy(noise.g2[i], noise.g2[i] + 2, noise.g2[256 + i]);
        std::copy(noise.g3[i], noise.g3[i] + 3, noise.g3[256 + i]);
    }
    noise.built = true;
}

float Noise1(float x)
{
    if (!noise.built)
        InitNoiseTables();
    // Non-finite or huge inputs give 0, which keeps the int conversion below in range.
    if (!std::isfinite(x) || std::fabs(x) > 1e9f)
        return 0.0f;
    const int i = static_cast<int>(x);
    const float r = x - static_cast<float>(i);
    const int b0 = i & 255;
    const int b1 = (b0 + 1) & 255;
    const float u = r * noise.g1[noise.p[b0]];
    const float v = (r - 1) * noise.g1[noise.p[b1]];
    // The smoothstep weight 3r² − 2r³ blends the two gradient ramps. At r = 0 both u and s are 0,
    // which makes every integer give 0.
    const float s = r * r * (3 - 2 * r);
    return u + s * (v - u);
}
