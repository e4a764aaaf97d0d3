/*
 * Builds the five letters and drops the first. Each frame, a letter that has landed drops the next
 * one; the first landing also creates the ball, and the ball's first two bounces tilt a letter
 * under it. Draw clears to the default colour and shows the caption. It then reveals the trail: by
 * columns up to the split as the ball moves right, and beyond it by rows as the ball comes down.
 * Images are looked up again each time until the loader provides them.
 */
#include "ui/screens/LogoScreen.h"

#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/screens/LogoBall.h"
#include "ui/screens/LogoLetter.h"
#include "ui/script/NamedTables.h"

#include <algorithm>

namespace
{
const wchar_t* const kLetterImages[] = {L"T", L"A", L"R", L"V", L"E"};
// The offsets are added to a left edge at width/2 - 270, so the last letter starts at width/2 +
// 84.
constexpr int kLetterOffsets[] = {0, 88, 172, 263, 354};
// The trail's columns up to this one are revealed left to right as the ball passes; the columns
// right of it, where the ball comes down, top to bottom as it falls.
constexpr int kTrailSplit = 408;
} // namespace

LogoScreen::LogoScreen() : StartupScreen(kShowTicks, -1)
{
    FindImage(createdBy, L"createdby");
    FindImage(trail, L"Trail");
    FindImage(trademark, L"TarvelTM");
    for (int i = 0; i < 5; ++i)
    {
        // Each letter starts 550 above the middle; Drop sends it to the middle of the window.
        auto* letter = new LogoLetter(static_cast<float>(width / 2 - 270 + kLetterOffsets[i]),
                                      static_cast<float>(height / 2 - 550), kLetterImages[i]);
        letters.push_back(letter);
        AddWidget(letter);
    }
    letters.front()->Drop();
}

Image* LogoScreen::FindImage(Image*& slot, const wchar_t* name)
{
    if (slot == nullptr)
        slot = FindNamedImage(name);
    return slot;
}

void LogoScreen::UpdateF(float fraction)
{
    StartupScreen::UpdateF(fraction);
    // The last letter has no successor, hence i + 1. Clearing landed means each letter drops the
    // next one only once.
    for (std::size_t i = 0; i + 1 < letters.size(); ++i)
    {
        if (!letters[i]->landed)
            continue;
        letters[i]->landed = false;
        letters[i + 1]->Drop();
        // Only the first letter's landing creates the ball; the null check keeps it from being
        // created twice.
        if (i == 0 && ball == nullptr)
        {
            ball = new LogoBall();
            AddWidget(ball);
        }
    }
    if (ball == nullptr || !ball->bounced)
        return;
    ball->bounced = false;
    // The first bounce tilts the second letter and the second bounce the fourth; the third bounce
    // tilts nothing.
    if (ball->bounceCount == 1)
        TiltLetter(letters[1], -4, 5);
    else if (ball->bounceCount == 2)
        TiltLetter(letters[3], -6, 17);
}

void LogoScreen::TiltLetter(LogoLetter* letter, int dx, int dy)
{
    // The letter takes over the ball's current vertical speed and carries the ball as its rider.
    letter->Tilt(ball, FindNamedImage(letter->imageName + L"_Tilt"), dx, dy, ball->velocityY);
}

void LogoScreen::Draw(Graphics* g)
{
    // The previous colour is restored after the fill, so later drawing is unaffected.
    const Color saved = g->GetColor();
    g->SetColor(gDefaultDrawColor);
    g->FillRect(0, 0, width, height);
    g->SetColor(saved);

    const int cx = width / 2, top = height / 2 - 73, left = cx - 229;
    // The caption sits centred above the letters for the whole show.
    if (Image* caption = FindImage(createdBy, L"createdby"))
        g->DrawImage(caption, cx - caption->mWidth / 2, top - 140);
    if (ball == nullptr)
        return;
    // b is the ball's horizontal centre. No trail shows until it passes the trail's left edge.
    const int b = static_cast<int>(ball->x + static_cast<float>(ball->width / 2));
    if (b <= left)
        return;
    Image* path = FindImage(trail, L"Trail");
    if (b > left + kTrailSplit)
    {
        if (path != nullptr && path->mWidth > kTrailSplit)
        {
            // This is the ball's vertical centre measured from the trail's top, clamped to the
            // image height. A centre 50 below the top reveals 50 rows of the right part.
            const double ballCentre = ball->y + ball->height * 0.5 - top;
            const int shown = ballCentre < path->mHeight ? static_cast<int>(ballCentre) : path->mHeight;
            if (shown > 0)
                g->DrawImageRect(path, left + kTrailSplit, top,
                                 Rect{kTrailSplit, 0, path->mWidth - kTrailSplit, shown});
        }
        Image* sign = FindImage(trademark, L"TarvelTM");
        // The trademark sign appears only once the ball's horizontal velocity is exactly zero. It
        // sits near the ball's lower right.
        if (ball->velocityX == 0.0 && sign != nullptr)
            g->DrawImage(sign, static_cast<int>(ball->x) + ball->width - 15,
                         static_cast<int>(ball->y) + ball->height - sign->mHeight - 5);
    }
    if (path != nullptr)
    {
        // Up to the split, the revealed width follows the ball: b = left + 100 shows 100 columns.
        // Beyond the split it stays at 408, and never exceeds the image width.
        const int shown = std::min(std::min(b, left + kTrailSplit) - left, path->mWidth);
        g->DrawImageRect(path, left, top, Rect{0, 0, shown, path->mHeight});
    }
}
