/*
 * Checks translator templates before formatting with them. TemplateConversions lists the
 * conversion characters of a template. The two Format functions compare that list with the values
 * they pass, and call FormatWideString only on an exact match; otherwise they return the plain
 * text.
 */
#include "game/data/TextTemplates.h"

#include "framework/core/StringHelpers.h"

#include <cwchar>

std::wstring TemplateConversions(const std::wstring& templ)
{
    std::wstring conversions;
    for (std::size_t i = 0; i < templ.size(); ++i)
    {
        if (templ[i] != L'%')
            continue;
        // A "%%" escape is skipped. A '%' at the end leaves i at the size, so '?' is pushed.
        if (++i < templ.size() && templ[i] == L'%')
            continue;
        bool plain = true; // no '*' and no length modifier
        while (i < templ.size() && std::wcschr(L"-+ #0123456789.*", templ[i]) != nullptr)
            plain = plain && templ[i++] != L'*';
        while (i < templ.size() && std::wcschr(L"hlLzjtI", templ[i]) != nullptr)
        {
            plain = false;
            ++i;
        }
        // Example: "%-5.2d of %I64d" gives "d?", because 'I' is a length modifier.
        conversions.push_back(plain && i < templ.size() ? templ[i] : L'?');
    }
    return conversions;
}

std::wstring FormatTemplateText(const std::wstring& templ, const std::wstring& value,
                                const std::wstring& plain)
{
    return TemplateConversions(templ) == L"s" ? FormatWideString(templ.c_str(), value.c_str()) : plain;
}

std::wstring FormatTemplateInts(const std::wstring& templ, int first, int second, const std::wstring& plain)
{
    const std::wstring conversions = TemplateConversions(templ);
    const auto integer = [](wchar_t c) { return c == L'd' || c == L'i'; };
    // Example: "%d of %i" gives "di" and is formatted; "%s %d" or "%d" returns the plain text.
    return conversions.size() == 2 && integer(conversions[0]) && integer(conversions[1])
               ? FormatWideString(templ.c_str(), first, second)
               : plain;
}
