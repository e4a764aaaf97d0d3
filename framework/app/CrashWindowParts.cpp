/*
 * Provides the parts the crash windows are built from. A widget host maps the text cursor and the
 * clipboard to the platform. A text box word-wraps its text and, when framed, scrolls it with the
 * wheel and draws a scroll bar. Buttons get plain generated faces. Both widget kinds set
 * deleteWhenRemoved to 0, leaving their deletion to their owner.
 */
#include "framework/app/CrashWindowParts.h"

#include "framework/core/StringHelpers.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/WrappedTextLayout.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int kTextInset = 4;
constexpr int kWheelLines = 3;
constexpr int kScrollBarWidth = 12;

// A face of the button's size: one colour inside a one-pixel border.
std::unique_ptr<Image> MakeFace(int width, int height, const Color& fill, const Color& border)
{
    // Packs a colour as opaque 0xAARRGGBB; the colour's own alpha is ignored.
    const auto pack = [](const Color& c)
    { return 0xFF000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b); };
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), pack(fill));
    // The border is the top and bottom rows plus the left and right columns, so a 96 x 22 face
    // keeps 94 x 20 pixels of fill.
    for (int x = 0; x < width; ++x)
        pixels[size_t(x)] = pixels[size_t(height - 1) * size_t(width) + size_t(x)] = pack(border);
    for (int y = 0; y < height; ++y)
        pixels[size_t(y) * size_t(width)] = pixels[size_t(y) * size_t(width) + size_t(width - 1)] =
            pack(border);
    auto image = std::make_unique<Image>();
    image->SetBits(pixels.data(), width, height, false);
    return image;
}
} // namespace

void CrashWindowHost::SetCursor(int kind)
{
    mCursor = kind;
    // Only the text cursor gets the I-beam; every other kind shows the arrow.
    platform::SetSystemCursor(kind == CURSOR_TEXT ? platform::SystemCursor::IBeam
                                                  : platform::SystemCursor::Arrow);
}

void CrashWindowHost::SetClipboardText(const std::wstring& text)
{
    platform::SetClipboardText(WStringToUtf8(text));
}

std::wstring CrashWindowHost::GetClipboardText()
{
    return Utf8ToWString(platform::GetClipboardText());
}

CrashTextBox::CrashTextBox(const std::wstring& text, Font* font, bool framed)
    : mText(text), mFont(font), mFramed(framed)
{
    deleteWhenRemoved = 0;
}

void CrashTextBox::SetText(const std::wstring& text)
{
    mText = text;
    // -1 never equals a width, so the next LayOut rewraps the new text; MaxScroll triggers that
    // layout and clamps the scroll to the new height.
    mLaidOutWidth = -1;
    mScroll = std::min(mScroll, MaxScroll());
    MarkDirty();
}

int CrashTextBox::TextWidth() const
{
    // Both sides lose the inset, and framed boxes also leave room for the scroll bar, so a framed
    // 384-wide box wraps at 384 - 8 - 12 = 364.
    return width - 2 * kTextInset - (mFramed ? kScrollBarWidth : 0);
}

void CrashTextBox::LayOut()
{
    if (mLaidOutWidth == TextWidth())
        return;
    mLaidOutWidth = TextWidth();
    mLines.clear();
    Graphics measure;
    measure.SetFont(mFont);
    mContentHeight = measure.WriteWordWrapped(Rect{0, 0, mLaidOutWidth, 0}, mText, -1, -1, nullptr, &mLines);
}

int CrashTextBox::ContentHeight()
{
    LayOut();
    return mContentHeight;
}

int CrashTextBox::MaxScroll()
{
    // Unframed boxes never scroll; a framed box scrolls by how far its content exceeds the inner
    // height, so 300 pixels of text in a 168-high box give 300 - 160 = 140.
    return mFramed ? std::max(0, ContentHeight() - (height - 2 * kTextInset)) : 0;
}

void CrashTextBox::MouseWheel(int delta)
{
    if (!mFramed || mFont == nullptr)
        return;
    // One notch up (delta 1) moves the view three lines back toward the top, kept within 0 to
    // MaxScroll.
    mScroll = std::clamp(mScroll - delta * kWheelLines * mFont->GetLineSpacing(), 0, MaxScroll());
    MarkDirty();
}

void CrashTextBox::Draw(Graphics* g)
{
    if (mFramed)
    {
        g->SetColor(CrashWindowColors::kBoxBackground);
        g->FillRect(0, 0, width, height);
    }
    if (mFont != nullptr)
    {
        // The graphics state is saved and restored, so the clip, font and colour set here do not
        // carry over to the widgets drawn after.
        GraphicsState saved;
        saved.CopyState(*g);
        g->ClipRect(1, 1, width - 2, height - 2);
        g->SetFont(mFont);
        g->SetColor(CrashWindowColors::kText);
        LayOut();
        // Only the lines whose glyphs reach into the box are written.
        WriteWrappedLines(g, Rect{kTextInset, kTextInset - mScroll, TextWidth(), 0}, mText, mLines);
        g->SetState(saved);
    }
    if (mFramed)
    {
        // The scroll bar: a track along the right edge, its thumb the visible part of the text.
        const int trackX = width - 1 - kScrollBarWidth, trackHeight = height - 2;
        g->SetColor(CrashWindowColors::kFace);
        g->FillRect(trackX, 1, kScrollBarWidth, trackHeight);
        // The thumb is the visible share of the track, at least 8 pixels: a track of 166, a box of
        // 168 and content of 336 give a thumb of 166 * 168 / 336 = 83.
        const int content = std::max(ContentHeight() + 2 * kTextInset, height);
        const int thumbHeight = std::max(8, trackHeight * height / content);
        const int maxScroll = MaxScroll();
        const int thumbY = maxScroll > 0 ? (trackHeight - thumbHeight) * mScroll / maxScroll : 0;
        g->SetColor(Color(205, 205, 205));
        g->FillRect(trackX + 2, 1 + thumbY, kScrollBarWidth - 4, thumbHeight);
        g->SetColor(CrashWindowColors::kBoxBorder);
        g->DrawRect(width, height);
    }
}

CrashButton::CrashButton(int buttonId, const std::wstring& text, int left, int top, int buttonWidth,
                         int buttonHeight, Font* font, ButtonListener* listener)
    : ButtonWidget(listener)
{
    id = buttonId;
    label = text;
    doFinger = 0;
    playSounds = 0;
    deleteWhenRemoved = 0;
    mFaces[0] = MakeFace(buttonWidth, buttonHeight, Color(225, 225, 225), Color(173, 173, 173));
    mFaces[1] = MakeFace(buttonWidth, buttonHeight, Color(229, 241, 251), Color(0, 120, 215));
    mFaces[2] = MakeFace(buttonWidth, buttonHeight, Color(204, 228, 247), Color(0, 84, 153));
    mFaces[3] = MakeFace(buttonWidth, buttonHeight, Color(204, 204, 204), Color(191, 191, 191));
    upImage = mFaces[0].get();
    overImage = mFaces[1].get();
    downImage = mFaces[2].get();
    disabledImage = mFaces[3].get();
    if (font != nullptr)
    {
        // A duplicate of the font gets the text colour for states 0 to 2 and the disabled colour
        // for state 3, leaving the shared font unchanged.
        std::unique_ptr<Font> colored(font->Duplicate());
        colored->mColor = CrashWindowColors::kText;
        for (int state = 0; state < 3; ++state)
            SetStateFont(colored.get(), state);
        colored->mColor = CrashWindowColors::kDisabledText;
        SetStateFont(colored.get(), 3);
    }
    Resize(float(left), float(top), buttonWidth, buttonHeight);
}

CrashButton::~CrashButton() = default;

std::wstring CrashWindowText(const std::string& text)
{
    std::wstring result = StringToWString(text);
    // Carriage returns are dropped, so CRLF reports wrap as single line breaks.
    result.erase(std::remove(result.begin(), result.end(), L'\r'), result.end());
    return result;
}
