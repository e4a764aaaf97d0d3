#pragma once
// A node of the retained widget tree: a z-ordered list of child widgets whose traversal survives
// removals made while it runs, the flag masks that decide which nodes update, draw and take the
// mouse, the update and draw traversals and the hit test. The widget manager is the root node.
#include "graphics/Geometry.h"

#include <cstdint>
#include <list>

class Widget;
class WidgetManager;
class Graphics;

// Traversal flag bits.
enum WidgetFlags : uint32_t
{
    WIDGETFLAGS_UPDATE = 1,
    WIDGETFLAGS_DRAW = 2,
    WIDGETFLAGS_MOUSE = 4,
    WIDGETFLAGS_FOCUS = 8,
    WIDGETFLAGS_BATCH = 16,
    WIDGETFLAGS_OFFSCREEN = 32,
    WIDGETFLAGS_DEFAULT = 15
};

// The flag words handed down a traversal: `flags` is in force at and above the base-modal widget,
// `belowModalFlags` below it; `aboveModal` tells which applies to the node being visited.
struct FlagsMod
{
    uint32_t flags = 0;
    uint32_t belowModalFlags = 0;
    bool aboveModal = true;
};

class WidgetContainer
{
  public:
    using WidgetList = std::list<Widget*>;

    WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    virtual ~WidgetContainer();

    virtual void AddWidget(Widget* widget);
    virtual void RemoveWidget(Widget* widget);
    virtual void SetFocus(Widget* widget);
    virtual void LocalToParent(FPoint* out, float px, float py);
    virtual void ParentToLocal(FPoint* out, float px, float py);
    virtual void MarkDirty();
    virtual void UpdateIfNotPaused();
    virtual void Update();
    virtual void UpdateAll(FlagsMod* flagsMod);
    virtual void UpdateFIfNotPaused(float fraction);
    virtual void UpdateF(float fraction);
    virtual void UpdateFAll(FlagsMod* flagsMod, float fraction);
    virtual void Draw(Graphics* g);
    virtual void DrawAll(FlagsMod* flagsMod, Graphics* g);
    virtual bool IsPaused();

    bool HasWidget(const Widget* widget) const;
    void RemoveAllWidgets(bool setDelete, bool recurse);
    void BringToFront(Widget* widget);
    void BringToBack(Widget* widget);
    void PutBehind(Widget* widget, Widget* ref);
    void PutInFront(Widget* widget, Widget* ref);
    void SortWidgets();

    // Hit test in this node's coordinates: the topmost widget under (px, py) that takes the mouse,
    // with the point in that widget's coordinates; null when none.
    Widget* FindWidgetAt(float px, float py, uint32_t flags, float* localX, float* localY);

    // Sets the pause source of a node and its subtree. Without force a null value changes nothing.
    static void SetPauseSource(WidgetContainer* node, WidgetContainer* value, bool force);

    WidgetList children;              // first = bottom (drawn first), last = top
    WidgetManager* manager = nullptr; // root of the tree this node is in; null while detached
    WidgetContainer* parent = nullptr;
    WidgetContainer* pauseSource = nullptr;       // node whose IsPaused answers for this one
    uint8_t cursorMoved = 0;                      // RemoveWidget advanced the traversal cursor
    WidgetList::iterator cursor = children.end(); // child being visited by UpdateAll/UpdateFAll
    float x = 0, y = 0;
    int32_t width = 0, height = 0;
    uint8_t clip = 0; // clip drawing and hit testing to the local rectangle
    uint32_t addFlags = 0;
    uint32_t removeFlags = 0;
    int32_t overlayPriority = 0;
    int32_t zOrder = 0;
    int32_t batchValue = 0;

  protected:
    // Takes a child out of the list; moves the traversal cursor on when it stands on the child.
    // False when the widget is not a child.
    bool UnlinkChild(Widget* widget);
    void InsertTop(Widget* widget);
    void InsertBottom(Widget* widget);
    // Places a widget by z-order next to a start position (see PutBehind/PutInFront).
    void InsertNear(Widget* widget, WidgetList::iterator start);
    // Detaches a removed widget and its subtree from the manager.
    void DetachFromManager(Widget* widget);
    // Shared body of UpdateAll and UpdateFAll.
    void UpdateTraversal(FlagsMod* flagsMod, bool withFraction, float fraction);
};
