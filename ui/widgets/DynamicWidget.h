#pragma once
// PassiveWidget shows one cel of an image; DynamicWidget is the animatable widget every scripted
// screen and object is built on: a full transform, colour and opacity, frame and mask-frame
// cycling, clip rectangles, a render cache, an optional shader and the running effects (tweens,
// point curves, oscillations, clamps, opacity waves, blinking, circling, zooming) with its own
// clock. Update runs once per tick, UpdateF once per frame with the frame fraction.
#include "framework/core/Matrix4.h"
#include "graphics/Color.h"
#include "ui/script/ScriptInterfaces.h"
#include "ui/widgets/ButtonListener.h"
#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetEffects.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Image;
class ShaderProgram;

// How a frame cycle runs through its range of frames: a script's "dir" of "back", "both",
// "random" or anything else (forward).
enum class CycleMode
{
    kBackward = -1, // from the last frame down, wrapping to the last
    kBothWays = 0,  // up and down again, turning at each end
    kForward = 1,   // from the first frame up, wrapping to the first
    kRandom = 2,    // any other frame of the range each step
};

// Where a new bob starts on its wave: a script's plain "bob", "rand", or "timer".
enum class BobStart
{
    kFromStart = 0,   // at the wave's start (or where the old one was, when it keeps its place)
    kRandomPhase = 1, // anywhere on the wave
    kGivenPhase = 2,  // at the phase the script gives
};

class PassiveWidget : public Widget, public ButtonListener, public AnimationListener
{
  public:
    PassiveWidget(float x, float y, Image* image, bool mouseVisible);
    ~PassiveWidget() override;
    void Draw(Graphics* g) override;

    // Makes this widget the animator's one listener (taking it from any earlier listener).
    void Attach(Animator* animator);
    // Forgets an animator that goes away.
    void Detach(Animator* animator) { listened.erase(animator); }

    Image* image = nullptr;

  private:
    std::set<Animator*> listened;
};

class DynamicWidget : public PassiveWidget, public ScriptWidget
{
  public:
    // A coordinate equal to this keeps the current value.
    static constexpr float kKeep = 268435456.0f;

    DynamicWidget(float x, float y, Image* image, float opacity);
    ~DynamicWidget() override;

    // --- widget slots ---
    void LocalToParent(FPoint* out, float px, float py) override;
    void ParentToLocal(FPoint* out, float px, float py) override;
    void MarkDirty() override;
    void Update() override;
    void UpdateF(float fraction) override;
    void Draw(Graphics* g) override;
    void DrawAll(FlagsMod* flagsMod, Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int mx, int my) override;
    void MouseDownClickCount(int mx, int my, int clickCount) override;
    void MouseUp(int mx, int my) override;
    bool IsPointVisible(float px, float py) override;
    void AddedToContainer(WidgetContainer* c) override;
    void RemovedFromContainer(WidgetContainer* c) override;
    bool Contains(int px, int py) override;

    // --- ScriptWidget ---
    int GetScriptWidgetId() const override { return id; }
    bool IsStillAnimating() const override;
    void RemoveSelf() override { Widget::RemoveSelf(); }
    void StopEffects() override;
    void AddRemovalWatcher(RemovalWatcher* watcher) override { removalWatchers.Add(watcher); }
    void RemoveRemovalWatcher(RemovalWatcher* watcher) override { removalWatchers.Remove(watcher); }

    // --- image and frames ---
    void SetImage(Image* newImage);
    int CelCount() const;
    void SetFrame(int newFrame);
    void SetMaskFrame(int newFrame);
    void Cycle(float interval, int repeats, int first, float startTime, int last, CycleMode mode);
    void CycleMask(float interval, int repeats, int first, int last, CycleMode mode);
    void FadeToFrame(int newFrame, float duration, std::unique_ptr<EasingCurve> curve);
    void Cache(bool on);

    // --- named properties, oscillations and clamps ---
    float* GetPropertyField(const std::wstring& name, bool* marksTransform);
    void AddOscillation(std::unique_ptr<OscillationRecord> record);
    void AddClamp(std::unique_ptr<ClampRecord> record);
    void StopOscillation(const std::wstring& name, bool reapply);
    void StopClamp(const std::wstring& name, bool reapply);
    void StopOscillations(bool reapply);
    void StopClamps(bool reapply);
    OscillationRecord* FindOscillation(const std::wstring& name);
    void RemoveModifiers();
    void ApplyModifiers(float fraction);
    void AddTween(std::unique_ptr<AnimPropertyRecord> record) { tweens.push_back(std::move(record)); }
    void AddPointCurve(std::unique_ptr<PointCurveRecord> record) { pointCurves.push_back(std::move(record)); }

    // --- motion and shape ---
    void MoveTo(float tx, float ty, float tz, float dx, float dy, float dz, bool removeWhenDone, float speed);
    void ArcTo(int targetX, int targetY, int duration, int maxDy, int minDy);
    void FadeTo(float target, float speed, bool removeWhenDone);
    void FadeAlpha(float target, float speed);
    void SetOpacityLimits(float base, float minimum, float maximum);
    void FadeInOut(float amplitude, float period, int quarter, float phase, int index);
    void Flicker(float amplitude, float period);
    void Rotate(float delta, float speed);
    void RotateTo(float target, float speed) { Rotate(target - angle, speed); }
    void Spin(float speed);
    void SetRotationAxis(float ax, float ay, float az);
    void SetCenter(float cx, float cy, float cz);
    void Flip(bool vertical);
    void Circle(int cx, int cy, float sweep, float speed);
    void Expand(float scale, float speed);
    void Scale(float fx, float fy);
    void SetScale(float sx, float sy);
    void ScaleInOut(float scale, float amplitude, float period, int quarter);
    void Zoom(float endScale, float rate);
    void Flash(int halfPeriod, int startCount, int repeats);
    void Bob(float ax, float ay, float period, BobStart start, float phase, bool keepPlace, int index);
    void Sway(float ax, float ay, float period, bool randomPhase, bool keepPlace);
    void Shear(float xOffset, float yOffset, float pivotX, float pivotY, float speed, float accel,
               float decay);
    void SetTimeScale(float target, float rate);
    void SetClip(int x1, int y1, int x2, int y2, bool local);
    void SetTesselation(int rows, int columns);
    void SetShader(std::unique_ptr<ShaderProgram> program);
    void SetRecursiveTransform(bool on) { recursiveTransform = on; }
    void SetRecursiveColor(bool on) { recursiveColor = on; }
    void SetRecursiveClipping(bool on) { recursiveClipping = on; }
    void SetRemoveWhenDone(bool on);
    void SetHideWhenDone(bool on);
    void SetStopCrossfadingWhenDone(bool on);
    void SetStopRecursionWhenDone(bool on);

    // --- queries ---
    // The widget's matrix, rebuilt when dirty.
    const Matrix4& GetMatrix();
    // The drawing offset of the bob and sway effects.
    FPoint GetBobOffset() const;
    // The absolute clip moved into local coordinates, intersected with the local one.
    FRect GetEffectiveClip() const;

    // --- fields ---
    float z = 0, angle = 0;
    float axisX = 0, axisY = 0, axisZ = 1;
    int flipX = 1, flipY = 1;
    struct BobRecord
    {
        float amplitudeX, amplitudeY, time, period;
    };
    std::vector<BobRecord> bobs;
    float swayX = 0, swayY = 0, swayTime = 0, swayPeriod = 0;
    ButtonListener* buttonListener = nullptr;
    RemovalWatcherList removalWatchers;
    Image* maskImage = nullptr;
    FRect maskRect;
    bool useMaskRect = false;
    int blendMode = 0;
    bool culling = false;
    std::map<std::wstring, const float*> shaderConstants;
    float baseOpacity;
    float minOpacity = 0, maxOpacity = 100.0f;
    float centerX = 0, centerY = 0, centerZ = 0;
    float absClip[4] = {-1000000, -1000000, 1000000, 1000000};
    float relClip[4] = {-1000000, -1000000, 1000000, 1000000};
    bool checkPixels = true;
    std::vector<std::unique_ptr<AnimPropertyRecord>> tweens;
    std::vector<std::unique_ptr<PointCurveRecord>> pointCurves;
    std::map<std::wstring, std::unique_ptr<OscillationRecord>> oscillations;
    std::map<std::wstring, std::unique_ptr<ClampRecord>> clamps;
    int circleX = 0, circleY = 0;
    float circleAngle = 0, circleSpeed = 0, circleEnd = 0, circleRadius = 0;
    float scaleX = 1, scaleY = 1;
    float zoomStart = 0, zoomEnd = 0, zoomRate = 0, zoomTime = 0;
    int blinkCounter = 0, blinkPeriod = 0, blinkRepeats = 0;
    int frame = 0, previousFrame = 0;
    int cycleRepeats = 0, frameStep = 0, firstFrame = 0, lastFrame = 0;
    CycleMode cycleMode = CycleMode::kBothWays;
    float frameTime = 0, frameInterval = 0;
    float crossFade = 0;
    int maskFrame = 0, maskRepeats = 0, maskStep = 0, maskFirst = 0, maskLast = 0;
    CycleMode maskMode = CycleMode::kBothWays;
    float maskFrameTime = 0, maskFrameInterval = 0;
    float opacity;
    float alpha = 1, red = 1, green = 1, blue = 1;
    struct OpacityWave
    {
        float amplitude, phase, speed;
    };
    std::vector<OpacityWave> opacityWaves;
    float shearX = 0, shearXTarget = 0, shearXSpeed = 0, shearPivotX = 0;
    float shearY = 0, shearYTarget = 0, shearYSpeed = 0, shearPivotY = 0;
    float shearXAccel = 0, shearXLimit = 0, shearYAccel = 0, shearYLimit = 0;
    float shearDecay = 1;
    float timeScale = 1, timeScaleTarget = 1, timeScaleRate = 0;
    float clock = 0;
    bool removeWhenDone = false, hideWhenDone = false, stopCrossfadeWhenDone = false,
         stopRecursionWhenDone = false;
    bool ownsImage = false;
    bool transformDirty = true, inverseStale = true, transformed = false;
    bool tesselated = false;
    int tessRows = 1, tessColumns = 1;
    std::unique_ptr<ShaderProgram> shader;
    bool recursiveTransform = false, recursiveColor = false, recursiveClipping = false;
    TransformState transform;
    Matrix4 inverse;
    int cacheCountdown = 0;
    std::unique_ptr<Image> cacheImage;
    float cacheX = 0, cacheY = 0;

    // The most draws one frame makes for an opacity above 1.
    static constexpr int kMaxOverdraws = 8;
    // Opacity waves and bob records hold at most this many entries: a wave or bob at an index
    // beyond, or one more appended, is ignored, so no script index makes the lists grow without
    // bound.
    static constexpr std::size_t kMaxEffectRecords = 256;

  protected:
    // Draws one frame of the image at an opacity.
    void DrawFrame(Graphics* g, int cel, float o);
    void RebuildMatrix();
    // Whether the colour and opacity change the drawing (drawn through a layer when recursive).
    bool NeedsRecursiveColor() const;
    // The colourising colour of a draw at opacity o.
    Color GetDrawColorFor(float o) const;
    // The widget and its children, through a coloured layer when the colour is recursive.
    void DrawSubtree(FlagsMod* flagsMod, Graphics* g);
    // Advances a frame cycle; false when it has ended.
    static void StepCycle(int& current, int& step, int& repeats, CycleMode mode, int first, int last,
                          float& interval);
};
