// The attribute accessors of the current command, the script variables and the expression
// words that compute them.
#include "ui/script/Animator.h"

#include "framework/core/Random.h"
#include "ui/script/NamedTables.h"
#include "ui/script/ScriptText.h"

#include <cmath>

namespace
{
const std::wstring kEmptyText;
const ConditionalElement kNoCommand;

} // namespace

// --- attributes ---

const ConditionalElement& Animator::CurrentCommand() const
{
    // Past the end of the command list the static empty element is returned instead, so every
    // attribute accessor below sees a command with no attributes and answers with its empty or
    // fallback result.
    if (AtEnd(pc))
        return kNoCommand;
    return (*pc.list)[static_cast<std::size_t>(pc.index)];
}

// Only presence is tested: an attribute given with an empty value still counts, and that is how
// the ...Or accessors choose between it and their fallback.
bool Animator::HasAttribute(const std::wstring& key) const
{
    return CurrentCommand().attributes.count(key) != 0;
}

// Gives the attribute's text exactly as written, with no variable substitution; a missing key
// yields the shared empty string.
const std::wstring& Animator::FindAttribute(const std::wstring& key) const
{
    const auto& attributes = CurrentCommand().attributes;
    auto it = attributes.find(key);
    return it == attributes.end() ? kEmptyText : it->second;
}

// When the written text is the name of a stored variable, the variable's value is returned
// instead. Example: with variable score holding "5", value="score" reads as "5", while value="7"
// reads as "7" because no variable has that name. The reference points into the attributes, the
// variables or a static string, so copy it before changing the same variable.
const std::wstring& Animator::GetAttribute(const std::wstring& key) const
{
    const std::wstring& raw = FindAttribute(key);
    // An empty text is never looked up as a variable name.
    if (raw.empty())
        return kEmptyText;
    const std::wstring* value = FindVariable(raw);
    return value ? *value : raw;
}

// The fallback is used only when the key is absent, so key="" gives "" rather than the fallback.
std::wstring Animator::GetAttributeOr(const std::wstring& key, const std::wstring& fallback) const
{
    return HasAttribute(key) ? GetAttribute(key) : fallback;
}

// Substitution happens before conversion, so a variable's stored text is what gets parsed.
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

// Unlike the other accessors, this reads the written text without variable substitution; a missing
// or empty attribute is false, and IsTrue decides anything else.
bool Animator::GetAttributeBool(const std::wstring& key) const
{
    const std::wstring& raw = FindAttribute(key);
    return !raw.empty() && IsTrue(raw);
}

bool Animator::GetAttributeBoolOr(const std::wstring& key, bool fallback) const
{
    return HasAttribute(key) ? GetAttributeBool(key) : fallback;
}

// The image, sound, music, voice and font accessors look up the substituted text in shared name
// tables, so the attribute may name the asset directly or through a variable.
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

// The substituted name is looked up in this animator's namedWidgets; an empty or unknown name
// yields null.
ScriptWidget* Animator::GetWidgetAttribute(const std::wstring& key) const
{
    const std::wstring& name = GetAttribute(key);
    if (name.empty())
        return nullptr;
    auto it = namedWidgets.find(name);
    return it == namedWidgets.end() ? nullptr : it->second;
}

// Non-const because the result points at the record stored in namedButtons, which the caller may
// change in place.
TargetRecord* Animator::GetButtonAttribute(const std::wstring& key)
{
    const std::wstring& name = GetAttribute(key);
    if (name.empty())
        return nullptr;
    auto it = namedButtons.find(name);
    return it == namedButtons.end() ? nullptr : &it->second;
}

// The global qualifier calls the free function of the same name instead of recursing into this
// member; the animator itself is passed along.
std::unique_ptr<EasingCurve> Animator::MakeEasingCurve(const std::wstring& name)
{
    return ::MakeEasingCurve(name, this);
}

// --- variables ---

void Animator::SetVariable(const std::wstring& name, const std::wstring& text)
{
    // Creates or overwrites the variable; every variable is kept as text, so the numeric setters
    // format their values and later reads parse them back.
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

// Null when no variable of that name exists; otherwise a pointer into the map that stays valid
// until that entry is erased, for example by undefine.
const std::wstring* Animator::FindVariable(const std::wstring& name) const
{
    auto it = variables.find(name);
    return it == variables.end() ? nullptr : &it->second;
}

// --- expression words ---

namespace
{
// The attribute `key` read as a number (or truth, or text), else the attribute `otherKey`.
float FloatFrom(const Animator& a, const wchar_t* key, const wchar_t* otherKey)
{
    // The key is chosen by presence, not content: a key given as empty still wins over otherKey.
    // With "name" as otherKey the written variable name is substituted, so the variable's current
    // value is read.
    return a.GetAttributeFloat(a.HasAttribute(key) ? key : otherKey);
}
int IntFrom(const Animator& a, const wchar_t* key, const wchar_t* otherKey)
{
    return a.GetAttributeInt(a.HasAttribute(key) ? key : otherKey);
}
bool BoolFrom(const Animator& a, const wchar_t* key, const wchar_t* otherKey)
{
    return a.GetAttributeBool(a.HasAttribute(key) ? key : otherKey);
}
const std::wstring& TextFrom(const Animator& a, const wchar_t* key, const wchar_t* otherKey)
{
    return a.GetAttribute(a.HasAttribute(key) ? key : otherKey);
}

// "add", "subtract", "multiply", "divide": value1 (else the variable) with value2 (else value).
template <typename Operation> void Arithmetic(Animator& a, const std::wstring& name, Operation operation)
{
    // Example: variable score = "5" and the command add name="score" value="3". value1 is absent,
    // so name reads as "5"; value2 is absent, so value reads as "3"; score becomes the formatted
    // 8.
    a.SetVariableFloat(name, operation(FloatFrom(a, L"value1", L"name"), FloatFrom(a, L"value2", L"value")));
}

// A function of one number: value, else the variable.
template <typename Function> void OfValue(Animator& a, const std::wstring& name, Function function)
{
    a.SetVariableFloat(name, function(FloatFrom(a, L"value", L"name")));
}

// "sin", "cos", "tan" of value (else the variable) in degrees.
template <typename Function> void OfAngle(Animator& a, const std::wstring& name, Function function)
{
    // The factor converts the degree value to radians; the math runs in double and is stored
    // through the double setter.
    const double radians = static_cast<double>(FloatFrom(a, L"value", L"name")) * 0.017453292519943295;
    a.SetVariableDouble(name, function(radians));
}

// The number comparisons of value1 with value2: 1 or 0.
template <typename Comparison>
void CompareNumbers(Animator& a, const std::wstring& name, Comparison comparison)
{
    // Both operands come only from value1 and value2; unlike the arithmetic words there is no
    // fallback to the named variable.
    a.SetVariableInt(name,
                     comparison(a.GetAttributeFloat(L"value1"), a.GetAttributeFloat(L"value2")) ? 1 : 0);
}

// The text comparisons of value1 with value2, by the sign of the comparison: 1 or 0.
template <typename Sign> void CompareTexts(Animator& a, const std::wstring& name, Sign sign)
{
    // wstring::compare orders by character code and only its sign is used; value1 "abc" and value2
    // "abd" give a negative result, so str-less-than stores 1.
    a.SetVariableInt(name, sign(a.GetAttribute(L"value1").compare(a.GetAttribute(L"value2"))) ? 1 : 0);
}

// "and", "or", "xor" of value1 (else the variable) with value2 (else value): 1 or 0.
template <typename Logic> void Combine(Animator& a, const std::wstring& name, Logic logic)
{
    a.SetVariableInt(name, logic(BoolFrom(a, L"value1", L"name"), BoolFrom(a, L"value2", L"value")) ? 1 : 0);
}
} // namespace

Animator::Outcome Animator::RunVariableWord(const ConditionalElement& command)
{
    using Name = const std::wstring&;
    // A function-local static, built on the first call and shared by all animators; the lambdas
    // capture nothing, so each command's data reaches them only through the Animator argument and
    // the name.
    static const WordTable<void(Animator&, Name)> words = {
        {L"undefine", [](Animator& a, Name name) { a.variables.erase(name); }},
        {L"add", [](Animator& a, Name name) { Arithmetic(a, name, [](float x, float y) { return x + y; }); }},
        {L"subtract",
         [](Animator& a, Name name) { Arithmetic(a, name, [](float x, float y) { return x - y; }); }},
        {L"multiply",
         [](Animator& a, Name name) { Arithmetic(a, name, [](float x, float y) { return x * y; }); }},
        {L"divide",
         [](Animator& a, Name name) { Arithmetic(a, name, [](float x, float y) { return x / y; }); }},
        {L"mod",
         [](Animator& a, Name name)
         {
             // C++ % truncates toward zero, so the result takes the sign of x: value1 -7 with
             // value2 3 stores -1.
             int x = IntFrom(a, L"value1", L"name");
             int y = IntFrom(a, L"value2", L"value");
             // A zero divisor (and the one overflowing case) stores 0.
             a.SetVariableInt(name, (y == 0 || y == -1) ? 0 : x % y);
         }},
        {L"int", [](Animator& a, Name name) { a.SetVariableInt(name, IntFrom(a, L"value", L"name")); }},
        {L"sqrt", [](Animator& a, Name name) { OfValue(a, name, [](float v) { return std::sqrt(v); }); }},
        {L"abs", [](Animator& a, Name name) { OfValue(a, name, [](float v) { return std::fabs(v); }); }},
        {L"dist",
         [](Animator& a, Name name)
         {
             float dx, dy;
             // When "x" is present, x and y are the deltas themselves; otherwise the delta runs
             // from (x1, y1) to (x2, y2). Example: x1=0, y1=0, x2=3, y2=4 stores 5.
             if (a.HasAttribute(L"x"))
             {
                 dx = a.GetAttributeFloat(L"x");
                 dy = a.GetAttributeFloat(L"y");
             }
             else
             {
                 dx = a.GetAttributeFloat(L"x2") - a.GetAttributeFloat(L"x1");
                 dy = a.GetAttributeFloat(L"y2") - a.GetAttributeFloat(L"y1");
             }
             a.SetVariableFloat(name, std::sqrt(dx * dx + dy * dy));
         }},
        {L"clamp",
         [](Animator& a, Name name)
         {
             // The value comes from the "name" attribute through substitution, that is, the named
             // variable's current value.
             float v = a.GetAttributeFloat(L"name");
             // A missing bound defaults to a very large magnitude, which leaves that side open.
             // max is tested first, so v 15 with max 10 stores 10, and v -3 with min 0 stores 0.
             float low = a.GetAttributeFloatOr(L"min", -10000000000.0f);
             float high = a.GetAttributeFloatOr(L"max", 10000000000.0f);
             a.SetVariableFloat(name, v > high ? high : v < low ? low : v);
         }},
        {L"sin", [](Animator& a, Name name) { OfAngle(a, name, [](double r) { return std::sin(r); }); }},
        {L"cos", [](Animator& a, Name name) { OfAngle(a, name, [](double r) { return std::cos(r); }); }},
        {L"tan", [](Animator& a, Name name) { OfAngle(a, name, [](double r) { return std::tan(r); }); }},
        {L"atan",
         [](Animator& a, Name name)
         {
             double x = a.GetAttributeFloat(L"x");
             double y = a.GetAttributeFloat(L"y");
             // atan2 takes y first and covers all four quadrants; the factor turns radians into
             // degrees, matching the degree input of sin, cos and tan. Example: x 0, y 1 stores
             // 90.
             a.SetVariableDouble(name, std::atan2(y, x) * 57.29577951308232);
         }},
        {L"rand",
         [](Animator& a, Name name) {
             a.SetVariableFloat(name,
                                RandomFloatRange(a.GetAttributeFloat(L"min"), a.GetAttributeFloat(L"max")));
         }},
        {L"randint", [](Animator& a, Name name)
         { a.SetVariableInt(name, RandomIntRange(a.GetAttributeInt(L"min"), a.GetAttributeInt(L"max"))); }},
        {L"equal-to",
         [](Animator& a, Name name) { CompareNumbers(a, name, [](float x, float y) { return x == y; }); }},
        {L"not-equal-to",
         [](Animator& a, Name name) { CompareNumbers(a, name, [](float x, float y) { return x != y; }); }},
        {L"less-than",
         [](Animator& a, Name name) { CompareNumbers(a, name, [](float x, float y) { return x < y; }); }},
        {L"less-than-or-equal-to",
         [](Animator& a, Name name) { CompareNumbers(a, name, [](float x, float y) { return x <= y; }); }},
        {L"greater-than",
         [](Animator& a, Name name) { CompareNumbers(a, name, [](float x, float y) { return x > y; }); }},
        {L"greater-than-or-equal-to",
         [](Animator& a, Name name) { CompareNumbers(a, name, [](float x, float y) { return x >= y; }); }},
        {L"and", [](Animator& a, Name name) { Combine(a, name, [](bool x, bool y) { return x && y; }); }},
        {L"or", [](Animator& a, Name name) { Combine(a, name, [](bool x, bool y) { return x || y; }); }},
        {L"xor", [](Animator& a, Name name) { Combine(a, name, [](bool x, bool y) { return x != y; }); }},
        {L"not",
         [](Animator& a, Name name) { a.SetVariableInt(name, BoolFrom(a, L"value", L"name") ? 0 : 1); }},
        {L"str-equal-to",
         [](Animator& a, Name name) { CompareTexts(a, name, [](int c) { return c == 0; }); }},
        {L"str-not-equal-to",
         [](Animator& a, Name name) { CompareTexts(a, name, [](int c) { return c != 0; }); }},
        {L"str-less-than",
         [](Animator& a, Name name) { CompareTexts(a, name, [](int c) { return c < 0; }); }},
        {L"str-less-than-or-equal-to",
         [](Animator& a, Name name) { CompareTexts(a, name, [](int c) { return c <= 0; }); }},
        {L"str-greater-than",
         [](Animator& a, Name name) { CompareTexts(a, name, [](int c) { return c > 0; }); }},
        {L"str-greater-than-or-equal-to",
         [](Animator& a, Name name) { CompareTexts(a, name, [](int c) { return c >= 0; }); }},
        {L"strlen", [](Animator& a, Name name)
         { a.SetVariableInt(name, static_cast<int>(a.GetAttribute(L"value").size())); }},
        {L"append",
         [](Animator& a, Name name)
         {
             // The first part is copied out of the returned reference before anything is stored.
             // Example: variable greeting "Hi" with value=" there" stores "Hi there".
             std::wstring text = TextFrom(a, L"value1", L"name");
             text += TextFrom(a, L"value2", L"value");
             a.SetVariable(name, text);
         }},
        {L"substring",
         [](Animator& a, Name name)
         {
             std::wstring value = a.GetAttribute(L"value");
             int offset = a.GetAttributeInt(L"offset");
             // A negative or past-the-end offset stores an empty text. A missing or negative
             // length takes the rest, and substr cuts a longer length short. Example: value
             // "hello", offset 1, length 3 stores "ell"; offset 9 stores "".
             int length = a.GetAttributeIntOr(L"length", -1);
             std::wstring part;
             if (offset >= 0 && static_cast<std::size_t>(offset) <= value.size())
                 part = value.substr(static_cast<std::size_t>(offset),
                                     length < 0 ? std::wstring::npos : static_cast<std::size_t>(length));
             a.SetVariable(name, part);
         }},
        {L"format",
         [](Animator& a, Name name)
         {
             // The template falls back to the named variable's value. int is tested before float
             // and string, and when none of the three is given the template is stored unchanged.
             const std::wstring templ = TextFrom(a, L"template", L"name");
             std::wstring result = templ;
             if (a.HasAttribute(L"int"))
                 result = FormatScriptTemplate(templ, a.GetAttributeInt(L"int"));
             else if (a.HasAttribute(L"float"))
                 result = FormatScriptTemplate(templ, static_cast<double>(a.GetAttributeFloat(L"float")));
             else if (a.HasAttribute(L"string"))
                 result = FormatScriptTemplate(templ, a.GetAttribute(L"string"));
             a.SetVariable(name, result);
         }},
        {L"lookup",
         [](Animator& a, Name name)
         {
             // Only the first present key among int, float, string, var, int-ptr and sysvalue is
             // used; when none is given the variable is left as it was.
             if (a.HasAttribute(L"int"))
                 a.SetVariableInt(name, GetIntegerConstant(a.GetAttribute(L"int")));
             else if (a.HasAttribute(L"float"))
                 a.SetVariableFloat(name, GetRealConstant(a.GetAttribute(L"float")));
             else if (a.HasAttribute(L"string"))
                 a.SetVariable(name, GetLocalizedText(a.GetAttribute(L"string")));
             else if (a.HasAttribute(L"var"))
             {
                 // The var attribute is itself substituted before the lookup, so var naming a
                 // variable that holds another name reads that second variable; a missing variable
                 // stores an empty text.
                 const std::wstring* value = a.FindVariable(a.GetAttribute(L"var"));
                 a.SetVariable(name, value ? *value : std::wstring());
             }
             else if (a.HasAttribute(L"int-ptr"))
                 a.SetVariableInt(name, ReadNamedInteger(a.GetAttribute(L"int-ptr")));
             else if (a.HasAttribute(L"sysvalue"))
                 a.SetVariable(name, GetScriptHost().GetSystemValue(a.GetAttribute(L"sysvalue")));
         }},
    };
    // The raw name: never substituted.
    const std::wstring name = FindAttribute(L"name");
    // Dispatches on the command's word; every entry receives the name as written, not substituted,
    // since it names the variable to write.
    return words.Run(command.word, *this, name);
}
