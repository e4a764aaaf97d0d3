/*
 * Implements the window layer on SDL, with headless windows when video is off. StartVideo sets the
 * process-wide gVideoRunning flag, and the free functions consult it. Without video, windows only
 * remember size and place, the clipboard is a string behind a mutex, message boxes go to stderr,
 * and cursor, URL and caret calls do nothing. SdlWindow owns its SDL_Window and its custom
 * cursors; its PollEvents turns SDL events into InputRecords in the desktop message layout, using
 * VirtualKeyFromSdl for key codes. System cursors are cached in gCursors and freed by StopVideo.
 */
#include "platform/window/Window.h"

#include "platform/window/VirtualKeys.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace platform
{
namespace
{
// Set by StartVideo only after a real video driver came up, and cleared by StopVideo; it chooses
// between the SDL and the headless paths.
std::atomic<bool> gVideoRunning{false};
std::mutex gClipboardLock;
// Used as the clipboard while video is off, so copy and paste still round-trip within the process;
// the mutex lets any thread use it.
std::string gLocalClipboard;

// Letters become upper case ('a' gives 'A'), digits keep their codes, and F keys keep their order.
// Keys with no virtual code give 0, and PollEvents drops them.
int VirtualKeyFromSdl(SDL_Keycode key)
{
    if (key >= 'a' && key <= 'z')
        return int(key - 'a' + 'A');
    if (key >= '0' && key <= '9')
        return int(key);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + int(key - SDLK_F1);
    // Keypad 1 to 9 are taken as a range (KP_3 gives VK_NUMPAD0 + 3); keypad 0 is matched
    // separately below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + int(key - SDLK_KP_1);
    switch (key)
    {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    // Keypad Enter and Return both give VK_RETURN, so handlers cannot tell them apart.
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    // Either Alt gives VK_MENU, which PollEvents also counts as holding Alt.
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    default:
        return 0;
    }
}

// Keeps size and position in fields, so values that are set read back unchanged. Showing, polling
// and drawing do nothing, and every cursor image is 0.
class HeadlessWindow : public Window
{
  public:
    HeadlessWindow(int32_t width, int32_t height) : mWidth(width), mHeight(height) {}
    bool IsHeadless() const override { return true; }
    SDL_Window* GetSdlWindow() const override { return nullptr; }
    void SetClientSize(int32_t width, int32_t height) override
    {
        mWidth = width;
        mHeight = height;
    }
    void GetClientSize(int32_t& width, int32_t& height) const override
    {
        width = mWidth;
        height = mHeight;
    }
    void SetPosition(int32_t x, int32_t y) override
    {
        mX = x;
        mY = y;
    }
    void GetPosition(int32_t& x, int32_t& y) const override
    {
        x = mX;
        y = mY;
    }
    // Reports success, so callers treat the switch as done.
    bool SetFullscreen(bool) override { return true; }
    void Show() override {}
    void Hide() override {}
    void Raise() override {}
    bool IsMinimized() const override { return false; }
    void SetTitle(const std::string&) override {}
    void PollEvents(std::vector<InputRecord>&) override {}
    void GetPointerPosition(int32_t& x, int32_t& y) const override { x = y = 0; }
    void GetFrameSize(int32_t& top, int32_t& left, int32_t& bottom, int32_t& right) const override
    {
        top = left = bottom = right = 0;
    }
    CursorImage MakeCursorImage(const uint32_t*, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    void ShowCursorImage(CursorImage) override {}
    void FreeCursorImage(CursorImage) override {}
    CursorImage GetShownCursorImage() const override { return 0; }

  private:
    int32_t mWidth, mHeight;
    int32_t mX = 0, mY = 0;
};

class SdlWindow : public Window
{
  public:
    // Takes ownership of window, which the destructor destroys along with every cursor made
    // through MakeCursorImage.
    explicit SdlWindow(SDL_Window* window) : mWindow(window) {}
    ~SdlWindow() override
    {
        // Each FreeCursorImage erases the first entry, so the loop ends; a cursor still shown is
        // swapped for the default before it is freed.
        while (!mCursorImages.empty())
            FreeCursorImage(mCursorImages.begin()->first);
        SDL_DestroyWindow(mWindow);
    }
    bool IsHeadless() const override { return false; }
    SDL_Window* GetSdlWindow() const override { return mWindow; }
    void SetClientSize(int32_t width, int32_t height) override { SDL_SetWindowSize(mWindow, width, height); }
    void GetClientSize(int32_t& width, int32_t& height) const override
    {
        SDL_GetWindowSize(mWindow, &width, &height);
    }
    void SetPosition(int32_t x, int32_t y) override
    {
        // SDL places the client area; the caller gives the outer frame's corner.
        int32_t top = 0, left = 0, bottom = 0, right = 0;
        GetFrameSize(top, left, bottom, right);
        // With a 30-pixel title bar and 1-pixel side borders, SetPosition(100, 100) puts the
        // client area at (101, 130).
        SDL_SetWindowPosition(mWindow, x + left, y + top);
    }
    void GetPointerPosition(int32_t& x, int32_t& y) const override
    {
        int32_t windowX = 0, windowY = 0;
        // Subtracting the window's position from the global pointer gives window-relative
        // coordinates even while the pointer is outside the window, where they may be negative.
        SDL_GetGlobalMouseState(&x, &y);
        SDL_GetWindowPosition(mWindow, &windowX, &windowY);
        x -= windowX;
        y -= windowY;
    }
    // The inverse of SetPosition: the client position minus the left and top frame sizes gives the
    // outer corner.
    void GetPosition(int32_t& x, int32_t& y) const override
    {
        int32_t top = 0, left = 0, bottom = 0, right = 0;
        GetFrameSize(top, left, bottom, right);
        SDL_GetWindowPosition(mWindow, &x, &y);
        x -= left;
        y -= top;
    }
    bool SetFullscreen(bool fullscreen) override
    {
        // Full screen is a request to the window manager. Without one (or with one that ignores it)
        // the native window would keep its size and place while SDL reports, and draws for, the
        // display's: the frames would be cut and shifted. So the window covers its display first.
        SDL_Rect bounds;
        // A negative display index, which SDL returns on error, falls back to display 0.
        if (fullscreen && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(mWindow)), &bounds) == 0)
        {
            SDL_SetWindowPosition(mWindow, bounds.x, bounds.y);
            SDL_SetWindowSize(mWindow, bounds.w, bounds.h);
        }
        // FULLSCREEN_DESKTOP keeps the desktop's video mode; passing 0 returns to windowed mode.
        return SDL_SetWindowFullscreen(mWindow, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    }
    void Show() override { SDL_ShowWindow(mWindow); }
    void Hide() override { SDL_HideWindow(mWindow); }
    void Raise() override
    {
        // Restoring first brings a minimized window back before raising it.
        SDL_RestoreWindow(mWindow);
        SDL_RaiseWindow(mWindow);
    }
    bool IsMinimized() const override { return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0; }
    void SetTitle(const std::string& utf8) override { SDL_SetWindowTitle(mWindow, utf8.c_str()); }
    void GetFrameSize(int32_t& top, int32_t& left, int32_t& bottom, int32_t& right) const override
    {
        // When SDL cannot report the borders, the frame counts as zero, and SetPosition and
        // GetPosition then treat the outer corner as the client corner.
        if (SDL_GetWindowBordersSize(mWindow, &top, &left, &bottom, &right) != 0)
            top = left = bottom = right = 0;
    }
    void PollEvents(std::vector<InputRecord>& out) override;

    CursorImage MakeCursorImage(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotspotX,
                                int32_t hotspotY) override
    {
        // SDL reads the pixels while it makes the cursor and keeps none of them.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr)
            return 0;
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotspotX, hotspotY);
        SDL_FreeSurface(surface);
        if (cursor == nullptr)
            return 0;
        // Handles start at 1 and only grow, so 0 can mean failure and a freed handle is never
        // handed out again.
        mCursorImages.emplace(++mLastCursorImage, cursor);
        return mLastCursorImage;
    }
    void ShowCursorImage(CursorImage cursor) override
    {
        const auto found = mCursorImages.find(cursor);
        if (found == mCursorImages.end())
            return;
        SDL_SetCursor(found->second);
        // Showing a custom cursor also undoes SetSystemCursor(None) hiding it.
        SDL_ShowCursor(SDL_ENABLE);
    }
    void FreeCursorImage(CursorImage cursor) override
    {
        const auto found = mCursorImages.find(cursor);
        if (found == mCursorImages.end())
            return;
        // The default cursor is put back first, so SDL is never left using the cursor being freed.
        if (SDL_GetCursor() == found->second)
            SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(found->second);
        mCursorImages.erase(found);
    }
    CursorImage GetShownCursorImage() const override
    {
        // Gives 0 when the shown cursor is a system or default cursor not made here.
        const SDL_Cursor* shown = SDL_GetCursor();
        for (const auto& [image, cursor] : mCursorImages)
            if (cursor == shown)
                return image;
        return 0;
    }

  private:
    SDL_Window* mWindow;
    std::map<CursorImage, SDL_Cursor*> mCursorImages;
    CursorImage mLastCursorImage = 0;
};

void SdlWindow::PollEvents(std::vector<InputRecord>& out)
{
    SDL_Event e;
    // Drains every pending event in one call, appending records in SDL's order; out is appended
    // to, not cleared.
    while (SDL_PollEvent(&e) != 0)
    {
        switch (e.type)
        {
        case SDL_QUIT:
            out.push_back({WINDOW_MAIN, WM_CLOSE, 0, 0});
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event)
            {
            case SDL_WINDOWEVENT_CLOSE:
                out.push_back({WINDOW_MAIN, WM_CLOSE, 0, 0});
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                // wParam is 1 when focus is gained and 0 when it is lost.
                out.push_back({WINDOW_MAIN, WM_ACTIVATEAPP, 1, 0});
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                out.push_back({WINDOW_MAIN, WM_ACTIVATEAPP, 0, 0});
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                out.push_back({WINDOW_MAIN, WM_SIZE, SIZE_MINIMIZED, 0});
                break;
            case SDL_WINDOWEVENT_MAXIMIZED:
                out.push_back({WINDOW_MAIN, WM_SIZE, SIZE_MAXIMIZED, 0});
                break;
            case SDL_WINDOWEVENT_RESTORED:
                out.push_back({WINDOW_MAIN, WM_SIZE, SIZE_RESTORED, 0});
                break;
            case SDL_WINDOWEVENT_MOVED:
                out.push_back({WINDOW_MAIN, WM_MOVE, 0, MakePointParam(e.window.data1, e.window.data2)});
                break;
            case SDL_WINDOWEVENT_LEAVE:
                out.push_back({WINDOW_MAIN, WM_MOUSELEAVE, 0, 0});
                break;
            // Exposure and display events both become WM_DISPLAYCHANGE, so that message's handler
            // also sees exposures.
            case SDL_WINDOWEVENT_EXPOSED:
                out.push_back({WINDOW_MAIN, WM_DISPLAYCHANGE, 0, 0});
                break;
            default:
                break;
            }
            break;
        case SDL_DISPLAYEVENT:
            out.push_back({WINDOW_MAIN, WM_DISPLAYCHANGE, 0, 0});
            break;
        case SDL_MOUSEMOTION:
            out.push_back({WINDOW_MAIN, WM_MOUSEMOVE, 0, MakePointParam(e.motion.x, e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // An even click count counts as a double click: the 2nd and 4th clicks of a run give
            // DBLCLK and the 3rd a plain down. The middle button has no double-click message.
            const bool twice = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
            uint32_t message = 0;
            if (e.button.button == SDL_BUTTON_LEFT)
                message = down ? (twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
            else if (e.button.button == SDL_BUTTON_RIGHT)
                message = down ? (twice ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
            else if (e.button.button == SDL_BUTTON_MIDDLE)
                message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            // Buttons other than left, right and middle produce no record.
            if (message != 0)
                out.push_back({WINDOW_MAIN, message, 0, MakePointParam(e.button.x, e.button.y)});
            break;
        }
        case SDL_MOUSEWHEEL:
        {
            // Each notch is 120 in the wheel delta. A device reporting flipped direction is
            // negated, so y = 1 gives 120 normally and -120 when flipped.
            int notches = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            if (notches != 0)
                out.push_back({WINDOW_MAIN, WM_MOUSEWHEEL, MakeWheelParam(notches * 120), 0});
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            const int key = VirtualKeyFromSdl(e.key.keysym.sym);
            // Keys with no virtual code give no records at all, not even characters.
            if (key == 0)
                break;
            const bool down = e.type == SDL_KEYDOWN;
            // Alt held, or the Alt key itself, makes the messages system ones, as altHeld does for
            // input scripts.
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0 || key == VK_MENU;
            const uint32_t message =
                down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
            // Bit 30: the key was already down (a repeat).
            const intptr_t repeat = e.key.repeat != 0 ? intptr_t(1) << 30 : 0;
            // lParam carries only the repeat bit, with no scan code or repeat count.
            out.push_back({WINDOW_MAIN, message, uintptr_t(key), repeat});
            if (!down)
                break;
            const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
            // Ctrl+C, V, X and Z also type the control characters 3, 22, 24 and 26 ('C' - 'A' + 1
            // = 3), except while Alt is held.
            if (ctrl && !alt && (key == 'C' || key == 'V' || key == 'X' || key == 'Z'))
                out.push_back({WINDOW_MAIN, WM_CHAR, uintptr_t(key - 'A' + 1), 0});
            else if (const int ch = VirtualKeyControlChar(key))
                out.push_back({WINDOW_MAIN, alt ? WM_SYSCHAR : WM_CHAR, uintptr_t(ch), 0});
            else if (alt && key == VK_SPACE)
                out.push_back({WINDOW_MAIN, WM_SYSCHAR, uintptr_t(' '), 0});
            break;
        }
        case SDL_TEXTINPUT:
        {
            // One text event may hold several characters; each becomes its own WM_CHAR.
            const std::vector<InputRecord> characters = CharacterRecords(e.text.text);
            out.insert(out.end(), characters.begin(), characters.end());
            break;
        }
        default:
            break;
        }
    }
}

// One cached SDL cursor per SystemCursor value, created on first use and freed by StopVideo.
SDL_Cursor* gCursors[11] = {};
} // namespace

bool StartVideo(bool forceHeadless)
{
    // A second call while video runs succeeds without initializing again.
    if (gVideoRunning)
        return true;
    // Returns false without touching SDL, so the caller takes the headless paths.
    if (forceHeadless)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // A driver that puts nothing on screen counts as no video: the subsystem is shut down again
    // and false is returned.
    if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    gVideoRunning = true;
    return true;
}

void StopVideo()
{
    if (!gVideoRunning)
        return;
    // The cached system cursors are freed before the video subsystem they belong to shuts down;
    // custom cursors belong to their SdlWindow.
    for (SDL_Cursor*& cursor : gCursors)
    {
        if (cursor != nullptr)
            SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gVideoRunning = false;
}

DisplayInfo GetDisplayInfo()
{
    DisplayInfo info;
    // Without video the default-constructed DisplayInfo is returned.
    if (!gVideoRunning)
        return info;
    SDL_Rect r;
    // Only display 0 is described.
    if (SDL_GetDisplayBounds(0, &r) == 0)
        info.screen = {r.x, r.y, r.w, r.h};
    // When the usable bounds are unavailable, the whole screen serves as the work area.
    if (SDL_GetDisplayUsableBounds(0, &r) == 0)
        info.workArea = {r.x, r.y, r.w, r.h};
    else
        info.workArea = info.screen;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
        info.refreshRate = mode.refresh_rate;
    return info;
}

std::unique_ptr<Window> CreateMainWindow(const std::string& titleUtf8, int32_t width, int32_t height,
                                         bool resizable)
{
    if (!gVideoRunning)
        return CreateHeadlessWindow(width, height);
    // The window starts hidden and appears only when Show is called.
    uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window = SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, flags);
    // While video runs, an SDL failure gives nullptr, not a headless window.
    if (window == nullptr)
        return nullptr;
    // The renderer is made with the window: making it later may re-create the native window, which
    // then forgets the place and size given to it before.
    SDL_CreateRenderer(window, -1, 0);
    // Text input is switched on so typed characters arrive as SDL_TEXTINPUT and become WM_CHAR
    // records.
    SDL_StartTextInput();
    return std::make_unique<SdlWindow>(window);
}

std::unique_ptr<Window> CreateHeadlessWindow(int32_t width, int32_t height)
{
    return std::make_unique<HeadlessWindow>(width, height);
}

void ShowMessageBox(const std::string& captionUtf8, const std::string& textUtf8, MessageIcon icon)
{
    if (gVideoRunning)
    {
        const uint32_t flags = icon == MessageIcon::Error     ? SDL_MESSAGEBOX_ERROR
                               : icon == MessageIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                              : SDL_MESSAGEBOX_INFORMATION;
        // If SDL cannot show the box, the message falls through to stderr.
        if (SDL_ShowSimpleMessageBox(flags, captionUtf8.c_str(), textUtf8.c_str(), nullptr) == 0)
            return;
    }
    // Prints "caption: text", or only the text when the caption is empty.
    std::fprintf(stderr, "%s%s%s\n", captionUtf8.c_str(), captionUtf8.empty() ? "" : ": ", textUtf8.c_str());
}

void SetSystemCursor(SystemCursor cursor)
{
    if (!gVideoRunning)
        return;
    if (cursor == SystemCursor::None)
    {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // Indexed by SystemCursor's numeric value; None was handled above and never reaches the table.
    static const SDL_SystemCursor kShapes[] = {
        SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_HAND,   SDL_SYSTEM_CURSOR_SIZEALL,
        SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_NO,     SDL_SYSTEM_CURSOR_SIZEALL,
        SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZENWSE,
        SDL_SYSTEM_CURSOR_SIZEWE,
    };
    const int index = int(cursor);
    // Each shape is created once. If creation fails, the current cursor is kept but still made
    // visible.
    if (gCursors[index] == nullptr)
        gCursors[index] = SDL_CreateSystemCursor(kShapes[index]);
    if (gCursors[index] != nullptr)
        SDL_SetCursor(gCursors[index]);
    SDL_ShowCursor(SDL_ENABLE);
}

bool OpenUrl(const std::string& url)
{
    // Without video no URL is opened and the result is false.
    return gVideoRunning && SDL_OpenURL(url.c_str()) == 0;
}

void SetClipboardText(const std::string& utf8)
{
    if (gVideoRunning)
    {
        SDL_SetClipboardText(utf8.c_str());
        return;
    }
    std::lock_guard<std::mutex> lock(gClipboardLock);
    gLocalClipboard = utf8;
}

std::string GetClipboardText()
{
    if (gVideoRunning)
    {
        char* text = SDL_GetClipboardText();
        // SDL hands back an allocated string that must be released with SDL_free; null reads as
        // empty.
        std::string result = text != nullptr ? text : "";
        SDL_free(text);
        return result;
    }
    std::lock_guard<std::mutex> lock(gClipboardLock);
    return gLocalClipboard;
}

void SetTextInputCaret(int32_t x, int32_t y)
{
    if (!gVideoRunning)
        return;
    SDL_Rect rect{x, y, 1, 1};
    // Tells the input method where the caret is, as a 1×1 rectangle.
    SDL_SetTextInputRect(&rect);
}
} // namespace platform
