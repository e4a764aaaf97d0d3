/*
 * Sets the overlay order and shows the mouse at construction, sizes the widget over the whole game
 * window each time it joins a manager, and has the manager recheck the mouse after it leaves.
 */
#include "ui/script/OverlayAnimation.h"

#include "ui/widgets/WidgetHost.h"
#include "ui/widgets/WidgetManager.h"

OverlayAnimation::OverlayAnimation(const std::wstring& scriptName) : AnimationWidget(scriptName, 0, 0, true)
{
    overlayPriority = kOverlayOrder;
    zOrder = kOverlayOrder;
    mouseVisible = 1;
}

void OverlayAnimation::AddedToManager(WidgetManager* m)
{
    AnimationWidget::AddedToManager(m);
    // Cover the game window: the parent chain's screen position of (0, 0) is taken back.
    FPoint origin{0, 0};
    if (auto* holder = dynamic_cast<Widget*>(parent))
        holder->GetAbsPos(&origin, 0, 0);
    WidgetHost* host = GetWidgetHost();
    // Example: a parent at screen (100, 50) puts the overlay at (-100, -50).
    Resize(-origin.x, -origin.y, host ? host->GetWidth() : width, host ? host->GetHeight() : height);
}

void OverlayAnimation::RemovedFromManager(WidgetManager* m)
{
    AnimationWidget::RemovedFromManager(m);
    m->RehupMouse();
}
