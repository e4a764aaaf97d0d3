#pragma once
// The main window: an SDL2 window, or a headless stand-in when there is no display. Events become
// input records (InputRecord.h): a virtual-key code per key, characters from text input (plus the
// control characters 3, 22, 24 and 26 for Ctrl+C, V, X and Z, and 8, 9, 13, 27 for the keys that
// type them), click counts as down and double-click messages, wheel notches of 120, focus as
// WM_ACTIVATEAPP, minimise and restore as WM_SIZE, leaving as WM_MOUSELEAVE, closing as WM_CLOSE.
#include "platform/window/InputRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform
{
struct ScreenRect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// What the window system reports of the display.
struct DisplayInfo
{
    ScreenRect screen{0, 0, 1024, 768};   // the whole display
    ScreenRect workArea{0, 0, 1024, 768}; // the part not taken by panels
    int32_t refreshRate = 0;              // 0 when unknown
};

class Window
{
  public:
    virtual ~Window() = default;

    virtual bool IsHeadless() const = 0;
    // The SDL window a presenter draws into (inside the platform layer only); none when headless.
    virtual SDL_Window* GetSdlWindow() const = 0;
    // Client size and outer position.
    virtual void SetClientSize(int32_t width, int32_t height) = 0;
    virtual void GetClientSize(int32_t& width, int32_t& height) const = 0;
    virtual void SetPosition(int32_t x, int32_t y) = 0;
    virtual void GetPosition(int32_t& x, int32_t& y) const = 0;
    // Full screen over the whole display (the desktop's mode), or back to a normal window.
    virtual bool SetFullscreen(bool fullscreen) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Raise() = 0;
    virtual bool IsMinimized() const = 0;
    virtual void SetTitle(const std::string& utf8) = 0;
    // Moves every waiting event into out as input records.
    virtual void PollEvents(std::vector<InputRecord>& out) = 0;
    // Where the pointer is, in client coordinates (it may lie outside the client area). A window
    // without a display has its pointer resting at the client area's origin.
    virtual void GetPointerPosition(int32_t& x, int32_t& y) const = 0;
    // Height of the title bar and width of the frame around the client area (0 when unknown).
    virtual void GetFrameSize(int32_t& top, int32_t& left, int32_t& bottom, int32_t& right) const = 0;

    // Pointer images the window system draws, made from straight (not premultiplied) 0xAARRGGBB
    // pixels. The window owns them and frees those left when it closes; 0 stands for none (a
    // headless window makes none).
    using CursorImage = uint32_t;
    virtual CursorImage MakeCursorImage(const uint32_t* pixels, int32_t width, int32_t height,
                                        int32_t hotspotX, int32_t hotspotY) = 0;
    virtual void ShowCursorImage(CursorImage cursor) = 0;
    // The system arrow comes back when the freed image was the one shown.
    virtual void FreeCursorImage(CursorImage cursor) = 0;
    // The image shown now; 0 when the pointer is none of this window's images.
    virtual CursorImage GetShownCursorImage() const = 0;
};

// Starts SDL's video when a display can be used; false (headless) when SUNNY_HEADLESS=1, when
// video cannot start, or when SDL chose its "offscreen" or "dummy" driver.
bool StartVideo(bool forceHeadless);
void StopVideo();
DisplayInfo GetDisplayInfo();

// A window with the given client size, hidden until Show; a headless window when video is not
// running. Null when SDL fails to make the window.
std::unique_ptr<Window> CreateMainWindow(const std::string& titleUtf8, int32_t width, int32_t height,
                                         bool resizable);
std::unique_ptr<Window> CreateHeadlessWindow(int32_t width, int32_t height);

// Message boxes: a window when video runs, else the text goes to the standard error stream.
enum class MessageIcon
{
    Information,
    Warning,
    Error,
};
void ShowMessageBox(const std::string& captionUtf8, const std::string& textUtf8, MessageIcon icon);

// The system pointer shapes the application chooses among.
enum class SystemCursor
{
    Arrow,
    Hand,
    Dragging,
    IBeam,
    No,
    SizeAll,
    SizeNESW,
    SizeNS,
    SizeNWSE,
    SizeWE,
    None, // the pointer is hidden
};
void SetSystemCursor(SystemCursor cursor);

// Hands a web address to the desktop's browser; false when it could not be handed on (or video
// is not running).
bool OpenUrl(const std::string& url);

// The clipboard as UTF-8 text (a process-local one when video is not running).
void SetClipboardText(const std::string& utf8);
std::string GetClipboardText();

// Where text is being typed, in window coordinates, so that input-method windows open next to it
// (nothing when video is not running).
void SetTextInputCaret(int32_t x, int32_t y);
} // namespace platform
