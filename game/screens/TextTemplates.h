#pragma once
// Localized texts that take values are format templates written by translators. Before one is
// used as a format, its conversions are checked against the values the code passes; a template
// that asks for other values would read what was never passed, so the plain text is shown instead.
#include <string>

// The kinds of the template's conversions in order: 'd' for an integer (d, i), 's' for a text;
// any other conversion (or a '*' width) gives '?'. "%%" is no conversion.
std::wstring TemplateConversions(const std::wstring& templ);

// The template formatted with one text, or `plain` when it does not take exactly one text.
std::wstring FormatTemplateText(const std::wstring& templ, const std::wstring& value,
                                const std::wstring& plain);
// The template formatted with two integers, or `plain` when it does not take exactly two.
std::wstring FormatTemplateInts(const std::wstring& templ, int first, int second, const std::wstring& plain);
