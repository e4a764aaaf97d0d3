/*
 * Implements a root widget sized to the host's window when it is built, or 0 by 0 without a host.
 * Joining the widget manager calls Start, which by default opens the main menu. Each Update
 * advances the play-time record when GetPlayTime supplies one, and removal writes that total to
 * the host's log. SetPaused lifts the board above its siblings, after which Draw dims its area and
 * writes the localised "paused" text in the middle.
 */
#include "ui/widgets/Board.h"

#include "framework/core/StringHelpers.h"
#include "graphics/Graphics.h"
#include "ui/widgets/WidgetHost.h"

namespace
{
constexpr int32_t kTopPriority = 0x7FFFFFFF;
} // namespace

Board::Board()
{
    WidgetHost* host = GetWidgetHost();
    Resize(0, 0, host != nullptr ? host->GetWidth() : 0, host != nullptr ? host->GetHeight() : 0);
}

void Board::Start()
{
    ShowMainMenu();
}

PlayTime* Board::GetPlayTime()
{
    return nullptr;
}

void Board::SetPaused(bool on)
{
    paused = on;
    if (on)
    {
        // The largest int32 keeps a paused board above every sibling, and unpausing resets both
        // values to 0 and sends it to the back.
        zOrder = kTopPriority;
        overlayPriority = kTopPriority;
        if (parent != nullptr)
            parent->BringToFront(this);
    }
    else
    {
        zOrder = 0;
        overlayPriority = 0;
        if (parent != nullptr)
            parent->BringToBack(this);
    }
    MarkDirty();
}

void Board::AddedToManager(WidgetManager* m)
{
    Widget::AddedToManager(m);
    Start();
}

void Board::RemovedFromManager(WidgetManager* m)
{
    if (const PlayTime* time = GetPlayTime())
    {
        // Ticks count hundredths of a second: the line shows whole seconds.
        if (WidgetHost* host = GetWidgetHost())
            host->WriteLogLine(FormatWideString(L"Total play time: %d:%02d:%02d", time->hours, time->minutes,
                                                time->ticks / PlayTime::kTicksPerSecond));
    }
    Widget::RemovedFromManager(m);
}

void Board::Update()
{
    PlayTime* time = GetPlayTime();
    if (time == nullptr)
        return;
    time->Advance();
}

void Board::Draw(Graphics* g)
{
    // Nothing is drawn unless the board is paused.
    if (!paused || g == nullptr)
        return;
    // Dims everything under the board; the board's own children are drawn over it.
    g->SetColor(Color(0, 0, 0, 128));
    g->FillRect(0, 0, width, height);
    WidgetHost* host = GetWidgetHost();
    if (host == nullptr)
        return;
    g->SetFont(host->GetFont(L"large"));
    g->SetColor(host->GetDefaultTextColor());
    g->WriteString(host->GetLocalizedText(L"paused"), width / 2, height / 2, 0, 0);
}
