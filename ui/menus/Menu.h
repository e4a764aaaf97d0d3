#pragma once
// The base of every screen and dialog: a scripted widget with an optional background image, rules
// for when it counts as paused, a modal flag, registration with the application as an open and
// current menu, and the typed-characters buffer behind the application's typed codes.
#include "ui/script/AnimationWidget.h"

#include <memory>
#include <string>

class Board;
class ButtonWidget;
class Menu;

// The game application's side of the menus. The application installs its implementation; without
// one the menus keep to themselves.
class MenuHost
{
  public:
    virtual ~MenuHost() = default;
    virtual void AddOpenMenu(Menu* menu) { (void)menu; }
    virtual void RemoveOpenMenu(Menu* menu) { (void)menu; }
    virtual void SetCurrentMenu(Menu* menu) { (void)menu; }
    virtual Menu* GetCurrentMenu() { return nullptr; }
    virtual void HandleTypedCode(const std::wstring& code) { (void)code; }
    // Shows the widget as a dialog (pushing a base-modal entry for a modal menu).
    virtual void AddDialog(Widget* widget) { (void)widget; }
    virtual void RemoveDialog(Widget* widget) { (void)widget; }
    // A start-up screen closed: the next one (or the game's first screen) follows.
    virtual void ShowSplash() {}
    // The widget a wrapping menu is shown through.
    virtual Widget* GetShowWidget(Menu* menu) { return (void)menu, nullptr; }
    // While set, inactive menus do not count as paused.
    virtual bool IsInactivePauseSuspended() { return false; }
    // Moves every open menu to the list of menus to remove; RemoveClosedMenus removes them as
    // dialogs (their deletion deferred), then empties the list.
    virtual void CloseAllMenus() {}
    virtual void RemoveClosedMenus() {}
    // The game's play-screen board, or null.
    virtual Board* GetBoard() { return nullptr; }
    // Starts the application's shut-down.
    virtual void Shutdown() {}
    // Drops the application's asset loader and its queued requests (a title screen that leaves).
    virtual void ClearLoader() {}
    // The widget manager whose tree a transition pictures; null when there is none.
    virtual WidgetManager* GetWidgetManager() { return nullptr; }
};

MenuHost* GetMenuHost();
void SetMenuHost(MenuHost* host);

class Menu : public AnimationWidget, public PausableMenu
{
  public:
    Menu(Image* background, bool raise, bool centre);
    ~Menu() override;

    bool IsPaused() override;
    void GotFocus() override;
    void KeyChar(int ch) override;
    void MouseDownClickCount(int mx, int my, int clickCount) override;
    void AddedToManager(WidgetManager* m) override;
    void RemovedFromManager(WidgetManager* m) override;
    void RemoveSelf() override;
    virtual Widget* GetShowWidget();
    virtual bool IsModal() { return modal; }

    void SetCurrent(bool current);
    bool SetPauseWhenInactive(bool pause) override;
    void UpdateInputMask();
    // Shows the picture as the menu's background, the menu centred on the window.
    void SetCentredBackground(Image* background);
    // Keeps a picture of the screen (false) or of the menu drawn by itself (true).
    void Snapshot(bool renderSelf);
    // A button of the images prefix + "Up", "Over", "Down" and "Disabled", added to the menu.
    ButtonWidget* AddButton(int x, int y, const std::wstring& prefix, const std::wstring& label,
                            bool localise);

    bool wrap = false;
    bool modal = true;
    bool current = false;
    bool forcedPause = false;
    uint32_t savedMaskBit = 0;
    std::wstring typed;
    std::unique_ptr<Image> snapshot;
    bool pauseWhenInactive = true;

    static constexpr std::size_t kTypedLength = 8;
};

// Shows a menu through the application: as a dialog, or through its show widget when it wraps.
void ShowMenu(Menu* menu);
