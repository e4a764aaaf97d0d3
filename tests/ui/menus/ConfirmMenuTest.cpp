// The yes/no boxes: their script variables, what "ok" and "close" do, and the box that removes
// every open menu, itself included, before it closes.
#include "tests/ui/DialogTestSupport.h"

#include "ui/menus/ConfirmMenu.h"

#include <memory>
#include <string>

namespace
{
using namespace sunny::test;

class ConfirmMenuTest : public DialogTest
{
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        host.texts = {{L"quit_title", L"Quit?"},
                      {L"quit_text", L"Leave the harbor"},
                      {L"quit_to_mainmenu_title", L"Main menu?"},
                      {L"quit_to_mainmenu_text", L"The level is lost"}};
    }
    static std::wstring Var(Animator& a, const std::wstring& name)
    {
        const std::wstring* v = a.FindVariable(name);
        return v ? *v : L"<none>";
    }
};

TEST_F(ConfirmMenuTest, ConstructorsSetTheScriptVariables)
{
    const struct
    {
        const char* name;
        std::function<ConfirmMenu*()> make;
        const wchar_t* title;
        const wchar_t* text;
        const wchar_t* ok;
        const wchar_t* cancel;
    } cases[] = {
        {"confirm", [] { return new ConfirmMenu(L"T", L"X", L"yes_key", L"no_key", nullptr); }, L"T", L"X",
         L"yes_key", L"no_key"},
        {"main menu", [] { return new ConfirmMainMenu(nullptr, L"quit_to_mainmenu"); }, L"Main menu?",
         L"The level is lost", L"quit_to_mainmenu_confirm", L"quit_to_mainmenu_cancel"},
        {"quit", [] { return new ConfirmQuitMenu(); }, L"Quit?", L"Leave the harbor", L"quit_confirm",
         L"quit_cancel"},
        {"unknown key", [] { return new ConfirmMainMenu(nullptr, L"nothing"); }, L"", L"", L"nothing_confirm",
         L"nothing_cancel"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ConfirmMenu> menu(c.make());
        EXPECT_EQ(Var(*menu, L"title"), c.title);
        EXPECT_EQ(Var(*menu, L"text"), c.text);
        EXPECT_EQ(Var(*menu, L"ok-text"), c.ok);
        EXPECT_EQ(Var(*menu, L"cancel-text"), c.cancel);
        EXPECT_EQ(menu->script, AnimationTable::Find(L"confirm_menu"));
        EXPECT_EQ(menu->fadeState, DialogMenu::kNoFade);
    }
}

TEST_F(ConfirmMenuTest, OkConfirmsAndCloseCancels)
{
    const struct
    {
        const char* name;
        bool quitBox;
        const wchar_t* action;
        int shutdowns;
        bool removed; // at once or after the outro
    } cases[] = {
        {"confirm ok", false, L"ok", 0, true},
        {"confirm close", false, L"close", 0, true},
        {"quit ok", true, L"ok", 1, false},
        {"quit close", true, L"close", 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        menus->shutdowns = 0;
        ConfirmMenu* box =
            c.quitBox ? new ConfirmQuitMenu() : new ConfirmMenu(L"T", L"X", L"y", L"n", nullptr);
        ShowMenu(box);
        Tick(kIntroTicks + 1);
        box->HandleAction(c.action, L"", 0);
        Tick(kOutroTicks + 1);
        EXPECT_EQ(menus->shutdowns, c.shutdowns);
        EXPECT_EQ(!InTree(box), c.removed);
        EXPECT_EQ(menus->board.mainMenus, 0);
        if (InTree(box))
            menus->RemoveDialog(box);
        host.DeleteWidgets();
    }
}

// "ok" of the main-menu box arrives from the box's own script; it removes every open menu, the
// box and the screen it fades with included, then closes the box, which has already left. The
// frees wait for the deferred deletes, so nothing is used after being freed (checked by the
// address sanitizer) and nothing is freed twice.
TEST_F(ConfirmMenuTest, MainMenuBoxRemovesEveryMenuItselfIncluded)
{
    Script(L"confirm_menu", {Cmd(L"pause", {{L"time", L"10"}}), Cmd(L"do", {{L"action", L"ok"}}),
                             Cmd(L"set", {{L"id", L"self"}, {L"property", L"x"}, {L"value", L"77"}})});
    for (bool crossFaded : {true, false})
    {
        SCOPED_TRACE(crossFaded ? "cross-faded" : "popping");
        menus->board.mainMenus = 0;
        audio.stopAll = 0;
        host.deleteRequests.clear();
        Menu* screen = ShowScreen();
        auto* box = new ConfirmMainMenu(crossFaded ? screen : nullptr, L"quit_to_mainmenu");
        ShowMenu(box);
        ASSERT_EQ(menus->open.size(), 2u);
        std::vector<Widget*> removedInOrder;
        menus->onRemoveDialog = [&](Widget* w) { removedInOrder.push_back(w); };
        const std::size_t children = box->children.size();
        Tick(11);

        EXPECT_EQ(audio.stopAll, 1);
        EXPECT_EQ(menus->board.mainMenus, 1);
        EXPECT_FALSE(InTree(screen));
        EXPECT_FALSE(InTree(box));
        EXPECT_TRUE(menus->open.empty());
        EXPECT_TRUE(menus->closed.empty());
        // The screen, then the box; the box's own close asked again and changed nothing.
        ASSERT_GE(removedInOrder.size(), 2u);
        EXPECT_EQ(removedInOrder[0], screen);
        EXPECT_EQ(removedInOrder[1], box);
        EXPECT_EQ(host.deleteRequests[box], 1);
        EXPECT_EQ(host.deleteRequests[screen], 1);
        EXPECT_LE(box->children.size(), children); // no outro was started on the removed box
        EXPECT_EQ(box->outro, nullptr);
        EXPECT_NE(box->x, 77); // the script stopped with the box's removal
        EXPECT_TRUE(Draws(screen));
        menus->onRemoveDialog = nullptr;
        host.DeleteWidgets();
    }
}

} // namespace
