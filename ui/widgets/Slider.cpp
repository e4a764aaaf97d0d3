/*
 * Turns mouse input along one axis into a value from 0 to 1 and reports it to the listener. A
 * press on the thumb starts a drag that sends SliderValueChanged on each move, and the release
 * commits the value only if it moved. A press elsewhere on the track jumps to that spot. The
 * cursor follows whether the pointer is over the thumb.
 */
#include "ui/widgets/Slider.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/widgets/WidgetHost.h"

#include <algorithm>
#include <cmath>

Slider::Slider(Image* track, Image* thumb, SliderListener* owner)
    : listener(owner), trackImage(track), thumbImage(thumb)
{
}

void Slider::SetValue(double v)
{
    // NaN would otherwise pass the clamp and reach the listeners.
    value = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
    MarkDirty();
}

int Slider::ThumbLength() const
{
    if (!thumbImage)
        return 0;
    return horizontal ? thumbImage->mWidth : thumbImage->mHeight;
}

int Slider::ThumbPosition() const
{
    // The thumb travels over the length minus its own length. For example, width 200, thumb 20 and
    // value 0.5 put it at 90.
    return static_cast<int>((Length() - ThumbLength()) * value);
}

void Slider::SetCursorKind(int kind)
{
    if (WidgetHost* host = GetWidgetHost())
        host->SetCursor(kind);
}

void Slider::Draw(Graphics* g)
{
    if (trackImage)
        g->DrawImage(trackImage, (width - trackImage->mWidth) / 2, (height - trackImage->mHeight) / 2);
    if (!thumbImage)
        return;
    if (horizontal)
        g->DrawImage(thumbImage, ThumbPosition(), (height - thumbImage->mHeight) / 2);
    else
        g->DrawImage(thumbImage, (width - thumbImage->mWidth) / 2, ThumbPosition());
}

void Slider::MouseDownClickCount(int mx, int my, int)
{
    int at = horizontal ? mx : my;
    int p = ThumbPosition();
    // The flag is cleared on every press, so only this drag's movement counts toward the commit on
    // release.
    changedDuringDrag = 0;
    if (thumbImage && p <= at && at < p + ThumbLength())
    {
        SetCursorKind(CURSOR_DRAGGING);
        (horizontal ? grabOffsetX : grabOffsetY) = at - p;
        dragging = 1;
        return;
    }
    // A track click divides by the full length, not the travel, and sends both the change and the
    // commit at once.
    if (clickToJump && Length() > 0)
    {
        SetValue(static_cast<double>(at) / Length());
        if (listener)
        {
            listener->SliderValueChanged(id, value);
            listener->SliderValueCommitted(id, value);
        }
    }
}

void Slider::MouseDrag(int mx, int my)
{
    if (!dragging)
        return;
    int at = horizontal ? mx : my;
    int travel = Length() - ThumbLength();
    // A thumb as long as the track has no travel: the value stays where it is.
    if (travel <= 0)
        return;
    // For example, with travel 180, grab offset 10 and the pointer at 100, the value is 90 / 180 =
    // 0.5.
    double next =
        std::clamp(static_cast<double>(at - (horizontal ? grabOffsetX : grabOffsetY)) / travel, 0.0, 1.0);
    if (next != value)
    {
        value = next;
        if (listener)
            listener->SliderValueChanged(id, value);
        changedDuringDrag = 1;
        MarkDirty();
    }
}

void Slider::MouseUp(int, int)
{
    // SliderValueChanged is sent on every release, even without a drag. The commit comes only
    // after a drag that moved the value.
    bool wasDragging = dragging != 0;
    dragging = 0;
    SetCursorKind(CURSOR_POINTER);
    if (!listener)
        return;
    listener->SliderValueChanged(id, value);
    if (wasDragging && changedDuringDrag)
        listener->SliderValueCommitted(id, value);
}

void Slider::MouseMove(int mx, int my)
{
    int at = horizontal ? mx : my;
    int p = ThumbPosition();
    // The hit test matches the one in MouseDownClickCount, so the drag cursor shows exactly where
    // a press would grab.
    SetCursorKind(thumbImage && p <= at && at < p + ThumbLength() ? CURSOR_DRAGGING : CURSOR_POINTER);
}

void Slider::MouseLeave()
{
    // During a drag the drag cursor stays on even when the pointer leaves the widget.
    if (!dragging)
        SetCursorKind(CURSOR_POINTER);
}
