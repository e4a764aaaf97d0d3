/*
 * Keeps the open list free of duplicates and drops a leaving menu from both lists. Menus hear
 * through SetCurrent when SetCurrentMenu makes them current or replaces them.
 */
#include "ui/menus/OpenMenuList.h"

#include <algorithm>

void OpenMenuList::AddOpenMenu(Menu* menu)
{
    if (std::find(open.begin(), open.end(), menu) == open.end())
        open.push_back(menu);
}

void OpenMenuList::RemoveOpenMenu(Menu* menu)
{
    open.erase(std::remove(open.begin(), open.end(), menu), open.end());
    // A closed menu that has left by itself has nothing more to remove.
    closed.erase(std::remove(closed.begin(), closed.end(), menu), closed.end());
    // A current menu that leaves is forgotten without a SetCurrent(false) call.
    if (current == menu)
        current = nullptr;
}

void OpenMenuList::SetCurrentMenu(Menu* menu)
{
    if (current == menu)
        return;
    if (current != nullptr)
        current->SetCurrent(false);
    current = menu;
    if (current != nullptr)
        current->SetCurrent(true);
}

void OpenMenuList::CloseAllMenus()
{
    closed.insert(closed.end(), open.begin(), open.end());
}

void OpenMenuList::RemoveClosedMenus()
{
    std::vector<Menu*> list;
    // The list is swapped out first: each RemoveDialog may reach RemoveOpenMenu, which erases from
    // closed, and that must not change the list being walked.
    list.swap(closed);
    for (Menu* menu : list)
        RemoveDialog(menu);
}
