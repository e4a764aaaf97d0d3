#include "game/screens/ScreenTransition.h"

#include "ui/Menu.h"

ScreenTransition::ScreenTransition(Menu* menu) : EndsWithItsScript(L"transition", menu, false) {}
