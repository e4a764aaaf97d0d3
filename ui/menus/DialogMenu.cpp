#include "ui/menus/DialogMenu.h"

#include "ui/script/NamedTables.h"
#include "ui/widgets/ButtonWidget.h"
#include "ui/widgets/DynamicWidget.h"
#include "ui/widgets/WidgetManager.h"

namespace
{
// A widget showing a picture of `widget` drawn by the manager, placed at (px, py); the
// photographed widget stops drawing itself and the picture draws even where its parent does not.
DynamicWidget* Photograph(WidgetManager* m, Widget* widget, float px, float py)
{
    auto* picture = new DynamicWidget(px, py, m->RenderWidgetToImage(widget), 1.0f);
    picture->ownsImage = true;
    picture->addFlags |= WIDGETFLAGS_DRAW;
    widget->removeFlags |= WIDGETFLAGS_DRAW;
    return picture;
}

float FadeSpeed()
{
    return GetRealConstant(L"dialog_fade_speed");
}
} // namespace

DialogMenu::DialogMenu(DynamicWidget* fadeWith) : PopupMenu(FindNamedImage(L"Dialog")), fadeWidget(fadeWith)
{
    if (fadeWidget != nullptr)
    {
        popupAnimations = false;
        fadeState = kShown;
        fadeWidget->AddRemovalWatcher(&fadeWidgetWatch);
    }
}

DialogMenu::~DialogMenu()
{
    if (fadeWidget != nullptr)
        fadeWidget->RemoveRemovalWatcher(&fadeWidgetWatch);
}

void DialogMenu::FadeWidgetWatch::OnRemoval(int)
{
    // The watcher list calls Forget first, which has let go of the screen.
}

void DialogMenu::FadeWidgetWatch::Forget(ScriptWidget*)
{
    // The screen leaves the tree or is being deleted: it stops being hidden by the dialog (it
    // draws itself wherever it is shown next) and the dialog no longer refers to it.
    if (dialog.fadeWidget != nullptr && dialog.fadeSnapshot != nullptr)
        dialog.fadeWidget->removeFlags &= ~WIDGETFLAGS_DRAW;
    dialog.fadeWidget = nullptr;
}

void DialogMenu::AddedToManager(WidgetManager* m)
{
    PopupMenu::AddedToManager(m);
    if (fadeState == kNoFade || fadeWidget == nullptr || fadeSnapshot != nullptr || manager == nullptr ||
        removalPending)
        return;
    // No input until the fade has ended.
    removeFlags |= WIDGETFLAGS_MOUSE;
    manager->RehupMouse();
    // The picture of the screen behind shows no hover highlight.
    for (Widget* child : fadeWidget->children)
        if (auto* button = dynamic_cast<ButtonWidget*>(child))
            button->highlight = 0;
    // Each picture is placed where its widget stands on the screen: the screen's picture is a
    // child of the dialog, the dialog's picture a child of the screen's.
    FPoint fadeAt, dialogAt;
    fadeWidget->GetAbsPos(&fadeAt, 0, 0);
    GetAbsPos(&dialogAt, 0, 0);
    fadeSnapshot = Photograph(manager, fadeWidget, fadeAt.x - dialogAt.x, fadeAt.y - dialogAt.y);
    dialogSnapshot = Photograph(manager, this, dialogAt.x - fadeAt.x, dialogAt.y - fadeAt.y);
    fadeSnapshot->AddWidget(dialogSnapshot);
    // Through a layer of its own, so that the two pictures blend with each other only.
    fadeSnapshot->addFlags |= WIDGETFLAGS_OFFSCREEN;
    AddWidget(fadeSnapshot);
    const float speed = FadeSpeed();
    fadeSnapshot->FadeTo(0.0f, speed, false);
    dialogSnapshot->FadeTo(0.0f, 0.0f, false);
    dialogSnapshot->FadeTo(1.0f, speed, false);
    fadeState = kFadingIn;
}

void DialogMenu::Update()
{
    PopupMenu::Update();
    if (fadeSnapshot == nullptr || fadeSnapshot->IsStillAnimating())
        return;
    if (fadeState == kFadingIn)
    {
        // The dialog draws itself from now on; the screen behind stays hidden under it.
        fadeSnapshot->SetVisible(false);
        removeFlags &= ~(WIDGETFLAGS_DRAW | WIDGETFLAGS_MOUSE);
        fadeState = kShown;
    }
    else if (fadeState == kFadingOut)
    {
        ShowFadeWidget();
        RemoveSelf();
    }
}

void DialogMenu::Close()
{
    if (fadeState == kNoFade || fadeSnapshot == nullptr || parent == nullptr)
    {
        RemoveSelf();
        return;
    }
    if (fadeState == kFadingOut)
        return;
    // A close during the fade-in turns it around from where it stands.
    fadeSnapshot->StopEffects();
    dialogSnapshot->StopEffects();
    fadeSnapshot->SetVisible(true);
    const float speed = FadeSpeed();
    fadeSnapshot->FadeTo(1.0f, speed, false);
    dialogSnapshot->FadeTo(0.0f, speed, false);
    removeFlags |= WIDGETFLAGS_DRAW;
    MarkDirty();
    fadeState = kFadingOut;
}

void DialogMenu::RemovedFromManager(WidgetManager* m)
{
    PopupMenu::RemovedFromManager(m);
    // Whatever removed the dialog, the screen behind must not stay hidden.
    ShowFadeWidget();
}

void DialogMenu::ShowFadeWidget()
{
    if (fadeWidget == nullptr || fadeSnapshot == nullptr)
        return;
    fadeWidget->removeFlags &= ~WIDGETFLAGS_DRAW;
    fadeWidget->MarkDirty();
}

void DialogMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action == L"close")
        Close();
    else
        PopupMenu::HandleAction(action, parameter, object);
}
