/*
 * Keeps a displayed fraction that eases toward a double owned elsewhere. It draws the fill image
 * in two slices, so the bar's right end always shows the image's right edge. UpdateF moves the
 * shown value each tick and marks the widget dirty; PartWidths turns that value into slice widths,
 * and Draw uses them.
 */
#include "game/resort/level/Meter.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>

Meter::Meter(int leftCap, int rightCap, int x, int y, Image* frameImage, Image* fillImage,
             const double* watched)
    : PassiveWidget(static_cast<float>(x), static_cast<float>(y), frameImage, false), fillImage(fillImage),
      frameImage(frameImage), shown(*watched), watched(watched), leftCap(leftCap), rightCap(rightCap)
{
    // std::max keeps an image whose column or row count is 0 from causing a division by zero.
    if (frameImage == nullptr && fillImage != nullptr)
        Resize(this->x, this->y, fillImage->mWidth / std::max(1, fillImage->mColumns),
               fillImage->mHeight / std::max(1, fillImage->mRows));
}

void Meter::UpdateF(float fraction)
{
    PassiveWidget::UpdateF(fraction);
    const double target = *watched;
    if (target == shown)
        return;
    // The step scales with the tick fraction and is clamped at the target, so it never overshoots:
    // shown 0.5, target 0.2 and fraction 1 give 0.5 - 0.016 = 0.484.
    if (target < shown)
        shown = std::max(target, shown - fraction * kFallRate);
    else
        shown = std::min(target, shown + fraction * kRiseRate);
    MarkDirty();
}

void Meter::ChangeFillImage(Image* image)
{
    frameImage = fillImage;
    fillImage = image;
    shown = 0;
    MarkDirty();
}

Meter::Parts Meter::PartWidths() const
{
    const int fill = static_cast<int>(width * shown);
    // Example: width 200, caps 10 and 20 and shown 0.5 give fill 100, which is not below 30, so
    // the parts are {80, 20}; at fill 24 the left part is 10*24/30 = 8 and the right is 16.
    if (fill < leftCap + rightCap)
    {
        // Too short for both caps: both shrink in the ratio of their widths.
        const int left = leftCap * fill / (leftCap + rightCap);
        return {left, fill - left};
    }
    return {std::max(fill - rightCap, 0), rightCap};
}

void Meter::Draw(Graphics* g)
{
    // Nothing is drawn, not even the frame, while the bar is empty or has no fill image.
    if (shown <= 0 || fillImage == nullptr)
        return;
    const Parts parts = PartWidths();
    if (frameImage != nullptr)
        g->DrawImageRect(frameImage, 0, 0, Rect{0, 0, frameImage->mWidth, frameImage->mHeight});
    g->SetBatching(true);
    g->DrawImageRect(fillImage, 0, 0, Rect{0, 0, parts.left, height});
    // The right slice comes from the last parts.right pixels within the widget's width and is
    // drawn right after the left slice, so the bar's end shows the image's end.
    g->DrawImageRect(fillImage, parts.left, 0, Rect{width - parts.right, 0, parts.right, height});
}
