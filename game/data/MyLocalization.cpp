#include "game/data/MyLocalization.h"

#include "game/data/LocalizedTexts.h"

MyLocalization::MyLocalization()
{
    LoadProperties("localization.xml");
}

int MyLocalization::HandleElement(const std::wstring& name)
{
    if (name == L"id")
        SetLocalizedText(GetAttribute(L"tag"), GetAttribute(L"value"));
    else if (name == L"pair")
    {
        const std::wstring& tag = GetAttribute(L"tag");
        SetLocalizedText(tag + L"_title", GetAttribute(L"title"));
        SetLocalizedText(tag + L"_text", GetAttribute(L"text"));
    }
    else
        mPendingKey = name;
    return 0;
}

int MyLocalization::HandleText(const std::wstring& text)
{
    SetLocalizedText(mPendingKey, text);
    mPendingKey.clear();
    return 0;
}
