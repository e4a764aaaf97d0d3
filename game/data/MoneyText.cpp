/*
 * Writes money amounts with the localized templates. A template is used only when its single
 * conversion suits the argument's type; otherwise the amount falls back to a plain "%d" or "%.2f".
 */
#include "game/data/MoneyText.h"

#include "framework/core/StringHelpers.h"
#include "game/data/LocalizedTexts.h"
#include "game/data/TextTemplates.h"

#include <climits>

bool HasSingleConversion(const std::wstring& format, const std::wstring& kinds)
{
    // A conversion reported as '?' is never accepted, whatever `kinds` holds, so such a template
    // always falls back.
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

// The range test comes before the cast because converting a double outside int's range is
// undefined. NaN fails both comparisons and takes the decimal path. Example: 2.0 is written with
// the integer template and 2.5 with the decimal one.
std::wstring FormatMoney(double value)
{
    // A whole amount reads as one: "$2", not "$2.00".
    if (value >= INT_MIN && value <= INT_MAX && static_cast<double>(static_cast<int>(value)) == value)
        return FormatMoneyInteger(static_cast<int>(value));
    const std::wstring format = LookupLocalizedText(L"money_template_decimal");
    if (!HasSingleConversion(format, L"fFeEgG"))
        return FormatWideString(L"%.2f", value);
    return FormatWideString(format.c_str(), value);
}
