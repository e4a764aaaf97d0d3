#pragma once
// The pieces the crash report windows are made of, drawn as plain dialog windows: the widget host
// of report mode, a read-only text box (word-wrapped, optionally framed and scrolled with the
// wheel) and a push button with flat faces of its own size.
#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "ui/widgets/ButtonWidget.h"
#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetHost.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class Image;

// The colours of the windows.
namespace CrashWindowColors
{
const Color kFace(240, 240, 240);
const Color kText(0, 0, 0);
const Color kBoxBackground(255, 255, 255);
const Color kBoxBorder(130, 135, 144);
const Color kDisabledText(131, 131, 131);
} // namespace CrashWindowColors

// The host of the report windows' widget tree: no application exists in report mode. The windows
// own their widgets and free them themselves; the clipboard is the system's.
class CrashWindowHost : public WidgetHost
{
  public:
    void SafeDeleteWidget(Widget*) override {}
    void SetCursor(int kind) override;
    int GetCursor() override { return mCursor; }
    // Button labels take their colour from their fonts.
    Color GetDefaultTextColor() override { return Color(255, 255, 255); }
    void SetClipboardText(const std::wstring& text) override;
    std::wstring GetClipboardText() override;

  private:
    int mCursor = CURSOR_POINTER;
};

// Read-only text, word-wrapped in the box. A framed box has a white background, a border, and a
// scroll bar showing the scroll position that the mouse wheel moves by three lines a notch. The
// text is laid out once (again only when it or the width changes) and only the lines in view are
// drawn, so a long report costs no more per frame than a short one.
class CrashTextBox : public Widget
{
  public:
    CrashTextBox(const std::wstring& text, Font* font, bool framed);

    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return mText; }
    int GetScroll() const { return mScroll; }
    void MouseWheel(int delta) override;
    void Draw(Graphics* g) override;

  private:
    // The wrapping width, the height of the whole text and the most it can be scrolled.
    int TextWidth() const;
    int ContentHeight();
    int MaxScroll();
    void LayOut();

    std::wstring mText;
    Font* mFont;
    bool mFramed;
    int mScroll = 0;
    std::vector<Graphics::WrappedLine> mLines;
    int mContentHeight = 0;
    int mLaidOutWidth = -1; // -1: not laid out
};

// A push button with flat faces: light grey, blue while the pointer is over it or it is held,
// greyed with a grey label when disabled. It keeps the faces it draws.
class CrashButton : public ButtonWidget
{
  public:
    CrashButton(int buttonId, const std::wstring& text, int left, int top, int buttonWidth, int buttonHeight,
                Font* font, ButtonListener* listener);
    ~CrashButton() override;

  private:
    std::unique_ptr<Image> mFaces[4]; // up, over, down, disabled
};

// Removes '\r' so that report lines ("\r\n") wrap as single line ends.
std::wstring CrashWindowText(const std::string& text);
