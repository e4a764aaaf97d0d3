/*
 * Keeps a z-ordered list of child widgets and their links to a parent, a manager and a pause
 * source. AddWidget and RemoveWidget keep these links in step across whole subtrees, with attach
 * and detach spreading down through the children. UpdateTraversal walks the children through a
 * member cursor that UnlinkChild advances, so children may remove themselves during updates.
 * FindWidgetAt hit-tests from the top of the z-order down and combines flags through the tree.
 */
#include "ui/widgets/WidgetContainer.h"

#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetHost.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <vector>

namespace
{
// Set while an AddWidget call of a tree with a manager runs; nested adds leave the re-hover and the
// dirty mark to the outermost call.
bool gAddInProgress = false;

// The walk goes upward from `of`, so it finds `node` if it is `of` itself or any ancestor of it.
bool IsAncestorOrSelf(const WidgetContainer* node, const WidgetContainer* of)
{
    for (const WidgetContainer* n = of; n != nullptr; n = n->parent)
        if (n == node)
            return true;
    return false;
}
} // namespace

WidgetContainer::~WidgetContainer()
{
    // Children are removed without being marked for deletion, and their own children are left in
    // place.
    RemoveAllWidgets(false, false);
}

bool WidgetContainer::HasWidget(const Widget* widget) const
{
    return std::find(children.begin(), children.end(), widget) != children.end();
}

bool WidgetContainer::UnlinkChild(Widget* widget)
{
    auto it = std::find(children.begin(), children.end(), widget);
    if (it == children.end())
        return false;
    // If the removed child is under the traversal cursor, the cursor steps to the next child, and
    // cursorMoved tells the loop not to advance it again.
    if (it == cursor)
    {
        ++cursor;
        cursorMoved = 1;
    }
    children.erase(it);
    return true;
}

void WidgetContainer::InsertTop(Widget* widget)
{
    auto it = children.end();
    // The new child goes after every child of equal or lower z-order. For example, z-orders
    // 0,1,1,2 with a new 1 give 0,1,1,1,2.
    while (it != children.begin() && (*std::prev(it))->zOrder > widget->zOrder)
        --it;
    children.insert(it, widget);
}

void WidgetContainer::InsertBottom(Widget* widget)
{
    auto it = children.begin();
    // The new child goes before every child of equal or higher z-order.
    while (it != children.end() && (*it)->zOrder < widget->zOrder)
        ++it;
    children.insert(it, widget);
}

void WidgetContainer::InsertNear(Widget* widget, WidgetList::iterator start)
{
    auto it = start;
    while (it != children.end() && (*it)->zOrder < widget->zOrder)
        ++it;
    // A neighbour of the same z-order, or the front of the list, means the widget can go right
    // here.
    if (it != children.end() && ((*it)->zOrder == widget->zOrder || it == children.begin()))
    {
        children.insert(it, widget);
        return;
    }
    // The neighbour is of a higher z-order: step back to the last child of lower or equal z-order.
    while (it != children.begin() && (*std::prev(it))->zOrder > widget->zOrder)
        --it;
    children.insert(it, widget);
}

void WidgetContainer::AddWidget(Widget* widget)
{
    if (widget == nullptr || HasWidget(widget))
        return;
    // A node cannot hold itself or one of its ancestors.
    if (IsAncestorOrSelf(widget, this))
        return;
    // A widget in another container leaves it first (kept, not deleted), so that it never sits in
    // two child lists.
    if (widget->parent != nullptr)
    {
        // The flags are saved and restored around the removal, so the move neither deletes the
        // widget nor clears a pending removal.
        const uint8_t keep = widget->deleteWhenRemoved;
        const uint8_t pending = widget->removalPending;
        widget->deleteWhenRemoved = 0;
        widget->parent->RemoveWidget(widget);
        widget->deleteWhenRemoved = keep;
        widget->removalPending = pending;
    }

    // Only the outermost add with a manager owns the flag, so nested adds from AddedToManager
    // callbacks leave the final re-hover to it.
    bool setFlag = false;
    if (manager != nullptr && !gAddInProgress)
    {
        gAddInProgress = true;
        setFlag = true;
    }
    InsertTop(widget);
    widget->manager = manager;
    widget->parent = this;
    // The container's pause source is passed down without force, so a null source does not clear
    // one the widget already has.
    SetPauseSource(widget, pauseSource, false);
    widget->AddedToContainer(this);
    if (manager != nullptr)
        widget->AddedToManager(manager);
    if (setFlag)
    {
        gAddInProgress = false;
        if (manager != nullptr)
        {
            if (manager->mouseRecheck)
            {
                manager->mouseRecheck = 0;
                manager->RehupMouse();
            }
            manager->dirty = 1;
        }
    }
    // A removal asked for during the add is carried out once the widget is fully attached.
    if (widget->removalPending && widget->parent == this)
        RemoveWidget(widget);
}

void WidgetContainer::RemoveWidget(Widget* widget)
{
    if (widget == nullptr || !UnlinkChild(widget))
        return;
    // The links are cut before RemovedFromContainer is called, because that call may hand the
    // widget to the host for deletion.
    widget->removalPending = 0;
    widget->parent = nullptr;
    SetPauseSource(widget, nullptr, true);
    DetachFromManager(widget);
    widget->RemovedFromContainer(this);
}

// Detaches depth-first, children before their parent. Any saved modal focus that points at the
// widget is cleared so it cannot dangle.
void WidgetContainer::DetachFromManager(Widget* widget)
{
    WidgetManager* m = widget->manager;
    if (m == nullptr)
        return;
    const std::vector<Widget*> copy(widget->children.begin(), widget->children.end());
    for (Widget* child : copy)
        DetachFromManager(child);
    m->DropWidget(widget);
    for (WidgetManager::BaseModalEntry& entry : m->baseModalStack)
        if (entry.savedFocus == widget)
            entry.savedFocus = nullptr;
    widget->RemovedFromManager(m);
    widget->MarkDirty();
    widget->manager = nullptr;
}

void WidgetContainer::RemoveAllWidgets(bool setDelete, bool recurse)
{
    while (!children.empty())
    {
        // The front child is taken each time, because RemoveWidget shrinks the list.
        Widget* child = children.front();
        if (setDelete)
            child->deleteWhenRemoved = 1;
        RemoveWidget(child);
        // The child's own children are emptied after it has already left this container.
        if (recurse)
            child->RemoveAllWidgets(setDelete, recurse);
    }
}

void WidgetContainer::BringToFront(Widget* widget)
{
    // A widget that is not a child is left alone. Otherwise it moves to the top of its z-order
    // band.
    if (!UnlinkChild(widget))
        return;
    InsertTop(widget);
    widget->OrderChanged();
}

void WidgetContainer::BringToBack(Widget* widget)
{
    if (!UnlinkChild(widget))
        return;
    InsertBottom(widget);
    widget->OrderChanged();
}

void WidgetContainer::PutBehind(Widget* widget, Widget* ref)
{
    // The reference must be a child. Placement starts at its position and stays within the
    // widget's z-order band.
    if (widget == ref || !HasWidget(ref) || !UnlinkChild(widget))
        return;
    InsertNear(widget, std::find(children.begin(), children.end(), ref));
    widget->OrderChanged();
}

void WidgetContainer::PutInFront(Widget* widget, Widget* ref)
{
    if (widget == ref || !HasWidget(ref) || !UnlinkChild(widget))
        return;
    // Placement starts just after the reference, so the widget lands in front of it when their
    // z-orders match.
    InsertNear(widget, std::next(std::find(children.begin(), children.end(), ref)));
    widget->OrderChanged();
}

void WidgetContainer::SortWidgets()
{
    if (children.size() < 2)
        return;
    // std::list::sort is stable and keeps iterators valid, so a running traversal is not disturbed.
    children.sort([](const Widget* a, const Widget* b) { return a->zOrder < b->zOrder; });
}

void WidgetContainer::SetFocus(Widget*) {}

void WidgetContainer::LocalToParent(FPoint* out, float px, float py)
{
    out->x = px + x;
    out->y = py + y;
}

void WidgetContainer::ParentToLocal(FPoint* out, float px, float py)
{
    out->x = px - x;
    out->y = py - y;
}

void WidgetContainer::MarkDirty()
{
    // Only the root's manager is flagged, so a tree with no manager marks nothing.
    WidgetContainer* root = this;
    while (root->parent != nullptr)
        root = root->parent;
    if (root->manager != nullptr)
        root->manager->dirty = 1;
}

void WidgetContainer::UpdateIfNotPaused()
{
    if (!IsPaused())
        Update();
}

void WidgetContainer::Update() {}

void WidgetContainer::UpdateFIfNotPaused(float fraction)
{
    if (!IsPaused())
        UpdateF(fraction);
}

void WidgetContainer::UpdateF(float) {}

void WidgetContainer::UpdateAll(FlagsMod* flagsMod)
{
    UpdateTraversal(flagsMod, false, 0.0f);
}

void WidgetContainer::UpdateFAll(FlagsMod* flagsMod, float fraction)
{
    UpdateTraversal(flagsMod, true, fraction);
}

void WidgetContainer::UpdateTraversal(FlagsMod* flagsMod, bool withFraction, float fraction)
{
    // The flags are changed for this subtree only and restored at the end, so siblings see the
    // caller's values.
    const uint32_t savedFlags = flagsMod->flags;
    const uint32_t savedBelow = flagsMod->belowModalFlags;
    flagsMod->flags = (flagsMod->flags | addFlags) & ~removeFlags;
    flagsMod->belowModalFlags = (flagsMod->belowModalFlags | addFlags) & ~removeFlags;

    if (manager != nullptr)
    {
        // Children above the base modal widget use the normal flags; those below it use the
        // below-modal word.
        const uint32_t word = flagsMod->aboveModal ? flagsMod->flags : flagsMod->belowModalFlags;
        if (word & WIDGETFLAGS_UPDATE)
        {
            if (withFraction)
                UpdateFIfNotPaused(fraction);
            else if (manager != static_cast<WidgetContainer*>(this))
                UpdateIfNotPaused();
        }
        cursor = children.begin();
        // A child may remove itself or any sibling while it is visited: a removal of the child
        // under the cursor moves the cursor on, and removed widgets are freed only later. The
        // loop also ends when this node itself leaves the tree meanwhile.
        while (cursor != children.end() && manager != nullptr)
        {
            cursorMoved = 0;
            Widget* child = *cursor;
            // Once the base modal widget is reached, it and the children after it, which sit
            // higher in z-order, count as above the modal.
            if (child == manager->baseModalWidget)
                flagsMod->aboveModal = true;
            if (withFraction)
                child->UpdateFAll(flagsMod, fraction);
            else
                child->UpdateAll(flagsMod);
            if (!cursorMoved)
                ++cursor;
        }
        // Parking the cursor at the end means later unlinks outside a traversal do not move it.
        cursor = children.end();
        cursorMoved = 1;
    }

    flagsMod->flags = savedFlags;
    flagsMod->belowModalFlags = savedBelow;
}

void WidgetContainer::Draw(Graphics*) {}

bool WidgetContainer::IsPaused()
{
    // A pause source decides for the whole subtree; without one, the host's pause count does.
    if (pauseSource != nullptr)
        return pauseSource->IsPaused();
    WidgetHost* host = GetWidgetHost();
    return host != nullptr && host->GetPauseCount() > 0;
}

void WidgetContainer::SetPauseSource(WidgetContainer* node, WidgetContainer* value, bool force)
{
    if (node->pauseSource == value)
        return;
    // Clearing a pause source needs force, so adds never wipe an inherited source.
    if (value == nullptr && !force)
        return;
    node->pauseSource = value;
    for (Widget* child : node->children)
        SetPauseSource(child, value, force);
}

Widget* WidgetContainer::FindWidgetAt(float px, float py, uint32_t flags, float* localX, float* localY)
{
    const uint32_t word = (addFlags | flags) & ~removeFlags;
    bool belowModal = false;
    // Children are tested from the top of the z-order down, and a child's own children before the
    // child itself.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        Widget* child = *it;
        WidgetManager* m = child->manager;
        if (m == nullptr)
            continue;
        uint32_t effective = (child->addFlags | word) & ~child->removeFlags;
        if (belowModal)
            effective = (effective | m->belowModalAdd) & ~m->belowModalRemove;
        if (child->visible)
        {
            FPoint local;
            child->ParentToLocal(&local, px, py);
            // A clipping child hides anything of its subtree that lies outside its own bounds.
            const bool clipped =
                child->clip && !child->Contains(static_cast<int>(local.x), static_cast<int>(local.y));
            if (!clipped)
            {
                if (!child->children.empty())
                {
                    if (Widget* hit = child->FindWidgetAt(local.x, local.y, effective, localX, localY))
                        return hit;
                }
                if ((effective & WIDGETFLAGS_MOUSE) && child->mouseVisible &&
                    child->IsPointVisible(local.x, local.y))
                {
                    *localX = local.x;
                    *localY = local.y;
                    return child;
                }
            }
        }
        // Siblings after this one in the reverse walk lie under the base modal widget and get the
        // manager's below-modal flags.
        if (child == m->baseModalWidget)
            belowModal = true;
    }
    return nullptr;
}
