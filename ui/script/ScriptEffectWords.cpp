// The script words that move, shape and colour the widget named by "id": property changes,
// tweens, steady motion, oscillations and clamps, moves, rotations, scaling, shearing, fades,
// frames, blend modes, shaders and clips.
#include "framework/core/Random.h"
#include "framework/core/StringHelpers.h"
#include "graphics/ShaderProgram.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/ScriptText.h"
#include "ui/script/ScriptWordSupport.h"

#include <cmath>
#include <cwchar>

namespace
{
// Gives scripts the words that act on an existing widget: the command's target must be a
// DynamicWidget, and each word is looked up first in the motion table, then in the look table.
// Most entries read attributes of the current command through the Animator and call the widget
// directly. The list-driven words (set, change, propel, oscillate, clamp) go through Words, which
// pairs each name in "property" with the item at the same index in the value lists and hands the
// resulting targets to a record that the widget keeps. kUnset is the fallback passed for an absent
// coordinate, and it is compared against to tell a given value from a missing one.
constexpr float kUnset = 268435456.0f;
constexpr double kDegrees = 3.141592653589793 / 180.0;

// Strips spaces, tabs, carriage returns and newlines from both ends, so "  3 " gives "3"; text
// made only of those characters gives an empty string.
std::wstring Trim(const std::wstring& text)
{
    const auto begin = text.find_first_not_of(L" \t\r\n");
    if (begin == std::wstring::npos)
        return std::wstring();
    const auto end = text.find_last_not_of(L" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// List items read as numbers the way every other script number is read.
float ToFloat(const std::wstring& text)
{
    return ScriptTextToFloat(text);
}

// The item of a list for index i; a shorter list repeats its last item.
const std::wstring& Item(const std::vector<std::wstring>& items, std::size_t i)
{
    // Callers check that the list is not empty first; with items {"1","2","3"}, index 5 reads "3",
    // so one value can serve every property.
    return items[std::min(i, items.size() - 1)];
}
} // namespace

// Exact, case-sensitive match against the table; an unknown or empty name falls through to 0.
int BlendModeFromName(const std::wstring& name)
{
    static const struct
    {
        const wchar_t* name;
        int mode;
    } modes[] = {{L"additive", 1},  {L"multiply", 2},    {L"overlay", 3},
                 {L"softlight", 4}, {L"subtractive", 5}, {L"none", 7}};
    for (const auto& m : modes)
        if (name == m.name)
            return m.mode;
    return 0;
}

namespace
{
// Built fresh by each table entry for one command; it holds the animator whose current attributes
// it reads and the widget it changes, and it owns neither.
class Words
{
  public:
    Words(Animator& a, DynamicWidget& w) : a(a), w(w) {}

    // Splits on commas, trims each item and replaces an item that names a script variable with
    // that variable's value, once and not recursively. Because the loop runs while start <= size,
    // "1,,2" gives {"1","","2"}, a trailing comma adds an empty last item, and an empty attribute
    // gives one empty item. An absent attribute gives an empty list.
    std::vector<std::wstring> List(const std::wstring& key) const
    {
        std::vector<std::wstring> items;
        if (!a.HasAttribute(key))
            return items;
        const std::wstring& text = a.GetAttribute(key);
        std::size_t start = 0;
        while (start <= text.size())
        {
            std::size_t comma = text.find(L',', start);
            if (comma == std::wstring::npos)
                comma = text.size();
            std::wstring item = Trim(text.substr(start, comma - start));
            if (const std::wstring* value = a.FindVariable(item))
                item = *value;
            items.push_back(item);
            start = comma + 1;
        }
        return items;
    }

    // field is null when the widget knows no property of that name; transform is whatever
    // GetPropertyField reports for it.
    struct Property
    {
        float* field;
        bool transform;
        std::wstring name;
    };
    // Unknown names are kept with a null field rather than dropped, so that index i still matches
    // item i of "value", "start", "end" and the other lists.
    std::vector<Property> Properties()
    {
        std::vector<Property> out;
        for (const std::wstring& name : List(L"property"))
        {
            bool transform = false;
            float* field = w.GetPropertyField(name, &transform);
            out.push_back({field, transform, name});
        }
        return out;
    }

    // The "align" adjustment of a value of x or y.
    float Align(const Property& p, const std::vector<std::wstring>& align, std::size_t i, float value) const
    {
        if (align.empty())
            return value;
        const std::wstring& how = Item(align, i);
        if (p.field == &w.x)
        {
            if (how == L"center")
                value -= static_cast<float>(w.width / 2);
            else if (how == L"right")
                value -= static_cast<float>(w.width);
        }
        else if (p.field == &w.y)
        {
            if (how == L"center")
                value -= static_cast<float>(w.height / 2);
            else if (how == L"bottom")
                value -= static_cast<float>(w.height);
        }
        return value;
    }

    // Raises transformDirty when any known property is a transform one, and marks the widget dirty
    // in every case, even when no property was known.
    void MarkTransform(const std::vector<Property>& properties)
    {
        for (const Property& p : properties)
            if (p.field && p.transform)
                w.transformDirty = true;
        w.MarkDirty();
    }

    // "value" wins over "offset" when both are given. With property "x,y" and value "10", both
    // fields become 10 because the last item repeats. The writes sit between RemoveModifiers and
    // ApplyModifiers(0), the same bracket Change uses around its start values.
    void Set()
    {
        auto properties = Properties();
        const auto values = List(L"value"), align = List(L"align"), offsets = List(L"offset");
        w.RemoveModifiers();
        for (std::size_t i = 0; i < properties.size(); ++i)
        {
            Property& p = properties[i];
            if (p.field == nullptr)
                continue;
            if (!values.empty())
                *p.field = Align(p, align, i, ToFloat(Item(values, i)));
            else if (!offsets.empty())
                *p.field += ToFloat(Item(offsets, i));
        }
        w.ApplyModifiers(0);
        MarkTransform(properties);
    }

    // "start" items are written at once; each end is then the aligned "end" item, or else the
    // field's value after ApplyModifiers plus its "offset" item. For example, x at 100 with offset
    // "20" tweens to 120, and with neither list the end equals the current value. "time" defaults
    // to 50, and a tween with no known field is not added.
    void Change()
    {
        auto properties = Properties();
        const auto starts = List(L"start"), ends = List(L"end"), offsets = List(L"offset"),
                   align = List(L"align");
        w.RemoveModifiers();
        if (!starts.empty())
            for (std::size_t i = 0; i < properties.size(); ++i)
                if (properties[i].field)
                    *properties[i].field = ToFloat(Item(starts, i));
        w.ApplyModifiers(0);
        bool transform = false;
        for (const Property& p : properties)
            transform = transform || (p.field && p.transform);
        auto tween = std::make_unique<AnimPropertyRecord>(&w, a.MakeEasingCurve(a.GetAttribute(L"curve")),
                                                          a.GetAttributeFloatOr(L"time", 50.0f), transform);
        for (std::size_t i = 0; i < properties.size(); ++i)
        {
            const Property& p = properties[i];
            if (p.field == nullptr)
                continue;
            float end;
            if (!ends.empty())
                end = Align(p, align, i, ToFloat(Item(ends, i)));
            else
                end = *p.field + (offsets.empty() ? 0.0f : ToFloat(Item(offsets, i)));
            tween->AddTarget(p.field, end);
        }
        if (!tween->targets.empty())
            w.AddTween(std::move(tween));
    }

    // Amplitudes from "angle" with "amplitude", or from the list under `key`.
    std::vector<float> Amounts(const std::wstring& key, std::size_t count)
    {
        std::vector<float> out(count, 0.0f);
        if (a.HasAttribute(L"angle"))
        {
            const double angle = a.GetAttributeFloat(L"angle") * kDegrees;
            const float amplitude = a.GetAttributeFloat(L"amplitude");
            if (count > 0)
                out[0] = static_cast<float>(amplitude * std::cos(angle));
            if (count > 1)
                out[1] = static_cast<float>(amplitude * std::sin(angle));
            return out;
        }
        const auto items = List(key);
        if (!items.empty())
            for (std::size_t i = 0; i < count; ++i)
                out[i] = ToFloat(Item(items, i));
        return out;
    }

    // Gives each known property a per-step velocity, with "timer" defaulting to 0 and
    // "curve-speed" to 0.01. The record is added even when no property name was known.
    void Propel()
    {
        auto properties = Properties();
        const auto velocities = Amounts(L"velocity", properties.size());
        bool transform = false;
        for (const Property& p : properties)
            transform = transform || (p.field && p.transform);
        auto curve = std::make_unique<PointCurveRecord>(
            &w, a.MakeEasingCurve(a.GetAttribute(L"curve")), a.GetAttributeFloatOr(L"timer", 0.0f),
            a.GetAttributeFloatOr(L"curve-speed", 0.01f), transform);
        for (std::size_t i = 0; i < properties.size(); ++i)
            if (properties[i].field)
                curve->AddPoint(properties[i].field, velocities[i]);
        w.AddPointCurve(std::move(curve));
    }

    // An explicit "timer" sets the starting phase. Otherwise "start" picks it: top 0.25, bottom
    // 0.75, random a RandomFloat(100), anything else 0.
    void Oscillate()
    {
        auto properties = Properties();
        const auto amplitudes = Amounts(L"amplitude", properties.size());
        double timer = 0;
        const bool hasTimer = a.HasAttribute(L"timer");
        if (hasTimer)
            timer = a.GetAttributeFloat(L"timer");
        else
        {
            const std::wstring start = a.GetAttribute(L"start");
            timer = start == L"top"      ? 0.25
                    : start == L"bottom" ? 0.75
                    : start == L"random" ? RandomFloat(100.0)
                                         : 0.0;
        }
        const std::wstring curveName = a.GetAttribute(L"curve");
        std::unique_ptr<OscillatingCurve> wave;
        if (curveName == L"zig-zag")
            wave = std::make_unique<ZigZagWave>();
        else if (curveName == L"noise")
        {
            wave = std::make_unique<NoiseWave>(&Noise1);
            // For a noise wave without "timer" the phase is redrawn as a whole number below 100,
            // so "start" has no effect on noise.
            if (!hasTimer)
                timer = RandomIntBelow(100);
        }
        else
            wave = std::make_unique<SineWave>();
        bool transform = false;
        for (const Property& p : properties)
            transform = transform || (p.field && p.transform);
        // The record carries the "oscillation" name, the same attribute that stop-oscillation
        // passes to find it; "rate" defaults to 200.
        auto record =
            std::make_unique<OscillationRecord>(&w, a.GetAttribute(L"oscillation"), std::move(wave), timer,
                                                a.GetAttributeFloatOr(L"rate", 200.0f), transform);
        for (std::size_t i = 0; i < properties.size(); ++i)
            if (properties[i].field)
                record->AddTarget(properties[i].field, amplitudes[i]);
        w.AddOscillation(std::move(record));
    }

    void Clamp()
    {
        auto properties = Properties();
        const auto mins = List(L"min"), maxs = List(L"max");
        bool transform = false;
        for (const Property& p : properties)
            transform = transform || (p.field && p.transform);
        // An absent "min" or "max" list becomes -1.0e20 or 1.0e20, so that side is left
        // effectively open; "clamp" names the record for stop-clamp.
        auto record = std::make_unique<ClampRecord>(&w, a.GetAttribute(L"clamp"), transform);
        for (std::size_t i = 0; i < properties.size(); ++i)
            if (properties[i].field)
                record->AddTarget(properties[i].field, mins.empty() ? -1.0e20f : ToFloat(Item(mins, i)),
                                  maxs.empty() ? 1.0e20f : ToFloat(Item(maxs, i)));
        w.AddClamp(std::move(record));
    }

    // Both helpers read the alignment from the attribute named by key: the far edge subtracts the
    // full size, "center" subtracts half with integer division, and anything else returns the
    // value unchanged.
    float AlignX(float value, const std::wstring& key)
    {
        const std::wstring how = a.GetAttribute(key);
        if (how == L"right")
            return value - static_cast<float>(w.width);
        if (how == L"center")
            return value - static_cast<float>(w.width / 2);
        return value;
    }
    float AlignY(float value, const std::wstring& key)
    {
        const std::wstring how = a.GetAttribute(key);
        if (how == L"bottom")
            return value - static_cast<float>(w.height);
        if (how == L"center")
            return value - static_cast<float>(w.height / 2);
        return value;
    }

    // An absent x or y stays kUnset and is passed to MoveTo unaligned, so only the given
    // coordinates are aligned; dx, dy and dz default to 0 and speed to -1.
    void Move()
    {
        float mx = a.GetAttributeFloatOr(L"x", kUnset), my = a.GetAttributeFloatOr(L"y", kUnset);
        if (mx != kUnset)
            mx = AlignX(mx, L"align");
        if (my != kUnset)
            my = AlignY(my, L"valign");
        w.MoveTo(mx, my, a.GetAttributeFloatOr(L"z", kUnset), a.GetAttributeFloatOr(L"dx", 0),
                 a.GetAttributeFloatOr(L"dy", 0), a.GetAttributeFloatOr(L"dz", 0), false,
                 a.GetAttributeFloatOr(L"speed", -1.0f));
    }

    // An absent x or y defaults to the widget's current position and is still aligned. For
    // example, with x at 100, width 40, "align" center, no "x" and dx 10, the target is 100 - 20 +
    // 10 = 90, cut to an int.
    void Arc()
    {
        const float ax = AlignX(a.GetAttributeFloatOr(L"x", w.x), L"align");
        const float ay = AlignY(a.GetAttributeFloatOr(L"y", w.y), L"valign");
        w.ArcTo(static_cast<int>(ax + a.GetAttributeFloatOr(L"dx", 0)),
                static_cast<int>(ay + a.GetAttributeFloatOr(L"dy", 0)), a.GetAttributeIntOr(L"time", 0),
                a.GetAttributeIntOr(L"max-dy", 0), a.GetAttributeIntOr(L"min-dy", 0));
    }

    // Sets the axis only when at least one of x, y or z is given, with the missing ones set to 0,
    // and reports whether it did; rotate and spin ignore the result.
    bool Axis()
    {
        if (!a.HasAttribute(L"x") && !a.HasAttribute(L"y") && !a.HasAttribute(L"z"))
            return false;
        w.SetRotationAxis(a.GetAttributeFloatOr(L"x", 0), a.GetAttributeFloatOr(L"y", 0),
                          a.GetAttributeFloatOr(L"z", 0));
        return true;
    }

    void Shear()
    {
        // Half of the offset is used, negated only when the alignment is the high edge: x-offset 8
        // with align "right" gives -4, while "left", another value or no align gives +4.
        auto half = [this](const std::wstring& key, const std::wstring& alignKey, const wchar_t* lowEdge,
                           const wchar_t* highEdge)
        {
            const float offset = a.GetAttributeFloatOr(key, 0) * 0.5f;
            const std::wstring how = a.GetAttribute(alignKey);
            if (how == lowEdge)
                return offset;
            if (how == highEdge)
                return -offset;
            return offset;
        };
        w.Shear(half(L"x-offset", L"align", L"left", L"right"),
                half(L"y-offset", L"valign", L"top", L"bottom"), a.GetAttributeFloatOr(L"x", kUnset),
                a.GetAttributeFloatOr(L"y", kUnset), a.GetAttributeFloatOr(L"speed", -1.0f),
                a.GetAttributeFloatOr(L"accel", 0), a.GetAttributeFloatOr(L"decay", 1.0f));
    }

    void CycleWord(bool mask)
    {
        // A given "frame" is set before cycling starts.
        if (a.HasAttribute(L"frame"))
            mask ? w.SetMaskFrame(a.GetAttributeInt(L"frame")) : w.SetFrame(a.GetAttributeInt(L"frame"));
        const std::wstring dir = a.GetAttribute(L"dir");
        const CycleMode mode = dir == L"back"     ? CycleMode::kBackward
                               : dir == L"both"   ? CycleMode::kBothWays
                               : dir == L"random" ? CycleMode::kRandom
                                                  : CycleMode::kForward;
        const float rate = a.GetAttributeFloat(L"rate");
        const int cycles = a.GetAttributeInt(L"cycles"), first = a.GetAttributeInt(L"min");
        // "max" defaults to -1; the mask form takes no "timer", which only the plain cycle reads.
        const int last = a.GetAttributeIntOr(L"max", -1);
        if (mask)
            w.CycleMask(rate, cycles, first, last, mode);
        else
            w.Cycle(rate, cycles, first, a.GetAttributeFloat(L"timer"), last, mode);
    }

    Animator& a;
    DynamicWidget& w;
};
} // namespace

// Non-DynamicWidget targets are left Unhandled for the caller; otherwise the motion table is tried
// first and the look table only when the word is not a motion word.
Animator::Outcome Animation::RunEffectCommand(const ConditionalElement& command, ScriptWidget* target)
{
    auto* w = dynamic_cast<DynamicWidget*>(target);
    if (w == nullptr)
        return Outcome::Unhandled;
    Outcome outcome = RunMotionWord(command.word, *w);
    if (outcome == Outcome::Unhandled)
        outcome = RunLookWord(command.word, *w);
    return outcome;
}

Animator::Outcome Animation::RunMotionWord(const std::wstring& word, DynamicWidget& w)
{
    using A = Animation&;
    using W = DynamicWidget&;
    // Built once on the first call; each entry reads the current command through the animator and
    // acts on the widget passed in.
    static const WordTable<void(A, W)> words = {
        {L"set", [](A a, W w) { Words(a, w).Set(); }},
        {L"change", [](A a, W w) { Words(a, w).Change(); }},
        {L"propel", [](A a, W w) { Words(a, w).Propel(); }},
        {L"oscillate", [](A a, W w) { Words(a, w).Oscillate(); }},
        {L"stop-oscillation", [](A a, W w)
         { w.StopOscillation(a.GetAttribute(L"oscillation"), a.GetAttributeBoolOr(L"undo", true)); }},
        {L"stop-oscillations", [](A a, W w) { w.StopOscillations(a.GetAttributeBoolOr(L"undo", true)); }},
        {L"clamp", [](A a, W w) { Words(a, w).Clamp(); }},
        {L"stop-clamp",
         [](A a, W w) { w.StopClamp(a.GetAttribute(L"clamp"), a.GetAttributeBoolOr(L"undo", true)); }},
        {L"stop-clamps", [](A a, W w) { w.StopClamps(a.GetAttributeBoolOr(L"undo", true)); }},
        {L"move", [](A a, W w) { Words(a, w).Move(); }},
        {L"arc", [](A a, W w) { Words(a, w).Arc(); }},
        {L"rotate",
         [](A a, W w)
         {
             // The axis is set first, when given, so that the rotation or spin that follows uses
             // it.
             Words(a, w).Axis();
             w.RotateTo(a.GetAttributeFloat(L"angle"), a.GetAttributeFloatOr(L"speed", -1.0f));
         }},
        {L"spin",
         [](A a, W w)
         {
             Words(a, w).Axis();
             w.Spin(a.GetAttributeFloat(L"velocity"));
         }},
        {L"rotation-axis",
         [](A a, W w)
         {
             // Unlike Axis, this always sets the axis, with each missing coordinate set to 0.
             w.SetRotationAxis(a.GetAttributeFloatOr(L"x", 0), a.GetAttributeFloatOr(L"y", 0),
                               a.GetAttributeFloatOr(L"z", 0));
         }},
        {L"set-center",
         [](A a, W w)
         {
             // A missing coordinate is passed as kUnset rather than 0.
             w.SetCenter(a.GetAttributeFloatOr(L"x", kUnset), a.GetAttributeFloatOr(L"y", kUnset),
                         a.GetAttributeFloatOr(L"z", kUnset));
         }},
        {L"flip", [](A a, W w) { w.Flip(a.GetAttribute(L"dir") == L"vertical"); }},
        {L"scale",
         [](A a, W w)
         {
             // A given "factor" scales both ways; otherwise "horiz" and "vert" each default to 1.
             const float factor = a.GetAttributeFloatOr(L"factor", kUnset);
             if (factor != kUnset)
                 w.SetScale(factor, factor);
             else
                 w.SetScale(a.GetAttributeFloatOr(L"horiz", 1.0f), a.GetAttributeFloatOr(L"vert", 1.0f));
         }},
        {L"expand",
         [](A a, W w) { w.Expand(a.GetAttributeFloat(L"scale"), a.GetAttributeFloatOr(L"speed", 0.01f)); }},
        {L"zoom", [](A a, W w) { w.Zoom(a.GetAttributeFloat(L"scale"), a.GetAttributeFloat(L"speed")); }},
        {L"scale-in-out",
         [](A a, W w)
         {
             // "top" passes 1, "bottom" -1, and any other value or none passes 0.
             const std::wstring start = a.GetAttribute(L"start");
             w.ScaleInOut(a.GetAttributeFloat(L"center"), a.GetAttributeFloat(L"amplitude"),
                          a.GetAttributeFloat(L"speed"),
                          start == L"top"      ? 1
                          : start == L"bottom" ? -1
                                               : 0);
         }},
        {L"circle",
         [](A a, W w)
         {
             w.Circle(a.GetAttributeInt(L"x"), a.GetAttributeInt(L"y"), a.GetAttributeFloat(L"angle"),
                      a.GetAttributeFloat(L"speed"));
         }},
        {L"bob",
         [](A a, W w)
         {
             // Without "index" the first bob is replaced (a script repeating "bob" keeps one), as
             // "fade-in-out" does with the first pulse.
             float bx = a.GetAttributeFloat(L"width"), by = a.GetAttributeFloat(L"height");
             // "amplitude" with "angle" in degrees overrides "width" and "height" as cos and sin
             // components, as in Amounts.
             if (a.HasAttribute(L"amplitude"))
             {
                 const double angle = a.GetAttributeFloat(L"angle") * kDegrees;
                 bx = static_cast<float>(a.GetAttributeFloat(L"amplitude") * std::cos(angle));
                 by = static_cast<float>(a.GetAttributeFloat(L"amplitude") * std::sin(angle));
             }
             const bool hasTimer = a.HasAttribute(L"timer");
             // A given "timer" takes precedence over "rand", and "rand" over starting from the
             // start.
             const BobStart start = hasTimer                               ? BobStart::kGivenPhase
                                    : a.GetAttributeBoolOr(L"rand", false) ? BobStart::kRandomPhase
                                                                           : BobStart::kFromStart;
             w.Bob(bx, by, static_cast<float>(a.GetAttributeInt(L"speed")), start,
                   a.GetAttributeFloat(L"timer"), a.GetAttributeBoolOr(L"same-pos", false),
                   a.GetAttributeInt(L"index"));
         }},
        {L"sway",
         [](A a, W w)
         {
             w.Sway(a.GetAttributeFloat(L"width"), a.GetAttributeFloat(L"height"),
                    a.GetAttributeFloat(L"speed"), a.GetAttributeBoolOr(L"rand", false),
                    a.GetAttributeBoolOr(L"same-pos", false));
         }},
        {L"shear", [](A a, W w) { Words(a, w).Shear(); }},
        {L"recursive",
         [](A a, W w)
         {
             // Each of the three flags is turned on when its attribute is absent.
             w.SetRecursiveTransform(a.GetAttributeBoolOr(L"transform", true));
             w.SetRecursiveColor(a.GetAttributeBoolOr(L"color", true));
             w.SetRecursiveClipping(a.GetAttributeBoolOr(L"clipping", true));
         }},
        {L"time", [](A a, W w)
         { w.SetTimeScale(a.GetAttributeFloat(L"rate"), a.GetAttributeFloatOr(L"speed", -1.0f)); }},
        {L"when-done",
         [](A a, W w)
         {
             // Only the flags that the command names are changed; the others keep their current
             // setting.
             if (a.HasAttribute(L"remove"))
                 w.SetRemoveWhenDone(a.GetAttributeBool(L"remove"));
             if (a.HasAttribute(L"hide"))
                 w.SetHideWhenDone(a.GetAttributeBool(L"hide"));
             if (a.HasAttribute(L"stop-crossfading"))
                 w.SetStopCrossfadingWhenDone(a.GetAttributeBool(L"stop-crossfading"));
             if (a.HasAttribute(L"stop-recursion"))
                 w.SetStopRecursionWhenDone(a.GetAttributeBool(L"stop-recursion"));
         }},
    };
    return words.Run(word, *this, w);
}

namespace
{
// "fade" and "fade-out": toward an opacity; "fade-out" removes the widget at the end.
void Fade(Animator& a, DynamicWidget& w, bool out)
{
    // "speed" defaults to -1; out is passed to FadeTo as given.
    w.FadeTo(a.GetAttributeFloat(L"opacity"), a.GetAttributeFloatOr(L"speed", -1.0f), out);
}

void SetShaderConstant(Animator& a, DynamicWidget& w)
{
    const std::wstring name = a.GetAttribute(L"name");
    // The first of "field", "float-ptr" and "float" that is present decides the form; a command
    // with none of them does nothing.
    if (a.HasAttribute(L"field"))
    {
        // A constant bound to a named property of a widget (this one unless "source" names
        // another), read each time the widget draws.
        auto* source = dynamic_cast<DynamicWidget*>(a.GetWidgetAttribute(L"source"));
        DynamicWidget& from = source ? *source : w;
        // The field is bound only when it belongs to this widget: when "source" names another
        // DynamicWidget, nothing is bound.
        if (float* field = from.GetPropertyField(a.GetAttribute(L"field"), nullptr); field && &from == &w)
            w.shaderConstants[name] = field;
    }
    else if (a.HasAttribute(L"float-ptr"))
    {
        // A handle that "analyze" wrote through "x-ptr" or "y-ptr"; bound when it names a
        // field of this widget.
        if (float* field = ResolveFieldHandle(a.GetAttributeInt(L"float-ptr"), w))
            w.shaderConstants[name] = field;
    }
    else if (a.HasAttribute(L"float") && w.shader)
    {
        // Unlike the bound forms, this copies the value into the shader once, and only when a
        // shader is already set; the name is converted to a narrow string for the shader.
        const float value = a.GetAttributeFloat(L"float");
        w.shader->SetParameter(WStringToString(name), &value, sizeof value);
    }
}
} // namespace

Animator::Outcome Animation::RunLookWord(const std::wstring& word, DynamicWidget& w)
{
    using A = Animation&;
    using W = DynamicWidget&;
    static const WordTable<void(A, W)> words = {
        {L"fade", [](A a, W w) { Fade(a, w, false); }},
        {L"fade-out", [](A a, W w) { Fade(a, w, true); }},
        {L"fade-in-out",
         [](A a, W w)
         {
             // A given "center" resets the opacity limits, and a missing "min" or "max" keeps the
             // widget's current limit.
             if (a.HasAttribute(L"center"))
                 w.SetOpacityLimits(a.GetAttributeFloat(L"center"),
                                    a.GetAttributeFloatOr(L"min", w.minOpacity),
                                    a.GetAttributeFloatOr(L"max", w.maxOpacity));
             const std::wstring start = a.GetAttribute(L"start");
             // "top" gives 1, "bottom" -1, "random" -2 and anything else 0; a missing "timer" is
             // passed as kUnset.
             const int mode = start == L"top" ? 1 : start == L"bottom" ? -1 : start == L"random" ? -2 : 0;
             w.FadeInOut(a.GetAttributeFloat(L"amplitude"), a.GetAttributeFloat(L"speed"), mode,
                         a.GetAttributeFloatOr(L"timer", kUnset), a.GetAttributeInt(L"index"));
         }},
        {L"flicker",
         [](A a, W w) { w.Flicker(a.GetAttributeFloat(L"amplitude"), a.GetAttributeFloat(L"speed")); }},
        {L"fade-alpha", [](A a, W w)
         { w.FadeAlpha(a.GetAttributeFloat(L"alpha"), a.GetAttributeFloatOr(L"speed", -1.0f)); }},
        {L"flash",
         [](A a, W w)
         {
             // "timer-init" defaults to -20 when absent.
             w.Flash(a.GetAttributeInt(L"interval"), a.GetAttributeIntOr(L"timer-init", -20),
                     a.GetAttributeInt(L"cycles"));
         }},
        {L"blend", [](A a, W w) { w.blendMode = BlendModeFromName(a.GetAttribute(L"mode")); }},
        {L"cull", [](A a, W w) { w.culling = a.GetAttributeBoolOr(L"enable", true); }},
        {L"tesselate", [](A a, W w)
         { w.SetTesselation(a.GetAttributeIntOr(L"rows", 1), a.GetAttributeIntOr(L"cols", 1)); }},
        {L"shader",
         [](A a, W w) {
             // The program pointer from GetShaderProgram is wrapped in a unique_ptr, so the widget
             // receives it as owned.
             w.SetShader(
                 std::unique_ptr<ShaderProgram>(GetShaderProgram(WStringToString(a.GetAttribute(L"name")))));
         }},
        {L"set-shader-constant", [](A a, W w) { SetShaderConstant(a, w); }},
        {L"cycle", [](A a, W w) { Words(a, w).CycleWord(false); }},
        {L"cycle-mask", [](A a, W w) { Words(a, w).CycleWord(true); }},
        {L"set-frame", [](A a, W w) { w.SetFrame(a.GetAttributeInt(L"frame")); }},
        {L"set-mask-frame", [](A a, W w) { w.SetMaskFrame(a.GetAttributeInt(L"frame")); }},
        {L"fade-to-frame",
         [](A a, W w)
         {
             w.FadeToFrame(a.GetAttributeInt(L"frame"), a.GetAttributeFloatOr(L"time", 20.0f),
                           a.MakeEasingCurve(a.GetAttribute(L"curve")));
         }},
        {L"mask-rect",
         [](A a, W w)
         {
             // "enable" defaults to true, so the command turns the mask rectangle on unless it
             // says otherwise; the rectangle is read from int attributes and then marked dirty.
             w.useMaskRect = a.GetAttributeBoolOr(L"enable", true);
             w.maskRect = FRect{static_cast<float>(a.GetAttributeInt(L"x")),
                                static_cast<float>(a.GetAttributeInt(L"y")),
                                static_cast<float>(a.GetAttributeInt(L"width")),
                                static_cast<float>(a.GetAttributeInt(L"height"))};
             w.MarkDirty();
         }},
        {L"clip",
         [](A a, W w)
         {
             // Each missing corner is passed as 268435456. Any "position" other than "absolute",
             // including none, passes true.
             w.SetClip(a.GetAttributeIntOr(L"x1", 268435456), a.GetAttributeIntOr(L"y1", 268435456),
                       a.GetAttributeIntOr(L"x2", 268435456), a.GetAttributeIntOr(L"y2", 268435456),
                       a.GetAttribute(L"position") != L"absolute");
         }},
    };
    return words.Run(word, *this, w);
}
