/*
 * The root node of the tree turns window input into calls on widgets and runs the frame update.
 * Four pieces of state are shared by all handlers: overWidget (hover), lastDownWidget with the
 * downButtons mask (mouse capture), focusWidget (keyboard focus) and the base-modal stack, whose
 * top sets the flag masks below the modal widget. Each handler clears its field before calling the
 * old widget's leave, release or lost-focus method, so calls made back into the manager from
 * widget code see a consistent state. Mouse positions are mapped between the window rectangle and
 * the game rectangle with the SetMouseRects pair.
 */
#include "ui/widgets/WidgetManager.h"

#include "ui/widgets/ClickListener.h"
#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetHost.h"

#include <algorithm>
#include <climits>

namespace
{
// Button bit of a click count: negative right, zero middle, positive left.
uint32_t ButtonBit(int clickCount)
{
    // A double left click (2) gets the same bit as a single one: -1 maps to 2, 0 maps to 4 and 2
    // maps to 1.
    if (clickCount < 0)
        return 2;
    if (clickCount == 0)
        return 4;
    return 1;
}

int ToInt(float v)
{
    // Truncates toward zero, so -0.5 becomes 0 and 3.9 becomes 3.
    return static_cast<int>(v);
}

// Maps one coordinate from a source span onto a destination span; the product is taken before the
// division, which truncates toward zero. A source span of 0 (a minimised window) leaves the
// coordinate's offset unscaled.
int32_t RemapAxis(int32_t v, int32_t srcPos, int32_t srcSize, int32_t destPos, int32_t destSize)
{
    // The arithmetic is 64-bit so that offset × destSize cannot overflow. With srcSize 1280,
    // destSize 800 and both positions 0, v = 640 maps to 400. The result is then clamped to the
    // int32 range.
    const int64_t offset = static_cast<int64_t>(v) - srcPos;
    int64_t mapped = srcSize == 0 ? offset : offset * destSize / srcSize;
    mapped += destPos;
    return static_cast<int32_t>(std::clamp<int64_t>(mapped, INT32_MIN, INT32_MAX));
}
} // namespace

WidgetManager::WidgetManager(WidgetHost* host) : app(host)
{
    // The root is its own manager, so a widget attached anywhere in the tree can reach it through
    // manager.
    manager = this;
}

WidgetManager::~WidgetManager()
{
    // Children leave while the manager's own fields still exist (the base destructor would run
    // after them).
    RemoveAllWidgets(false, false);
}

uint32_t WidgetManager::GetFlags() const
{
    // While the window lacks focus the inactive masks apply: defaultFlags 15 with inactiveRemove 1
    // gives 14, so nothing updates.
    if (hasFocus)
        return defaultFlags;
    return (defaultFlags | inactiveAdd) & ~inactiveRemove;
}

FlagsMod WidgetManager::GetFlagsMod() const
{
    FlagsMod f;
    f.flags = GetFlags();
    f.belowModalFlags = (f.flags | belowModalAdd) & ~belowModalRemove;
    // aboveModal starts true only when there is no modal widget. Otherwise the traversals switch
    // it on when they reach the modal widget.
    f.aboveModal = baseModalWidget == nullptr;
    return f;
}

bool WidgetManager::IsKeyDown(int key) const
{
    // Only keys 0 to 254 are tracked, and any other key reads as up.
    return key >= 0 && key <= 254 && keyDown[key] != 0;
}

// ---- hover ----------------------------------------------------------------------------------

void WidgetManager::EnterStep(Widget* widget)
{
    widget->isOver = 1;
    if (widget->doFinger)
        widget->ShowFinger(true);
    widget->MouseEnter();
}

void WidgetManager::LeaveStep(Widget* widget)
{
    widget->isOver = 0;
    // When the host shows no cursor, the finger cursor is left alone on leave. With no host it is
    // always reset.
    if (widget->doFinger && (app == nullptr || app->GetCursor() != CURSOR_NONE))
        widget->ShowFinger(false);
    widget->MouseLeave();
}

void WidgetManager::HoverStep(int mx, int my)
{
    const int oldX = lastMouseX, oldY = lastMouseY;
    lastMouseX = mx;
    lastMouseY = my;
    float lx = 0, ly = 0;
    Widget* widget = GetWidgetAt(static_cast<float>(mx), static_cast<float>(my), &lx, &ly);
    if (widget == overWidget)
    {
        // A move to the same widget is passed on only when the position really changed.
        if (widget != nullptr && (mx != oldX || my != oldY))
            widget->MouseMove(ToInt(lx), ToInt(ly));
        return;
    }
    Widget* old = overWidget;
    // overWidget is cleared before the leave call, so widget code that runs during it sees no
    // hover.
    overWidget = nullptr;
    if (old != nullptr)
        LeaveStep(old);
    // The leave may have changed the tree: hover only a widget still in this manager.
    if (widget != nullptr && widget->manager == this)
    {
        overWidget = widget;
        EnterStep(widget);
        widget->MouseMove(ToInt(lx), ToInt(ly));
    }
}

// ---- window input ---------------------------------------------------------------------------

bool WidgetManager::MouseMove(int mx, int my)
{
    // While any button is held, a plain move is treated as a drag.
    if (downButtons != 0)
        return MouseDrag(mx, my);
    mouseIn = 1;
    HoverStep(mx, my);
    return true;
}

void WidgetManager::DragHover(int mx, int my)
{
    lastMouseX = mx;
    lastMouseY = my;
    // Only a held capture counts as a holder, so a stale lastDownWidget with no buttons down is
    // ignored.
    Widget* holder = downButtons != 0 ? lastDownWidget : nullptr;
    if (overWidget != nullptr && overWidget != holder)
    {
        Widget* old = overWidget;
        overWidget = nullptr;
        LeaveStep(old);
    }
    if (holder == nullptr || holder->manager != this)
        return;
    // The widget holding the mouse is hovered only while the pointer is over it, so that a release
    // off it is not taken for a click on it. No other widget is hovered while a button is held.
    float lx = 0, ly = 0;
    const bool over = GetWidgetAt(static_cast<float>(mx), static_cast<float>(my), &lx, &ly) == holder;
    if (over && overWidget == nullptr)
    {
        overWidget = holder;
        EnterStep(holder);
    }
    else if (!over && overWidget == holder)
    {
        overWidget = nullptr;
        LeaveStep(holder);
    }
}

void WidgetManager::PointerStep(int mx, int my)
{
    // While a widget holds the capture, only that widget may be hovered. Otherwise hover follows
    // the pointer.
    if (lastDownWidget != nullptr && downButtons != 0)
        DragHover(mx, my);
    else
        HoverStep(mx, my);
}

bool WidgetManager::MouseDrag(int mx, int my)
{
    mouseIn = 1;
    // With no button held the pointer simply moved: the window layer may report every move here.
    if (downButtons == 0)
    {
        HoverStep(mx, my);
        return true;
    }
    DragHover(mx, my);
    // Read again after DragHover, because its enter and leave calls run widget code.
    Widget* holder = downButtons != 0 ? lastDownWidget : nullptr;
    if (holder == nullptr)
        return true;
    FPoint local;
    // Drag coordinates are relative to the holder even when the pointer has left it.
    holder->GetRelPos(&local, static_cast<float>(mx), static_cast<float>(my));
    holder->MouseDrag(ToInt(local.x), ToInt(local.y));
    return true;
}

bool WidgetManager::IsClickListener(ClickListener* listener) const
{
    return std::find(clickListeners.begin(), clickListeners.end(), listener) != clickListeners.end();
}

bool WidgetManager::MouseDown(int mx, int my, int clickCount)
{
    const uint32_t bit = ButtonBit(clickCount);
    // actualDownButtons tracks the physical buttons whether or not a widget takes the press. Hover
    // is updated before anything is told of the press.
    actualDownButtons |= bit;
    PointerStep(mx, my);

    // Listeners may unregister one another while they are told: only those still registered hear.
    std::vector<ClickListener*> copy = clickListeners;
    for (ClickListener* listener : copy)
        if (IsClickListener(listener))
            listener->MouseDownBefore(clickCount);

    float lx = 0, ly = 0;
    Widget* target = GetWidgetAt(static_cast<float>(mx), static_cast<float>(my), &lx, &ly);
    // With a button already held, a second press goes to the capturing widget even when the
    // pointer is over another one.
    if (lastDownWidget != nullptr && downButtons != 0)
    {
        // Another button is held: the press goes to the widget holding the mouse, in its own
        // coordinates.
        target = lastDownWidget;
        FPoint local;
        target->GetRelPos(&local, static_cast<float>(mx), static_cast<float>(my));
        lx = local.x;
        ly = local.y;
    }

    downButtons |= bit;
    // -1 means right, 0 middle and 1 left, following the click count's sign.
    lastDownButtonId = clickCount < 0 ? -1 : (clickCount == 0 ? 0 : 1);
    lastDownWidget = target;

    if (target != nullptr)
    {
        // Focus moves before the press is delivered, so the widget already has focus inside
        // MouseDownClickCount.
        if (target->WantsFocus())
            SetFocus(target);
        target->isDown = 1;
        target->MouseDownClickCount(ToInt(lx), ToInt(ly), clickCount);
    }

    // The listener list is copied again, because the press itself may have registered or removed
    // listeners.
    copy = clickListeners;
    for (ClickListener* listener : copy)
        if (IsClickListener(listener))
            listener->MouseDownAfter(clickCount);
    return true;
}

bool WidgetManager::MouseUp(int mx, int my, int clickCount)
{
    const uint32_t bit = ButtonBit(clickCount);
    actualDownButtons &= ~bit;
    Widget* holder = lastDownWidget;
    // A release is delivered only for a button the capture still counts. After a CancelCapture,
    // for example, the later physical release reaches no widget.
    if (holder != nullptr && (downButtons & bit))
    {
        downButtons &= ~bit;
        // The capture lasts until the last held button is released.
        if (downButtons == 0)
            lastDownWidget = nullptr;
        holder->isDown = 0;
        FPoint local;
        holder->GetRelPos(&local, static_cast<float>(mx), static_cast<float>(my));
        holder->MouseUpClickCount(ToInt(local.x), ToInt(local.y), clickCount);
    }
    else
    {
        downButtons &= ~bit;
    }
    // Runs after the release, so a capture that has just ended gives way to normal hover at once.
    PointerStep(mx, my);
    return true;
}

bool WidgetManager::MouseExit()
{
    mouseIn = 0;
    if (Widget* old = overWidget)
    {
        overWidget = nullptr;
        LeaveStep(old);
    }
    return true;
}

bool WidgetManager::MouseWheel(int delta)
{
    // The wheel goes only to the hovered widget, and is dropped when none is hovered.
    if (overWidget != nullptr)
        overWidget->MouseWheel(delta);
    return true;
}

bool WidgetManager::KeyDown(int key)
{
    if (key >= 0 && key <= 254)
        keyDown[key] = 1;
    if (focusWidget != nullptr)
        focusWidget->KeyDown(key);
    return true;
}

bool WidgetManager::KeyUp(int key)
{
    if (key >= 0 && key <= 254)
        keyDown[key] = 0;
    if (focusWidget != nullptr)
        focusWidget->KeyUp(key);
    return true;
}

bool WidgetManager::KeyChar(int ch)
{
    if (focusWidget != nullptr)
        focusWidget->KeyChar(ch);
    return true;
}

bool WidgetManager::GotFocus()
{
    // A repeated focus notice changes nothing and is not passed on again.
    if (hasFocus)
        return true;
    hasFocus = 1;
    if (focusWidget != nullptr)
        focusWidget->GotFocus();
    return true;
}

bool WidgetManager::LostFocus()
{
    if (!hasFocus)
        return true;
    // Every held key gets a KeyUp before the focus widget hears LostFocus. downButtons and the
    // capture are left as they are.
    actualDownButtons = 0;
    for (int key = 0; key <= 254; ++key)
        if (keyDown[key])
            KeyUp(key);
    hasFocus = 0;
    if (focusWidget != nullptr)
        focusWidget->LostFocus();
    return true;
}

// ---- tree services --------------------------------------------------------------------------

void WidgetManager::SetFocus(Widget* widget)
{
    // Setting the current focus again does nothing. A null widget, or one from another manager,
    // leaves no widget focused.
    if (widget == focusWidget)
        return;
    Widget* old = focusWidget;
    focusWidget = nullptr;
    if (old != nullptr)
        old->LostFocus();
    if (widget != nullptr && widget->manager == this)
    {
        focusWidget = widget;
        // The widget receives GotFocus only while the window has focus; otherwise GotFocus
        // delivers it later.
        if (hasFocus)
            widget->GotFocus();
    }
}

Widget* WidgetManager::GetWidgetAt(float px, float py, float* localX, float* localY)
{
    float lx = 0, ly = 0;
    Widget* hit = FindWidgetAt(px, py, GetFlags(), &lx, &ly);
    // A disabled widget still takes the hit, so the point falls to no widget at all rather than to
    // one beneath it.
    if (hit == nullptr || hit->disabled)
        return nullptr;
    if (localX != nullptr)
        *localX = lx;
    if (localY != nullptr)
        *localY = ly;
    return hit;
}

// Ends hover, capture and focus on the widget. Every button it held gets a forced release first.
void WidgetManager::DropWidgetInput(Widget* widget)
{
    if (widget == overWidget)
    {
        overWidget = nullptr;
        LeaveStep(widget);
    }
    if (widget == lastDownWidget)
    {
        lastDownWidget = nullptr;
        const uint32_t mask = downButtons;
        downButtons = 0;
        ForceMouseUp(widget, mask);
    }
    if (widget == focusWidget)
    {
        focusWidget = nullptr;
        widget->LostFocus();
    }
}

void WidgetManager::DropWidget(Widget* widget)
{
    DropWidgetInput(widget);
    if (widget == baseModalWidget)
        baseModalWidget = nullptr;
    // Queued overlay entries are set to null rather than erased, and the overlay flush skips null
    // entries.
    for (OverlayEntry& entry : overlays)
        if (entry.widget == widget)
            entry.widget = nullptr;
}

void WidgetManager::AddBaseModal(Widget* widget)
{
    PushBaseModal(widget, defaultBelowModalAdd, defaultBelowModalRemove);
}

void WidgetManager::PushBaseModal(Widget* widget, uint32_t addMask, uint32_t removeMask)
{
    // The focus of the entry being covered is saved, so popping the new entry can give that focus
    // back.
    if (!baseModalStack.empty())
        baseModalStack.back().savedFocus = focusWidget;
    baseModalStack.push_back(BaseModalEntry{widget, nullptr, addMask, removeMask});
    ApplyBaseModal(baseModalStack.back());
}

void WidgetManager::RemoveBaseModal(Widget* widget)
{
    if (baseModalStack.empty())
        return;
    if (baseModalStack.back().widget == widget)
    {
        baseModalStack.pop_back();
        if (baseModalStack.empty())
            return;
        // The new top entry is applied again, and its saved focus returns only if nothing else
        // took focus meanwhile.
        const BaseModalEntry top = baseModalStack.back();
        ApplyBaseModal(top);
        if (focusWidget == nullptr && top.savedFocus != nullptr)
            SetFocus(top.savedFocus);
        return;
    }
    // Taking out an entry that is not on top only erases it. The modal state in force stays the
    // same.
    for (auto it = baseModalStack.begin(); it != baseModalStack.end(); ++it)
        if (it->widget == widget)
        {
            baseModalStack.erase(it);
            return;
        }
}

bool WidgetManager::IsBelowBaseModal(Widget* widget) const
{
    // Pre-order walk from the first child: a widget met before the base-modal widget lies below it.
    std::vector<const WidgetContainer*> stack;
    // Children are pushed in reverse, so the first child, at the bottom, is visited first. The
    // walk ends as soon as it meets the modal widget, so the modal widget, its subtree and
    // everything after it count as not below.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        stack.push_back(*it);
    while (!stack.empty())
    {
        const WidgetContainer* node = stack.back();
        stack.pop_back();
        if (node == baseModalWidget)
            return false;
        if (node == widget)
            return true;
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            stack.push_back(*it);
    }
    return false;
}

void WidgetManager::ApplyBaseModal(const BaseModalEntry& entry)
{
    baseModalWidget = entry.widget;
    belowModalAdd = entry.addMask;
    belowModalRemove = entry.removeMask;
    // When the new modal entry strips MOUSE below it, hover and capture on widgets below it end,
    // and the capture ends with forced releases.
    if (entry.removeMask & WIDGETFLAGS_MOUSE)
    {
        if (overWidget != nullptr && IsBelowBaseModal(overWidget))
        {
            Widget* old = overWidget;
            overWidget = nullptr;
            LeaveStep(old);
        }
        if (lastDownWidget != nullptr && IsBelowBaseModal(lastDownWidget))
        {
            Widget* holder = lastDownWidget;
            const uint32_t mask = downButtons;
            downButtons = 0;
            lastDownWidget = nullptr;
            ForceMouseUp(holder, mask);
        }
    }
    if ((entry.removeMask & WIDGETFLAGS_FOCUS) && focusWidget != nullptr && IsBelowBaseModal(focusWidget))
    {
        Widget* old = focusWidget;
        focusWidget = nullptr;
        old->LostFocus();
    }
    // Hover is then worked out again at the last pointer position under the new masks.
    RehupMouse();
}

void WidgetManager::AddClickListener(ClickListener* listener)
{
    // Null and duplicate listeners are ignored, so each listener hears an event once.
    if (listener != nullptr && !IsClickListener(listener))
        clickListeners.push_back(listener);
}

void WidgetManager::RemoveClickListener(ClickListener* listener)
{
    auto it = std::find(clickListeners.begin(), clickListeners.end(), listener);
    if (it != clickListeners.end())
        clickListeners.erase(it);
}

void WidgetManager::SetMouseRects(const Rect& src, const Rect& dest)
{
    srcRect = src;
    destRect = dest;
    // The manager's size counts the destination offset on both sides: x 80 and width 640 give 800.
    width = dest.width + 2 * dest.x;
    height = dest.height + 2 * dest.y;
}

void WidgetManager::RemapMouse(int& mx, int& my) const
{
    // Maps window coordinates to game coordinates, and MapToWindow applies the inverse mapping.
    mx = RemapAxis(mx, srcRect.x, srcRect.width, destRect.x, destRect.width);
    my = RemapAxis(my, srcRect.y, srcRect.height, destRect.y, destRect.height);
}

void WidgetManager::MapToWindow(int& px, int& py) const
{
    px = RemapAxis(px, destRect.x, destRect.width, srcRect.x, srcRect.width);
    py = RemapAxis(py, destRect.y, destRect.height, srcRect.y, srcRect.height);
}

void WidgetManager::MarkAllDirty()
{
    dirty = 1;
}

bool WidgetManager::UpdateFrame()
{
    FlagsMod f = GetFlagsMod();
    UpdateAll(&f);
    // Returns whether anything marked the screen dirty, that is, whether a redraw is due.
    return dirty != 0;
}

bool WidgetManager::UpdateFrameF(float fraction)
{
    FlagsMod f = GetFlagsMod();
    UpdateFAll(&f, fraction);
    return dirty != 0;
}

void WidgetManager::ForceMouseUp(Widget* widget, uint32_t mask)
{
    // Each held bit gets one release with its code from this table, in the order left, right,
    // middle, at the last known pointer position in the widget's coordinates.
    static const struct
    {
        uint32_t bit;
        int code;
    } kReleases[] = {{1, 1}, {2, -1}, {4, 3}};
    for (const auto& release : kReleases)
    {
        if (!(mask & release.bit))
            continue;
        widget->isDown = 0;
        FPoint local;
        widget->GetRelPos(&local, static_cast<float>(lastMouseX), static_cast<float>(lastMouseY));
        widget->MouseUpClickCount(ToInt(local.x), ToInt(local.y), release.code);
    }
}

void WidgetManager::CancelCapture()
{
    // Does nothing unless a widget actually holds buttons. The fields are cleared before the
    // forced releases run.
    if (lastDownWidget == nullptr || downButtons == 0)
        return;
    Widget* holder = lastDownWidget;
    const uint32_t mask = downButtons;
    downButtons = 0;
    lastDownWidget = nullptr;
    ForceMouseUp(holder, mask);
}

void WidgetManager::RehupMouse()
{
    // Nothing changes while a button is held. With no buttons held but a widget still recorded,
    // hover is dropped only when the pointer no longer rests on that widget.
    if (downButtons != 0)
        return;
    if (lastDownWidget == nullptr)
    {
        if (mouseIn)
            HoverStep(lastMouseX, lastMouseY);
        return;
    }
    float lx = 0, ly = 0;
    if (overWidget != nullptr && GetWidgetAt(static_cast<float>(lastMouseX), static_cast<float>(lastMouseY),
                                             &lx, &ly) != lastDownWidget)
    {
        Widget* old = overWidget;
        overWidget = nullptr;
        LeaveStep(old);
    }
}
