#include "game/data/MoneyText.h"

#include "framework/core/StringHelpers.h"
#include "game/data/LocalizedTexts.h"
#include "game/data/TextTemplates.h"

bool HasSingleConversion(const std::wstring& format, const std::wstring& kinds)
{
    const std::wstring conversions = TemplateConversions(format);
    return conversions.size() == 1 && conversions[0] != L'?' &&
           kinds.find(conversions[0]) != std::wstring::npos;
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
