/*
 * Builds the transition that runs the "transition" script for a menu.
 */
#include "game/screens/ScreenTransition.h"

#include "ui/menus/Menu.h"

ScreenTransition::ScreenTransition(Menu* menu) : EndsWithItsScript(L"transition", menu, false) {}
