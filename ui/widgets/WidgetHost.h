#pragma once
// The application services that the widget tree calls upward. The application object implements
// this interface and installs itself with SetWidgetHost; the tree never depends on the application
// layer directly.
#include "graphics/Color.h"

#include <string>

class Widget;
class Font;

// Cursor kinds of SetCursor/GetCursor.
enum CursorKind
{
    CURSOR_POINTER = 0,
    CURSOR_HAND = 1,
    CURSOR_DRAGGING = 2,
    CURSOR_TEXT = 3,
    CURSOR_NO = 4,
    CURSOR_NONE = 11 // no system cursor is shown
};

class WidgetHost
{
  public:
    virtual ~WidgetHost() = default;

    // Appends the widget to the deferred-delete list; the host frees it later, never during the call.
    virtual void SafeDeleteWidget(Widget* widget) = 0;

    virtual void SetCursor(int /*kind*/) {}
    virtual int GetCursor() { return CURSOR_POINTER; }
    // The game application's pause counter: widgets count as paused while it is above 0.
    virtual int GetPauseCount() { return 0; }
    // The game window's size.
    virtual int GetWidth() { return 0; }
    virtual int GetHeight() { return 0; }
    // A font of the fonts table, or null.
    virtual Font* GetFont(const std::wstring& /*name*/) { return nullptr; }
    // The global default text colour.
    virtual Color GetDefaultTextColor() { return Color(); }
    // The localised text of a key (empty when unknown).
    virtual std::wstring GetLocalizedText(const std::wstring& /*key*/) { return std::wstring(); }
    // Appends a line to the game log (when logging is on).
    virtual void WriteLogLine(const std::wstring& /*text*/) {}
    // The system clipboard's text; empty when it holds none or cannot be read.
    virtual void SetClipboardText(const std::wstring& /*text*/) {}
    virtual std::wstring GetClipboardText() { return std::wstring(); }
    // Whether the application keeps a system caret for text entry, which input-method windows
    // follow, and its placement in game coordinates.
    virtual bool HasSystemCaret() { return false; }
    virtual void SetSystemCaretPos(int /*x*/, int /*y*/) {}
};

// The process-wide host; null until the application installs one.
WidgetHost* GetWidgetHost();
void SetWidgetHost(WidgetHost* host);
