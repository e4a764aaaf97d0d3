#pragma once
// The root of the widget tree. It turns window input into calls on widgets (hover, the widget
// holding the mouse, keyboard focus, modal dialogs, click listeners), updates the tree once per
// tick and draws it, with a queue of overlay draws.
#include "graphics/Geometry.h"
#include "ui/widgets/WidgetContainer.h"

#include <cstdint>
#include <vector>

class ClickListener;
class GraphicsState;
class Image;
class WidgetHost;

class WidgetManager : public WidgetContainer
{
  public:
    struct BaseModalEntry
    {
        Widget* widget = nullptr;
        Widget* savedFocus = nullptr;
        uint32_t addMask = 0;
        uint32_t removeMask = 0;
    };
    struct OverlayEntry
    {
        Widget* widget = nullptr;
        int32_t priority = 0;
    };

    explicit WidgetManager(WidgetHost* app);
    ~WidgetManager() override;

    // Window input, with points in manager coordinates. All return true.
    bool MouseMove(int mx, int my);
    bool MouseDown(int mx, int my, int clickCount);
    bool MouseUp(int mx, int my, int clickCount);
    bool MouseDrag(int mx, int my);
    bool MouseExit();
    bool MouseWheel(int delta);
    bool KeyDown(int key);
    bool KeyUp(int key);
    bool KeyChar(int ch);
    // The application window gained or lost the input focus.
    bool GotFocus();
    bool LostFocus();

    void SetFocus(Widget* widget) override;
    Widget* GetWidgetAt(float px, float py, float* localX, float* localY);
    // Forgets every reference to a widget that leaves the tree.
    void DropWidget(Widget* widget);
    // As DropWidget for a widget that stays in the tree but is disabled: its base-modal role is kept.
    void DropWidgetInput(Widget* widget);
    void AddBaseModal(Widget* widget);
    void PushBaseModal(Widget* widget, uint32_t addMask, uint32_t removeMask);
    void RemoveBaseModal(Widget* widget);
    void ApplyBaseModal(const BaseModalEntry& entry);
    void AddClickListener(ClickListener* listener);
    void RemoveClickListener(ClickListener* listener);
    void SetMouseRects(const Rect& src, const Rect& dest);
    // Maps a window client point onto the virtual screen.
    void RemapMouse(int& mx, int& my) const;
    // The inverse: a virtual-screen point onto the window client area.
    void MapToWindow(int& px, int& py) const;
    void MarkAllDirty();
    bool UpdateFrame();
    bool UpdateFrameF(float fraction);
    bool DrawScreen();
    void DrawTree(Graphics* g);
    Image* RenderWidgetToImage(Widget* widget);
    // Queues a widget's DrawOverlay for this frame's draw at the given priority.
    void AddOverlay(Widget* widget, int32_t priority);
    void FlushOverlays(int32_t limit);
    void ForceMouseUp(Widget* widget, uint32_t mask);
    void CancelCapture();
    void RehupMouse();
    uint32_t GetFlags() const;
    FlagsMod GetFlagsMod() const;
    bool IsKeyDown(int key) const;

    // The hover step: stores the pointer position and moves the hover to the widget under it.
    void HoverStep(int mx, int my);
    // While a button is held on a widget: only that widget is hovered, and only while under the pointer.
    void DragHover(int mx, int my);
    // The hover step, or the drag hover while a widget holds the mouse.
    void PointerStep(int mx, int my);
    void EnterStep(Widget* widget);
    void LeaveStep(Widget* widget);

    Graphics* currentGraphics = nullptr;
    uint8_t dirty = 0;
    WidgetHost* app = nullptr;
    Image* screenImage = nullptr;
    std::vector<OverlayEntry> overlays;
    int32_t overlayDrawPriority = 0x7FFFFFFF; // priority of the overlays being drawn
    uint8_t hasFocus = 1;
    Widget* focusWidget = nullptr;
    Widget* lastDownWidget = nullptr; // holds the mouse while buttons are down
    Widget* overWidget = nullptr;
    Widget* baseModalWidget = nullptr;
    uint32_t inactiveAdd = 0, inactiveRemove = 0;
    uint32_t belowModalAdd = 0, belowModalRemove = 0;
    uint32_t defaultBelowModalAdd = 0, defaultBelowModalRemove = WIDGETFLAGS_MOUSE | WIDGETFLAGS_FOCUS;
    std::vector<BaseModalEntry> baseModalStack; // last = top
    Rect destRect;
    Rect srcRect;
    uint8_t mouseIn = 0;
    int32_t lastMouseX = 0, lastMouseY = 0;
    uint32_t downButtons = 0;       // buttons held on lastDownWidget: 1 left, 2 right, 4 middle
    uint32_t actualDownButtons = 0; // buttons physically held
    uint8_t mouseRecheck = 0;
    uint8_t keyDown[255] = {};
    int32_t lastDownButtonId = 0;
    uint32_t defaultFlags = WIDGETFLAGS_DEFAULT;
    std::vector<ClickListener*> clickListeners;

  private:
    bool IsBelowBaseModal(Widget* widget) const;
    // Draws one queued overlay at its widget's absolute position.
    void DrawOverlayEntry(const OverlayEntry& entry);

    // The drawing state a frame starts from, while DrawScreen runs.
    const GraphicsState* rootState = nullptr;
    bool IsClickListener(ClickListener* listener) const;
};
