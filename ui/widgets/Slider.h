#pragma once
// A horizontal or vertical track with a draggable thumb that holds a value between 0 and 1.
#include "ui/widgets/Widget.h"

class Image;

class SliderListener
{
  public:
    virtual ~SliderListener() = default;
    virtual void SliderValueChanged(int id, double value) = 0;
    virtual void SliderValueCommitted(int id, double value) { (void)id, (void)value; }
};

class Slider : public Widget
{
  public:
    Slider(Image* trackImage, Image* thumbImage, SliderListener* listener);

    // Stores the value clamped to 0 ... 1; the listener is not told.
    virtual void SetValue(double v);

    void Draw(Graphics* g) override;
    void MouseDownClickCount(int mx, int my, int clickCount) override;
    void MouseDrag(int mx, int my) override;
    using Widget::MouseUp;
    void MouseUp(int mx, int my) override;
    void MouseMove(int mx, int my) override;
    void MouseLeave() override;

    // Where the thumb starts along the axis (0 without a thumb image).
    int ThumbPosition() const;

    SliderListener* listener;
    double value = 0.0;
    Image* trackImage;
    Image* thumbImage;
    uint8_t dragging = 0;
    uint8_t changedDuringDrag = 0;
    int32_t grabOffsetX = 0, grabOffsetY = 0;
    uint8_t horizontal = 1;
    uint8_t clickToJump = 1;

  private:
    int Length() const { return horizontal ? width : height; }
    int ThumbLength() const;
    void SetCursorKind(int kind);
};
