#pragma once
// The push button: four state images, a label in a per-state font, a highlight that fades while
// the pointer is over it, optional hit testing on the image's alpha, hover and press sounds; it
// reports to a ButtonListener by its widget id.
#include "graphics/Geometry.h"
#include "graphics/WrappedTextLayout.h"
#include "ui/widgets/ButtonListener.h"
#include "ui/widgets/RemovalWatch.h"
#include "ui/widgets/Widget.h"

#include <deque>
#include <string>

class Font;
class Image;

class ButtonWidget : public Widget, public RemovalWidget
{
  public:
    explicit ButtonWidget(ButtonListener* listener);
    ButtonWidget(const std::wstring& label, int x, int y, Image* upImage, Image* downImage, Image* overImage);
    ~ButtonWidget() override;

    // Images looked up by name: prefix + "Up", "Over", "Down", "Disabled".
    static ButtonWidget* ButtonWidgetWithImages(int x, int y, const std::wstring& prefix,
                                                const std::wstring& label, bool localise);

    virtual void SetFont(Font* font);
    virtual bool IsButtonDown();
    // Stores a copy of the font for the state (0 up, 1 over, 2 down, 3 disabled).
    void SetStateFont(Font* font, int state);
    void UpdateFontState();

    void SetDisabled(bool on) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int mx, int my) override;
    using Widget::MouseUp;
    void MouseDown(int mx, int my, int button, int clicks) override;
    void MouseUp(int mx, int my, int button, int clicks) override;
    void UpdateIfNotPaused() override;
    bool IsPointVisible(float px, float py) override;
    void Draw(Graphics* g) override;
    void AddedToContainer(WidgetContainer* c) override;
    void RemovedFromContainer(WidgetContainer* c) override;

    // Where the label's first baseline goes, for a wrapped label height; needs a current font.
    FPoint LabelOrigin(int wrappedHeight) const;
    // The label's wrapping width.
    int LabelWrapWidth() const;

    std::wstring label;
    int32_t labelAlign = 0;
    Font* currentFont = nullptr;
    Font* stateFonts[4] = {nullptr, nullptr, nullptr, nullptr};
    Image* upImage = nullptr;
    Image* overImage = nullptr;
    Image* downImage = nullptr;
    Image* disabledImage = nullptr;
    ButtonListener* buttonListener;
    double highlight = 0;
    double fadeOutStep;
    double fadeInStep;
    uint8_t playSounds = 1;
    int32_t overSound;
    int32_t downSound;
    int32_t labelWidth = 0;
    int32_t labelOffsetX = 0, labelOffsetY = 0;
    int32_t pressedLabelOffsetX = 1, pressedLabelOffsetY = 1;
    int32_t pressedImageOffset = 1;
    uint8_t checkPixels = 0;
    int32_t fontState = 0;
    std::deque<Widget*> pendingWidgets;

  private:
    void Setup(const std::wstring& text, int x, int y);
    Image* FirstImage() const;
    void DrawCrossFade(Graphics* g, int overOffset);

    // The label's lines, laid out again only when the label, its font or its width changes.
    WrappedTextLayout labelLayout;
};
