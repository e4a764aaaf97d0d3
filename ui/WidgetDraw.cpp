// The draw traversal of the widget tree and the manager's screen, tree and overlay drawing.
#include "ui/Widget.h"
#include "ui/WidgetManager.h"

#include <climits>
#include <vector>

namespace
{
// The drawing-context operations the traversal needs; they reach the drawing context once it is
// available to this layer.
struct SavedState
{
};
SavedState SaveState(Graphics*)
{
    return SavedState{};
}
void RestoreState(Graphics*, const SavedState&) {}
void Translate(Graphics*, float, float) {}
void ClipRect(Graphics*, int, int, int, int) {}
void SetDrawOptions(Graphics*, bool, int, bool) {}
} // namespace

// Draws this container, then its children, each translated to its own position; this container's
// addFlags and removeFlags change the flag words for its subtree only, and the saved words are put
// back on return.
void WidgetContainer::DrawAll(FlagsMod* flagsMod, Graphics* g)
{
    WidgetManager* m = manager;
    // All queued overlays with a priority below this container's are drawn first, so they appear
    // beneath this subtree.
    if (m != nullptr && overlayPriority > m->overlayDrawPriority)
        m->FlushOverlays(overlayPriority);

    const uint32_t savedFlags = flagsMod->flags;
    const uint32_t savedBelow = flagsMod->belowModalFlags;
    // Both words get the same changes; which one is read depends on whether the traversal has
    // reached the base modal widget.
    flagsMod->flags = (flagsMod->flags | addFlags) & ~removeFlags;
    flagsMod->belowModalFlags = (flagsMod->belowModalFlags | addFlags) & ~removeFlags;

    if (clip)
        ClipRect(g, 0, 0, width, height);
    const uint32_t word = flagsMod->aboveModal ? flagsMod->flags : flagsMod->belowModalFlags;
    const bool drawSelf = (word & WIDGETFLAGS_DRAW) != 0;
    if (drawSelf)
        SetDrawOptions(g, (word & WIDGETFLAGS_BATCH) != 0, batchValue, (word & WIDGETFLAGS_OFFSCREEN) != 0);

    if (children.empty())
    {
        if (drawSelf)
            Draw(g);
    }
    else
    {
        const SavedState saved = SaveState(g);
        if (drawSelf)
            Draw(g);
        // A copy: a widget's Draw must not change the list, but a copy costs little and keeps the
        // loop safe when one does.
        const std::vector<Widget*> copy(children.begin(), children.end());
        for (Widget* child : copy)
        {
            // Skips hidden children and any child that an earlier Draw moved out of this
            // container.
            if (child->parent != this || !child->visible)
                continue;
            // aboveModal is never reset here, so once the base modal widget is reached it stays
            // set for the rest of the traversal.
            if (m != nullptr && child == m->baseModalWidget)
                flagsMod->aboveModal = true;
            // Each child starts from the state saved before this container's own Draw, so one
            // child's translation does not carry into the next.
            RestoreState(g, saved);
            Translate(g, child->x, child->y);
            child->DrawAll(flagsMod, g);
        }
    }

    flagsMod->flags = savedFlags;
    flagsMod->belowModalFlags = savedBelow;
}

void WidgetManager::AddOverlay(Widget* widget, int32_t priority)
{
    if (widget == nullptr)
        return;
    overlays.push_back(OverlayEntry{widget, priority});
    // overlayDrawPriority tracks the lowest priority still queued.
    if (priority < overlayDrawPriority)
        overlayDrawPriority = priority;
}

void WidgetManager::FlushOverlays(int32_t limit)
{
    for (;;)
    {
        // Draws queued overlays one priority per round, lowest first, until the lowest left is at
        // or above limit: with 5, 2 and 9 queued and limit 6, rounds draw 2 then 5 and return with
        // 9 queued.
        bool others = false;
        int32_t smallest = INT32_MAX;
        // By index: an overlay's drawing may queue further entries.
        for (size_t i = 0; i < overlays.size(); ++i)
        {
            const OverlayEntry entry = overlays[i];
            if (entry.widget == nullptr)
                continue;
            if (entry.priority == overlayDrawPriority)
            {
                // Drawn entries are nulled rather than erased, so indices stay valid while
                // DrawOverlay queues more.
                overlays[i].widget = nullptr;
                FPoint abs;
                entry.widget->GetAbsPos(&abs, 0, 0);
                Graphics* g = currentGraphics;
                Translate(g, static_cast<float>(-destRect.x), static_cast<float>(-destRect.y));
                Translate(g, abs.x, abs.y);
                entry.widget->DrawOverlay(g, entry.priority);
            }
            else
            {
                others = true;
                if (entry.priority < smallest)
                    smallest = entry.priority;
            }
        }
        if (!others)
        {
            // Nothing is left undrawn: the queue empties and the priority returns to INT32_MAX,
            // which stands for none queued.
            overlays.clear();
            overlayDrawPriority = INT32_MAX;
            return;
        }
        overlayDrawPriority = smallest;
        if (smallest >= limit)
            return;
    }
}

bool WidgetManager::DrawScreen()
{
    // Draws only when dirty, clears dirty afterwards, and returns whether a frame was drawn.
    if (!dirty)
        return false;
    FlagsMod f = GetFlagsMod();
    // The traversal queues overlays afresh each frame, and the flush after it draws them all with
    // no limit.
    overlayDrawPriority = INT32_MAX;
    overlays.clear();
    Graphics* g = nullptr;
    currentGraphics = g;
    const SavedState saved = SaveState(g);
    const std::vector<Widget*> copy(children.begin(), children.end());
    for (Widget* child : copy)
    {
        if (child->parent != this)
            continue;
        // Here the modal check comes before the visibility check, so a hidden base modal widget
        // still switches the later siblings to the above-modal word.
        if (child == baseModalWidget)
            f.aboveModal = true;
        if (!child->visible)
            continue;
        RestoreState(g, saved);
        Translate(g, child->x, child->y);
        child->DrawAll(&f, g);
    }
    FlushOverlays(INT32_MAX);
    currentGraphics = nullptr;
    dirty = 0;
    return true;
}

// Draws the children without the dirty check or the overlay flush, and never checks
// baseModalWidget, so aboveModal keeps the value GetFlagsMod gave it.
void WidgetManager::DrawTree(Graphics* g)
{
    FlagsMod f = GetFlagsMod();
    const SavedState saved = SaveState(g);
    const std::vector<Widget*> copy(children.begin(), children.end());
    for (Widget* child : copy)
    {
        if (child->parent != this || !child->visible)
            continue;
        RestoreState(g, saved);
        Translate(g, child->x, child->y);
        child->DrawAll(&f, g);
    }
}

Image* WidgetManager::RenderWidgetToImage(Widget*)
{
    return nullptr;
}
