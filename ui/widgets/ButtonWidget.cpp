/*
 * Implements a button that shows one of its up, over, down and disabled images with an optional
 * wrapped label, and passes mouse events to its ButtonListener by id. A hover highlight between 0
 * and 1 rises and falls by fadeInStep and fadeOutStep on each update, crossfading the up and over
 * images while it is partway. Each of the four states has its own duplicated font, and
 * UpdateFontState picks one. Widgets queued before the button has a container are added to that
 * container when the button joins it.
 */
#include "ui/widgets/ButtonWidget.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/script/NamedTables.h"
#include "ui/script/ScriptAudio.h"
#include "ui/widgets/FallbackFont.h"
#include "ui/widgets/WidgetHost.h"
#include "ui/widgets/WidgetManager.h"

ButtonWidget::ButtonWidget(ButtonListener* owner)
    : buttonListener(owner), fadeOutStep(GetRealConstant(L"button_fade_out")),
      fadeInStep(GetRealConstant(L"button_fade_in")), overSound(FindNamedSoundId(L"Highlight")),
      downSound(FindNamedSoundId(L"Button"))
{
    doFinger = 1;
}

ButtonWidget::ButtonWidget(const std::wstring& text, int x, int y, Image* up, Image* down, Image* over)
    : ButtonWidget(nullptr)
{
    upImage = up;
    downImage = down;
    overImage = over;
    Setup(text, x, y);
}

ButtonWidget* ButtonWidget::ButtonWidgetWithImages(int x, int y, const std::wstring& prefix,
                                                   const std::wstring& text, bool localise)
{
    ButtonWidget* button = new ButtonWidget(nullptr);
    button->upImage = FindNamedImage(prefix + L"Up");
    button->overImage = FindNamedImage(prefix + L"Over");
    button->downImage = FindNamedImage(prefix + L"Down");
    button->disabledImage = FindNamedImage(prefix + L"Disabled");
    button->Setup(localise ? GetLocalizedText(text) : text, x, y);
    return button;
}

void ButtonWidget::Setup(const std::wstring& text, int x, int y)
{
    WidgetHost* host = GetWidgetHost();
    SetFont(host ? host->GetFont(L"button") : nullptr);
    label = text;
    int w = 0, h = 0;
    if (Image* image = FirstImage())
    {
        w = image->mWidth;
        h = image->mHeight;
    }
    else if (currentFont)
    {
        w = currentFont->StringWidth(label);
        h = currentFont->GetHeight();
    }
    // x is the horizontal middle and y the top. For example, x 100 with a 60-pixel image puts the
    // left edge at 70.
    Resize(static_cast<float>(x - w / 2), static_cast<float>(y), w, h);
}

ButtonWidget::~ButtonWidget()
{
    for (Font*& font : stateFonts)
    {
        delete font;
        font = nullptr;
    }
    // Widgets never handed to a container belong to the button.
    for (Widget* w : pendingWidgets)
        delete w;
    pendingWidgets.clear();
}

// The first image present, in the order up, over, down, disabled, sets the size in Setup and is
// the one hit tests read.
Image* ButtonWidget::FirstImage() const
{
    if (upImage)
        return upImage;
    if (overImage)
        return overImage;
    if (downImage)
        return downImage;
    return disabledImage;
}

void ButtonWidget::SetFont(Font* font)
{
    SetStateFont(font, 0);
}

void ButtonWidget::SetStateFont(Font* font, int state)
{
    // Font states are 0 normal, 1 over, 2 over and down, and 3 disabled, as UpdateFontState
    // assigns them.
    if (state < 0 || state > 3)
        return;
    // This is checked before the delete, because the comparison uses the pointer that delete
    // frees.
    bool wasCurrent = stateFonts[state] && currentFont == stateFonts[state];
    delete stateFonts[state];
    stateFonts[state] = font ? font->Duplicate() : nullptr;
    if (state == fontState || wasCurrent)
    {
        currentFont = stateFonts[state];
        MarkDirty();
    }
    UpdateFontState();
}

bool ButtonWidget::IsButtonDown()
{
    return isDown && isOver && !disabled;
}

void ButtonWidget::UpdateFontState()
{
    int wanted = 0;
    if (disabled)
        wanted = 3;
    else if (isOver)
        wanted = isDown ? 2 : 1;
    // A state with no font of its own keeps the current font. For example, hovering with no
    // state-1 font stays on the state-0 font.
    if (wanted == fontState || !stateFonts[wanted])
        return;
    fontState = wanted;
    currentFont = stateFonts[wanted];
    MarkDirty();
}

void ButtonWidget::SetDisabled(bool on)
{
    Widget::SetDisabled(on);
    UpdateFontState();
    if (disabledImage)
        MarkDirty();
}

void ButtonWidget::MouseEnter()
{
    if (playSounds && !disabled)
        GetScriptAudio().PlaySample(overSound, 0);
    // With no fade-in step the highlight is full at once.
    if (fadeInStep == 0)
        highlight = 1;
    UpdateFontState();
    if (isDown || overImage)
        MarkDirty();
    if (buttonListener)
        buttonListener->ButtonMouseEnter(id);
}

void ButtonWidget::MouseLeave()
{
    if (fadeOutStep == 0 && highlight > 0)
        highlight = 0;
    UpdateFontState();
    if (isDown || overImage)
        MarkDirty();
    if (buttonListener)
        buttonListener->ButtonMouseLeave(id);
}

void ButtonWidget::MouseMove(int mx, int my)
{
    if (buttonListener)
        buttonListener->ButtonMouseMove(id, mx, my);
}

void ButtonWidget::MouseDown(int, int, int button, int clicks)
{
    // A button other than the first one only clears isDown.
    if (button != 0)
    {
        isDown = 0;
        return;
    }
    if (playSounds && !disabled)
        GetScriptAudio().PlaySample(downSound, 0);
    if (buttonListener)
        buttonListener->ButtonPress(id, clicks);
    UpdateFontState();
    MarkDirty();
}

void ButtonWidget::MouseUp(int, int, int button, int)
{
    if (button != 0)
        return;
    // The click completes only on a release over the button while the window has the focus.
    if (isOver && manager && manager->hasFocus && buttonListener)
        buttonListener->ButtonDepress(id);
    UpdateFontState();
    MarkDirty();
}

void ButtonWidget::UpdateIfNotPaused()
{
    Widget::UpdateIfNotPaused();
    // Held and hovered, the listener gets a tick on every update. Neither held nor hovered, the
    // highlight fades out: a step of 0.25 goes 1, 0.75, 0.5, and so on, while a non-positive step
    // drops it to 0 at once.
    if (isDown && isOver)
    {
        if (buttonListener)
            buttonListener->ButtonDownTick(id);
    }
    else if (!isDown && !isOver)
    {
        if (highlight > 0)
        {
            highlight -= fadeOutStep;
            if (fadeOutStep <= 0 || highlight < 0)
                highlight = 0;
            MarkDirty();
        }
        return;
    }
    // The fade-in stops at 1; for example, a step of 0.3 goes 0.3, 0.6, 0.9, 1.0. A held, hovered
    // button reaches this too, after its tick.
    if (isOver && fadeInStep > 0 && highlight < 1)
    {
        highlight += fadeInStep;
        if (highlight > 1.0)
            highlight = 1.0;
        MarkDirty();
    }
}

bool ButtonWidget::IsPointVisible(float px, float py)
{
    if (!Widget::IsPointVisible(px, py))
        return false;
    if (!checkPixels)
        return true;
    Image* image = FirstImage();
    if (!image || image->mWidth <= 0 || image->mHeight <= 0)
        return true; // no pixels to test: the rectangle decides
    int ix = static_cast<int>(px);
    int iy = static_cast<int>(py);
    // The widget may be larger than its image: a point off the image is no hit.
    if (ix < 0 || iy < 0 || ix >= image->mWidth || iy >= image->mHeight)
        return false;
    uint32_t* bits = image->GetBits();
    if (!bits)
        return true;
    // Pixels are read row by row, and the top byte is compared with the threshold as the pixel's
    // alpha.
    uint32_t pixel = bits[static_cast<size_t>(image->mWidth) * iy + ix];
    return static_cast<int>(pixel >> 24) > GetOpacityThreshold();
}

int ButtonWidget::LabelWrapWidth() const
{
    // A negative labelWidth lays the label out 4096 wide, and 0 uses the button's width.
    if (labelWidth < 0)
        return 4096;
    return labelWidth == 0 ? width : labelWidth;
}

FPoint ButtonWidget::LabelOrigin(int wrappedHeight) const
{
    int w = LabelWrapWidth();
    // labelAlign 0 centres the wrap box, 1 puts it at the right and anything else at the left. For
    // example, width 200 with a wrap width of 120 centred gives 40.
    int lx = labelAlign == 0 ? (width - w) / 2 : labelAlign == 1 ? width - w : 0;
    lx += labelOffsetX;
    int ascent = currentFont ? currentFont->GetAscent() : 0;
    int padding = currentFont ? currentFont->GetAscentPadding() : 0;
    int fontHeight = currentFont ? currentFont->GetHeight() : 0;
    int ly =
        (ascent + (height - ascent / 6 - 1)) / 2 + labelOffsetY - (wrappedHeight - fontHeight + padding) / 2;
    return FPoint{static_cast<float>(lx), static_cast<float>(ly)};
}

void ButtonWidget::DrawCrossFade(Graphics* g, int overOffset)
{
    // The saved state is put back at the end, so the colour, colourising and offscreen layer do
    // not carry over to the label.
    GraphicsState saved;
    saved.CopyState(*g);
    g->SetColorizeImages(true);
    g->SetOffscreenLayer(true);
    if (upImage)
    {
        // The up image fades out as the over image fades in. For example, a highlight of 0.25
        // draws the up image at alpha 191 and the over image at 63.
        g->SetColor(Color(255, 255, 255, static_cast<int>((1 - highlight) * 255)));
        g->DrawImage(upImage, 0, 0);
    }
    g->SetColor(Color(255, 255, 255, static_cast<int>(highlight * 255)));
    g->DrawImage(overImage, overOffset, overOffset);
    g->SetOffscreenLayer(false);
    g->SetState(saved);
}

void ButtonWidget::Draw(Graphics* g)
{
    // The fallback font stays in currentFont for later draws.
    if (!currentFont && !label.empty())
        currentFont = GetFallbackFont();
    g->SetFont(currentFont);
    bool pressed = isDown && isOver && !disabled;
    FPoint origin{0, 0};
    int wrapWidth = LabelWrapWidth();
    if (currentFont && !label.empty())
    {
        labelLayout.LayOut(label, currentFont, wrapWidth);
        origin = LabelOrigin(labelLayout.Height());
    }

    if (!pressed)
    {
        // A zero fade-in step counts hovering as lit even before Update has raised the highlight.
        bool lit = highlight > 0 || (isOver && fadeInStep == 0);
        if (disabled && disabledImage)
            g->DrawImage(disabledImage, 0, 0);
        else if (lit && overImage)
        {
            if (highlight >= 1)
                g->DrawImage(overImage, 0, 0);
            else
                DrawCrossFade(g, 0);
        }
        else if ((isOver || isDown) && overImage)
            g->DrawImage(overImage, 0, 0);
        else if (upImage)
            g->DrawImage(upImage, 0, 0);
    }
    else if (downImage)
        g->DrawImage(downImage, 0, 0);
    else if (overImage)
    {
        // Pressed with no down image, the over image is shifted by pressedImageOffset, and a
        // partial highlight still crossfades it with the up image.
        if (highlight > 0 && highlight < 1 && upImage)
            DrawCrossFade(g, pressedImageOffset);
        else
            g->DrawImage(overImage, pressedImageOffset, pressedImageOffset);
    }
    else if (upImage)
        g->DrawImage(upImage, pressedImageOffset, pressedImageOffset);

    if (label.empty() || !currentFont)
        return;
    WidgetHost* host = GetWidgetHost();
    g->SetColor(host ? host->GetDefaultTextColor() : Color());
    int lx = static_cast<int>(origin.x) + (pressed ? pressedLabelOffsetX : 0);
    int ly = static_cast<int>(origin.y) + (pressed ? pressedLabelOffsetY : 0);
    labelLayout.Draw(g, lx, ly, labelAlign);
}

void ButtonWidget::AddedToContainer(WidgetContainer* c)
{
    Widget::AddedToContainer(c);
    // The container becomes the listener only when none was given and it is a ButtonListener.
    if (!buttonListener)
        buttonListener = dynamic_cast<ButtonListener*>(c);
    // Queued widgets become the container's children in queue order, and the button no longer owns
    // them.
    while (!pendingWidgets.empty())
    {
        Widget* w = pendingWidgets.front();
        pendingWidgets.pop_front();
        c->AddWidget(w);
    }
}

void ButtonWidget::RemovedFromContainer(WidgetContainer* c)
{
    // The watcher is told before buttonListener is cleared, which is why a moved button must be
    // given a listener again.
    if (RemovalListener* watcher = RemovalWidget::listener)
    {
        watcher->Detach(this);
        watcher->RemovalNotice(id);
    }
    buttonListener = nullptr;
    Widget::RemovedFromContainer(c);
}
