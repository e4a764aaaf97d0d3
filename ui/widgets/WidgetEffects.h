#pragma once
// The time-based changes a DynamicWidget carries: tweens (a finite change of float fields along an
// easing curve), point curves (an endless, additive change), oscillations (a periodic offset added
// on top of the base values) and clamps (limits imposed on fields), and the gradient noise behind
// the noise wave.
#include "ui/widgets/EasingCurve.h"

#include <memory>
#include <string>
#include <vector>

class DynamicWidget;

// A tween of one or more float fields of its owner.
class AnimPropertyRecord
{
  public:
    struct Target
    {
        float* field;
        float start;
        float end;
    };
    // A duration <= 0 completes in one step.
    AnimPropertyRecord(DynamicWidget* owner, std::unique_ptr<EasingCurve> curve, float duration,
                       bool marksTransform);
    void AddTarget(float* field, float end) { targets.push_back({field, *field, end}); }
    // Advances by f; true once complete.
    bool Step(float f);

    std::unique_ptr<EasingCurve> curve;
    DynamicWidget* owner;
    float t = 0;
    float rate;
    std::vector<Target> targets;
    bool marksTransform;
};

// An endless additive change: each field moves by amount x curve(t).
class PointCurveRecord
{
  public:
    PointCurveRecord(DynamicWidget* owner, std::unique_ptr<EasingCurve> curve, float startT, float rate,
                     bool marksTransform);
    void AddPoint(float* field, float amount);
    void Step(float f);

    std::unique_ptr<EasingCurve> curve;
    DynamicWidget* owner;
    float t;
    float rate;
    std::vector<float*> fields;
    std::vector<float> amounts;
    std::vector<float> last;
    bool marksTransform;
};

class OscillationRecord
{
  public:
    // An empty name becomes "oscillation-N" from a process-wide counter. A period <= 0 is taken as
    // 1, so the rate stays finite.
    OscillationRecord(DynamicWidget* owner, std::wstring name, std::unique_ptr<OscillatingCurve> curve,
                      double startTime, double period, bool marksTransform);
    void AddTarget(float* field, float amplitude);
    void Remove();
    void Apply(float f);

    std::wstring name;
    double time;
    std::unique_ptr<OscillatingCurve> curve;
    DynamicWidget* owner;
    double rate;
    std::vector<float*> fields;
    std::vector<float> amplitudes;
    std::vector<float> lastOffsets;
    bool marksTransform;
};

class ClampRecord
{
  public:
    // An empty name becomes "clamp-N" from its own process-wide counter.
    ClampRecord(DynamicWidget* owner, std::wstring name, bool marksTransform);
    void AddTarget(float* field, float minimum, float maximum);
    void Remove();
    void Apply();

    struct Target
    {
        float* field;
        float minimum;
        float maximum;
        float saved;
    };
    std::wstring name;
    DynamicWidget* owner;
    std::vector<Target> targets;
    bool marksTransform;
};

// Builds the gradient-noise tables from the shared random generator; Noise1 builds them on first
// use when nobody did.
void InitNoiseTables();
// One-dimensional gradient noise: 0 at every integer.
float Noise1(float x);
