#pragma once
// The message box: the script "notice_menu" shows the localised texts of key + "_title" and
// key + "_text" (script variables "title" and "text") in the font named by "text-font", and
// closes the box with the action "close". The script word "notice-menu" opens one.
#include "ui/menus/DialogMenu.h"

class NoticeMenu : public DialogMenu
{
  public:
    NoticeMenu(const std::wstring& key, DynamicWidget* fadeWidget, const std::wstring& font);
};
