// The application's dialog table: a modal menu added as a dialog becomes the widget manager's base
// modal until it is removed; a menu that is not modal leaves the rest of the tree clickable.
#include "tests/framework/app/AppTestSupport.h"

#include "ui/menus/Menu.h"

TEST_F(AppTest, ModalMenusAddedAsDialogsAreTheBaseModalUntilRemoved)
{
    WidgetManager& manager = *app->mWidgetManager;
    auto* screen = new Menu(nullptr, false, false);
    app->AddDialog(1, screen);
    EXPECT_EQ(manager.baseModalWidget, screen);

    auto* panel = new Menu(nullptr, false, false);
    panel->modal = false;
    app->AddDialog(2, panel);
    EXPECT_EQ(manager.baseModalWidget, screen) << "a menu that is not modal pushes nothing";

    auto* popup = new Menu(nullptr, true, true);
    app->AddDialog(3, popup);
    EXPECT_EQ(manager.baseModalWidget, popup);

    app->RemoveDialog(3);
    EXPECT_EQ(manager.baseModalWidget, screen);
    app->RemoveDialog(2);
    app->RemoveDialog(1);
    EXPECT_EQ(manager.baseModalWidget, nullptr);
    EXPECT_EQ(app->GetDialogCount(), 0);
    app->ProcessDeferredDeletes();
}
