/*
 * Animates the logo ball. It flies in arcs under a constant pull and, on landing at each floor,
 * squashes through two alternating cels before taking off again. The final landing holds it on its
 * floor. Update counts the squash ticks and sets the take-off velocities, UpdateF moves the ball
 * and detects landings, and Draw picks the cel.
 */
#include "ui/screens/LogoBall.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/script/NamedTables.h"
#include "ui/script/ScriptAudio.h"
#include "ui/widgets/WidgetHost.h"

#include <algorithm>

namespace
{
// The sheet holds three cels side by side: 0 in flight, and 1 and 2 alternating while squashed.
constexpr int kCels = 3;
// Per landing: the ticks of one squash frame, the sound, and the velocities it takes off with
// (none after the last landing).
constexpr int kSquashFrameTimes[LogoBall::kLandings] = {6, 7, 5};
const wchar_t* const kLandingSounds[LogoBall::kLandings] = {L"bounce", L"bounce", L"land"};
// Indexed by the landing just made minus one: after the first landing the ball leaves with (2.76,
// -2.8), where negative Y points up.
constexpr double kTakeOffVelocities[LogoBall::kLandings - 1][2] = {{2.76, -2.8}, {1.98, -3.4}};

int WindowWidth()
{
    WidgetHost* host = GetWidgetHost();
    return host ? host->GetWidth() : 0;
}

int WindowHeight()
{
    WidgetHost* host = GetWidgetHost();
    return host ? host->GetHeight() : 0;
}
} // namespace

LogoBall::LogoBall()
    : PassiveWidget(static_cast<float>(WindowWidth() / 2 - 740), static_cast<float>(WindowHeight() / 2 + 350),
                    nullptr, false)
{
    const int half = WindowHeight() / 2;
    floors[0] = half - 101;
    floors[1] = half - 102;
    floors[2] = half + 4;
    ShowImage(FindNamedImage(L"Ball"));
}

void LogoBall::ShowImage(Image* picture)
{
    image = picture;
    if (image == nullptr)
        return;
    // The column count is forced so that each cel is a third of the picture's width; a row count
    // of zero is treated as one.
    image->mColumns = kCels;
    Resize(x, y, image->mWidth / kCels, image->mHeight / std::max(1, image->mRows));
}

void LogoBall::Update()
{
    // The named image is looked up again each tick until it exists.
    if (image == nullptr)
        ShowImage(FindNamedImage(L"Ball"));
    // Ticks are counted only while squashed; after three frames (18 ticks for a 6-tick frame) the
    // squash ends, and unless that was the last landing the next take-off velocity applies.
    if (squashCounter < 0)
        return;
    ++squashCounter;
    if (squashCounter % squashFrameTime == 0)
        MarkDirty();
    if (squashCounter < 3 * squashFrameTime)
        return;
    squashCounter = -1;
    if (bounceCount < kLandings)
    {
        velocityX = kTakeOffVelocities[bounceCount - 1][0];
        velocityY = kTakeOffVelocities[bounceCount - 1][1];
    }
}

void LogoBall::UpdateF(float fraction)
{
    if (velocityX == 0.0)
        return;
    MarkDirty();
    const double f = fraction;
    const bool squashing = squashCounter >= 0;
    // While squashed the ball only slides sideways at half speed; gravity adds 0.1 per tick,
    // scaled by the tick fraction.
    double newX = x + f * velocityX * (squashing ? 0.5 : 1.0);
    double newY = y;
    if (!squashing)
    {
        newY += f * velocityY;
        velocityY += 0.1 * f;
        // A landing needs downward motion, so the ball passes a floor on its way up.
        if (velocityY > 0.0 && newY >= floors[bounceCount])
        {
            squashCounter = 0;
            bounced = true;
            squashFrameTime = kSquashFrameTimes[bounceCount];
            if (bounceCount == kLandings - 1)
            {
                // Only the last landing snaps the ball onto its floor and zeroes both velocities,
                // which stops all further moves.
                newY = floors[bounceCount];
                velocityX = 0.0;
                velocityY = 0.0;
            }
            GetScriptAudio().PlaySample(FindNamedSoundId(kLandingSounds[bounceCount]), 0);
            ++bounceCount;
        }
    }
    Move(static_cast<float>(newX), static_cast<float>(newY));
}

void LogoBall::Draw(Graphics* g)
{
    if (image == nullptr)
        return;
    // With a 6-tick frame, ticks 0 to 5 show cel 1, ticks 6 to 11 cel 2 and ticks 12 to 17 cel 1
    // again.
    const int cel = squashCounter < 0 ? 0 : 1 + (squashCounter / squashFrameTime) % 2;
    g->DrawImageCel(image, 0, 0, cel);
}
