/*
 * Builds the question's texts from the key and the player's name, and runs the stored action
 * before the base confirmation closes the box.
 */
#include "game/screens/ConfirmPlayerMenu.h"

#include "game/data/TextTemplates.h"
#include "ui/script/NamedTables.h"

ConfirmPlayerMenu::ConfirmPlayerMenu(const std::wstring& key, const std::wstring& playerName,
                                     std::function<void()> action)
    : ConfirmMenu(GetLocalizedText(key + L"_title"),
                  FormatTemplateText(GetLocalizedText(key + L"_text"), playerName, playerName),
                  key + L"_confirm", key + L"_cancel", nullptr),
      mAction(std::move(action))
{
}

void ConfirmPlayerMenu::Confirm()
{
    mAction();
    ConfirmMenu::Confirm();
}
