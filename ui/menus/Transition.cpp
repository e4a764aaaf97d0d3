/*
 * Takes the transition's picture during construction, either the host's widget tree drawn into a
 * window-sized image or the screen as last presented. It hands the picture to the script as
 * "screenshot" and only then adds the next screen.
 */
#include "ui/menus/Transition.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/widgets/WidgetManager.h"

Transition::Transition(const std::wstring& scriptName, Widget* nextWidget, bool drawTree)
    : Menu(nullptr, false, false)
{
    StartAnimation(scriptName);
    zOrder = 1;
    MenuHost* menus = GetMenuHost();
    WidgetManager* tree = menus != nullptr ? menus->GetWidgetManager() : nullptr;
    if (drawTree && tree != nullptr)
    {
        snapshot = std::make_unique<Image>(true);
        snapshot->SetSize(width, height);
        Graphics g(snapshot.get());
        tree->DrawTree(&g);
    }
    else
    {
        Snapshot(false);
    }
    AddNamedWidget(L"screenshot", new DynamicWidget(0, 0, snapshot.get(), 1.0f));
    // The next screen is added after the picture is taken, so it is not part of the picture.
    if (nextWidget != nullptr && menus != nullptr)
        menus->AddDialog(nextWidget);
}
