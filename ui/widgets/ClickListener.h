#pragma once
// Hears every mouse press the widget manager handles, before and after it reaches a widget.

class ClickListener
{
  public:
    virtual ~ClickListener() = default;
    virtual void MouseDownBefore(int clickCount) = 0;
    virtual void MouseDownAfter(int clickCount) = 0;
};
