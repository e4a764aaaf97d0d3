/*
 * Builds a private text table while localization.xml is read and installs it only when loading
 * succeeded with no load error. Attribute values and element text both become entries, with "[br]"
 * turned into line feeds.
 */
#include "game/data/MyLocalization.h"

#include "game/data/LocalizedTexts.h"

MyLocalization::MyLocalization()
{
    mLoaded = LoadProperties("localization.xml") && GetLoadError().empty();
    if (mLoaded)
        ReplaceLocalizedTexts(std::move(mTexts));
}

void MyLocalization::Set(const std::wstring& key, const std::wstring& text)
{
    mTexts[key] = ApplyLineBreaks(text);
}

int MyLocalization::HandleElement(const std::wstring& name)
{
    if (name == L"id")
        Set(GetAttribute(L"tag"), GetAttribute(L"value"));
    else if (name == L"pair")
    {
        const std::wstring& tag = GetAttribute(L"tag");
        Set(tag + L"_title", GetAttribute(L"title"));
        Set(tag + L"_text", GetAttribute(L"text"));
    }
    else
        mPendingKey = name;
    return 0;
}

int MyLocalization::HandleText(const std::wstring& text)
{
    Set(mPendingKey, text);
    // Cleared so that a later run of text cannot be stored again under an element that already
    // took one.
    mPendingKey.clear();
    return 0;
}
