#pragma once
// The application's side of the dialogs for the dialog tests: a dialog list shown in the widget
// manager, the open and current menus, close-all, the board, shut-down requests and looping
// sounds, with deletions deferred as the application defers them; the scripts the dialogs run,
// and an overlay that stands in for the game's overlay animation.
#include "tests/ui/ScriptFakes.h"
#include "tests/ui/WidgetTestSupport.h"

#include "graphics/Image.h"
#include "ui/menus/Menu.h"
#include "ui/menus/OpenMenuList.h"
#include "ui/menus/PopupMenu.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/NamedTables.h"
#include "ui/script/ScriptAudio.h"
#include "ui/widgets/Board.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace sunny::test
{
// The test host, counting every deferred delete and answering localised texts.
class DialogWidgetHost : public TestHost
{
  public:
    void SafeDeleteWidget(Widget* widget) override
    {
        ++deleteRequests[widget];
        TestHost::SafeDeleteWidget(widget);
    }
    std::wstring GetLocalizedText(const std::wstring& key) override
    {
        auto it = texts.find(key);
        return it == texts.end() ? std::wstring() : it->second;
    }
    std::map<Widget*, int> deleteRequests;
    std::map<std::wstring, std::wstring> texts;
};

class CountingBoard : public Board
{
  public:
    void ShowMainMenu() override { ++mainMenus; }
    void Play() override {}
    int mainMenus = 0;
};

class LoopSoundAudio : public ScriptAudio
{
  public:
    void StopAllSounds() override { ++stopAll; }
    int stopAll = 0;
};

// The application's dialog list and open menus, as the game application keeps them.
class DialogHost : public OpenMenuList
{
  public:
    explicit DialogHost(WidgetManager& m) : manager(m) {}

    void AddDialog(Widget* widget) override
    {
        dialogs.push_back(widget);
        manager.AddWidget(widget);
    }
    // A listed dialog is taken off the list and removed for deletion; any other widget leaves
    // its container the ordinary way.
    void RemoveDialog(Widget* widget) override
    {
        if (onRemoveDialog)
            onRemoveDialog(widget);
        auto it = std::find(dialogs.begin(), dialogs.end(), widget);
        if (it != dialogs.end())
        {
            dialogs.erase(it);
            widget->deleteWhenRemoved = 1;
        }
        if (widget->parent != nullptr)
            widget->parent->RemoveWidget(widget);
    }
    Board* GetBoard() override { return &board; }
    void Shutdown() override { ++shutdowns; }

    WidgetManager& manager;
    std::vector<Widget*> dialogs;
    CountingBoard board;
    int shutdowns = 0;
    std::function<void(Widget*)> onRemoveDialog;
};

class DialogTest : public ::testing::Test
{
  protected:
    static constexpr int kIntroTicks = 2;
    static constexpr int kOutroTicks = 3;
    // Opacity 1 fades at 0.25 a tick: a cross-fade takes 4 ticks.
    static constexpr float kFadeSpeed = 0.25f;
    static constexpr int kFadeTicks = 4;

    void SetUp() override
    {
        SetWidgetHost(&host);
        manager = std::make_unique<WidgetManager>(&host);
        manager->SetMouseRects(Rect{0, 0, 1024, 768}, Rect{0, 0, 1024, 768});
        menus = std::make_unique<DialogHost>(*manager);
        SetMenuHost(menus.get());
        SetScriptAudio(&audio);
        dialogImage.SetBits(std::vector<uint32_t>(200 * 100, 0xFF3060C0u).data(), 200, 100, false);
        NamedImages().Set(L"Dialog", &dialogImage);
        RealConstants().Set(L"dialog_fade_speed", kFadeSpeed);
        Script(L"popup_intro", {Cmd(L"pause", {{L"time", std::to_wstring(kIntroTicks)}})});
        Script(L"popup_outro", {Cmd(L"pause", {{L"time", std::to_wstring(kOutroTicks)}})});
        Script(L"notice_menu", {Cmd(L"pause", {{L"time", L"1000"}})});
        Script(L"confirm_menu", {Cmd(L"pause", {{L"time", L"1000"}})});
    }
    void TearDown() override
    {
        manager.reset();
        host.DeleteWidgets();
        SetScriptAudio(nullptr);
        SetMenuHost(nullptr);
        SetWidgetHost(nullptr);
        NamedImages().Clear();
        RealConstants().Clear();
        AnimationTable::Clear();
    }

    // One update tick of the application: the tick update, then the frame's fractional update.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            manager->UpdateFrame();
            manager->UpdateFrameF(1.0f);
        }
    }
    // A full-window screen shown as a dialog, as the game's screens are.
    Menu* ShowScreen()
    {
        auto* screen = new Menu(nullptr, false, false);
        ShowMenu(screen);
        return screen;
    }
    static bool Draws(const Widget* w) { return (w->removeFlags & WIDGETFLAGS_DRAW) == 0; }
    static bool TakesMouse(const Widget* w) { return (w->removeFlags & WIDGETFLAGS_MOUSE) == 0; }
    static bool InTree(const Widget* w) { return w->parent != nullptr; }
    // The scripted overlays playing over a menu.
    static int Overlays(const Widget* menu)
    {
        return static_cast<int>(std::count_if(menu->children.begin(), menu->children.end(),
                                              [](Widget* w)
                                              { return dynamic_cast<AnimationWidget*>(w) != nullptr; }));
    }

    DialogWidgetHost host;
    std::unique_ptr<WidgetManager> manager;
    std::unique_ptr<DialogHost> menus;
    LoopSoundAudio audio;
    Image dialogImage;
};
} // namespace sunny::test
