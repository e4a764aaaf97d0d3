// The expression words, each as the text it stores, and the attribute accessors.
#include "tests/ui/ScriptFakes.h"
#include "ui/script/NamedTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sunny::test;

// Each row runs one word in a new animator and compares the text left in r. Real results print
// with six decimals ("3.000000"). Integer words such as mod, int, strlen and the comparisons print
// plain integers. An operand that names a variable ("x", "yes") is read as that variable's value.
TEST(AnimatorVariables, ExpressionWordsStoreTheirText)
{
    // One word call: its extra attributes, the word, r's starting text and the text expected in r
    // afterwards.
    struct Case
    {
        Attributes attributes; // "name" is always "r"
        const wchar_t* word;
        const wchar_t* before; // the value of r before, or null
        const wchar_t* stored; // the value of r after, or "<none>"
    };
    // The lookup rows read these by name: "lives" gives "3", "speed" gives "1.500000" and the host
    // text "hello" gives "Hallo". They are filled once, before the loop.
    IntegerConstants().Set(L"lives", 3);
    RealConstants().Set(L"speed", 1.5f);
    FakeHost host;
    host.texts[L"hello"] = L"Hallo";
    // The lambda captures published by reference and reads it when called, so "lookup
    // int-ptr=level" gives 41 + 1 = 42.
    int published = 41;
    NamedIntegers().Set(L"level", [&published] { return published + 1; });

    // Worked rows: "add value=1" on r=2 gives 3; "add value1=x value2=0.5" ignores r and gives 4 +
    // 0.5; "divide value=4" on r=2 gives 2 / 4 = 0.5, and dividing by 0 gives inf; mod keeps the
    // dividend's sign (-7 mod 4 is -3), and both mod by 0 and INT_MIN mod -1 store 0; sin, cos and
    // tan take degrees and atan returns them; "append value1=pre value2=x" gives "pre4". A format
    // row without "template" uses r as the template, and a template it cannot fill stays as
    // written.
    const Case cases[] = {
        {{{L"value", L"1"}}, L"add", L"2", L"3.000000"},
        {{{L"value1", L"x"}, {L"value2", L"0.5"}}, L"add", nullptr, L"4.500000"},
        {{{L"value", L"1"}}, L"subtract", L"2", L"1.000000"},
        {{{L"value", L"4"}}, L"multiply", L"2.5", L"10.000000"},
        {{{L"value", L"4"}}, L"divide", L"2", L"0.500000"},
        {{{L"value", L"0"}}, L"divide", L"1", L"inf"},
        {{{L"value", L"4"}}, L"mod", L"-7", L"-3"},
        {{{L"value", L"0"}}, L"mod", L"7", L"0"},
        {{{L"value", L"-1"}}, L"mod", L"-2147483648", L"0"},
        {{}, L"int", L"3.900000", L"3"},
        {{{L"value", L"16"}}, L"sqrt", nullptr, L"4.000000"},
        {{{L"x", L"3"}, {L"y", L"4"}}, L"dist", nullptr, L"5.000000"},
        {{{L"x1", L"1"}, {L"x2", L"4"}, {L"y1", L"1"}, {L"y2", L"5"}}, L"dist", nullptr, L"5.000000"},
        {{}, L"abs", L"-2", L"2.000000"},
        {{}, L"clamp", L"7", L"7.000000"},
        {{{L"min", L"0"}, {L"max", L"5"}}, L"clamp", L"7", L"5.000000"},
        {{{L"min", L"0"}, {L"max", L"5"}}, L"clamp", L"-7", L"0.000000"},
        {{{L"value", L"30"}}, L"sin", nullptr, L"0.500000"},
        {{{L"value", L"60"}}, L"cos", nullptr, L"0.500000"},
        {{{L"value", L"45"}}, L"tan", nullptr, L"1.000000"},
        {{{L"x", L"1"}, {L"y", L"1"}}, L"atan", nullptr, L"45.000000"},
        {{{L"min", L"2"}, {L"max", L"2"}}, L"rand", nullptr, L"2.000000"},
        {{{L"min", L"5"}, {L"max", L"5"}}, L"randint", nullptr, L"5"},
        {{{L"value1", L"1"}, {L"value2", L"1.0"}}, L"equal-to", nullptr, L"1"},
        {{{L"value1", L"1"}, {L"value2", L"2"}}, L"not-equal-to", nullptr, L"1"},
        {{{L"value1", L"1"}, {L"value2", L"2"}}, L"less-than", nullptr, L"1"},
        {{{L"value1", L"2"}, {L"value2", L"2"}}, L"less-than-or-equal-to", nullptr, L"1"},
        {{{L"value1", L"1"}, {L"value2", L"2"}}, L"greater-than", nullptr, L"0"},
        {{{L"value1", L"2"}, {L"value2", L"2"}}, L"greater-than-or-equal-to", nullptr, L"1"},
        {{{L"value", L"yes"}}, L"and", L"1", L"1"},
        {{{L"value", L"no"}}, L"and", L"1", L"0"},
        {{{L"value", L"yes"}}, L"or", L"0", L"1"},
        {{{L"value", L"yes"}}, L"xor", L"1", L"0"},
        {{}, L"not", L"0", L"1"},
        {{{L"value1", L"abc"}, {L"value2", L"abd"}}, L"str-less-than", nullptr, L"1"},
        {{{L"value1", L"abc"}, {L"value2", L"abc"}}, L"str-equal-to", nullptr, L"1"},
        {{{L"value1", L"b"}, {L"value2", L"abc"}}, L"str-greater-than", nullptr, L"1"},
        {{{L"value1", L"b"}, {L"value2", L"b"}}, L"str-not-equal-to", nullptr, L"0"},
        {{{L"value1", L"abc"}, {L"value2", L"abc"}}, L"str-less-than-or-equal-to", nullptr, L"1"},
        {{{L"value1", L"abd"}, {L"value2", L"abc"}}, L"str-less-than-or-equal-to", nullptr, L"0"},
        {{{L"value1", L"abc"}, {L"value2", L"abc"}}, L"str-greater-than-or-equal-to", nullptr, L"1"},
        {{{L"value1", L"abc"}, {L"value2", L"abd"}}, L"str-greater-than-or-equal-to", nullptr, L"0"},
        {{{L"value", L"!"}}, L"append", L"hi", L"hi!"},
        {{{L"value1", L"pre"}, {L"value2", L"x"}}, L"append", L"hi", L"pre4"},
        {{{L"value", L"harbor"}, {L"offset", L"2"}, {L"length", L"3"}}, L"substring", nullptr, L"rbo"},
        {{{L"value", L"harbor"}, {L"offset", L"3"}}, L"substring", nullptr, L"bor"},
        {{{L"value", L"harbor"}, {L"offset", L"99"}}, L"substring", nullptr, L""},
        {{{L"value", L"harbor"}, {L"offset", L"-2"}}, L"substring", nullptr, L""},
        {{{L"value", L"harbor"}}, L"strlen", nullptr, L"6"},
        {{{L"template", L"[%03d]"}, {L"int", L"7"}}, L"format", nullptr, L"[007]"},
        {{{L"template", L"%.1f%%"}, {L"float", L"2.25"}}, L"format", nullptr, L"2.2%"},
        {{{L"template", L"<%s>"}, {L"string", L"x2"}}, L"format", nullptr, L"<Hallo-x>"},
        {{{L"int", L"7"}}, L"format", L"n=%d", L"n=7"},
        {{{L"template", L"%s%s"}, {L"string", L"x"}}, L"format", nullptr, L"%s%s"},
        {{{L"template", L"%d%n"}, {L"int", L"1"}}, L"format", nullptr, L"%d%n"},
        {{{L"template", L"%s"}, {L"int", L"1"}}, L"format", nullptr, L"%s"},
        {{{L"template", L"%d"}}, L"format", nullptr, L"%d"},
        {{{L"int", L"lives"}}, L"lookup", nullptr, L"3"},
        {{{L"float", L"speed"}}, L"lookup", nullptr, L"1.500000"},
        {{{L"string", L"hello"}}, L"lookup", nullptr, L"Hallo"},
        {{{L"string", L"nope"}}, L"lookup", nullptr, L""},
        {{{L"var", L"ref"}}, L"lookup", nullptr, L"Hallo-x"},
        {{{L"var", L"nothing"}}, L"lookup", nullptr, L""},
        {{{L"int-ptr", L"level"}}, L"lookup", nullptr, L"42"},
        {{{L"int-ptr", L"4096"}}, L"lookup", nullptr, L"0"},
        {{{L"sysvalue", L"os"}}, L"lookup", nullptr, L"sys:os"},
        {{}, L"lookup", L"kept", L"kept"},
        {{}, L"undefine", L"gone", L"<none>"},
    };
    for (const Case& c : cases)
    {
        // The row index comes from pointer arithmetic within cases, so a failure names its row.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // Scripts are cleared and a new animator is made for each row, so nothing carries over
        // from the row before.
        AnimationTable::Clear();
        TestAnimator animator;
        // These are the operands the rows name: x for arithmetic and append, ref and x2 for the
        // indirect lookup, and yes and no for the logic words.
        animator.SetVariable(L"x", L"4");
        animator.SetVariable(L"ref", L"x2"); // "lookup var" follows ref to x2
        animator.SetVariable(L"x2", L"Hallo-x");
        animator.SetVariable(L"yes", L"1");
        animator.SetVariable(L"no", L"0");
        // A null before leaves r undefined; the rows that compute from their attributes alone use
        // this.
        if (c.before)
            animator.SetVariable(L"r", c.before);
        // The row's attributes are copied so that "name" can be set to r, the variable every word
        // writes to.
        Attributes attributes = c.attributes;
        attributes[L"name"] = L"r";
        // r is read straight after StartScript, so each word finishes during the start, without a
        // tick.
        animator.StartScript(Script(L"expr", {Cmd(c.word, attributes)}));
        EXPECT_EQ(animator.Var(L"r"), c.stored) << std::wstring(c.word);
    }
}

// An attribute whose text names a variable resolves to that variable's value; otherwise the
// literal text is used.
TEST(AnimatorVariables, AttributeAccessors)
{
    AnimationTable::Clear();
    TestAnimator animator;
    // The accessors read the command at the program counter: stop the script on it.
    animator.StartScript(Script(L"s", {Cmd(L"pause", {{L"time", L"5"},
                                                      {L"score", L"score"},
                                                      {L"empty", L""},
                                                      {L"flag", L"true"},
                                                      {L"curve", L"in-expo"},
                                                      {L"base", L"b"}})}));
    // With variable score = 12, the attribute text "score" resolves to 12, while FindAttribute
    // still gives the raw text.
    animator.SetVariable(L"score", L"12");
    EXPECT_EQ(animator.GetAttributeInt(L"score"), 12);
    EXPECT_EQ(animator.FindAttribute(L"score"), L"score");
    // Once the variable is gone, GetAttribute gives the literal "score", which parses as integer
    // 0.
    animator.variables.erase(L"score");
    EXPECT_EQ(animator.GetAttribute(L"score"), L"score");
    EXPECT_EQ(animator.GetAttributeInt(L"score"), 0);
    EXPECT_TRUE(animator.HasAttribute(L"empty"));
    EXPECT_FALSE(animator.GetAttributeBoolOr(L"empty", true)); // present but empty: false
    EXPECT_TRUE(animator.GetAttributeBoolOr(L"absent", true));
    EXPECT_TRUE(animator.GetAttributeBool(L"flag"));
    EXPECT_EQ(animator.GetAttributeIntOr(L"absent", 9), 9);
    EXPECT_EQ(animator.GetAttributeFloatOr(L"time", 1.0f), 5.0f);
    EXPECT_EQ(animator.GetAttributeOr(L"absent", L"d"), L"d");
    // Nothing is named "score" among widgets or images, so both return null.
    EXPECT_EQ(animator.GetWidgetAttribute(L"score"), nullptr);
    EXPECT_EQ(animator.GetAttributeImage(L"score"), nullptr);
    EXPECT_FALSE(NamedImages().Find(L"score").has_value()); // lookups never enter names

    // Curve parameters come from the command, through variables.
    animator.SetVariable(L"b", L"2");
    // "in-expo" takes "base" from the command, and that attribute names variable b = 2. The
    // expected value at t = 0.5 is (√2 − 1) / 1, which is (b^t − 1) / (b − 1) with b = 2.
    auto curve = animator.MakeEasingCurve(animator.GetAttribute(L"curve"));
    ASSERT_NE(curve, nullptr);
    EXPECT_FLOAT_EQ(curve->Value(0.5f), (std::sqrt(2.0f) - 1.0f) / 1.0f);
}
