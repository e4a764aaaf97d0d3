/*
 * Moves one logo letter up and down, one frame fraction at a time. Drop and Tilt set the velocity,
 * the target height and the spring strength. UpdateF first accelerates the letter down to the
 * target. Past the target it springs back, and it snaps to the target and stops once it comes back
 * above it. Any rider is dragged along at a fixed offset.
 */
#include "ui/screens/LogoLetter.h"

#include "graphics/Image.h"
#include "ui/script/NamedTables.h"
#include "ui/script/ScriptAudio.h"
#include "ui/widgets/WidgetHost.h"

#include <algorithm>

LogoLetter::LogoLetter(float px, float py, const std::wstring& name)
    : PassiveWidget(px, py, FindNamedImage(name), false), imageName(name)
{
}

void LogoLetter::ShowImage(Image* picture)
{
    // Sizes the widget to one cel of the sheet; the max(1, ...) keeps a sheet reporting zero
    // columns or rows from dividing by zero.
    image = picture;
    if (image != nullptr)
        Resize(x, y, image->mWidth / std::max(1, image->mColumns),
               image->mHeight / std::max(1, image->mRows));
}

void LogoLetter::Drop()
{
    WidgetHost* host = GetWidgetHost();
    falling = true;
    // The rest height is half the window height, or 0 when the widget has no host yet.
    targetY = (host ? host->GetHeight() : 0) / 2;
    velocityY = 12.0;
    springFactor = 0.4;
    GetScriptAudio().PlaySample(FindNamedSoundId(L"whoosh"), 0);
}

void LogoLetter::Tilt(Widget* newRider, Image* tiltImage, int dx, int dy, double velocity)
{
    if (tiltImage != nullptr)
        ShowImage(tiltImage);
    falling = true;
    rider = newRider;
    Move(x + static_cast<float>(dx), y);
    targetY += dy;
    velocityY = velocity;
    springFactor = 0.04;
    // The rider's distance from the letter is taken now, so later moves keep the ball at the same
    // height relative to the letter.
    riderOffset = rider != nullptr ? rider->y - y : 0.0;
}

void LogoLetter::UpdateF(float fraction)
{
    if (image == nullptr)
        ShowImage(FindNamedImage(imageName));
    // A velocity of exactly zero means at rest. The image lookup above still runs, so a letter not
    // yet dropped gets its picture.
    if (velocityY == 0.0)
        return;
    MarkDirty();
    const double f = fraction;
    double newY = y + f * velocityY;
    if (falling)
    {
        // While falling, the speed grows by 0.1 per frame: from 12 it reaches 13 after ten whole
        // frames.
        if (newY < targetY)
            velocityY += 0.1 * f;
        else
            falling = false;
    }
    if (!falling)
    {
        // Below the target the pull is proportional to the overshoot. With target 300, newY 320,
        // factor 0.4 and fraction 1, the velocity drops by 8.
        if (newY >= targetY)
            velocityY += (targetY - newY) * springFactor * f; // below the rest: spring back up
        else
        {
            newY = targetY;
            // Only a letter with nothing riding on it reports landing, so a tilted letter never
            // drops the next one again.
            landed = rider == nullptr;
            velocityY = 0.0;
        }
    }
    Move(x, static_cast<float>(newY));
    if (rider != nullptr)
        rider->Move(rider->x, static_cast<float>(newY + riderOffset));
}
