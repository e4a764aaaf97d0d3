#include "game/data/MoneyText.h"

#include "framework/core/StringHelpers.h"
#include "game/data/LocalizedTexts.h"

bool HasSingleConversion(const std::wstring& format, const std::wstring& kinds)
{
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != L'%')
            continue;
        if (++i < format.size() && format[i] == L'%')
            continue;
        while (i < format.size() && std::wstring(L"-+ #0").find(format[i]) != std::wstring::npos)
            ++i;
        while (i < format.size() && format[i] >= L'0' && format[i] <= L'9')
            ++i;
        if (i < format.size() && format[i] == L'.')
            for (++i; i < format.size() && format[i] >= L'0' && format[i] <= L'9';)
                ++i;
        if (i >= format.size() || kinds.find(format[i]) == std::wstring::npos)
            return false;
        ++conversions;
    }
    return conversions == 1;
}

std::wstring FormatMoneyInteger(int value)
{
    const std::wstring format = LookupLocalizedText(L"money_template_integer");
    if (!HasSingleConversion(format, L"di"))
        return FormatWideString(L"%d", value);
    return FormatWideString(format.c_str(), value);
}

std::wstring FormatMoney(double value)
{
    const std::wstring format = LookupLocalizedText(L"money_template_decimal");
    if (!HasSingleConversion(format, L"fFeEgG"))
        return FormatWideString(L"%.2f", value);
    return FormatWideString(format.c_str(), value);
}
