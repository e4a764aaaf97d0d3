// The operations by which a DynamicWidget is moved, faded, turned, scaled, sheared, blinked and
// frame-animated, and its named properties with the oscillations and clamps on them.
#include "framework/core/Random.h"
#include "graphics/Image.h"
#include "graphics/ShaderProgram.h"
#include "ui/widgets/DynamicWidget.h"
#include "ui/widgets/WidgetHost.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979f;

// Sets fields at once as base values: the modifiers are taken off first and put back after.
class BaseChange
{
  public:
    // While a BaseChange lives, every clamp and oscillation is off, so the fields it brackets are
    // written as base values; the destructor reapplies them at fraction 0, and ApplyModifiers
    // marks the widget dirty when any exist.
    explicit BaseChange(DynamicWidget* w) : widget(w) { widget->RemoveModifiers(); }
    ~BaseChange() { widget->ApplyModifiers(0); }
    // A copy would run ApplyModifiers once more from its own destructor, so copying is barred.
    BaseChange(const BaseChange&) = delete;
    BaseChange& operator=(const BaseChange&) = delete;

  private:
    DynamicWidget* widget;
};
} // namespace

// --- named properties ---

float* DynamicWidget::GetPropertyField(const std::wstring& name, bool* marksTransform)
{
    // One named float field: a pointer to the DynamicWidget member, and whether writing it changes
    // the transform.
    struct Entry
    {
        const wchar_t* name;
        float DynamicWidget::*field;
        bool transform;
    };
    static const Entry table[] = {
        {L"z", &DynamicWidget::z, true},
        {L"angle", &DynamicWidget::angle, true},
        {L"scale-x", &DynamicWidget::scaleX, true},
        {L"scale-y", &DynamicWidget::scaleY, true},
        {L"opacity", &DynamicWidget::opacity, false},
        {L"alpha", &DynamicWidget::alpha, false},
        {L"red", &DynamicWidget::red, false},
        {L"green", &DynamicWidget::green, false},
        {L"blue", &DynamicWidget::blue, false},
        {L"frame-rate", &DynamicWidget::frameInterval, false},
        {L"mask-frame-rate", &DynamicWidget::maskFrameInterval, false},
        {L"clock", &DynamicWidget::clock, false},
    };
    // The flag starts false, so x, y, the clip edges and unknown names all report no transform
    // change; only a table entry sets it.
    if (marksTransform)
        *marksTransform = false;
    if (name == L"x")
        return &x;
    if (name == L"y")
        return &y;
    // Linear scan over unique names; the first match returns a pointer into this widget, valid as
    // long as the widget lives.
    for (const Entry& entry : table)
        if (name == entry.name)
        {
            if (marksTransform)
                *marksTransform = entry.transform;
            return &(this->*entry.field);
        }
    // The index order x1, y1, x2, y2 matches SetClip's: "rel-clip-y1" gives relClip[1] and
    // "abs-clip-x2" gives absClip[2].
    static const wchar_t* clipNames[] = {L"x1", L"y1", L"x2", L"y2"};
    for (int i = 0; i < 4; ++i)
    {
        if (name == std::wstring(L"abs-clip-") + clipNames[i])
            return &absClip[i];
        if (name == std::wstring(L"rel-clip-") + clipNames[i])
            return &relClip[i];
    }
    // Unknown names give null, so callers must check before writing.
    return nullptr;
}

// Clamps come off before oscillations, the reverse of ApplyModifiers' order, so each layer is
// undone in the opposite order to how it was put on.
void DynamicWidget::RemoveModifiers()
{
    for (auto& [name, clamp] : clamps)
        clamp->Remove();
    for (auto& [name, oscillation] : oscillations)
        oscillation->Remove();
}

// With no modifiers this returns without marking the widget dirty. Clamps run after oscillations,
// so they see the values the oscillations have just changed.
void DynamicWidget::ApplyModifiers(float fraction)
{
    if (oscillations.empty() && clamps.empty())
        return;
    for (auto& [name, oscillation] : oscillations)
        oscillation->Apply(fraction);
    for (auto& [name, clamp] : clamps)
        clamp->Apply();
    MarkDirty();
}

// All modifiers come off before the map changes and go back on after, so a record replaced under
// the same name is destroyed while its effect is off. The key is copied before the record is
// moved. Flicker and ScaleInOut both use the empty name, so either one replaces the other's
// oscillation.
void DynamicWidget::AddOscillation(std::unique_ptr<OscillationRecord> record)
{
    RemoveModifiers();
    const std::wstring name = record->name;
    oscillations[name] = std::move(record);
    ApplyModifiers(0);
}

// Same bracketing as AddOscillation; a clamp under an existing name replaces it.
void DynamicWidget::AddClamp(std::unique_ptr<ClampRecord> record)
{
    RemoveModifiers();
    const std::wstring name = record->name;
    clamps[name] = std::move(record);
    ApplyModifiers(0);
}

// With reapply false the entry is simply erased: no Remove or Apply runs, so the fields keep the
// values they hold now. Erasing an absent name does nothing.
void DynamicWidget::StopOscillation(const std::wstring& name, bool reapply)
{
    if (reapply)
        RemoveModifiers();
    oscillations.erase(name);
    if (reapply)
        ApplyModifiers(0);
}

void DynamicWidget::StopClamp(const std::wstring& name, bool reapply)
{
    if (reapply)
        RemoveModifiers();
    clamps.erase(name);
    if (reapply)
        ApplyModifiers(0);
}

// Same as StopOscillation, for every oscillation at once.
void DynamicWidget::StopOscillations(bool reapply)
{
    if (reapply)
        RemoveModifiers();
    oscillations.clear();
    if (reapply)
        ApplyModifiers(0);
}

void DynamicWidget::StopClamps(bool reapply)
{
    if (reapply)
        RemoveModifiers();
    clamps.clear();
    if (reapply)
        ApplyModifiers(0);
}

// The pointer does not own the record; it is null when the name is absent and goes stale once the
// entry is replaced or stopped.
OscillationRecord* DynamicWidget::FindOscillation(const std::wstring& name)
{
    auto it = oscillations.find(name);
    return it == oscillations.end() ? nullptr : it->second.get();
}

// The cross-fade tween queued by FadeToFrame is among those cleared, so crossFade is zeroed here
// rather than left part-way. Oscillations, clamps, bobs, sway, circling, zoom, blinking and shear
// are untouched.
void DynamicWidget::StopEffects()
{
    crossFade = 0;
    tweens.clear();
    pointCurves.clear();
}

// --- image and frames ---

void DynamicWidget::SetImage(Image* newImage)
{
    // The old image is deleted only when owned and not the one being set; the new image is never
    // owned after this call.
    if (ownsImage && image != newImage)
        delete image;
    ownsImage = false;
    image = newImage;
    if (image != nullptr)
    {
        // Width and height are one cel: a 256×128 image with 4 columns and 2 rows gives 64×64. The
        // max with 1 keeps a zero row or column count from dividing by zero.
        width = image->mWidth / std::max(1, image->mColumns);
        height = image->mHeight / std::max(1, image->mRows);
    }
    // A frame past the new image's cels restarts at 0.
    if (frame >= CelCount())
        frame = 0;
    MarkDirty();
}

void DynamicWidget::SetFrame(int newFrame)
{
    // The frame time restarts even when the frame is already the one asked for. Out-of-range
    // frames clamp: 12 with 8 cels gives 7, and -3 gives 0.
    frameTime = 0;
    if (newFrame != frame)
    {
        frame = std::clamp(newFrame, 0, CelCount() - 1);
        MarkDirty();
    }
}

void DynamicWidget::SetMaskFrame(int newFrame)
{
    maskFrameTime = 0;
    if (newFrame != maskFrame)
    {
        // Without a mask image there is one cel, so the mask frame can only be 0.
        const int cels = maskImage ? std::max(1, maskImage->mRows * maskImage->mColumns) : 1;
        maskFrame = std::clamp(newFrame, 0, cels - 1);
        MarkDirty();
    }
}

// A negative last counts from the end: -1 with 10 cels gives 9, and -3 gives 7. The last frame is
// clamped to at least the first, so first 12 with 10 cels gives the range 9..9. Both-ways cycles
// start stepping up. The current frame is pulled into the range, and startTime lets the first step
// come early.
void DynamicWidget::Cycle(float interval, int repeats, int first, float startTime, int last, CycleMode mode)
{
    const int cels = CelCount();
    if (last < 0)
        last = cels + last;
    first = std::clamp(first, 0, cels - 1);
    last = std::clamp(last, first, cels - 1);
    frameInterval = interval;
    cycleRepeats = repeats;
    firstFrame = first;
    lastFrame = last;
    frameTime = startTime;
    cycleMode = mode;
    frameStep = mode == CycleMode::kBackward ? -1 : 1;
    frame = std::clamp(frame, first, last);
}

// As Cycle, but on the mask image's cels and always starting at time 0.
void DynamicWidget::CycleMask(float interval, int repeats, int first, int last, CycleMode mode)
{
    const int cels = maskImage ? std::max(1, maskImage->mRows * maskImage->mColumns) : 1;
    if (last < 0)
        last = cels + last;
    first = std::clamp(first, 0, cels - 1);
    last = std::clamp(last, first, cels - 1);
    maskFrameInterval = interval;
    maskRepeats = repeats;
    maskFirst = first;
    maskLast = last;
    maskFrameTime = 0;
    maskMode = mode;
    maskStep = mode == CycleMode::kBackward ? -1 : 1;
    maskFrame = std::clamp(maskFrame, first, last);
}

// Asking for the current frame only resets the frame time. Otherwise previousFrame keeps the old
// cel and crossFade is tweened from 1 to 0 over the duration, linearly when no curve is given.
void DynamicWidget::FadeToFrame(int newFrame, float duration, std::unique_ptr<EasingCurve> curve)
{
    frameTime = 0;
    newFrame = std::clamp(newFrame, 0, CelCount() - 1);
    if (newFrame == frame)
        return;
    previousFrame = frame;
    frame = newFrame;
    crossFade = 1.0f;
    auto tween = std::make_unique<AnimPropertyRecord>(
        this, curve ? std::move(curve) : std::make_unique<Linear>(), duration, false);
    tween->AddTarget(&crossFade, 0.0f);
    AddTween(std::move(tween));
    MarkDirty();
}

// Turning on replaces any earlier cache image with a new one, sized to the host when there is one,
// and starts the countdown at 30; turning off drops the image.
void DynamicWidget::Cache(bool on)
{
    if (on)
    {
        WidgetHost* host = GetWidgetHost();
        cacheImage = std::make_unique<Image>(true);
        if (host != nullptr)
            cacheImage->SetSize(host->GetWidth(), host->GetHeight());
        cacheCountdown = 30;
    }
    else
        cacheImage.reset();
}

// --- motion ---

void DynamicWidget::MoveTo(float tx, float ty, float tz, float dx, float dy, float dz, bool removeDone,
                           float speed)
{
    // Each coordinate equal to kKeep is taken from the current position; the offsets are then
    // added to give the end point.
    if (tx == kKeep)
        tx = x;
    if (ty == kKeep)
        ty = y;
    if (tz == kKeep)
        tz = z;
    const float ex = tx + dx, ey = ty + dy, ez = tz + dz;
    if (speed == 0)
    {
        BaseChange change(this);
        x = ex;
        y = ey;
        if (z != ez)
        {
            z = ez;
            transformDirty = true;
        }
        MarkDirty();
    }
    else
    {
        // The distance is measured to the target without the offsets. For the default speed, a
        // distance of 100 gives 1.8·ln 100 − 0.1 ≈ 8.19, so the move takes about 12.2. An
        // offset-only move of (30, 40) has distance 0, so its speed is 1 and it runs its length of
        // 50. Only the axes that change get targets.
        const float distance = std::sqrt((tx - x) * (tx - x) + (ty - y) * (ty - y) + (tz - z) * (tz - z));
        if (ex != x || ey != y || ez != z)
        {
            // Slower for short moves, but never at a standstill: the speed stays at least 1.
            if (speed < 0)
                speed = std::max(1.0f, 1.8f * std::log(std::max(distance, 1.0f)) - 0.1f);
            // The offsets are not part of a move to a target; a move by offsets alone goes their
            // length at the speed (counting nothing would make every relative move a jump).
            const float length = distance > 0 ? distance : std::sqrt(dx * dx + dy * dy + dz * dz);
            auto tween = std::make_unique<AnimPropertyRecord>(this, std::make_unique<Linear>(),
                                                              length / speed, ez != z);
            if (ex != x)
                tween->AddTarget(&x, ex);
            if (ey != y)
                tween->AddTarget(&y, ey);
            if (ez != z)
                tween->AddTarget(&z, ez);
            AddTween(std::move(tween));
        }
    }
    // The remove flag is sticky: a later call with false does not clear it. When nothing is
    // animating, for example after a jump, the widget removes itself now, clearing the flag first.
    removeWhenDone = removeWhenDone || removeDone;
    if (removeWhenDone && !IsStillAnimating())
    {
        removeWhenDone = false;
        RemoveSelf();
    }
}

// Nothing happens when maxDy is 0 or the duration is not positive. Heights compare truncated, so a
// y of 100.7 with target 100 counts as level and is nudged by 1, which keeps the fraction below
// from dividing by zero.
void DynamicWidget::ArcTo(int targetX, int targetY, int duration, int maxDy, int minDy)
{
    if (maxDy == 0 || duration <= 0)
        return;
    if (static_cast<int>(y) == targetY)
        y += minDy >= 0 ? -1.0f : 1.0f;
    const float y0 = y, y1 = static_cast<float>(targetY);
    const float lo = std::min(y0, y1), hi = std::max(y0, y1);
    // A maxDy below 1 puts the peak beyond the smaller y, otherwise beyond the larger. With y 100,
    // target 200, maxDy -50 and minDy -20 the peak is min(50, 180) = 50, and f = (50 − 100) / 100
    // = -0.5.
    const float peak = maxDy < 1 ? std::min(lo + maxDy, hi + minDy) : std::max(lo + minDy, hi + maxDy);
    const double f = (peak - y0) / (y1 - y0);

    // x is tweened linearly over the same duration as y, so only y follows the arc.
    auto xt = std::make_unique<AnimPropertyRecord>(this, std::make_unique<Linear>(),
                                                   static_cast<float>(duration), false);
    xt->AddTarget(&x, static_cast<float>(targetX));
    AddTween(std::move(xt));

    // The parabola through (0, 0) and (1, 1) whose extreme value is f, with its vertex at u.
    std::unique_ptr<EasingCurve> curve;
    // The fit is p(t) = a·t² + b·t with a + b = 1 and p(u) = f, and each step moves u halfway to
    // the vertex −b/2a. For f = -0.5, starting from u = 0.25, eight steps bring u near 0.366, with
    // a near 3.73 and b near -2.73. An f of 0.5, a non-finite f or a degenerate step leaves the
    // curve linear, so y moves straight.
    if (std::isfinite(f) && std::fabs(2 * f - 1) > 1e-6)
    {
        double u = f / (2 * f - 1), a = 0, b = 0;
        bool ok = true;
        for (int i = 0; i < 9 && ok; ++i)
        {
            const double d = u * (1 - u);
            if (std::fabs(d) < 1e-12)
            {
                ok = false;
                break;
            }
            a = (u - f) / d;
            b = (f - u * u) / d;
            if (i < 8)
            {
                if (a == 0)
                {
                    ok = false;
                    break;
                }
                u = (u - b / (2 * a)) / 2;
            }
        }
        if (ok && std::isfinite(a) && std::isfinite(b))
            curve = std::make_unique<ParabolicCurve>(static_cast<float>(a), static_cast<float>(b), 0.0f);
    }
    if (!curve)
        curve = std::make_unique<Linear>();
    auto yt =
        std::make_unique<AnimPropertyRecord>(this, std::move(curve), static_cast<float>(duration), false);
    yt->AddTarget(&y, y1);
    AddTween(std::move(yt));
}

// A jump sets the base opacity too, inside BaseChange; a tween moves only opacity. The default
// speed of 0.02 takes 5000 to fade from 100 to 0. Unlike MoveTo, the sticky remove flag is not
// acted on here.
void DynamicWidget::FadeTo(float target, float speed, bool removeDone)
{
    if (speed == 0)
    {
        BaseChange change(this);
        baseOpacity = opacity = target;
        MarkDirty();
    }
    else
    {
        if (speed < 0)
            speed = 0.02f;
        auto tween = std::make_unique<AnimPropertyRecord>(this, std::make_unique<Linear>(),
                                                          std::fabs(opacity - target) / speed, false);
        tween->AddTarget(&opacity, target);
        AddTween(std::move(tween));
    }
    removeWhenDone = removeWhenDone || removeDone;
}

// As FadeTo, but on alpha, with no base value and no remove flag.
void DynamicWidget::FadeAlpha(float target, float speed)
{
    if (speed == 0)
    {
        BaseChange change(this);
        alpha = target;
        MarkDirty();
        return;
    }
    if (speed < 0)
        speed = 0.02f;
    auto tween = std::make_unique<AnimPropertyRecord>(this, std::make_unique<Linear>(),
                                                      std::fabs(alpha - target) / speed, false);
    tween->AddTarget(&alpha, target);
    AddTween(std::move(tween));
}

// The limits are only stored; FadeInOut reads them when it next recomputes opacity.
void DynamicWidget::SetOpacityLimits(float base, float minimum, float maximum)
{
    baseOpacity = base;
    minOpacity = minimum;
    maxOpacity = maximum;
}

// A negative index with zero amplitude clears every wave and restores the base opacity. A quarter
// below -1 with a kept phase picks a random phase; otherwise quarter 1 gives π/2. Gaps are filled
// with zero-amplitude waves, which are skipped. With base 50 and one wave of amplitude 30 at phase
// π/2, opacity becomes 80; a maximum below the minimum collapses to the minimum.
void DynamicWidget::FadeInOut(float amplitude, float period, int quarter, float phase, int index)
{
    if (index < 0 && amplitude == 0)
    {
        opacityWaves.clear();
        opacity = baseOpacity;
        return;
    }
    if (static_cast<std::size_t>(index < 0 ? opacityWaves.size() : index) >= kMaxEffectRecords)
        return;
    if (phase == kKeep)
        phase = quarter < -1 ? RandomFloatRange(0, 2 * kPi) : static_cast<float>(quarter) * kPi / 2;
    if (period <= 0)
        period = 100;
    const OpacityWave wave{amplitude, phase, kPi / period};
    if (index < 0)
        opacityWaves.push_back(wave);
    else
    {
        if (static_cast<std::size_t>(index) >= opacityWaves.size())
            opacityWaves.resize(static_cast<std::size_t>(index) + 1, OpacityWave{0, 0, 0});
        opacityWaves[static_cast<std::size_t>(index)] = wave;
    }
    float o = baseOpacity;
    for (const OpacityWave& w : opacityWaves)
        if (w.amplitude != 0)
            o += w.amplitude * std::sin(w.phase);
    opacity = std::clamp(o, minOpacity, std::max(minOpacity, maxOpacity));
    MarkDirty();
}

// A noise oscillation on opacity with a random offset below 100; under the empty name it replaces
// an earlier unnamed oscillation.
void DynamicWidget::Flicker(float amplitude, float period)
{
    auto record =
        std::make_unique<OscillationRecord>(this, std::wstring(), std::make_unique<NoiseWave>(&Noise1),
                                            static_cast<double>(RandomIntBelow(100)), period, false);
    record->AddTarget(&opacity, amplitude);
    AddOscillation(std::move(record));
}

// The default speed is 1, so a delta of 90 takes 90. The end angle is fixed from the current angle
// when the call is made.
void DynamicWidget::Rotate(float delta, float speed)
{
    if (speed == 0)
    {
        BaseChange change(this);
        angle += delta;
        transformDirty = true;
        MarkDirty();
        return;
    }
    if (speed < 0)
        speed = 1.0f;
    auto tween = std::make_unique<AnimPropertyRecord>(this, std::make_unique<Linear>(),
                                                      std::fabs(delta) / speed, true);
    tween->AddTarget(&angle, angle + delta);
    AddTween(std::move(tween));
}

// There is no end angle: a point curve is queued on angle with the speed as its value.
void DynamicWidget::Spin(float speed)
{
    auto curve = std::make_unique<PointCurveRecord>(this, std::make_unique<Linear>(), 0.0f, 1.0f, true);
    curve->AddPoint(&angle, speed);
    AddPointCurve(std::move(curve));
}

// (3, 0, 4) becomes (0.6, 0, 0.8); a zero vector is stored as it is. Only transformDirty is set,
// without MarkDirty.
void DynamicWidget::SetRotationAxis(float ax, float ay, float az)
{
    const float length = std::sqrt(ax * ax + ay * ay + az * az);
    if (length > 0)
        ax /= length, ay /= length, az /= length;
    axisX = ax;
    axisY = ay;
    axisZ = az;
    transformDirty = true;
}

// The centre is stored as an offset from the widget's middle: with width 64, cx 16 gives 16, and
// cx 32 gives 0.
void DynamicWidget::SetCenter(float cx, float cy, float cz)
{
    if (cx != kKeep)
        centerX = width / 2 - cx;
    if (cy != kKeep)
        centerY = height / 2 - cy;
    if (cz != kKeep)
        centerZ = -cz;
    transformDirty = true;
}

// Flipping twice on the same axis restores it.
void DynamicWidget::Flip(bool vertical)
{
    if (vertical)
        flipY = -flipY;
    else
        flipX = -flipX;
    transformDirty = true;
    MarkDirty();
}

// The radius and start angle come from the current position, in degrees with the sign inverted: a
// widget at (100, 110) around (100, 100) starts at -90. The speed's sign follows the sweep,
// negative when the sweep is 0 or less.
void DynamicWidget::Circle(int cx, int cy, float sweep, float speed)
{
    circleX = cx;
    circleY = cy;
    const float ddx = x - static_cast<float>(cx), ddy = y - static_cast<float>(cy);
    circleRadius = std::sqrt(ddx * ddx + ddy * ddy);
    circleAngle = std::atan2(ddy, ddx) * -57.29578f;
    circleEnd = circleAngle + sweep;
    if (speed < 0)
        speed = 1.0f;
    circleSpeed = sweep <= 0 ? -std::fabs(speed) : std::fabs(speed);
}

// The duration is measured on scaleX alone: from scale 1 to 3 at speed 0.5 takes 4, and scaleY
// gets there at the same moment.
void DynamicWidget::Expand(float scale, float speed)
{
    if (speed <= 0)
    {
        SetScale(scale, scale);
        return;
    }
    auto tween = std::make_unique<AnimPropertyRecord>(this, std::make_unique<Linear>(),
                                                      std::fabs(scaleX - scale) / speed, true);
    tween->AddTarget(&scaleX, scale);
    tween->AddTarget(&scaleY, scale);
    AddTween(std::move(tween));
}

// The factors multiply the base scale, with the modifiers off.
void DynamicWidget::Scale(float fx, float fy)
{
    BaseChange change(this);
    scaleX *= fx;
    scaleY *= fy;
    transformDirty = true;
    MarkDirty();
}

void DynamicWidget::SetScale(float sx, float sy)
{
    BaseChange change(this);
    scaleX = sx;
    scaleY = sy;
    transformDirty = true;
    MarkDirty();
}

// The base scale is set first, then a sine oscillation under the empty name is added, replacing an
// earlier Flicker.
void DynamicWidget::ScaleInOut(float scale, float amplitude, float period, int quarter)
{
    SetScale(scale, scale);
    auto record = std::make_unique<OscillationRecord>(this, std::wstring(), std::make_unique<SineWave>(),
                                                      quarter * 0.25, 2.0 * period, true);
    record->AddTarget(&scaleX, amplitude);
    record->AddTarget(&scaleY, amplitude);
    AddOscillation(std::move(record));
}

// The zoom starts from scaleX. The rate's sign is negative when growing and positive when
// shrinking.
void DynamicWidget::Zoom(float endScale, float rate)
{
    zoomStart = scaleX;
    zoomEnd = endScale;
    zoomTime = 0;
    // A zoom to the scale it already has is done at once.
    if (zoomStart == zoomEnd)
    {
        zoomRate = 0;
        return;
    }
    zoomRate = zoomStart <= zoomEnd ? -std::fabs(rate) : std::fabs(rate);
}

// With halfPeriod 10, start counts 0 to 9 are visible and 15 or -5 are hidden; a half period of 0
// leaves the widget visible. Doubling the bound 2^28 still fits in an int.
void DynamicWidget::Flash(int halfPeriod, int startCount, int repeats)
{
    // Half periods and start counts beyond any screen's life are bounded, so that neither the
    // period nor the tick count can overflow.
    constexpr int kMaxBlinkTicks = 1 << 28;
    blinkPeriod = 2 * std::clamp(halfPeriod, 0, kMaxBlinkTicks);
    blinkCounter = std::clamp(startCount, -kMaxBlinkTicks, kMaxBlinkTicks);
    blinkRepeats = repeats;
    SetVisible(!(blinkPeriod != 0 && (blinkCounter < 0 || blinkCounter >= blinkPeriod / 2)));
}

// Clearing with keepPlace adds the current bob offset to x and y, so the drawn position stays put.
// Periods are stored divided by π, so 100 is stored as about 31.83. The record pointer is taken
// after any push or resize, so growth cannot invalidate it.
void DynamicWidget::Bob(float ax, float ay, float period, BobStart start, float phase, bool keepPlace,
                        int index)
{
    if (index < 0 && ax == 0 && ay == 0)
    {
        const FPoint before = GetBobOffset();
        bobs.clear();
        if (keepPlace)
            x += before.x, y += before.y;
        return;
    }
    if (static_cast<std::size_t>(index < 0 ? bobs.size() : index) >= kMaxEffectRecords)
        return;
    const FPoint before = GetBobOffset();
    if (period <= 0)
        period = 100;
    const float stored = period / kPi;
    BobRecord* record;
    if (index < 0)
    {
        bobs.push_back(BobRecord{0, 0, 0, 0});
        record = &bobs.back();
    }
    else
    {
        if (static_cast<std::size_t>(index) >= bobs.size())
            bobs.resize(static_cast<std::size_t>(index) + 1, BobRecord{0, 0, 0, 0});
        record = &bobs[static_cast<std::size_t>(index)];
    }
    // Keeping place rescales the time by the new period over the old, keeping its fraction of the
    // wave: 15.9 of 31.83 becomes 31.8 of 63.66. A new record has period 0 and starts at time 0.
    const float oldPeriod = record->period;
    if (start == BobStart::kFromStart)
        record->time = (keepPlace && oldPeriod != 0) ? record->time * stored / oldPeriod : 0;
    else if (start == BobStart::kRandomPhase)
        record->time = RandomFloatRange(0, 2 * kPi * stored);
    else
        record->time = phase / kPi;
    record->amplitudeX = ax;
    record->amplitudeY = ay;
    record->period = stored;
    // Shifting x and y by the change in offset keeps the drawn position unchanged.
    if (keepPlace)
    {
        const FPoint after = GetBobOffset();
        x += before.x - after.x;
        y += before.y - after.y;
    }
    MarkDirty();
}

// A single wave, timed like a bob: a random phase is also chosen when keeping place with zero
// amplitudes, and otherwise keeping place rescales the time to the new period.
void DynamicWidget::Sway(float ax, float ay, float period, bool randomPhase, bool keepPlace)
{
    const FPoint before = GetBobOffset();
    if (period <= 0)
        period = 100;
    const float stored = period / kPi;
    if (randomPhase || (keepPlace && ax == 0 && ay == 0))
        swayTime = RandomFloatRange(0, 2 * kPi * stored);
    else if (keepPlace && swayPeriod != 0)
        swayTime = swayTime * stored / swayPeriod;
    else
        swayTime = 0;
    swayX = ax;
    swayY = ay;
    swayPeriod = stored;
    if (keepPlace)
    {
        const FPoint after = GetBobOffset();
        x += before.x - after.x;
        y += before.y - after.y;
    }
    MarkDirty();
}

// The decay and any given pivots are set even when the offsets already match and the call returns
// early.
void DynamicWidget::Shear(float xOffset, float yOffset, float pivotX, float pivotY, float speed, float accel,
                          float decay)
{
    shearDecay = decay;
    if (pivotX != kKeep)
        shearPivotX = pivotX;
    if (pivotY != kKeep)
        shearPivotY = pivotY;
    if (speed == 0)
    {
        shearX = shearXTarget = xOffset;
        shearY = shearYTarget = yOffset;
        shearXSpeed = shearYSpeed = shearXAccel = shearYAccel = 0;
        transformDirty = true;
        MarkDirty();
        return;
    }
    const float ddx = xOffset - shearX, ddy = yOffset - shearY;
    const float distance = std::sqrt(ddx * ddx + ddy * ddy);
    if (distance <= 0)
        return;
    if (speed < 0)
        speed = 0.01f;
    shearXTarget = xOffset;
    shearYTarget = yOffset;
    // The speed is split along the direction: a move of (3, 4) at speed 0.5 gives limits 0.3 and
    // 0.4. With acceleration, the speeds start at 0 and each axis accelerates toward its target.
    shearXLimit = ddx * speed / distance;
    shearYLimit = ddy * speed / distance;
    if (accel == 0)
    {
        shearXSpeed = shearXLimit;
        shearYSpeed = shearYLimit;
        shearXAccel = shearYAccel = 0;
    }
    else
    {
        shearXSpeed = shearYSpeed = 0;
        shearXAccel = ddx > 0 ? accel : (ddx < 0 ? -accel : 0);
        shearYAccel = ddy > 0 ? accel : (ddy < 0 ? -accel : 0);
    }
}

// A target equal to the current scale returns at once, leaving any rate in progress as it is. The
// default rate is 0.01, signed toward the target.
void DynamicWidget::SetTimeScale(float target, float rate)
{
    if (target == timeScale)
        return;
    timeScaleTarget = target;
    if (rate == 0)
    {
        timeScale = target;
        timeScaleRate = 0;
        return;
    }
    if (rate < 0)
        rate = 0.01f;
    timeScaleRate = target > timeScale ? rate : -rate;
}

// 268435456, the value of kKeep, leaves that edge unchanged. Local edges are stored relative to
// the current position: with x 50, an x1 of 60 is stored as 10.
void DynamicWidget::SetClip(int x1, int y1, int x2, int y2, bool local)
{
    const int values[4] = {x1, y1, x2, y2};
    for (int i = 0; i < 4; ++i)
    {
        if (values[i] == 268435456)
            continue;
        if (local)
            relClip[i] = static_cast<float>(values[i]) - ((i % 2 == 0) ? x : y);
        else
            absClip[i] = static_cast<float>(values[i]);
    }
    MarkDirty();
}

// A 1×1 grid is not tesselated; any row or column count of 2 or more is.
void DynamicWidget::SetTesselation(int rows, int columns)
{
    tessRows = rows;
    tessColumns = columns;
    tesselated = rows >= 2 || columns >= 2;
}

// Each call registers the clock's address under "Clock", even when the program is null; the
// pointer is valid as long as the widget lives.
void DynamicWidget::SetShader(std::unique_ptr<ShaderProgram> program)
{
    shader = std::move(program);
    shaderConstants[L"Clock"] = &clock;
}

// When nothing is animating, the widget is removed now and the flag is left unset. Unlike MoveTo's
// sticky flag, passing false here clears it.
void DynamicWidget::SetRemoveWhenDone(bool on)
{
    if (on && !IsStillAnimating())
        RemoveSelf();
    else
        removeWhenDone = on;
}

// Same pattern as SetRemoveWhenDone, hiding the widget instead of removing it.
void DynamicWidget::SetHideWhenDone(bool on)
{
    if (on && !IsStillAnimating())
        SetVisible(false);
    else
        hideWhenDone = on;
}

void DynamicWidget::SetStopCrossfadingWhenDone(bool on)
{
    // Clears only the WIDGETFLAGS_OFFSCREEN bit of addFlags.
    if (on && !IsStillAnimating())
        addFlags &= ~static_cast<uint32_t>(WIDGETFLAGS_OFFSCREEN);
    else
        stopCrossfadeWhenDone = on;
}

void DynamicWidget::SetStopRecursionWhenDone(bool on)
{
    // Turns off all three recursion switches at once.
    if (on && !IsStillAnimating())
        recursiveTransform = recursiveColor = recursiveClipping = false;
    else
        stopRecursionWhenDone = on;
}
