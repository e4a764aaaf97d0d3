/*
 * Implements the toggle. The constructor looks up the hover and click sounds by name and sets
 * doFinger. A press flips the state, tells the listener, and plays the click only when the state
 * really changed. Draw shows whichever image CurrentImage picks.
 */
#include "ui/widgets/Checkbox.h"

#include "graphics/Graphics.h"
#include "ui/script/NamedTables.h"
#include "ui/script/ScriptAudio.h"

Checkbox::Checkbox(Image* unchecked, Image* uncheckedOver, Image* checkedImg, Image* checkedOver,
                   CheckboxListener* owner)
    : listener(owner), overSound(FindNamedSoundId(L"Highlight")), clickSound(FindNamedSoundId(L"Button")),
      uncheckedImage(unchecked), checkedImage(checkedImg), uncheckedOverImage(uncheckedOver),
      checkedOverImage(checkedOver)
{
    doFinger = 1;
}

void Checkbox::SetChecked(bool on, bool notify)
{
    // Stored as 0 or 1; with notify false the listener is not told, so code can set the state
    // without feedback.
    checked = on ? 1 : 0;
    if (notify && listener)
        listener->CheckboxChecked(id, on);
    MarkDirty();
}

bool Checkbox::IsChecked()
{
    return checked != 0;
}

void Checkbox::MouseDown(int, int, int, int)
{
    // Every button toggles; the listener may set the old state back, which silences the click.
    uint8_t before = checked;
    checked = checked ? 0 : 1;
    if (listener)
        listener->CheckboxChecked(id, checked != 0);
    if (playSounds && checked != before)
        GetScriptAudio().PlaySample(clickSound, 0);
    MarkDirty();
}

void Checkbox::MouseEnter()
{
    MarkDirty();
    if (playSounds)
        GetScriptAudio().PlaySample(overSound, 0);
}

void Checkbox::MouseLeave()
{
    MarkDirty();
}

Image* Checkbox::CurrentImage() const
{
    Image* plain = checked ? checkedImage : uncheckedImage;
    Image* over = checked ? checkedOverImage : uncheckedOverImage;
    Image* off = checked ? checkedDisabledImage : uncheckedDisabledImage;
    // Disabled beats hover. Each falls back to the plain image when its own image is null, so with
    // no disabled images a disabled checkbox looks unchanged.
    if (disabled && off)
        return off;
    if (isOver && over)
        return over;
    return plain;
}

void Checkbox::Draw(Graphics* g)
{
    if (Image* image = CurrentImage())
        g->DrawImage(image, 0, 0);
}
