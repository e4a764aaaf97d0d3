/*
 * Two image widgets. PassiveWidget draws the first cel of an image and can act as listener for
 * Animators, keeping the set it listens to so its destructor can let go of them. DynamicWidget
 * adds per-update animation in UpdateF: time scaling, tweens, curves, opacity waves, bob and sway
 * offsets, frame cycles, zoom, circling and shear. Its transform matrix is rebuilt lazily through
 * GetMatrix when transformDirty is set, and the inverse is recomputed only when inverseStale is
 * set; coordinate mapping, hit testing and drawing all read both. DrawAll can route the subtree
 * through a recursive colour layer or a window-sized cache image that is refilled only after 30
 * draws without change.
 */
#include "ui/widgets/DynamicWidget.h"

#include "framework/core/Random.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ShaderProgram.h"
#include "ui/script/Animator.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/WidgetHost.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Used only to turn the circling angle from degrees into radians.
constexpr float kPi = 3.14159265358979f;
// A frame cycle steps once for each interval its time covers, at most this often in one update;
// the time left beyond is dropped, so that a tiny interval or a huge start time cannot keep the
// update from ending.
constexpr int kMaxCycleStepsPerUpdate = 256;

int CelsOf(const Image* image)
{
    // Gives at least one cel, even for a null image or zero rows or columns, so callers never see
    // a count of zero.
    return image ? std::max(1, image->mRows * image->mColumns) : 1;
}
} // namespace

// --- PassiveWidget ---

PassiveWidget::PassiveWidget(float px, float py, Image* img, bool mouse) : image(img)
{
    if (image != nullptr)
        Resize(px, py, image->mWidth / std::max(1, image->mColumns),
               image->mHeight / std::max(1, image->mRows));
    else
        Move(px, py);
    mouseVisible = mouse ? 1 : 0;
}

PassiveWidget::~PassiveWidget()
{
    // Clears the listener pointer of each animator that still points here; animators that another
    // widget has taken over since are left alone.
    for (Animator* animator : listened)
        if (animator->listener == this)
            animator->listener = nullptr;
}

void PassiveWidget::Draw(Graphics* g)
{
    if (image != nullptr)
        g->DrawImageCel(image, 0, 0, 0);
}

void PassiveWidget::Attach(Animator* animator)
{
    // Already attached: nothing to change, and the set is not touched.
    if (animator->listener == this)
        return;
    // If another PassiveWidget holds the animator, it detaches it first, so one animator is listed
    // by only one widget at a time.
    if (auto* other = dynamic_cast<PassiveWidget*>(animator->listener))
        other->Detach(animator);
    animator->listener = this;
    listened.insert(animator);
}

// --- DynamicWidget ---

DynamicWidget::DynamicWidget(float px, float py, Image* img, float startOpacity)
    : PassiveWidget(px, py, img, false), baseOpacity(std::fabs(startOpacity)),
      opacity(std::fabs(startOpacity))
{
}

DynamicWidget::~DynamicWidget()
{
    if (ownsImage)
        delete image;
    StopEffects();
    StopOscillations(false);
    StopClamps(false);
    removalWatchers.ForgetAll(this);
}

int DynamicWidget::CelCount() const
{
    return CelsOf(image);
}

FPoint DynamicWidget::GetBobOffset() const
{
    FPoint offset{0, 0};
    // Sway moves x along a sine but y along its absolute value, so the vertical sway stays on one
    // side. With swayPeriod 10 and swayTime 15.7, theta is 1.57 and the offset is about (swayX,
    // swayY). Bobs then add plain sines on both axes. A zero period is skipped, which keeps the
    // division safe.
    if ((swayX != 0 || swayY != 0) && swayPeriod != 0)
    {
        const float theta = swayTime / swayPeriod;
        offset.x = std::sin(theta) * swayX;
        offset.y = std::fabs(std::sin(theta)) * swayY;
    }
    for (const BobRecord& bob : bobs)
    {
        if ((bob.amplitudeX == 0 && bob.amplitudeY == 0) || bob.period == 0)
            continue;
        const float theta = bob.time / bob.period;
        offset.x += std::sin(theta) * bob.amplitudeX;
        offset.y += std::sin(theta) * bob.amplitudeY;
    }
    return offset;
}

FRect DynamicWidget::GetEffectiveClip() const
{
    // The clip arrays hold left, top, right and bottom. The absolute clip is moved into local
    // space by subtracting the position and then intersected with the relative clip. An empty or
    // inverted result becomes a zero rectangle.
    const float ax1 = std::max(absClip[0] - x, relClip[0]);
    const float ay1 = std::max(absClip[1] - y, relClip[1]);
    const float ax2 = std::min(absClip[2] - x, relClip[2]);
    const float ay2 = std::min(absClip[3] - y, relClip[3]);
    if (ax2 <= ax1 || ay2 <= ay1)
        return FRect{0, 0, 0, 0};
    return FRect{ax1, ay1, ax2 - ax1, ay2 - ay1};
}

void DynamicWidget::RebuildMatrix()
{
    Matrix4 m;
    bool applied = false;
    // Shear comes first. The pivot terms make x' = x + shearX*(y - shearPivotY), so points on the
    // pivot row do not move sideways.
    if (shearX != 0 || shearY != 0)
    {
        Matrix4 shear;
        shear(0, 1) = shearX;
        shear(1, 0) = shearY;
        shear(0, 3) = -shearX * shearPivotY;
        shear(1, 3) = -shearY * shearPivotX;
        MatrixMultiply(m, shear, m);
        applied = true;
    }
    const bool centred = centerX != 0 || centerY != 0 || centerZ != 0;
    if (centred)
        MatrixTranslate(m, centerX, centerY, centerZ);
    // Flips multiply into the scale. Scale and rotation are framed by the centre translation, and
    // the z offset is added last.
    const float sx = static_cast<float>(flipX) * scaleX, sy = static_cast<float>(flipY) * scaleY;
    if (sx != 1 || sy != 1)
    {
        MatrixScale(m, sx, sy, 1);
        applied = true;
    }
    if (angle != 0)
    {
        MatrixRotateAxisDegrees(m, angle, axisX, axisY, axisZ);
        applied = true;
    }
    if (centred)
        MatrixTranslate(m, -centerX, -centerY, -centerZ);
    if (z != 0)
    {
        MatrixTranslate(m, 0, 0, z);
        applied = true;
    }
    // Centring alone is no transform: it cancels out.
    transform = TransformState();
    BeginMatrixMode(transform);
    transform.matrix = m;
    transformed = applied;
    transformDirty = false;
    inverseStale = true;
}

const Matrix4& DynamicWidget::GetMatrix()
{
    // All matrix readers go through here, so a change that only sets transformDirty is picked up
    // on the next read.
    if (transformDirty)
        RebuildMatrix();
    return transform.matrix;
}

void DynamicWidget::LocalToParent(FPoint* out, float px, float py)
{
    const FPoint bob = GetBobOffset();
    // The recursive transform works about the widget's centre. With width 100, px 50 maps to 0,
    // stays at the centre whatever the matrix does, and comes out at 50 + x + bob.x.
    if (recursiveTransform)
    {
        const float cx = width * 0.5f, cy = height * 0.5f;
        const float in[3] = {px - cx, py - cy, 0};
        float res[3];
        TransformPoint(res, in, GetMatrix());
        out->x = res[0] + cx + x + bob.x;
        out->y = res[1] + cy + y + bob.y;
        return;
    }
    out->x = px + x + bob.x;
    out->y = py + y + bob.y;
}

void DynamicWidget::ParentToLocal(FPoint* out, float px, float py)
{
    const FPoint bob = GetBobOffset();
    if (recursiveTransform)
    {
        // Called for its side effect, so the inverse below is taken from a current matrix. The
        // inverse is then cached until the next rebuild.
        GetMatrix();
        if (inverseStale)
        {
            MatrixInverse(transform.matrix, inverse);
            inverseStale = false;
        }
        const float cx = width * 0.5f, cy = height * 0.5f;
        const float in[3] = {px - x - bob.x - cx, py - y - bob.y - cy, 0};
        float res[3];
        TransformPoint(res, in, inverse);
        out->x = res[0] + cx;
        out->y = res[1] + cy;
        return;
    }
    out->x = px - x - bob.x;
    out->y = py - y - bob.y;
}

void DynamicWidget::MarkDirty()
{
    // Restarts the cache countdown. While changes keep coming, DrawAll draws the subtree live, and
    // the cache is refilled only after 30 quiet draws.
    if (cacheImage)
        cacheCountdown = 30;
    WidgetContainer::MarkDirty();
}

bool DynamicWidget::IsStillAnimating() const
{
    // NaN rates count as stopped. Endless cycles, waves, bobs and sway are not checked here, so
    // they do not count as animating.
    auto on = [](float v) { return v != 0 && !std::isnan(v); };
    return !tweens.empty() || on(circleSpeed) || on(zoomRate) || on(shearXSpeed) || on(shearYSpeed) ||
           on(shearXAccel) || on(shearYAccel) || blinkRepeats != 0 || cycleRepeats != 0 || maskRepeats != 0;
}

void DynamicWidget::Update()
{
    // The counter counts updates, and visibility is recomputed every half period. With period 10
    // the widget hides at count 5; at 10 the count resets to 0 and it shows. When the repeats run
    // out, the period becomes 0 and the widget is left visible. A repeat count of 0 blinks
    // forever.
    if (blinkPeriod > 0)
    {
        ++blinkCounter;
        const int half = std::max(1, blinkPeriod / 2);
        if (blinkCounter % half == 0)
        {
            if (blinkCounter >= blinkPeriod)
            {
                blinkCounter = 0;
                if (blinkRepeats != 0 && --blinkRepeats == 0)
                    blinkPeriod = 0;
            }
            SetVisible(blinkPeriod == 0 || (blinkCounter >= 0 && blinkCounter < blinkPeriod / 2));
        }
    }
    // Shear speed with no acceleration decays by shearDecay on each Update call, not by elapsed
    // time. It snaps to zero under 0.0001 so the motion ends.
    auto decay = [this](float& speed, float accel)
    {
        if (speed != 0 && accel == 0)
        {
            speed *= shearDecay;
            if (speed > -0.0001f && speed < 0.0001f)
                speed = 0;
        }
    };
    decay(shearXSpeed, shearXAccel);
    decay(shearYSpeed, shearYAccel);
}

void DynamicWidget::StepCycle(int& current, int& step, int& repeats, CycleMode mode, int first, int last,
                              float& interval)
{
    const int before = current;
    bool pass = false;
    // Random mode never sets pass, so its repeat count never runs down.
    if (mode == CycleMode::kRandom)
    {
        // A range of one frame has no other frame to draw: the frame stays.
        if (last > first)
        {
            // Up to 64 draws look for a frame different from the current one; after that it steps
            // to the neighbour, wrapping to first.
            int next = current;
            for (int tries = 0; tries < 64 && next == current; ++tries)
                next = RandomIntRange(first, last + 1); // the last frame is one of them
            if (next == current)
                next = current < last ? current + 1 : first;
            current = next;
        }
    }
    else
    {
        current += step;
        // Both-ways turns at each end and counts each turn as a pass. With first 0 and last 3 it
        // runs 0,1,2,3, then turns and runs 2,1,0, then turns again.
        if (mode == CycleMode::kBothWays)
        {
            if ((step > 0 && current == last) || (step < 0 && current == first))
            {
                step = -step;
                pass = true;
            }
        }
        else if ((mode == CycleMode::kForward && current > last) ||
                 (mode == CycleMode::kBackward && current < first))
            pass = true;
    }
    // A repeat count of 0 is endless. On the last pass the interval goes to 0, which stops the
    // cycle. One-way modes then go back to the frame drawn before instead of wrapping: forward
    // with last 3 ends on 3, not 0.
    if (pass && repeats != 0 && --repeats == 0)
    {
        interval = 0;
        if (mode != CycleMode::kBothWays)
            current = before;
    }
    if (current < first)
        current = last;
    if (current > last)
        current = first;
}

void DynamicWidget::UpdateF(float f)
{
    // The time scale ramps toward its target and stops there. Every step below, and the clock, use
    // the scaled f.
    if (timeScaleRate != 0)
    {
        timeScale += timeScaleRate * f;
        if ((timeScaleRate > 0 && timeScale >= timeScaleTarget) ||
            (timeScaleRate < 0 && timeScale <= timeScaleTarget))
        {
            timeScale = timeScaleTarget;
            timeScaleRate = 0;
        }
    }
    f *= timeScale;
    clock += f;

    const bool modifiers = !oscillations.empty() || !clamps.empty();
    // Modifiers are taken off before tweens and curves step and put back afterwards by
    // ApplyModifiers.
    if (modifiers)
        RemoveModifiers();
    if (!tweens.empty())
    {
        for (std::size_t i = 0; i < tweens.size();)
        {
            // Step returns true when the tween is finished. The tween is erased in place, and the
            // index advances only when it stays.
            if (tweens[i]->Step(f))
                tweens.erase(tweens.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
        MarkDirty();
    }
    if (!pointCurves.empty())
    {
        for (auto& curve : pointCurves)
            curve->Step(f);
        MarkDirty();
    }
    if (modifiers)
        ApplyModifiers(f);

    if (!opacityWaves.empty())
    {
        // Opacity is the base plus each wave's sine. With base 0.5 and one wave of amplitude 0.3
        // at phase pi/2, it is 0.8. Using max(minOpacity, maxOpacity) as the upper bound keeps
        // std::clamp's low-to-high order even if the bounds are swapped.
        float o = baseOpacity;
        for (OpacityWave& wave : opacityWaves)
        {
            wave.phase += wave.speed * f;
            if (wave.amplitude != 0)
                o += wave.amplitude * std::sin(wave.phase);
        }
        opacity = std::clamp(o, minOpacity, std::max(minOpacity, maxOpacity));
        MarkDirty();
    }
    if (!bobs.empty())
    {
        for (BobRecord& bob : bobs)
            bob.time += f;
        MarkDirty();
    }
    if (swayX != 0 || swayY != 0)
    {
        swayTime += f;
        MarkDirty();
    }
    if (frameInterval > 0)
    {
        frameTime += f;
        // One frame step for each elapsed interval: interval 0.1 and f 0.35 give 3 steps with 0.05
        // carried over. The loop also stops as soon as StepCycle sets the interval to 0.
        for (int steps = 0; frameInterval > 0 && frameTime >= frameInterval; ++steps)
        {
            if (steps == kMaxCycleStepsPerUpdate)
            {
                frameTime = 0;
                break;
            }
            MarkDirty();
            frameTime -= frameInterval;
            StepCycle(frame, frameStep, cycleRepeats, cycleMode, firstFrame, lastFrame, frameInterval);
        }
    }
    if (maskFrameInterval > 0)
    {
        maskFrameTime += f;
        for (int steps = 0; maskFrameInterval > 0 && maskFrameTime >= maskFrameInterval; ++steps)
        {
            if (steps == kMaxCycleStepsPerUpdate)
            {
                maskFrameTime = 0;
                break;
            }
            MarkDirty();
            maskFrameTime -= maskFrameInterval;
            StepCycle(maskFrame, maskStep, maskRepeats, maskMode, maskFirst, maskLast, maskFrameInterval);
        }
    }
    if (zoomRate != 0)
    {
        zoomTime += f;
        const float previous = scaleX;
        // The scale falls off hyperbolically: start 1, rate 1 and time 1 give 0.5. Passing the
        // end, or a non-finite value when rate*time reaches -1, lands exactly on zoomEnd, and that
        // ends the zoom.
        float scale = zoomStart / (zoomRate * zoomTime + 1);
        if ((zoomRate < 0 && scale >= zoomEnd) || (zoomRate > 0 && scale <= zoomEnd) || !std::isfinite(scale))
            scale = zoomEnd;
        scaleX = scaleY = scale;
        transformDirty = true;
        // Keep the centre point fixed; a zoom to its own start scale has nothing to keep.
        if ((centerX != 0 || centerY != 0) && zoomEnd != zoomStart)
        {
            // k is the share of the whole zoom done in this update. From 1 to 2, a step of 0.1
            // gives k 0.1 and moves x by a tenth of centerX.
            const float k = (scale - previous) / (zoomEnd - zoomStart);
            x += k * centerX;
            y += k * centerY;
        }
        if (scale == zoomEnd)
            zoomRate = 0;
        MarkDirty();
    }

    // The completion actions run only while IsStillAnimating is false. Each flag is cleared before
    // it acts, so it fires once. Removal returns at once, because the widget has left its
    // container.
    if (!IsStillAnimating())
    {
        if (removeWhenDone)
        {
            removeWhenDone = false;
            RemoveSelf();
            return;
        }
        if (hideWhenDone)
        {
            hideWhenDone = false;
            SetVisible(false);
        }
        if (stopCrossfadeWhenDone)
        {
            stopCrossfadeWhenDone = false;
            addFlags &= ~static_cast<uint32_t>(WIDGETFLAGS_OFFSCREEN);
        }
        if (stopRecursionWhenDone)
        {
            stopRecursionWhenDone = false;
            recursiveTransform = recursiveColor = recursiveClipping = false;
        }
        // With a shader, the widget stays dirty on every idle update.
        if (shader)
            MarkDirty();
        return;
    }

    if (circleSpeed != 0)
    {
        circleAngle += circleSpeed * f;
        if ((circleSpeed > 0 && circleAngle >= circleEnd) || (circleSpeed < 0 && circleAngle <= circleEnd))
        {
            circleAngle = circleEnd;
            circleSpeed = 0;
        }
        // The angle is negated before the trigonometry, so with y growing downward, 90 degrees
        // puts the widget radius units above circleY.
        const float theta = -circleAngle * kPi / 180.0f;
        MoveTo(circleX + circleRadius * std::cos(theta), circleY + circleRadius * std::sin(theta), kKeep, 0,
               0, 0, false, 0);
    }
    // Acceleration moves the speed toward its limit and then stops. The speed moves the value
    // toward its target, and reaching it zeroes both speed and acceleration.
    auto shearStep = [this, f](float& value, float target, float& speed, float& accel, float limit)
    {
        if (accel != 0)
        {
            speed += accel * f;
            if ((accel > 0 && speed >= limit) || (accel < 0 && speed <= limit))
            {
                speed = limit;
                accel = 0;
            }
        }
        if (speed != 0)
        {
            value += speed * f;
            if ((speed > 0 && value >= target) || (speed < 0 && value <= target))
            {
                value = target;
                speed = 0;
                accel = 0;
            }
            transformDirty = true;
        }
    };
    shearStep(shearX, shearXTarget, shearXSpeed, shearXAccel, shearXLimit);
    shearStep(shearY, shearYTarget, shearYSpeed, shearYAccel, shearYLimit);
    MarkDirty();
}

// --- mouse ---

void DynamicWidget::MouseEnter()
{
    if (buttonListener)
        buttonListener->ButtonMouseEnter(id);
}

void DynamicWidget::MouseLeave()
{
    if (buttonListener)
        buttonListener->ButtonMouseLeave(id);
}

void DynamicWidget::MouseMove(int mx, int my)
{
    if (buttonListener)
        buttonListener->ButtonMouseMove(id, mx, my);
}

void DynamicWidget::MouseDownClickCount(int, int, int clickCount)
{
    if (buttonListener)
        buttonListener->ButtonPress(id, clickCount);
}

void DynamicWidget::MouseUp(int, int)
{
    // Depress fires only if the pointer is still over the widget and it is still managed, so a
    // release elsewhere is not a click.
    if (buttonListener && isOver && manager != nullptr)
        buttonListener->ButtonDepress(id);
}

void DynamicWidget::AddedToContainer(WidgetContainer* c)
{
    Widget::AddedToContainer(c);
    // With no listener, the container is used when it is a ButtonListener. Any listener, set or
    // derived, is cleared on removal.
    if (buttonListener == nullptr)
        buttonListener = dynamic_cast<ButtonListener*>(c);
}

void DynamicWidget::RemovedFromContainer(WidgetContainer* c)
{
    // Watchers hear of the removal before the listener is cleared and the base class runs.
    removalWatchers.NotifyRemoval(this);
    buttonListener = nullptr;
    Widget::RemovedFromContainer(c);
}

bool DynamicWidget::Contains(int px, int py)
{
    const FPoint bob = GetBobOffset();
    // The box is the scaled size around the unscaled centre plus bob. When rotated, it becomes a
    // square of half-side (|sw|+|sh|)/2: 100x40 gives half 70, which covers the rectangle at any
    // angle.
    const float sw = width * scaleX, sh = height * scaleY;
    const float cx = width * 0.5f + bob.x, cy = height * 0.5f + bob.y;
    float left = cx - sw * 0.5f, top = cy - sh * 0.5f, right = cx + sw * 0.5f, bottom = cy + sh * 0.5f;
    if (angle != 0)
    {
        const float half = (std::fabs(sw) + std::fabs(sh)) * 0.5f;
        left = cx - half, right = cx + half, top = cy - half, bottom = cy + half;
    }
    return px >= static_cast<int>(left) && px < static_cast<int>(right) && py >= static_cast<int>(top) &&
           py < static_cast<int>(bottom);
}

bool DynamicWidget::IsPointVisible(float px, float py)
{
    if (image == nullptr)
        return Widget::IsPointVisible(px, py);
    const FRect clipRect = GetEffectiveClip();
    if (!(px >= clipRect.x && px < clipRect.x + clipRect.width && py >= clipRect.y &&
          py < clipRect.y + clipRect.height))
        return false;
    const Rect cel = image->GetCelRect(frame);
    int ix, iy;
    GetMatrix();
    // Untransformed, or transformed by the parent, the point only needs the cel origin added and
    // the image offset removed.
    if (!transformed || recursiveTransform)
    {
        ix = static_cast<int>(px) + cel.x;
        iy = static_cast<int>(py) + cel.y;
        if (image->mOffsetSet)
        {
            ix -= static_cast<int>(image->mOffsetX);
            iy -= static_cast<int>(image->mOffsetY);
        }
    }
    else
    {
        if (inverseStale)
        {
            MatrixInverse(transform.matrix, inverse);
            inverseStale = false;
        }
        // Otherwise the point is mapped back through the cached inverse about the centre before
        // the cel origin is added.
        const float cx = width * 0.5f, cy = height * 0.5f;
        const float in[3] = {px - cx, py - cy, 0};
        float res[3];
        TransformPoint(res, in, inverse);
        ix = static_cast<int>(std::floor(res[0] + cx)) + cel.x;
        iy = static_cast<int>(std::floor(res[1] + cy)) + cel.y;
    }
    if (ix < cel.x || iy < cel.y || ix >= cel.x + cel.width || iy >= cel.y + cel.height)
        return false;
    // Without pixel checks, or without pixel data, the whole cel counts as hit.
    if (!checkPixels || image->mBits == nullptr)
        return true;
    if (ix >= image->mWidth || iy >= image->mHeight)
        return false;
    const uint32_t pixel = image->mBits[static_cast<std::size_t>(iy) * image->mWidth + ix];
    // The top byte of the pixel is compared with the threshold; the point is visible only when it
    // is strictly above.
    return static_cast<int>(pixel >> 24) > GetOpacityThreshold();
}

// --- drawing ---

void DynamicWidget::DrawFrame(Graphics* g, int cel, float o)
{
    const Rect src = image->GetCelRect(cel);
    // Opacity above 1 is drawn in extra passes. 2.5 gives passes at 1, 1 and 0.5, capped at
    // kMaxOverdraws; passes after the first use colour alpha 0. With recursiveColor the colour is
    // left to DrawSubtree, which applies it once.
    for (int pass = 0; pass < kMaxOverdraws && o > 0; ++pass)
    {
        const bool additive = pass > 0;
        const float clamped = std::min(o, 1.0f);
        if ((o < 1 || alpha < 1 || red < 1 || green < 1 || blue < 1 || additive) && !recursiveColor)
        {
            const int i = static_cast<int>(std::lround(clamped * 255));
            const int a = additive ? 0 : static_cast<int>(std::lround(alpha * clamped * 255));
            g->SetColorizeImages(true);
            g->SetColor(Color(static_cast<int>(red * i), static_cast<int>(green * i),
                              static_cast<int>(blue * i), a, 1));
        }
        // Drawing path, in order: a mask, then blend modes 2 to 4, then tessellation, then a plain
        // cel or a matrix draw.
        if (maskImage != nullptr)
        {
            const Rect m = maskImage->GetCelRect(maskFrame);
            const FRect maskSrc = useMaskRect
                                      ? maskRect
                                      : FRect{static_cast<float>(m.x), static_cast<float>(m.y),
                                              static_cast<float>(m.width), static_cast<float>(m.height)};
            const FRect s{static_cast<float>(src.x), static_cast<float>(src.y), static_cast<float>(src.width),
                          static_cast<float>(src.height)};
            g->DrawImageMasked(image, 0, 0, s, maskImage, maskSrc);
        }
        else if (blendMode >= 2 && blendMode <= 4)
        {
            const FRect s{static_cast<float>(src.x), static_cast<float>(src.y), static_cast<float>(src.width),
                          static_cast<float>(src.height)};
            if (transformed && !recursiveTransform)
                g->DrawImageMatrixComposited(image, transform.matrix, s, width * 0.5f, height * 0.5f);
            else
                g->DrawImageComposited(image, 0, 0, s);
        }
        else if (tesselated)
            g->DrawImageRotated(image, src, transform, tessColumns, tessRows, width * 0.5f, height * 0.5f);
        else if (!transformed || recursiveTransform)
            g->DrawImageCel(image, 0, 0, cel);
        else
            g->DrawImageMatrix(image, transform, src, width * 0.5f, height * 0.5f);
        o -= 1;
    }
}

void DynamicWidget::Draw(Graphics* g)
{
    if (image == nullptr || opacity <= 0)
        return;
    GetMatrix();
    // The copy keeps the clip, draw mode and shader from reaching the caller's Graphics.
    Graphics local(*g);
    if (!recursiveClipping)
        local.ClipRect(GetEffectiveClip());
    local.SetDrawMode(blendMode);
    local.SetCulling(culling);
    if (shader)
    {
        for (const auto& [name, value] : shaderConstants)
            if (value != nullptr)
                shader->SetParameter(std::string(name.begin(), name.end()), value, sizeof(float));
        local.SetShaderProgram(shader.get());
    }
    if (crossFade > 0)
    {
        if (crossFade >= 1)
        {
            DrawFrame(&local, previousFrame, opacity);
            return;
        }
        // crossFade weights the previous frame. At 0.25, previousFrame draws at 0.25*opacity and
        // frame at 0.75*opacity, each through its own copy with the same clip, mode and shader.
        DrawFrame(&local, previousFrame, crossFade * opacity);
        Graphics second(*g);
        if (!recursiveClipping)
            second.ClipRect(GetEffectiveClip());
        second.SetDrawMode(blendMode);
        second.SetCulling(culling);
        second.SetShaderProgram(local.GetShaderProgram());
        DrawFrame(&second, frame, (1 - crossFade) * opacity);
        return;
    }
    DrawFrame(&local, frame, opacity);
}

bool DynamicWidget::NeedsRecursiveColor() const
{
    // Uses the same 255-step rounding as drawing, so opacity 0.999 counts as full and needs no
    // layer.
    return std::lround(opacity * 255) < 255 || std::lround(alpha * opacity * 255) < 255 || red < 1 ||
           green < 1 || blue < 1;
}

Color DynamicWidget::GetDrawColorFor(float o) const
{
    const float clamped = std::min(o, 1.0f);
    // Opacity 0.5 with red 1 and alpha 1 gives i = 128, red 128 and a = 128.
    const int i = static_cast<int>(std::lround(clamped * 255));
    const int a = static_cast<int>(std::lround(alpha * clamped * 255));
    return Color(static_cast<int>(red * i), static_cast<int>(green * i), static_cast<int>(blue * i), a, 1);
}

void DynamicWidget::DrawSubtree(FlagsMod* flagsMod, Graphics* g)
{
    ImageInterface* dest = g->GetDestImage();
    // The layer is skipped when recursive colour is off, when no colour change is needed, or when
    // there is no destination with pixels.
    if (!recursiveColor || !NeedsRecursiveColor() || dest == nullptr || dest->mWidth <= 0 ||
        dest->mHeight <= 0)
    {
        WidgetContainer::DrawAll(flagsMod, g);
        return;
    }
    if (opacity <= 0)
        return; // fully transparent: the composite would draw nothing
    // The widget and its children go into a scratch layer the size of the destination, in the
    // same place; the layer is then laid over the destination with the colour applied once.
    Image* layer = Graphics::GetLayerImage(dest->mWidth, dest->mHeight);
    {
        Graphics inner(layer);
        inner.CopyState(*g);
        inner.mOffscreenLayer = 0;
        WidgetContainer::DrawAll(flagsMod, &inner);
        inner.FlushBatch();
    }
    // Queued drawing on the destination is flushed first, so the layer lands on top of it.
    g->FlushBatch();
    Graphics out(dest);
    out.SetColorizeImages(true);
    out.SetColor(GetDrawColorFor(opacity));
    out.DrawImageRect(layer, 0, 0, Rect{0, 0, dest->mWidth, dest->mHeight});
    out.FlushBatch();
    Graphics::ReleaseLayerImage(layer);
}

void DynamicWidget::DrawAll(FlagsMod* flagsMod, Graphics* g)
{
    const FPoint bob = GetBobOffset();
    // Fast path: with no bob, recursion or cache, the base class draws the subtree as is.
    if (g == nullptr || (bob.x == 0 && bob.y == 0 && !recursiveClipping && !recursiveTransform &&
                         !cacheImage && !recursiveColor))
    {
        WidgetContainer::DrawAll(flagsMod, g);
        return;
    }
    Graphics local(*g);
    local.Translate(bob.x, bob.y);
    if (recursiveClipping)
        local.ClipRect(GetEffectiveClip());
    if (recursiveTransform)
    {
        GetMatrix();
        if (transformed)
        {
            Matrix4 about;
            // The matrix is placed between a move of the widget's centre, in parent space, to the
            // origin and a move back, so children turn about that centre.
            const float cx = x + width * 0.5f, cy = y + height * 0.5f;
            Matrix4 to, back;
            MatrixTranslate(to, -cx, -cy, 0);
            MatrixTranslate(back, cx, cy, 0);
            MatrixMultiply(about, transform.matrix, to);
            MatrixMultiply(about, back, about);
            local.MultiplyTransform(about);
        }
    }
    // A cache without pixels (no window size known when it was made) cannot hold the drawing.
    if (!cacheImage || cacheImage->mWidth <= 0 || cacheImage->mHeight <= 0)
    {
        DrawSubtree(flagsMod, &local);
        return;
    }
    // The cached image belongs to one translation; any move restarts the countdown.
    if (local.mTransX != cacheX || local.mTransY != cacheY)
    {
        cacheCountdown = 30;
        cacheX = local.mTransX;
        cacheY = local.mTransY;
    }
    // After MarkDirty the countdown is 30: draws 1 to 29 go live, and draw 30 refills the cache
    // and uses it. When idle, the cache is refilled only if its contents were lost.
    bool render = false;
    if (cacheCountdown > 0)
        render = --cacheCountdown == 0;
    else
        render = cacheImage->mContentsLost != 0;
    if (render)
    {
        // The subtree is drawn at its place on a window-sized image; drawing the image at minus
        // the translation puts it back there.
        cacheImage->Clear();
        Graphics cg(cacheImage.get());
        cg.CopyState(local);
        cg.mOffscreenLayer = 0;
        DrawSubtree(flagsMod, &cg);
        cg.FlushBatch();
        cacheImage->mContentsLost = 0;
    }
    if (cacheCountdown != 0)
    {
        DrawSubtree(flagsMod, &local);
        return;
    }
    // The cache already holds the translated drawing, so it is drawn with the transform cleared,
    // without colouring, at minus the translation.
    Graphics out(local);
    out.ClearTransform();
    out.SetColorizeImages(false);
    out.DrawImageRectF(
        cacheImage.get(), -cacheX, -cacheY,
        FRect{0, 0, static_cast<float>(cacheImage->mWidth), static_cast<float>(cacheImage->mHeight)});
}
