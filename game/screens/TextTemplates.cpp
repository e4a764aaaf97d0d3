/*
 * Reads a format template's conversions, so that FormatWideString is called only with arguments
 * that match them; any other template yields the plain text.
 */
#include "game/screens/TextTemplates.h"

#include "framework/core/StringHelpers.h"

#include <cwchar>

std::wstring TemplateConversions(const std::wstring& templ)
{
    std::wstring kinds;
    for (std::size_t i = 0; i < templ.size(); ++i)
    {
        if (templ[i] != L'%')
            continue;
        // A "%" at the very end has no conversion letter and gives '?', so "100%" yields "?".
        if (++i < templ.size() && templ[i] == L'%')
            continue;
        bool plain = true; // no '*' width and no length modifier, which would change what is read
        while (i < templ.size() && std::wcschr(L"-+ #0123456789.*", templ[i]) != nullptr)
            plain = plain && templ[i++] != L'*';
        while (i < templ.size() && std::wcschr(L"hlLzjtI", templ[i]) != nullptr)
        {
            plain = false;
            ++i;
        }
        const wchar_t conversion = i < templ.size() ? templ[i] : L'\0';
        // Examples: "%d of %d" gives "dd", "%-5s" gives "s", and "%*d" and "%ld" give "?".
        if (!plain)
            kinds.push_back(L'?');
        else if (conversion == L'd' || conversion == L'i')
            kinds.push_back(L'd');
        else
            kinds.push_back(conversion == L's' ? L's' : L'?');
    }
    return kinds;
}

std::wstring FormatTemplateText(const std::wstring& templ, const std::wstring& value,
                                const std::wstring& plain)
{
    return TemplateConversions(templ) == L"s" ? FormatWideString(templ.c_str(), value.c_str()) : plain;
}

std::wstring FormatTemplateInts(const std::wstring& templ, int first, int second, const std::wstring& plain)
{
    // A template with one integer or with three fails the "dd" test and shows the plain text.
    return TemplateConversions(templ) == L"dd" ? FormatWideString(templ.c_str(), first, second) : plain;
}
