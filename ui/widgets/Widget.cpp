/*
 * Holds the base behaviour shared by widgets: geometry changes that mark the tree dirty and ask
 * the manager to re-hover, coordinate conversion through the parent chain, and the visibility,
 * disable and focus switches. The click-count entry points turn the count into button and click
 * arguments for the overridable MouseDown and MouseUp. Manager attach and detach spread down
 * through the children. Removal goes through the parent container, and deletion is handed to the
 * host only when deleteWhenRemoved is set.
 */
#include "ui/widgets/Widget.h"

#include "ui/widgets/WidgetHost.h"
#include "ui/widgets/WidgetManager.h"

#include <vector>

namespace
{
// Ids are unique per widget constructed; the first widget has id 1.
int32_t gWidgetIdCounter = 0;
} // namespace

// The counter is process-wide and only grows.
Widget::Widget() : id(++gWidgetIdCounter) {}

Widget::~Widget()
{
    // A widget freed while still in a tree leaves it first, so that no list keeps a dangling
    // pointer; it is not queued for deletion a second time.
    if (parent != nullptr)
    {
        deleteWhenRemoved = 0;
        parent->RemoveWidget(this);
    }
}

void Widget::Resize(float newX, float newY, int newWidth, int newHeight)
{
    // An unchanged geometry returns early, so nothing is marked dirty and the mouse is not
    // re-hovered.
    if (x == newX && y == newY && width == newWidth && height == newHeight)
        return;
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    MarkDirty();
    // Moving or resizing may change which widget is under the pointer, so the manager re-hovers.
    if (mouseVisible && manager != nullptr)
        manager->RehupMouse();
}

void Widget::Move(float newX, float newY)
{
    Resize(newX, newY, width, height);
}

void Widget::GetAbsPos(FPoint* out, float px, float py)
{
    FPoint p{px, py};
    for (WidgetContainer* node = this; node != nullptr; node = node->parent)
        node->LocalToParent(&p, p.x, p.y);
    *out = p;
}

void Widget::GetRelPos(FPoint* out, float px, float py)
{
    std::vector<WidgetContainer*> chain;
    for (WidgetContainer* node = this; node != nullptr; node = node->parent)
        chain.push_back(node);
    FPoint p{px, py};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->ParentToLocal(&p, p.x, p.y);
    *out = p;
}

void Widget::OrderChanged() {}

void Widget::SetVisible(bool on)
{
    // The flag is compared as a bool so that any nonzero stored value counts as on.
    if (static_cast<bool>(visible) == on)
        return;
    visible = on;
    MarkDirty();
    if (manager != nullptr)
        manager->RehupMouse();
}

void Widget::SetDisabled(bool on)
{
    if (static_cast<bool>(disabled) == on)
        return;
    disabled = on;
    // Disabling makes the manager drop any input state held for this widget.
    if (on)
    {
        if (manager != nullptr)
            manager->DropWidgetInput(this);
        MarkDirty();
        return;
    }
    // On enabling, a synthetic MouseMove at the last pointer position lets the widget take hover
    // at once if the pointer is over it.
    MarkDirty();
    if (manager != nullptr)
    {
        FPoint local;
        GetRelPos(&local, static_cast<float>(manager->lastMouseX), static_cast<float>(manager->lastMouseY));
        if (Contains(static_cast<int>(local.x), static_cast<int>(local.y)))
            manager->MouseMove(manager->lastMouseX, manager->lastMouseY);
    }
}

void Widget::ShowFinger(bool on)
{
    if (manager == nullptr)
        return;
    if (WidgetHost* host = GetWidgetHost())
        host->SetCursor(on ? CURSOR_HAND : CURSOR_POINTER);
}

bool Widget::WantsFocus()
{
    return wantsFocus != 0;
}

void Widget::DrawOverlay(Graphics* g, int)
{
    DrawOverlay(g);
}

void Widget::DrawOverlay(Graphics*) {}

void Widget::GotFocus()
{
    hasFocus = 1;
}

void Widget::LostFocus()
{
    hasFocus = 0;
}

void Widget::KeyChar(int) {}

void Widget::KeyDown(int key)
{
    // Tab moves focus along the tab links, and Shift+Tab goes backward. A missing link leaves the
    // focus as it is.
    if (key != KEYCODE_TAB || manager == nullptr)
        return;
    Widget* next = manager->IsKeyDown(KEYCODE_SHIFT) ? tabPrev : tabNext;
    if (next != nullptr)
        manager->SetFocus(next);
}

void Widget::KeyUp(int) {}
void Widget::MouseEnter() {}
void Widget::MouseLeave() {}
void Widget::MouseMove(int, int) {}
void Widget::MouseDown(int, int, int, int) {}

void Widget::MouseDownClickCount(int mx, int my, int clickCount)
{
    if (clickCount == 0)
        MouseDown(mx, my, 2, 1);
    else if (clickCount < 0)
        MouseDown(mx, my, 1, -clickCount);
    else
        MouseDown(mx, my, 0, clickCount);
}

void Widget::MouseUp(int, int, int, int) {}

void Widget::MouseUpClickCount(int mx, int my, int clickCount)
{
    // The two-argument MouseUp runs first on every release, before the button-specific one.
    MouseUp(mx, my);
    // 3 is the middle button of a forced release, 0 the middle button of a window release.
    if (clickCount == 3 || clickCount == 0)
        MouseUp(mx, my, 2, 1);
    else if (clickCount < 0)
        MouseUp(mx, my, 1, -clickCount);
    else
        MouseUp(mx, my, 0, clickCount);
}

void Widget::MouseUp(int, int) {}
void Widget::MouseDrag(int, int) {}
void Widget::MouseWheel(int) {}

bool Widget::IsPointVisible(float px, float py)
{
    return px >= 0 && px < static_cast<float>(width) && py >= 0 && py < static_cast<float>(height);
}

void Widget::GetRect(Rect* out)
{
    *out = Rect{0, 0, width, height};
}

void Widget::AddedToManager(WidgetManager* m)
{
    // The children are copied because their callbacks may change this list while it is walked.
    const std::vector<Widget*> copy(children.begin(), children.end());
    for (Widget* child : copy)
    {
        child->manager = m;
        child->AddedToManager(m);
    }
    MarkDirty();
    // The re-hover is only requested here. The outermost AddWidget carries it out once.
    if (mouseVisible && m != nullptr)
        m->mouseRecheck = 1;
}

void Widget::RemovedFromManager(WidgetManager* m)
{
    const std::vector<Widget*> copy(children.begin(), children.end());
    for (Widget* child : copy)
    {
        // Children already detached from a manager are skipped, so none is dropped twice.
        if (child->manager == nullptr)
            continue;
        m->DropWidget(child);
        child->RemovedFromManager(m);
        child->manager = nullptr;
    }
}

void Widget::AddedToContainer(WidgetContainer*) {}

// Deletion goes through the host and only when the widget was marked for deletion on removal.
void Widget::RemovedFromContainer(WidgetContainer*)
{
    if (!deleteWhenRemoved)
        return;
    if (WidgetHost* host = GetWidgetHost())
        host->SafeDeleteWidget(this);
}

void Widget::RemoveSelf()
{
    // Without a parent the flag stays set, so a later AddWidget removes the widget again right
    // after adding it.
    removalPending = 1;
    if (parent != nullptr)
        parent->RemoveWidget(this);
}

void Widget::RemoveSelfKeep()
{
    // deleteWhenRemoved is cleared for the removal and restored afterward, so the widget is
    // removed but not deleted.
    const uint8_t keep = deleteWhenRemoved;
    deleteWhenRemoved = 0;
    RemoveSelf();
    deleteWhenRemoved = keep;
}

bool Widget::Contains(int px, int py)
{
    return px >= 0 && px < width && py >= 0 && py < height;
}
