#pragma once
// Money as the player reads it, from the localized templates: "money_template_integer" takes one
// integer ("$%d"), "money_template_decimal" one real number ("$%.2f"). A template whose
// conversions do not fit its argument is not used: the number is written plainly.
#include <string>

std::wstring FormatMoneyInteger(int value);
// A whole amount with the integer template, any other with the decimal one.
std::wstring FormatMoney(double value);

// Whether a format holds exactly one conversion and it is one of `kinds` (as "di" or "fFeEgG");
// "%%" is no conversion. Flags, a width and a precision are allowed, '*' and length modifiers not.
bool HasSingleConversion(const std::wstring& format, const std::wstring& kinds);
