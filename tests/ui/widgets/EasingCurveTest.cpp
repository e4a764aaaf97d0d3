/*
 * Checks the easing curves that MakeEasingCurve builds from names, each sampled through Value. It
 * checks each curve's values at progress 0, one half and 1, and which names parse to a curve and
 * which give null. It also checks how the in-, out-, in-out- and out-in- prefixes nest around a
 * base curve, and how values read through CurveParameters change the expo and elastic curves. The
 * zigzag, sine and noise oscillating curves are checked on their own.
 */
#include "ui/widgets/EasingCurve.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(EasingCurve, ValuesAtZeroHalfAndOne)
{
    // One row per curve name, with the values expected at progress 0, 0.5 and 1; an empty name is
    // expected to give the linear curve.
    struct Case
    {
        const wchar_t* name;
        float at0, atHalf, at1;
    };
    const float kPi = 3.1415925f;
    // The midpoints follow the powers: in-quad gives 0.5 * 0.5 = 0.25, in-cubic 0.125, in-quart
    // 0.0625 and in-quint 0.03125. Out-quad mirrors in-quad to 1 - 0.25 = 0.75, and the in-out and
    // out-in wrappers of a symmetric curve meet at 0.5. In-bounce is the one row whose value at 0
    // is not exactly 0.
    const Case cases[] = {
        {L"", 0.0f, 0.5f, 1.0f},
        {L"linear", 0.0f, 0.5f, 1.0f},
        {L"in-quad", 0.0f, 0.25f, 1.0f},
        {L"in-cubic", 0.0f, 0.125f, 1.0f},
        {L"in-quart", 0.0f, 0.0625f, 1.0f},
        {L"in-quint", 0.0f, 0.03125f, 1.0f},
        {L"in-sine", 0.0f, 1.0f - std::cos(kPi / 4.0f), 1.0f},
        {L"in-expo", 0.0f, (std::sqrt(10.0f) - 1.0f) / 9.0f, 1.0f},
        {L"in-circ", 0.0f, std::sqrt(0.75f), 1.0f},
        {L"in-back", 0.0f, 3.0f * 0.125f - 2.0f * 0.25f, 1.0f},
        {L"in-elastic", 0.0f, (100.0f - 1.0f) / 9999.0f * std::sin(12.5f * kPi * 0.5f), 1.0f},
        {L"in-bounce", 0.027f - 8.0f * 0.0603075f * 0.0603075f, 0.25f - 8.0f * 0.03033f * 0.03033f, 1.0f},
        {L"out-quad", 0.0f, 0.75f, 1.0f},
        {L"in-out-quad", 0.0f, 0.5f, 1.0f},
        {L"out-in-quad", 0.0f, 0.5f, 1.0f},
        {L"out-linear", 0.0f, 0.5f, 1.0f}, // a wrapper around no curve acts as linear
        {L"in-out-nothing", 0.0f, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        // The wide name is narrowed character by character only for the failure message; every
        // name in the table is ASCII.
        SCOPED_TRACE(testing::Message() << "curve " << std::string(c.name, c.name + wcslen(c.name)));
        auto curve = MakeEasingCurve(c.name);
        // An ASSERT ends the test on a null curve, so the Value calls below never run on it.
        ASSERT_NE(curve, nullptr);
        EXPECT_NEAR(curve->Value(0.0f), c.at0, 1e-5f);
        EXPECT_NEAR(curve->Value(0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(curve->Value(1.0f), c.at1, 1e-5f);
    }
}

TEST(EasingCurve, NameParsing)
{
    // Names are case sensitive, a bare base name without a prefix gives null (apart from linear
    // and the empty name), and a misspelled base gives null rather than a fallback curve.
    EXPECT_EQ(MakeEasingCurve(L"Linear"), nullptr);
    EXPECT_EQ(MakeEasingCurve(L"quad"), nullptr);
    EXPECT_EQ(MakeEasingCurve(L"in-qaud"), nullptr);
    EXPECT_NE(dynamic_cast<Linear*>(MakeEasingCurve(L"").get()), nullptr);
    EXPECT_NE(dynamic_cast<InQuad*>(MakeEasingCurve(L"in-quad").get()), nullptr);
    EXPECT_NE(dynamic_cast<OutCurve*>(MakeEasingCurve(L"out-quad").get()), nullptr);
    // Out-in-out-quad yields an OutInCurve, not an OutCurve, so the parser must match the out-in-
    // prefix before out- and leave in-out-quad as the inner curve.
    EXPECT_NE(dynamic_cast<OutInCurve*>(MakeEasingCurve(L"out-in-out-quad").get()), nullptr);
    EXPECT_NE(dynamic_cast<InOutCurve*>(MakeEasingCurve(L"in-out-cubic").get()), nullptr);
    // The prefixes nest: out-in-out-quad is the out-in rule around in-out-quad.
    auto nested = MakeEasingCurve(L"out-in-out-quad");
    // OutInCurve is built straight from an inner curve, so this reference gives the values the
    // nested name must reproduce at each sampled t.
    OutInCurve reference(MakeEasingCurve(L"in-out-quad"));
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f})
        EXPECT_FLOAT_EQ(nested->Value(t), reference.Value(t));
    // A very long chain of prefixes gives no curve instead of recursing without end.
    std::wstring deep;
    // 5000 repeats of the 7-character in-out- make a name of 35004 characters; the test only
    // requires that building from it ends without a fatal failure, whatever it returns.
    for (int i = 0; i < 5000; ++i)
        deep += L"in-out-";
    deep += L"quad";
    EXPECT_NO_FATAL_FAILURE(MakeEasingCurve(deep));
}

TEST(EasingCurve, ParametersAndGuards)
{
    // Parameter source for the test: base comes from a field the test changes, fraction is fixed
    // at 0.5 and period at 4, and every other key returns the curve's own fallback.
    struct Params : CurveParameters
    {
        float GetAttributeFloatOr(const std::wstring& key, float fallback) const override
        {
            return key == L"base" ? base : key == L"fraction" ? 0.5f : fallback;
        }
        int GetAttributeIntOr(const std::wstring& key, int fallback) const override
        {
            return key == L"period" ? 4 : fallback;
        }
        float base = 1.0f;
    } params;
    // Base 1 would divide by zero: the curve becomes its limit, linear.
    auto expo = MakeEasingCurve(L"in-expo", &params);
    EXPECT_FLOAT_EQ(expo->Value(0.25f), 0.25f);
    auto elastic = MakeEasingCurve(L"in-elastic", &params);
    // Base 1 also reaches the elastic curve here; the only demand is that its result is a number.
    EXPECT_FALSE(std::isnan(elastic->Value(0.5f)));
    // Period 4 with fraction 0.5 ends at 1 - fraction.
    params.base = 10000.0f;
    EXPECT_NEAR(MakeEasingCurve(L"in-elastic", &params)->Value(1.0f), 0.5f, 1e-5f);
    // An in-out curve takes its midpoint from the second half: 1 - 0.5 * 0.5, not 0.5 * 0.5 (the
    // halves meet there only for a curve that ends at 1).
    EXPECT_NEAR(MakeEasingCurve(L"in-out-elastic", &params)->Value(0.5f), 0.75f, 1e-5f);
    // Just below the midpoint the first half gives about 0.5 * 0.5 = 0.25, so the curve steps by
    // 0.5 across t = 0.5; the loose 1e-2 tolerance allows for the 0.0001 gap.
    EXPECT_NEAR(MakeEasingCurve(L"in-out-elastic", &params)->Value(0.4999f), 0.25f, 1e-2f);
    // A progress of 3 lies outside [0, 1]; in-circ must still return a number there.
    EXPECT_FALSE(std::isnan(MakeEasingCurve(L"in-circ")->Value(3.0f)));
}

TEST(OscillatingCurve, Waves)
{
    // The zigzag has period 1 and peak 1: it rises from 0 to 1 at a quarter, returns to 0 at a
    // half and reaches -1 at three quarters. The negative points show it is odd, so Value(-0.125)
    // = -0.5.
    ZigZagWave zigzag;
    const double points[][2] = {{0, 0},      {0.25, 1}, {0.5, 0},   {0.75, -1}, {1.25, 1},
                                {-0.25, -1}, {-0.5, 0}, {-0.75, 1}, {-1.0, 0},  {-0.125, -0.5}};
    for (const auto& p : points)
        EXPECT_NEAR(zigzag.Value(p[0]), p[1], 1e-9) << p[0];
    // A sweep over ten periods in steps of 0.01 checks that the magnitude stays within 1 between
    // the sampled points too.
    for (double t = -5.0; t < 5.0; t += 0.01)
        EXPECT_LE(std::fabs(zigzag.Value(t)), 1.0) << t;
    SineWave sine;
    // SineWave peaks at a quarter period, in the same phase as the zigzag.
    EXPECT_NEAR(sine.Value(0.25), 1.0, 1e-6);
    // NoiseWave wraps a caller-supplied float function; Value(1.0) passes 1 through the lambda to
    // give 0.5, called here through an OscillatingCurve pointer.
    std::unique_ptr<OscillatingCurve> owned = std::make_unique<NoiseWave>([](float x) { return x * 0.5f; });
    EXPECT_DOUBLE_EQ(owned->Value(1.0), 0.5);
    // A NoiseWave built without a function yields 0.
    EXPECT_DOUBLE_EQ(NoiseWave().Value(3.0), 0.0);
}
