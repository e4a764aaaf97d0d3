#include "game/data/LocalizedTexts.h"

#include "ui/NamedTables.h"

std::wstring ApplyLineBreaks(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        if (text.compare(i, 4, L"[br]") == 0)
        {
            out += L'\n';
            i += 4;
        }
        else
            out += text[i++];
    }
    return out;
}

std::wstring LookupLocalizedText(const std::wstring& key)
{
    return GetLocalizedText(key);
}

bool HasLocalizedText(const std::wstring& key)
{
    return LocalizedTexts().Find(key).has_value();
}

void SetLocalizedText(const std::wstring& key, const std::wstring& text)
{
    LocalizedTexts().Set(key, ApplyLineBreaks(text));
}

void ClearLocalizedTexts()
{
    LocalizedTexts().Clear();
}
