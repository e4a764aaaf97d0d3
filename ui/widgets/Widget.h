#pragma once
// The base of every visible thing: a node of the widget tree with an id, visibility, mouse and
// focus state, and the input slots that the widget manager calls.
#include "ui/widgets/WidgetContainer.h"

#include <cstdint>

// Virtual-key codes the tree itself looks at.
enum : int
{
    KEYCODE_TAB = 9,
    KEYCODE_SHIFT = 16
};

class Widget : public WidgetContainer
{
  public:
    Widget();
    ~Widget() override;

    // Geometry (stores, marks dirty and re-hovers when anything changed).
    void Resize(float newX, float newY, int newWidth, int newHeight);
    void Move(float newX, float newY);
    // Position conversions between this widget's coordinates and the root's.
    void GetAbsPos(FPoint* out, float px, float py);
    void GetRelPos(FPoint* out, float px, float py);

    virtual void OrderChanged();
    virtual void SetVisible(bool on);
    virtual void SetDisabled(bool on);
    virtual void ShowFinger(bool on);
    virtual bool WantsFocus();
    virtual void DrawOverlay(Graphics* g, int priority);
    virtual void DrawOverlay(Graphics* g);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(int ch);
    virtual void KeyDown(int key);
    virtual void KeyUp(int key);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int mx, int my);
    // Buttons: 0 left, 1 right, 2 middle.
    virtual void MouseDown(int mx, int my, int button, int clicks);
    // Click counts: positive left (that many clicks), negative right, 0 middle.
    virtual void MouseDownClickCount(int mx, int my, int clickCount);
    virtual void MouseUp(int mx, int my, int button, int clicks);
    // As MouseDownClickCount; 3 (forced releases) and 0 are the middle button.
    virtual void MouseUpClickCount(int mx, int my, int clickCount);
    virtual void MouseUp(int mx, int my);
    virtual void MouseDrag(int mx, int my);
    virtual void MouseWheel(int delta);
    virtual bool IsPointVisible(float px, float py);
    virtual void GetRect(Rect* out);
    virtual void AddedToManager(WidgetManager* m);
    virtual void RemovedFromManager(WidgetManager* m);
    virtual void AddedToContainer(WidgetContainer* c);
    virtual void RemovedFromContainer(WidgetContainer* c);
    virtual void RemoveSelf();
    virtual void RemoveSelfKeep();
    virtual bool Contains(int px, int py);

    int32_t id;
    uint8_t visible = 1;
    uint8_t mouseVisible = 1; // takes part in hit testing
    uint8_t disabled = 0;
    uint8_t hasFocus = 0;
    uint8_t isDown = 0;     // a button went down on it and is still held
    uint8_t isOver = 0;     // hovered
    uint8_t doFinger = 0;   // hand cursor while hovered
    uint8_t wantsFocus = 0; // a press moves the keyboard focus to it
    uint8_t deleteWhenRemoved = 1;
    uint8_t removalPending = 0;
    Widget* tabPrev = nullptr;
    Widget* tabNext = nullptr;
};
