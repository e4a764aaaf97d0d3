#pragma once
// A toggle drawn from six images (plain, hovered and disabled, each checked or not) that reports
// every click to its listener by the widget id.
#include "ui/widgets/Widget.h"

class Image;

class CheckboxListener
{
  public:
    virtual ~CheckboxListener() = default;
    virtual void CheckboxChecked(int id, bool checked) = 0;
};

class Checkbox : public Widget
{
  public:
    Checkbox(Image* uncheckedImage, Image* uncheckedOverImage, Image* checkedImage, Image* checkedOverImage,
             CheckboxListener* listener);

    virtual void SetChecked(bool on, bool notify);
    virtual bool IsChecked();

    void MouseDown(int mx, int my, int button, int clicks) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void Draw(Graphics* g) override;
    // The image the current state draws (null when that state has none).
    Image* CurrentImage() const;

    CheckboxListener* listener;
    uint8_t checked = 0;
    uint8_t playSounds = 1;
    int32_t overSound;
    int32_t clickSound;
    Image* uncheckedImage;
    Image* checkedImage;
    Image* uncheckedOverImage;
    Image* checkedOverImage;
    Image* uncheckedDisabledImage = nullptr;
    Image* checkedDisabledImage = nullptr;
};
