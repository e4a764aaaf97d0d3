#pragma once
// Easing curves map the elapsed fraction of a tween (0 at its start, 1 at its end) to the
// fraction of the change applied; oscillating curves are periodic functions of an unbounded
// time that an oscillation multiplies by its amplitude. Each is a small object owned by the
// effect that uses it.
#include <memory>
#include <string>

class EasingCurve
{
  public:
    virtual ~EasingCurve() = default;
    virtual float Value(float t) const = 0;
};

class Linear : public EasingCurve
{
  public:
    float Value(float t) const override { return t; }
};

class InQuad : public EasingCurve
{
  public:
    float Value(float t) const override;
};

class InCubic : public EasingCurve
{
  public:
    float Value(float t) const override;
};

class InQuart : public EasingCurve
{
  public:
    float Value(float t) const override;
};

class InQuint : public EasingCurve
{
  public:
    float Value(float t) const override;
};

class InSine : public EasingCurve
{
  public:
    float Value(float t) const override;
};

class InExpo : public EasingCurve
{
  public:
    explicit InExpo(float base) : base(base) {}
    float Value(float t) const override;
    float base;
};

// Rises steeply at 0 and flattens toward 1: sqrt(1 - (1 - t)^2).
class InCirc : public EasingCurve
{
  public:
    float Value(float t) const override;
};

class InBack : public EasingCurve
{
  public:
    explicit InBack(float accel) : accel(accel) {}
    float Value(float t) const override;
    float accel;
};

class InElastic : public EasingCurve
{
  public:
    InElastic(float base, float period, float fraction) : base(base), period(period), fraction(fraction) {}
    float Value(float t) const override;
    float base;
    float period; // angular factor, already scaled
    float fraction;
};

class InBounce : public EasingCurve
{
  public:
    float Value(float t) const override;
};

// 1 - inner(1 - t). A missing inner curve acts as Linear.
class OutCurve : public EasingCurve
{
  public:
    explicit OutCurve(std::unique_ptr<EasingCurve> inner);
    float Value(float t) const override;

  private:
    std::unique_ptr<EasingCurve> inner;
};

// The inner curve over the first half, mirrored over the second. A missing inner curve acts as
// Linear.
class InOutCurve : public EasingCurve
{
  public:
    explicit InOutCurve(std::unique_ptr<EasingCurve> inner);
    float Value(float t) const override;

  private:
    std::unique_ptr<EasingCurve> inner;
};

// The in-out rule applied to an OutCurve made around the given curve.
class OutInCurve : public InOutCurve
{
  public:
    explicit OutInCurve(std::unique_ptr<EasingCurve> inner);
};

// a t^2 + b t + c, the path of a jump.
class ParabolicCurve : public EasingCurve
{
  public:
    ParabolicCurve(float a, float b, float c) : a(a), b(b), c(c) {}
    float Value(float t) const override;
    float a, b, c;
};

// Where MakeEasingCurve reads the parameters "base", "period", "fraction" and "accel": the
// attributes of the script command being run.
class CurveParameters
{
  public:
    virtual ~CurveParameters() = default;
    virtual float GetAttributeFloatOr(const std::wstring& key, float fallback) const = 0;
    virtual int GetAttributeIntOr(const std::wstring& key, int fallback) const = 0;
};

// The curve of that name ("linear", or "in-", "out-", "in-out-", "out-in-" followed by "quad",
// "cubic", "quart", "quint", "sine", "expo", "circ", "elastic", "back" or "bounce"); an empty
// name gives Linear; an unknown name gives null. A wrapper whose inner name is unknown (as
// "out-linear") wraps Linear. Without parameters the defaults are used.
std::unique_ptr<EasingCurve> MakeEasingCurve(const std::wstring& name, CurveParameters* parameters = nullptr);

class OscillatingCurve
{
  public:
    virtual ~OscillatingCurve() = default;
    virtual double Value(double t) const = 0;
};

class SineWave : public OscillatingCurve
{
  public:
    double Value(double t) const override;
};

// A triangle wave of period 1: 0 at 0, 1 at 0.25, 0 at 0.5, -1 at 0.75; for negative t too.
class ZigZagWave : public OscillatingCurve
{
  public:
    double Value(double t) const override;
};

// One-dimensional gradient noise of t, through the noise function the widget side provides
// (null gives a flat 0).
class NoiseWave : public OscillatingCurve
{
  public:
    using NoiseFunction = float (*)(float);
    explicit NoiseWave(NoiseFunction noise = nullptr) : noise(noise) {}
    double Value(double t) const override;

  private:
    NoiseFunction noise;
};
