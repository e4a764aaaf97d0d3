/*
 * Implements the one-line text field on top of ColorWidget. Key presses and typed characters both
 * go through ProcessKey, which snapshots the text, caret and anchor, applies one edit, trims the
 * text to the limits, and then lets the listener veto the result or records the snapshot as the
 * undo state. The caret and anchor are character indices into text: the selection lies between
 * them, and -1 in highlightPos means there is none. FocusCursor adjusts leftPos after every change
 * so the caret stays visible, and Draw paints the text twice, the second time clipped to the
 * selection or caret span in the highlight colours. The mouse handlers and the update tick only
 * move the caret and anchor, toggle the blink and mark the widget dirty.
 */
#include "ui/widgets/EditWidget.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "platform/window/VirtualKeys.h"
#include "ui/widgets/EditListener.h"
#include "ui/widgets/FallbackFont.h"
#include "ui/widgets/WidgetHost.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>

using platform::VK_BACK;
using platform::VK_CONTROL;
using platform::VK_DELETE;
using platform::VK_END;
using platform::VK_HOME;
using platform::VK_LEFT;
using platform::VK_RETURN;
using platform::VK_RIGHT;
using platform::VK_SHIFT;

namespace
{
// The control characters that Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z type.
constexpr wchar_t kCopyChar = 3;
constexpr wchar_t kPasteChar = 22;
constexpr wchar_t kCutChar = 24;
constexpr wchar_t kUndoChar = 26;

// The text is drawn this far inside the field on either side.
constexpr int kTextInset = 4;
} // namespace

// The five colour slots start as black text and border on white, with a black selection and caret
// drawing white text.
EditWidget::EditWidget(EditListener* owner) : listener(owner)
{
    SetColor(EDIT_COLOR_BACKGROUND, Color(255, 255, 255));
    SetColor(EDIT_COLOR_BORDER, Color(0, 0, 0));
    SetColor(EDIT_COLOR_TEXT, Color(0, 0, 0));
    SetColor(EDIT_COLOR_HILITE, Color(0, 0, 0));
    SetColor(EDIT_COLOR_HILITE_TEXT, Color(255, 255, 255));
}

// Defined here rather than in the header because destroying the unique_ptr<Font> members needs
// Font to be a complete type.
EditWidget::~EditWidget() = default;

Font* EditWidget::TextFont()
{
    return font ? font.get() : GetFallbackFont();
}

// The masked copy is cached in passwordText and rebuilt only when its length differs or it holds
// another character, as after passwordChar changes. The returned reference is to a member, so it
// stays valid only until the text changes.
const std::wstring& EditWidget::DisplayString()
{
    if (passwordChar == 0)
        return text;
    if (passwordText.size() != text.size() ||
        passwordText.find_first_not_of(passwordChar) != std::wstring::npos)
        passwordText.assign(text.size(), passwordChar);
    return passwordText;
}

// Clamping makes reversed or out-of-range bounds harmless: TextWidth(5, 2) clamps to to = 5 and
// measures an empty string, giving 0 for any font.
int EditWidget::TextWidth(int from, int to)
{
    const std::wstring& display = DisplayString();
    const int length = static_cast<int>(display.size());
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    return TextFont()->StringWidth(display.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

// An anchor equal to the caret counts as no selection.
bool EditWidget::HasSelection() const
{
    return highlightPos != -1 && highlightPos != cursorPos;
}

void EditWidget::DeleteSelection()
{
    const int start = std::min(cursorPos, highlightPos);
    const int end = std::max(cursorPos, highlightPos);
    text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    cursorPos = start;
    highlightPos = -1;
}

// Without a manager, no key counts as held, so Shift and Ctrl have no effect.
bool EditWidget::IsHeld(int key) const
{
    return manager != nullptr && manager->IsKeyDown(key);
}

bool EditWidget::AllowsChar(wchar_t ch)
{
    return listener == nullptr || listener->AllowChar(id, ch);
}

// The field owns duplicates of the font, so the caller's font is not kept. The width-check list is
// cleared on every call, so afterwards it holds at most one entry, and its limit of -1 means it
// uses the field's maxPixels.
void EditWidget::SetFont(Font* newFont, bool addWidthCheck)
{
    font.reset(newFont != nullptr ? newFont->Duplicate() : nullptr);
    widthCheckFonts.clear();
    if (addWidthCheck && newFont != nullptr)
        widthCheckFonts.push_back(WidthCheckFont{std::unique_ptr<Font>(newFont->Duplicate()), -1});
}

// The caret goes to the end and the anchor to 0, which selects the whole text. The text is not
// trimmed to the limits and the listener is not asked; undo state is untouched.
void EditWidget::SetText(const std::wstring& newText, bool leftPosToZero)
{
    text = newText;
    cursorPos = static_cast<int32_t>(text.size());
    highlightPos = 0;
    if (leftPosToZero)
        leftPos = 0;
    else
        FocusCursor(true);
    MarkDirty();
}

bool EditWidget::IsPartOfWord(wchar_t ch)
{
    // Character 0 also counts as part of a word.
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9') ||
           ch == L'_' || ch == 0;
}

// The caret goes after character i once px passes that character's midpoint, shifted right by the
// inset plus 1. Example with 10-pixel characters and leftPos 0: for px = 20, character 0's
// threshold is 5 + 5 = 10 and character 1's is 15 + 5 = 20, so the result is 2. Each character
// costs two prefix measurements.
int EditWidget::GetCharAt(int px, int)
{
    const int length = static_cast<int>(DisplayString().size());
    int result = 0;
    for (int i = std::max(leftPos, 0); i < length; ++i)
    {
        const int before = TextWidth(leftPos, i);
        const int through = TextWidth(leftPos, i + 1);
        if (px >= (before + through) / 2 + kTextInset + 1)
            result = i + 1;
    }
    return result;
}

void EditWidget::Resize(float newX, float newY, int newWidth, int newHeight)
{
    Widget::Resize(newX, newY, newWidth, newHeight);
    FocusCursor(false);
}

// The first loop scrolls left while the caret is before the first shown character; a 10-step jump
// can overshoot left and is held at 0.
void EditWidget::FocusCursor(bool bigJump)
{
    const int step = bigJump ? 10 : 1;
    while (cursorPos < leftPos && leftPos > 0)
    {
        leftPos = std::max(leftPos - step, 0);
        MarkDirty();
    }
    // A field no wider than its two insets has no text area, and the right-scroll test below would
    // always hold.
    if (width <= 2 * kTextInset)
        return;
    // Scrolling stops once the caret's character is the first shown, so a glyph wider than the
    // field ends the loop.
    const int length = static_cast<int>(DisplayString().size());
    const int last = std::max(0, std::min(cursorPos, length - 1));
    // Scrolls right while the caret's pixel offset from leftPos fills the text area. Example: a
    // usable width of 92, 10-pixel characters and the caret at 20 give an offset of 200. One step
    // at a time, this stops at leftPos 11, where the offset is 90.
    while (leftPos < last && TextWidth(0, cursorPos) - TextWidth(0, leftPos) >= width - 2 * kTextInset)
    {
        leftPos = std::min(leftPos + step, last);
        MarkDirty();
    }
}

// Works only with the caret on a character. The anchor walks left over word characters before the
// caret, and the caret walks right to the last word character after it and then one past. In "ab
// cd" with the caret at 3, the anchor stays at 3 and the caret ends at 5, selecting "cd".
void EditWidget::HiliteWord()
{
    const int length = static_cast<int>(text.size());
    if (cursorPos < 0 || cursorPos >= length)
        return;
    highlightPos = cursorPos;
    while (highlightPos > 0 && IsPartOfWord(text[static_cast<size_t>(highlightPos - 1)]))
        --highlightPos;
    while (cursorPos < length - 1 && IsPartOfWord(text[static_cast<size_t>(cursorPos + 1)]))
        ++cursorPos;
    if (cursorPos < length)
        ++cursorPos;
}

// Trimming removes characters from the end, first to maxChars and then by width. With width-check
// fonts present, only they are measured, each against its own limit or else maxPixels; otherwise
// TextFont is measured against maxPixels. The caret is not adjusted here; ProcessKey clamps it
// afterwards.
void EditWidget::ApplyLimits()
{
    if (maxChars >= 0 && static_cast<int>(text.size()) > maxChars)
        text.resize(static_cast<size_t>(maxChars));
    if (widthCheckFonts.empty())
    {
        if (maxPixels > 0)
            while (!text.empty() && TextFont()->StringWidth(text) > maxPixels)
                text.pop_back();
        return;
    }
    for (WidthCheckFont& check : widthCheckFonts)
    {
        const int limit = check.maxPixels > 0 ? check.maxPixels : maxPixels;
        if (limit > 0)
            while (!text.empty() && check.font->StringWidth(text) > limit)
                text.pop_back();
    }
}

void EditWidget::ProcessKey(int key, wchar_t ch)
{
    // A modifier pressed alone changes nothing, so it cannot plant an anchor or clear a selection.
    if (key == VK_SHIFT || key == VK_CONTROL)
        return;
    const bool shiftDown = IsHeld(VK_SHIFT);
    const bool ctrlDown = IsHeld(VK_CONTROL);
    const int length = static_cast<int>(text.size());
    // The caret and anchor are public and may have been set from outside, so they are brought into
    // range before any index is used.
    cursorPos = std::clamp(cursorPos, 0, length);
    if (highlightPos < -1 || highlightPos > length)
        highlightPos = -1;
    // Shift with no selection plants the anchor at the caret before the move, so the move extends
    // a selection from there.
    if (shiftDown && highlightPos == -1)
        highlightPos = cursorPos;

    // This snapshot serves both a veto by the listener and the undo state.
    const std::wstring oldText = text;
    const int oldCursor = cursorPos;
    const int oldHighlight = highlightPos;
    bool newUndo = false;
    bool keepSelection = false; // a copy, an undo or a refused character leaves the selection

    // Without a selection, Ctrl+C and Ctrl+X fall through to the typed-character branch, where
    // being below 32 refuses them and keeps any state.
    if ((ch == kCopyChar || ch == kCutChar) && HasSelection())
    {
        const int start = std::min(cursorPos, highlightPos);
        const int end = std::max(cursorPos, highlightPos);
        if (WidgetHost* host = GetWidgetHost())
            host->SetClipboardText(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
        if (ch == kCutChar)
        {
            DeleteSelection();
            newUndo = true;
        }
        else
            keepSelection = true;
    }
    else if (ch == kPasteChar)
    {
        WidgetHost* host = GetWidgetHost();
        const std::wstring clipboard = host != nullptr ? host->GetClipboardText() : std::wstring();
        std::wstring pasted;
        // Pasting stops at the first line break and skips characters the font gives no width or
        // the listener refuses. An empty result leaves the text and selection as they were.
        for (wchar_t c : clipboard)
        {
            if (c == L'\r' || c == L'\n')
                break;
            if (TextFont()->CharWidth(c) != 0 && AllowsChar(c))
                pasted += c;
        }
        if (!pasted.empty())
        {
            if (HasSelection())
                DeleteSelection();
            text.insert(static_cast<size_t>(cursorPos), pasted);
            cursorPos += static_cast<int>(pasted.size());
            newUndo = true;
        }
    }
    else if (ch == kUndoChar)
    {
        // Swapping makes undo a toggle: a second Ctrl+Z restores the edit it undid. Setting
        // lastModifyPos to -1 makes a following deletion start a new undo step.
        lastModifyPos = -1;
        std::swap(text, undoText);
        std::swap(cursorPos, undoCursor);
        std::swap(highlightPos, undoHighlight);
        keepSelection = true;
    }
    else if (key == VK_LEFT)
    {
        // Ctrl skips the non-word characters before the caret and then the word before them,
        // ending at that word's start.
        if (ctrlDown)
        {
            while (cursorPos > 0 && !IsPartOfWord(text[static_cast<size_t>(cursorPos - 1)]))
                --cursorPos;
            while (cursorPos > 0 && IsPartOfWord(text[static_cast<size_t>(cursorPos - 1)]))
                --cursorPos;
        }
        else if (HasSelection() && !shiftDown)
            cursorPos = std::min(cursorPos, highlightPos);
        else
            --cursorPos;
    }
    else if (key == VK_RIGHT)
    {
        // In "ab cd" with the caret at 0, the loops stop at 1 and then at 2. Because this is not
        // an else branch, the increment below also runs and the caret ends at 3, the start of
        // "cd".
        if (ctrlDown)
        {
            while (cursorPos < length - 1 && IsPartOfWord(text[static_cast<size_t>(cursorPos + 1)]))
                ++cursorPos;
            while (cursorPos < length - 1 && !IsPartOfWord(text[static_cast<size_t>(cursorPos + 1)]))
                ++cursorPos;
        }
        if (HasSelection() && !shiftDown)
            cursorPos = std::max(cursorPos, highlightPos);
        else
            ++cursorPos;
    }
    else if (key == VK_BACK || key == VK_DELETE)
    {
        // Deleting at either end of the text changes nothing, undo state included.
        bool deleted = true;
        if (HasSelection())
            DeleteSelection();
        else if (key == VK_BACK && cursorPos > 0)
            text.erase(static_cast<size_t>(--cursorPos), 1);
        else if (key == VK_DELETE && cursorPos < length)
            text.erase(static_cast<size_t>(cursorPos), 1);
        else
            deleted = false;
        if (deleted)
        {
            // Deleting on from where the last deletion ended continues its undo step.
            newUndo = cursorPos != lastModifyPos;
            lastModifyPos = key == VK_BACK ? cursorPos - 1 : cursorPos;
        }
    }
    else if (key == VK_HOME)
        cursorPos = 0;
    else if (key == VK_END)
        cursorPos = length;
    else if (key == VK_RETURN)
    {
        // Return passes the text to the listener and leaves the text unchanged.
        if (listener != nullptr)
            listener->EditWidgetText(id, text);
    }
    else if (ch != 0)
    {
        // Control characters, characters of zero width and characters the listener refuses are
        // dropped, and the selection is kept.
        if (ch < 32 || TextFont()->StringWidth(std::wstring(1, ch)) < 1 || !AllowsChar(ch))
            keepSelection = true;
        else
        {
            if (HasSelection())
            {
                // Typing over a selection starts an undo step, so the selection can come back.
                DeleteSelection();
                newUndo = true;
            }
            else if (cursorPos != lastModifyPos + 1)
                newUndo = true; // typing on right after the last typed character continues its step
            // The position is recorded before the insert, so the next character lands at
            // lastModifyPos + 1 and continues the step.
            lastModifyPos = cursorPos;
            text.insert(static_cast<size_t>(cursorPos), 1, ch);
            ++cursorPos;
            highlightPos = -1;
            FocusCursor(false);
        }
    }

    // Limits are applied after every key, arrows included.
    ApplyLimits();

    const int newLength = static_cast<int>(text.size());
    cursorPos = std::clamp(cursorPos, 0, newLength);
    if (highlightPos > newLength)
        highlightPos = newLength;
    // A caret that moved restarts its blink in the visible phase.
    if (cursorPos != oldCursor)
    {
        blinkCounter = 0;
        showCaret = 1;
    }
    FocusCursor(true);
    // The anchor survives only while Shift is held or the branch kept the selection; an empty
    // selection is always dropped.
    if ((!shiftDown && !keepSelection) || highlightPos == cursorPos)
        highlightPos = -1;

    // A veto restores the snapshot and leaves the undo state as it was. The listener is asked
    // after every key, even when the text did not change.
    if (listener != nullptr && !listener->AllowText(id, text))
    {
        text = oldText;
        cursorPos = oldCursor;
        highlightPos = oldHighlight;
        FocusCursor(true);
    }
    else if (newUndo)
    {
        undoText = oldText;
        undoCursor = oldCursor;
        undoHighlight = oldHighlight;
    }
    MarkDirty();
}

void EditWidget::KeyChar(int ch)
{
    // A typed character carries no key code.
    ProcessKey(0, static_cast<wchar_t>(ch));
}

void EditWidget::KeyDown(int key)
{
    // Letters arrive as typed characters; their key presses only move the focus.
    if (key < 'A' || key > 'Z')
    {
        if (listener == nullptr || listener->AllowKey(id, key))
            ProcessKey(key, 0);
    }
    Widget::KeyDown(key);
}

void EditWidget::PlaceSystemCaret()
{
    WidgetHost* host = GetWidgetHost();
    if (host == nullptr || !host->HasSystemCaret())
        return;
    FPoint at;
    GetAbsPos(&at, 0, 0);
    // The system caret is placed at the field's top-left, kept at least 10 pixels inside the host:
    // at.x = 795 in an 800-wide host gives 790.
    const int px = std::max(10, std::min(static_cast<int>(at.x), host->GetWidth() - 10));
    const int py = std::max(10, std::min(static_cast<int>(at.y), host->GetHeight() - 10));
    host->SetSystemCaretPos(px, py);
}

void EditWidget::GotFocus()
{
    Widget::GotFocus();
    PlaceSystemCaret();
    // The caret shows at once when the focus arrives, and its blink starts over.
    showCaret = 1;
    blinkCounter = 0;
    MarkDirty();
}

void EditWidget::LostFocus()
{
    Widget::LostFocus();
    showCaret = 0;
    MarkDirty();
}

void EditWidget::MouseEnter()
{
    if (WidgetHost* host = GetWidgetHost())
        host->SetCursor(CURSOR_TEXT);
}

void EditWidget::MouseLeave()
{
    if (WidgetHost* host = GetWidgetHost())
        host->SetCursor(CURSOR_POINTER);
}

void EditWidget::MouseDown(int mx, int my, int, int clicks)
{
    // A click places the caret and drops any selection. A double click selects a word and sets
    // wordSelect so that MouseUp selects again at the release point.
    highlightPos = -1;
    cursorPos = GetCharAt(mx, my);
    if (clicks > 1)
    {
        wordSelect = 1;
        HiliteWord();
    }
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseDrag(int mx, int my)
{
    // The first drag event plants the anchor at the caret the click placed.
    if (highlightPos == -1)
        highlightPos = cursorPos;
    cursorPos = GetCharAt(mx, my);
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseUp(int mx, int my, int, int)
{
    // A click without movement leaves no selection.
    if (highlightPos == cursorPos)
        highlightPos = -1;
    if (wordSelect)
    {
        // HiliteWord resets the anchor to the caret, so the word at the release point replaces any
        // dragged selection.
        cursorPos = GetCharAt(mx, my);
        wordSelect = 0;
        HiliteWord();
    }
    MarkDirty();
}

void EditWidget::UpdateIfNotPaused()
{
    ColorWidget::UpdateIfNotPaused();
    if (!hasFocus)
        return;
    PlaceSystemCaret();
    // The counter must exceed blinkPeriod, so with 40 each phase lasts 41 updates.
    if (++blinkCounter > blinkPeriod)
    {
        blinkCounter = 0;
        showCaret = showCaret ? 0 : 1;
        MarkDirty();
    }
}

void EditWidget::Draw(Graphics* g)
{
    Font* textFont = TextFont();
    const std::wstring& display = DisplayString();
    const int first = std::clamp(leftPos, 0, static_cast<int>(display.size()));
    const std::wstring shown = display.substr(static_cast<size_t>(first));

    g->SetColor(GetColor(EDIT_COLOR_BACKGROUND));
    g->FillRect(0, 0, width, height);
    g->SetFont(textFont);
    // The baseline centres the font vertically: height 24, font height 16 and ascent 12 give 12 +
    // 4 = 16.
    const int textY = textFont->GetAscent() + (height - textFont->GetHeight()) / 2;

    GraphicsState saved;
    saved.CopyState(*g);
    // The first pass draws all the shown text in the normal colour, clipped to the area inside the
    // insets.
    g->ClipRect(kTextInset, 0, width - 2 * kTextInset, height);
    g->SetColor(GetColor(EDIT_COLOR_TEXT));
    g->DrawString(shown, kTextInset, textY);
    g->SetState(saved);

    // The selection, or the caret as a 2-pixel span while it shows, drawn again in its colours.
    const int scrolled = TextWidth(0, first);
    const int limit = std::max(0, width - 2 * kTextInset);
    const int caretX = TextWidth(0, cursorPos) - scrolled;
    const int otherX = HasSelection() ? TextWidth(0, highlightPos) - scrolled : caretX + (showCaret ? 2 : 0);
    const int from = std::clamp(std::min(caretX, otherX), 0, limit);
    const int to = std::clamp(std::max(caretX, otherX), 0, limit);
    const Rect span{kTextInset + from, (height - textFont->GetHeight()) / 2, to - from,
                    textFont->GetHeight()};
    g->ClipRect(span.x, span.y, span.width, span.height);
    // Without focus or forceHighlight, the span is redrawn in the plain text colour with no fill,
    // so nothing visibly changes.
    if (hasFocus || forceHighlight)
    {
        g->SetColor(GetColor(EDIT_COLOR_HILITE));
        g->FillRectRecord(span);
        g->SetColor(GetColor(EDIT_COLOR_HILITE_TEXT));
    }
    else
        g->SetColor(GetColor(EDIT_COLOR_TEXT));
    // The second pass redraws the text clipped to the span, so the selected characters appear in
    // the highlight text colour over the fill.
    g->DrawString(shown, kTextInset, textY);
    g->SetState(saved);

    g->SetColor(GetColor(EDIT_COLOR_BORDER));
    // The border is drawn last so neither pass covers it.
    g->DrawRect(width, height);
}
