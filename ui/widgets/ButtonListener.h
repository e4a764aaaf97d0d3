#pragma once
// Receives the mouse events of a widget by its id.
class ButtonListener
{
  public:
    virtual ~ButtonListener() = default;
    virtual void ButtonPress(int id, int clickCount) { (void)clickCount, ButtonPress(id); }
    virtual void ButtonPress(int id) { (void)id; }
    virtual void ButtonDepress(int id) { (void)id; }
    // Every update while the button is held down with the pointer over it.
    virtual void ButtonDownTick(int id) { (void)id; }
    virtual void ButtonMouseEnter(int id) { (void)id; }
    virtual void ButtonMouseLeave(int id) { (void)id; }
    virtual void ButtonMouseMove(int id, int x, int y) { (void)id, (void)x, (void)y; }
};
