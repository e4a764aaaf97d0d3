// The attribute accessors of the current command, the script variables and the expression
// words that compute them.
#include "ui/Animator.h"

#include "framework/core/Random.h"
#include "ui/NamedTables.h"
#include "ui/ScriptText.h"

#include <cmath>

namespace
{
// A lasting empty string, so the accessors can return references even when there is no attribute.
const std::wstring kEmptyText;
// An empty command stands in when pc is past its list, so attribute lookups then find nothing.
const ConditionalElement kNoCommand;

} // namespace

// --- attributes ---

const ConditionalElement& Animator::CurrentCommand() const
{
    // Every accessor reads the command at pc. A handler must therefore read its attributes before
    // it moves pc, as "call" does before advancing.
    if (AtEnd(pc))
        return kNoCommand;
    return (*pc.list)[static_cast<std::size_t>(pc.index)];
}

bool Animator::HasAttribute(const std::wstring& key) const
{
    return CurrentCommand().attributes.count(key) != 0;
}

const std::wstring& Animator::FindAttribute(const std::wstring& key) const
{
    const auto& attributes = CurrentCommand().attributes;
    auto it = attributes.find(key);
    return it == attributes.end() ? kEmptyText : it->second;
}

// Substitution goes one level: the raw value is tried as a variable name. With time="delay" and a
// variable delay="2" the result is "2". With time="3" and no variable "3" it stays "3". An empty
// or absent attribute gives the empty text.
const std::wstring& Animator::GetAttribute(const std::wstring& key) const
{
    const std::wstring& raw = FindAttribute(key);
    if (raw.empty())
        return kEmptyText;
    const std::wstring* value = FindVariable(raw);
    return value ? *value : raw;
}

// The fallback applies only when the key is absent; a present but empty attribute converts its
// empty text.
std::wstring Animator::GetAttributeOr(const std::wstring& key, const std::wstring& fallback) const
{
    return HasAttribute(key) ? GetAttribute(key) : fallback;
}

int Animator::GetAttributeInt(const std::wstring& key) const
{
    return ScriptTextToInt(GetAttribute(key));
}

int Animator::GetAttributeIntOr(const std::wstring& key, int fallback) const
{
    return HasAttribute(key) ? GetAttributeInt(key) : fallback;
}

float Animator::GetAttributeFloat(const std::wstring& key) const
{
    return ScriptTextToFloat(GetAttribute(key));
}

float Animator::GetAttributeFloatOr(const std::wstring& key, float fallback) const
{
    return HasAttribute(key) ? GetAttributeFloat(key) : fallback;
}

// The raw text goes to IsTrue, which does its own variable lookup, so substitution still happens
// once. An absent or empty attribute is false.
bool Animator::GetAttributeBool(const std::wstring& key) const
{
    const std::wstring& raw = FindAttribute(key);
    return !raw.empty() && IsTrue(raw);
}

bool Animator::GetAttributeBoolOr(const std::wstring& key, bool fallback) const
{
    return HasAttribute(key) ? GetAttributeBool(key) : fallback;
}

Image* Animator::GetAttributeImage(const std::wstring& key) const
{
    return FindNamedImage(GetAttribute(key));
}

int Animator::GetSoundAttribute(const std::wstring& key) const
{
    return FindNamedSoundId(GetAttribute(key));
}

int Animator::GetMusicAttribute(const std::wstring& key) const
{
    return FindNamedMusicId(GetAttribute(key));
}

int Animator::GetVoiceAttribute(const std::wstring& key) const
{
    return FindNamedVoiceId(GetAttribute(key));
}

Font* Animator::GetFontAttribute(const std::wstring& key) const
{
    return FindNamedFont(GetAttribute(key));
}

// The name is substituted first, then looked up among the named widgets. An empty or unknown name
// gives null.
ScriptWidget* Animator::GetWidgetAttribute(const std::wstring& key) const
{
    const std::wstring& name = GetAttribute(key);
    if (name.empty())
        return nullptr;
    auto it = namedWidgets.find(name);
    return it == namedWidgets.end() ? nullptr : it->second;
}

// Works like GetWidgetAttribute but for the named script buttons, returning a pointer to the
// stored record.
TargetRecord* Animator::GetButtonAttribute(const std::wstring& key)
{
    const std::wstring& name = GetAttribute(key);
    if (name.empty())
        return nullptr;
    auto it = namedButtons.find(name);
    return it == namedButtons.end() ? nullptr : &it->second;
}

std::unique_ptr<EasingCurve> Animator::MakeEasingCurve(const std::wstring& name)
{
    return ::MakeEasingCurve(name, this);
}

// --- variables ---

void Animator::SetVariable(const std::wstring& name, const std::wstring& text)
{
    // Variables are one flat table per Animator: setting overwrites any previous text, and the
    // numeric setters store formatted text.
    variables[name] = text;
}

void Animator::SetVariableInt(const std::wstring& name, int value)
{
    variables[name] = FormatScriptInt(value);
}

void Animator::SetVariableFloat(const std::wstring& name, float value)
{
    variables[name] = FormatScriptFloat(value);
}

void Animator::SetVariableDouble(const std::wstring& name, double value)
{
    variables[name] = FormatScriptFloat(value);
}

const std::wstring* Animator::FindVariable(const std::wstring& name) const
{
    auto it = variables.find(name);
    return it == variables.end() ? nullptr : &it->second;
}

// --- expression words ---

Animator::Step Animator::RunVariableWord(Word code)
{
    const std::wstring name = FindAttribute(L"name"); // the raw name: never substituted
    // Each helper reads the first key when present and otherwise the fallback key. With "name" as
    // the fallback, the variable's own value is used, because "name" substitutes to the variable's
    // value.
    auto floatOr = [this](const wchar_t* key, const wchar_t* fallbackKey)
    { return GetAttributeFloat(HasAttribute(key) ? key : fallbackKey); };
    auto intOr = [this](const wchar_t* key, const wchar_t* fallbackKey)
    { return GetAttributeInt(HasAttribute(key) ? key : fallbackKey); };
    auto boolOr = [this](const wchar_t* key, const wchar_t* fallbackKey)
    { return GetAttributeBool(HasAttribute(key) ? key : fallbackKey); };

    if (code == Word::Undefine)
    {
        variables.erase(name);
        return Step::Next;
    }
    if (code == Word::Add || code == Word::Subtract || code == Word::Multiply || code == Word::Divide)
    {
        // For example, add name="x" value="2" with x="3" gives a = 3 (from x's value) and b = 2,
        // so x becomes 5. value1 and value2, when given, take the place of those operands.
        float a = floatOr(L"value1", L"name");
        float b = floatOr(L"value2", L"value");
        float result = code == Word::Add        ? a + b
                       : code == Word::Subtract ? a - b
                       : code == Word::Multiply ? a * b
                                                : a / b;
        SetVariableFloat(name, result);
        return Step::Next;
    }
    if (code == Word::Mod)
    {
        // The integer counterpart of the arithmetic words, with the same operand rules.
        int a = intOr(L"value1", L"name");
        int b = intOr(L"value2", L"value");
        // A zero divisor (and the one overflowing case) stores 0.
        SetVariableInt(name, (b == 0 || b == -1) ? 0 : a % b);
        return Step::Next;
    }
    if (code == Word::Int)
    {
        SetVariableInt(name, intOr(L"value", L"name"));
        return Step::Next;
    }
    if (code == Word::Sqrt || code == Word::Abs)
    {
        float v = floatOr(L"value", L"name");
        SetVariableFloat(name, code == Word::Sqrt ? std::sqrt(v) : std::fabs(v));
        return Step::Next;
    }
    if (code == Word::Dist)
    {
        float dx, dy;
        // Either a direct offset given by "x"/"y" or two points. For example, x1=0, y1=0, x2=3,
        // y2=4 gives 5.
        if (HasAttribute(L"x"))
        {
            dx = GetAttributeFloat(L"x");
            dy = GetAttributeFloat(L"y");
        }
        else
        {
            dx = GetAttributeFloat(L"x2") - GetAttributeFloat(L"x1");
            dy = GetAttributeFloat(L"y2") - GetAttributeFloat(L"y1");
        }
        SetVariableFloat(name, std::sqrt(dx * dx + dy * dy));
        return Step::Next;
    }
    if (code == Word::Clamp)
    {
        float v = GetAttributeFloat(L"name");
        // The variable's own value is limited to min and max, which default to ±1e10 and so leave
        // ordinary values alone.
        float low = GetAttributeFloatOr(L"min", -10000000000.0f);
        float high = GetAttributeFloatOr(L"max", 10000000000.0f);
        SetVariableFloat(name, v > high ? high : v < low ? low : v);
        return Step::Next;
    }
    if (code == Word::Sin || code == Word::Cos || code == Word::Tan)
    {
        // The value is read in degrees and converted to radians, so 90 gives a sine of 1.
        double radians = static_cast<double>(floatOr(L"value", L"name")) * 0.017453292519943295;
        double v = code == Word::Sin   ? std::sin(radians)
                   : code == Word::Cos ? std::cos(radians)
                                       : std::tan(radians);
        SetVariableDouble(name, v);
        return Step::Next;
    }
    if (code == Word::Atan)
    {
        double x = GetAttributeFloat(L"x");
        double y = GetAttributeFloat(L"y");
        // Note the (y, x) order of atan2. The result is in degrees, so x=0, y=1 gives 90.
        SetVariableDouble(name, std::atan2(y, x) * 57.29577951308232);
        return Step::Next;
    }
    if (code == Word::Rand)
    {
        SetVariableFloat(name, RandomFloatRange(GetAttributeFloat(L"min"), GetAttributeFloat(L"max")));
        return Step::Next;
    }
    if (code == Word::Randint)
    {
        SetVariableInt(name, RandomIntRange(GetAttributeInt(L"min"), GetAttributeInt(L"max")));
        return Step::Next;
    }
    if (code == Word::EqualTo || code == Word::NotEqualTo || code == Word::LessThan ||
        code == Word::LessThanOrEqualTo || code == Word::GreaterThan || code == Word::GreaterThanOrEqualTo)
    {
        // The comparisons are numeric and take only value1 and value2, with no fallback to the
        // variable. They store 1 or 0.
        float a = GetAttributeFloat(L"value1");
        float b = GetAttributeFloat(L"value2");
        bool r = code == Word::EqualTo             ? a == b
                 : code == Word::NotEqualTo        ? a != b
                 : code == Word::LessThan          ? a < b
                 : code == Word::LessThanOrEqualTo ? a <= b
                 : code == Word::GreaterThan       ? a > b
                                                   : a >= b;
        SetVariableInt(name, r ? 1 : 0);
        return Step::Next;
    }
    if (code == Word::And || code == Word::Or || code == Word::Xor)
    {
        bool a = boolOr(L"value1", L"name");
        bool r;
        // "and" and "or" read the second operand only when the first does not decide the result.
        // "xor" is true when the two operands differ.
        if (code == Word::And)
            r = a && boolOr(L"value2", L"value");
        else if (code == Word::Or)
            r = a || boolOr(L"value2", L"value");
        else
            r = a != boolOr(L"value2", L"value");
        SetVariableInt(name, r ? 1 : 0);
        return Step::Next;
    }
    if (code == Word::Not)
    {
        SetVariableInt(name, boolOr(L"value", L"name") ? 0 : 1);
        return Step::Next;
    }
    // This range test requires the string-comparison enumerators of Word to be declared together,
    // with StrEqualTo first and StrNotEqualTo last.
    if (code >= Word::StrEqualTo && code <= Word::StrNotEqualTo)
    {
        // The comparison is by wide character code, with no locale, applied to the substituted
        // texts.
        int c = GetAttribute(L"value1").compare(GetAttribute(L"value2"));
        bool r = code == Word::StrEqualTo             ? c == 0
                 : code == Word::StrNotEqualTo        ? c != 0
                 : code == Word::StrLessThan          ? c < 0
                 : code == Word::StrLessThanOrEqualTo ? c <= 0
                 : code == Word::StrGreaterThan       ? c > 0
                                                      : c >= 0;
        SetVariableInt(name, r ? 1 : 0);
        return Step::Next;
    }
    if (code == Word::Strlen)
    {
        SetVariableInt(name, static_cast<int>(GetAttribute(L"value").size()));
        return Step::Next;
    }
    if (code == Word::Append)
    {
        // Joins value1 (or the variable's own value) with value2 (or "value"), so append name="s"
        // value="!" adds "!" to s.
        std::wstring a = GetAttribute(HasAttribute(L"value1") ? L"value1" : L"name");
        a += GetAttribute(HasAttribute(L"value2") ? L"value2" : L"value");
        SetVariable(name, a);
        return Step::Next;
    }
    if (code == Word::Substring)
    {
        std::wstring value = GetAttribute(L"value");
        int offset = GetAttributeInt(L"offset");
        int length = GetAttributeIntOr(L"length", -1);
        std::wstring part;
        // An offset past the end or negative gives an empty result. An absent or negative length
        // takes the rest. For example, "hello" with offset 1 and length 3 gives "ell", and offset
        // 5 gives "".
        if (offset >= 0 && static_cast<std::size_t>(offset) <= value.size())
            part = value.substr(static_cast<std::size_t>(offset),
                                length < 0 ? std::wstring::npos : static_cast<std::size_t>(length));
        SetVariable(name, part);
        return Step::Next;
    }
    if (code == Word::Format)
    {
        // Only the first of "int", "float" or "string" that is present is formatted into the
        // template. With none present, the template is stored unchanged.
        std::wstring templ = GetAttribute(HasAttribute(L"template") ? L"template" : L"name");
        std::wstring result = templ;
        if (HasAttribute(L"int"))
            result = FormatScriptTemplate(templ, GetAttributeInt(L"int"));
        else if (HasAttribute(L"float"))
            result = FormatScriptTemplate(templ, static_cast<double>(GetAttributeFloat(L"float")));
        else if (HasAttribute(L"string"))
            result = FormatScriptTemplate(templ, GetAttribute(L"string"));
        SetVariable(name, result);
        return Step::Next;
    }
    if (code == Word::Lookup)
    {
        // The first present key decides the source. An unknown constant or text gives what the
        // named tables return for unknown names.
        if (HasAttribute(L"int"))
            SetVariableInt(name, GetIntegerConstant(GetAttribute(L"int")));
        else if (HasAttribute(L"float"))
            SetVariableFloat(name, GetRealConstant(GetAttribute(L"float")));
        else if (HasAttribute(L"string"))
            SetVariable(name, GetLocalizedText(GetAttribute(L"string")));
        else if (HasAttribute(L"var"))
        {
            // This lookup is two levels deep. With var="key", key="score" and score="7", the
            // result is "7". When no variable "key" exists, "key" itself is looked up. A missing
            // variable stores empty text.
            const std::wstring* value = FindVariable(GetAttribute(L"var"));
            SetVariable(name, value ? *value : std::wstring());
        }
        else if (HasAttribute(L"int-ptr"))
            SetVariableInt(name, ReadNamedInteger(GetAttribute(L"int-ptr")));
        else if (HasAttribute(L"sysvalue"))
            SetVariable(name, GetScriptHost().GetSystemValue(GetAttribute(L"sysvalue")));
        return Step::Next;
    }
    // Reached when a command with "name" carries a word that is not a variable word; it counts as
    // done.
    return Step::Skipped;
}
