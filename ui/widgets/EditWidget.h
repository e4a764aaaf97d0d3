#pragma once
// A one-line text field: a caret that blinks while the field has the focus, a selection made with
// the mouse, Shift and double clicks, a horizontal scroll that keeps the caret in view, one step of
// undo, clipboard cut, copy and paste, optional password display and limits in characters and
// pixels. Every edit is offered to the listener, which may veto it.
#include "ui/widgets/ColorWidget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EditListener;
class Font;

// Colour table indices.
enum EditWidgetColor
{
    EDIT_COLOR_BACKGROUND = 0,
    EDIT_COLOR_BORDER = 1,
    EDIT_COLOR_TEXT = 2,
    EDIT_COLOR_HILITE = 3, // selection and caret fill
    EDIT_COLOR_HILITE_TEXT = 4
};

class EditWidget : public ColorWidget
{
  public:
    // An extra font that the text must also fit in; a limit of 0 or less takes maxPixels.
    struct WidthCheckFont
    {
        std::unique_ptr<Font> font;
        int32_t maxPixels = -1;
    };

    explicit EditWidget(EditListener* listener);
    ~EditWidget() override;

    // One key (a virtual-key code, or 0) or one typed character (or 0).
    virtual void ProcessKey(int key, wchar_t ch);
    // Selects the word around the caret.
    virtual void HiliteWord();
    // Keeps a copy of the font (null: none); with addWidthCheck the text must also fit another
    // copy of it. Earlier width-check fonts are dropped.
    virtual void SetFont(Font* newFont, bool addWidthCheck);
    // Replaces the text and selects all of it.
    virtual void SetText(const std::wstring& newText, bool leftPosToZero);
    virtual bool IsPartOfWord(wchar_t ch);
    // The caret index nearest to a point of the field.
    virtual int GetCharAt(int px, int py);
    virtual void Resize(float newX, float newY, int newWidth, int newHeight);
    // Scrolls so that the caret is in view, by 10 characters at a time with bigJump.
    virtual void FocusCursor(bool bigJump);

    bool WantsFocus() override { return true; }
    void KeyChar(int ch) override;
    void KeyDown(int key) override;
    void GotFocus() override;
    void LostFocus() override;
    void MouseEnter() override;
    void MouseLeave() override;
    using Widget::MouseUp;
    void MouseDown(int mx, int my, int button, int clicks) override;
    void MouseDrag(int mx, int my) override;
    void MouseUp(int mx, int my, int button, int clicks) override;
    void UpdateIfNotPaused() override;
    void Draw(Graphics* g) override;

    // What the field shows: the password character repeated, or the text itself.
    const std::wstring& DisplayString();

    std::wstring text;
    std::wstring passwordText;
    std::unique_ptr<Font> font;
    std::vector<WidthCheckFont> widthCheckFonts;
    EditListener* listener;
    uint8_t showCaret = 0;
    uint8_t forceHighlight = 0; // draw caret and selection even without the focus
    uint8_t wordSelect = 0;     // a double click is selecting words
    int32_t cursorPos = 0;
    int32_t highlightPos = -1; // selection anchor; -1 none
    int32_t blinkCounter = 0;
    int32_t blinkPeriod = 40; // updates per caret phase
    int32_t leftPos = 0;      // first character shown
    int32_t maxChars = -1;    // -1 unlimited
    int32_t maxPixels = -1;   // -1 unlimited
    wchar_t passwordChar = 0;
    std::wstring undoText;
    int32_t undoCursor = 0;
    int32_t undoHighlight = 0;
    int32_t lastModifyPos = 0; // where the last typed edit happened

  private:
    // The font that measures and draws: the field's own, else the application's fallback.
    Font* TextFont();
    // Width of the display string's characters [from, to), with both ends limited to the string.
    int TextWidth(int from, int to);
    bool HasSelection() const;
    // Deletes the selection, puts the caret at its start and clears the anchor.
    void DeleteSelection();
    bool IsHeld(int key) const;
    bool AllowsChar(wchar_t ch);
    // Cuts the text to the character and pixel limits.
    void ApplyLimits();
    // Puts the system caret at the field when the application keeps one.
    void PlaceSystemCaret();
};
