#pragma once
// How script variables turn numbers into text and back, and the checked formatter of the
// script word "format". Numbers are written and read with '.', independent of any locale.
#include <string>
#include <variant>

// The text as a decimal real ("-2.25", ".5"), or 0 when it is not one (ParseWideDouble).
double ScriptTextToDouble(const std::wstring& text);
// The same as a float; values beyond the float range become infinities instead of overflowing.
float ScriptTextToFloat(const std::wstring& text);
// The leading integer of the text (WideToInt: decimal, or hexadecimal after "0x").
int ScriptTextToInt(const std::wstring& text);
// Whether the whole text is one decimal real with at least one digit.
bool IsScriptNumberText(const std::wstring& text);

std::wstring FormatScriptInt(int value);      // "%d"
std::wstring FormatScriptFloat(double value); // "%f"

// Formats a script-controlled template with one argument. The template is used only when it
// holds exactly one conversion and that conversion takes the argument's type ("%d" and kin for
// an int, "%f" and kin for a float, "%s" for a text; "%%" stands for '%'); otherwise the
// template is returned unchanged. Widths and precisions are bounded.
using ScriptFormatArgument = std::variant<int, double, std::wstring>;
std::wstring FormatScriptTemplate(const std::wstring& templ, const ScriptFormatArgument& argument);
