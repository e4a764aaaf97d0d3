#pragma once
// A popup on the "Dialog" image that closes on the script action "close". Given the screen it
// opens over (the fade widget), it cross-fades with that screen instead of popping: pictures of
// both fade into each other at the speed of the constant "dialog_fade_speed"; while the dialog
// is shown it replaces the screen behind, which stops drawing itself until the dialog leaves.
// The dialog watches the screen behind: when that screen leaves the tree (or is deleted) first,
// the dialog forgets it and fades out over its picture alone.
#include "ui/menus/PopupMenu.h"
#include "ui/script/ScriptInterfaces.h"

#include <cstdint>

class DynamicWidget;

class DialogMenu : public PopupMenu
{
  public:
    enum FadeState : int32_t
    {
        kNoFade = 0,
        kFadingIn = 1,
        kShown = 2, // also: the fade requested at construction, before the dialog is added
        kFadingOut = 3,
    };

    explicit DialogMenu(DynamicWidget* fadeWidget);
    ~DialogMenu() override;

    void Update() override;
    void AddedToManager(WidgetManager* m) override;
    void RemovedFromManager(WidgetManager* m) override;
    // Closes with the cross-fade, or without a fade widget removes the dialog (with its outro).
    // Nothing happens to a dialog that has already left the tree.
    virtual void Close();
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;

    int32_t fadeState = kNoFade;
    DynamicWidget* fadeWidget = nullptr;
    DynamicWidget* fadeSnapshot = nullptr;
    DynamicWidget* dialogSnapshot = nullptr;

  private:
    // The screen behind draws itself again.
    void ShowFadeWidget();

    // Hears of the screen behind leaving the tree or going away.
    class FadeWidgetWatch : public RemovalWatcher
    {
      public:
        explicit FadeWidgetWatch(DialogMenu& dialog) : dialog(dialog) {}
        void OnRemoval(int widgetId) override;
        void Forget(ScriptWidget* widget) override;

      private:
        DialogMenu& dialog;
    };
    FadeWidgetWatch fadeWidgetWatch{*this};
};
