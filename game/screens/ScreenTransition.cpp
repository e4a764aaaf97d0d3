#include "game/screens/ScreenTransition.h"

#include "game/screens/ScriptEnd.h"
#include "ui/Menu.h"

ScreenTransition::ScreenTransition(Menu* menu) : Transition(L"transition", menu, false) {}

void ScreenTransition::Update()
{
    Transition::Update();
    if (!mEnded && HasNoScript(*this))
        ScriptEnded();
}

void ScreenTransition::ScriptEnded()
{
    if (mEnded)
        return;
    mEnded = true;
    Transition::ScriptEnded();
}
