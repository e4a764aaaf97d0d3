/*
 * Sets the variables before StartAnimation, so the "notice_menu" script finds title, text and font
 * already set.
 */
#include "ui/menus/NoticeMenu.h"

#include "ui/script/NamedTables.h"

NoticeMenu::NoticeMenu(const std::wstring& key, DynamicWidget* fadeWith, const std::wstring& font)
    : DialogMenu(fadeWith)
{
    SetVariable(L"title", GetLocalizedText(key + L"_title"));
    SetVariable(L"text", GetLocalizedText(key + L"_text"));
    SetVariable(L"text-font", font);
    StartAnimation(L"notice_menu");
}
