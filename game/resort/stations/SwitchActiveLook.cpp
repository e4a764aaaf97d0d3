/*
 * Shows a switch's active look at its "spot" spot, either among the switch's own children or over
 * the whole level.
 */
#include "game/resort/stations/SwitchActiveLook.h"

#include "game/resort/stations/Station.h"

void SwitchActiveLook::Refresh(bool wanted, const std::wstring& script)
{
    if (!wanted)
        return Remove();
    if (look != nullptr || script.empty())
        return;
    const SpotDef& lever = GetSpotDef(owner.def, L"spot");
    look = new AnimationWidget(script, lever.x, lever.y, false);
    if (placement == kAmongOwnPictures || owner.parent == nullptr)
        return owner.AddWidget(look);
    // A high z-order and BringToFront put the look above the parent's other children.
    look->zOrder = 1000;
    owner.parent->AddWidget(look);
    owner.parent->BringToFront(look);
}

void SwitchActiveLook::Remove()
{
    if (look != nullptr)
        look->RemoveSelf();
    look = nullptr;
}
