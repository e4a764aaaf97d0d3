#pragma once
// Localized texts that take values are format templates written by translators. Before one is
// used as a format, its conversions are checked against the values the code passes; a template
// that asks for other values would read what was never passed, so a plain text is shown instead.
#include <string>

// The template's conversion characters in order ("%%" is none); '?' stands for a conversion with
// a '*' width or precision or a length modifier (it would read other values than it shows), and
// for a '%' that ends the text. Flags, a width and a precision are allowed.
std::wstring TemplateConversions(const std::wstring& templ);

// The template formatted with one text, or `plain` when it does not take exactly one text (%s).
std::wstring FormatTemplateText(const std::wstring& templ, const std::wstring& value,
                                const std::wstring& plain);
// The template formatted with two integers, or `plain` when it does not take exactly two (%d, %i).
std::wstring FormatTemplateInts(const std::wstring& templ, int first, int second, const std::wstring& plain);
