// The draw traversal of the widget tree and the manager's screen, tree and overlay drawing.
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetManager.h"

#include <climits>
#include <vector>

namespace
{
// The traversal also runs without a drawing context (a widget measured or updated only).
void SaveState(Graphics* g, GraphicsState* saved)
{
    if (g != nullptr)
        saved->CopyState(*g);
}
void RestoreState(Graphics* g, const GraphicsState& saved)
{
    if (g != nullptr)
        g->SetState(saved);
}
void Translate(Graphics* g, float dx, float dy)
{
    if (g != nullptr)
        g->Translate(dx, dy);
}
} // namespace

void WidgetContainer::DrawAll(FlagsMod* flagsMod, Graphics* g)
{
    WidgetManager* m = manager;
    if (m != nullptr && overlayPriority > m->overlayDrawPriority)
        m->FlushOverlays(overlayPriority);

    const uint32_t savedFlags = flagsMod->flags;
    const uint32_t savedBelow = flagsMod->belowModalFlags;
    flagsMod->flags = (flagsMod->flags | addFlags) & ~removeFlags;
    flagsMod->belowModalFlags = (flagsMod->belowModalFlags | addFlags) & ~removeFlags;

    if (clip && g != nullptr)
        g->ClipRect(0, 0, width, height);
    const uint32_t word = flagsMod->aboveModal ? flagsMod->flags : flagsMod->belowModalFlags;
    const bool drawSelf = (word & WIDGETFLAGS_DRAW) != 0;
    if (drawSelf && g != nullptr)
    {
        g->SetBatching((word & WIDGETFLAGS_BATCH) != 0, batchValue);
        g->SetOffscreenLayer((word & WIDGETFLAGS_OFFSCREEN) != 0);
    }

    if (children.empty())
    {
        if (drawSelf)
            Draw(g);
    }
    else
    {
        GraphicsState saved;
        SaveState(g, &saved);
        if (drawSelf)
            Draw(g);
        // A copy: a widget's Draw must not change the list, but a copy costs little and keeps the
        // loop safe when one does.
        const std::vector<Widget*> copy(children.begin(), children.end());
        for (Widget* child : copy)
        {
            if (child->parent != this || !child->visible)
                continue;
            if (m != nullptr && child == m->baseModalWidget)
                flagsMod->aboveModal = true;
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
    if (priority < overlayDrawPriority)
        overlayDrawPriority = priority;
}

void WidgetManager::FlushOverlays(int32_t limit)
{
    for (;;)
    {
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
                overlays[i].widget = nullptr;
                DrawOverlayEntry(entry);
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
    if (!dirty)
        return false;
    FlagsMod f = GetFlagsMod();
    overlayDrawPriority = INT32_MAX;
    overlays.clear();
    if (screenImage != nullptr)
        screenImage->Clear();
    Graphics screen(screenImage);
    Graphics* g = &screen;
    currentGraphics = g;
    GraphicsState saved;
    SaveState(g, &saved);
    rootState = &saved;
    const std::vector<Widget*> copy(children.begin(), children.end());
    for (Widget* child : copy)
    {
        if (child->parent != this)
            continue;
        if (child == baseModalWidget)
            f.aboveModal = true;
        if (!child->visible)
            continue;
        RestoreState(g, saved);
        Translate(g, child->x, child->y);
        child->DrawAll(&f, g);
    }
    FlushOverlays(INT32_MAX);
    // Entries of the topmost priority are left queued by a flush that only reached them.
    if (!overlays.empty())
        FlushOverlays(INT32_MAX);
    currentGraphics = nullptr;
    rootState = nullptr;
    dirty = 0;
    return true;
}

void WidgetManager::DrawTree(Graphics* g)
{
    FlagsMod f = GetFlagsMod();
    GraphicsState saved;
    SaveState(g, &saved);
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

void WidgetManager::DrawOverlayEntry(const OverlayEntry& entry)
{
    // A fresh context on the screen in the frame's starting state: the current one is translated
    // for whatever node is being drawn. Quads batched so far go first, so the overlay lies on top.
    Graphics* current = currentGraphics;
    if (current != nullptr)
        current->FlushBatch();
    Graphics g(current != nullptr ? current->GetDestImage() : nullptr);
    if (rootState != nullptr)
        g.SetState(*rootState);
    FPoint abs;
    entry.widget->GetAbsPos(&abs, 0, 0);
    g.Translate(static_cast<float>(-destRect.x), static_cast<float>(-destRect.y));
    g.Translate(abs.x, abs.y);
    entry.widget->DrawOverlay(&g, entry.priority);
}

Image* WidgetManager::RenderWidgetToImage(Widget* widget)
{
    Image* image = new Image(true);
    image->SetSize(widget->width, widget->height);
    {
        Graphics g(image);
        Graphics* saved = currentGraphics;
        currentGraphics = &g;
        FlagsMod f = GetFlagsMod();
        widget->DrawAll(&f, &g);
        currentGraphics = saved;
    }
    return image;
}
