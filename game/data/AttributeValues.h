#pragma once
// Typed readings of attribute texts shared by the game-data readers. Numbers are decimal with an
// optional sign; values beyond the int range are clamped, never wrapped.
#include <map>
#include <string>

using AttributeMap = std::map<std::wstring, std::wstring>;

// The value, or an empty text when absent.
const std::wstring& AttributeText(const AttributeMap& attributes, const std::wstring& name);
// Decimal integer (leading blanks, sign, digits; what follows the digits is ignored); 0 when
// absent or not a number.
int AttributeInt(const AttributeMap& attributes, const std::wstring& name, int fallback = 0);
// True for "true" or "1".
bool AttributeBool(const AttributeMap& attributes, const std::wstring& name, bool fallback = false);
// A real number; 0 when absent or not a number.
double AttributeReal(const AttributeMap& attributes, const std::wstring& name, double fallback = 0.0);
// A real number as a 32-bit float, clamped to the float range.
float AttributeFloat(const AttributeMap& attributes, const std::wstring& name);
// A real number truncated toward zero and clamped to the int range.
int AttributeRealAsInt(const AttributeMap& attributes, const std::wstring& name);

int ParseIntText(const std::wstring& text);
double ParseRealText(const std::wstring& text);
