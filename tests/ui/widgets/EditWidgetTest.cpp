// The edit field driven through the widget manager as the window delivers keys (a key press, then
// the character it types), with a fixed-width font and a fake clipboard; and the colour table.
#include "tests/ui/WidgetTestSupport.h"

#include "graphics/D3DHost.h"
#include "graphics/D3DInterface.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/window/VirtualKeys.h"
#include "ui/widgets/ColorWidget.h"
#include "ui/widgets/EditListener.h"
#include "ui/widgets/EditWidget.h"

#include <map>

namespace
{
using namespace platform;

// Every character 10 pixels wide unless listed; ascent 8, height 12. Records what it draws.
class FixedFont : public Font
{
  public:
    // One DrawString call as the widget issued it, clip rectangle included, so tests can check
    // where the text and the selection or caret spans were drawn.
    struct Drawn
    {
        int32_t x, y;
        std::wstring text;
        Color color;
        FRect clip;
    };
    // Ascent 8 and height 12 set the vertical placement: in a 20-pixel field the 8 spare pixels
    // split 4 above, so the baseline lands at 4 + 8 = 12.
    FixedFont()
    {
        mAscent = 8;
        mHeight = 12;
    }
    // The width is summed per character: "abc" measures 30 and "aW" 110. '~' adds nothing, which
    // the edit tests use as a zero-width character.
    int32_t StringWidth(const std::wstring& text) override
    {
        int32_t w = 0;
        for (wchar_t c : text)
            w += widths.count(c) ? widths.at(c) : 10;
        return w;
    }
    // Records instead of drawing, and only once a test has pointed drawn at a vector.
    void DrawString(Graphics*, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                    const FRect& clip) override
    {
        if (drawn != nullptr)
            drawn->push_back({x, y, text, color, clip});
    }
    // The copy carries the widths map and the drawn pointer, so a duplicate records into the same
    // vector.
    Font* Duplicate() override { return new FixedFont(*this); }

    std::map<wchar_t, int32_t> widths{{L'~', 0}, {L'W', 100}};
    std::vector<Drawn>* drawn = nullptr;
};

// Keeps the clipboard in a plain string and records where the widget places the system caret;
// systemCaret decides whether the host reports having one.
class EditHost : public TestHost
{
  public:
    void SetClipboardText(const std::wstring& text) override { clipboard = text; }
    std::wstring GetClipboardText() override { return clipboard; }
    bool HasSystemCaret() override { return systemCaret; }
    void SetSystemCaretPos(int x, int y) override { caretAt = {x, y}; }

    std::wstring clipboard;
    bool systemCaret = false;
    // -1, -1 means the caret was never placed.
    std::pair<int, int> caretAt{-1, -1};
};

// Appends each reported text followed by ';' so several reports can be told apart. It refuses one
// key code, any character listed in refusedChars, and any text containing refusedText; an empty
// refusedText refuses nothing.
class Listener : public EditListener
{
  public:
    void EditWidgetText(int, const std::wstring& text) override { entered += text + L";"; }
    // With refusedKey left at 0, every real key is allowed.
    bool AllowKey(int, int key) override { return key != refusedKey; }
    bool AllowChar(int, wchar_t ch) override { return refusedChars.find(ch) == std::wstring::npos; }
    bool AllowText(int, const std::wstring& text) override
    {
        return refusedText.empty() || text.find(refusedText) == std::wstring::npos;
    }

    std::wstring entered;
    int refusedKey = 0;
    std::wstring refusedChars;
    std::wstring refusedText;
};

// The text with '^' at the selection anchor and '|' at the caret.
std::wstring Render(const EditWidget& edit)
{
    // Walks one position past the end so a caret or anchor at text.size() is still marked. The
    // anchor mark goes before the caret mark at each position, so "ab^c|d" means anchor 2 and
    // caret 3; a highlightPos of -1 never matches, so no '^' appears without a selection.
    std::wstring out;
    for (int i = 0; i <= static_cast<int>(edit.text.size()); ++i)
    {
        if (i == edit.highlightPos)
            out += L'^';
        if (i == edit.cursorPos)
            out += L'|';
        if (i < static_cast<int>(edit.text.size()))
            out += edit.text[static_cast<size_t>(i)];
    }
    return out;
}

// Each test gets one focused edit field, 200 by 20 at the origin, using the fixed font and
// reporting to the listener.
class EditWidgetTest : public ManagedWidgetTest<EditHost>
{
  protected:
    void SetUp() override
    {
        ManagedWidgetTest::SetUp();
        edit = new EditWidget(&listener);
        edit->SetFont(&font, false);
        edit->Resize(0, 0, 200, 20);
        manager->AddWidget(edit);
        manager->SetFocus(edit);
    }

    // Follows the window's order: key down, then the character the key types if it types one, then
    // key up. A ch of 0 means the key types nothing, as for the arrows and Delete.
    void Stroke(int key, int ch)
    {
        manager->KeyDown(key);
        if (ch != 0)
            manager->KeyChar(ch);
        manager->KeyUp(key);
    }
    // Holds Control around the stroke; ch is the control code the window would deliver, such as 3
    // for Ctrl+C.
    void Ctrl(int letter, int ch)
    {
        manager->KeyDown(VK_CONTROL);
        Stroke(letter, ch);
        manager->KeyUp(VK_CONTROL);
    }
    // Plain characters are typed; {Name} is a key as the window delivers it.
    void Play(const std::wstring& keys)
    {
        // A '{' starts a key name that runs to the next '}'; each name in a key string needs its
        // closing brace.
        for (size_t i = 0; i < keys.size(); ++i)
        {
            if (keys[i] != L'{')
            {
                manager->KeyChar(keys[i]);
                continue;
            }
            const size_t close = keys.find(L'}', i);
            const std::wstring name = keys.substr(i + 1, close - i - 1);
            i = close;
            // Shift and Ctrl are split into press and release, so the keys between them are struck
            // with the modifier held. Back and Ret also deliver their characters 8 and 13, as a
            // window would.
            const std::map<std::wstring, std::function<void()>> actions{
                {L"Left", [&] { Stroke(VK_LEFT, 0); }},
                {L"Right", [&] { Stroke(VK_RIGHT, 0); }},
                {L"Home", [&] { Stroke(VK_HOME, 0); }},
                {L"End", [&] { Stroke(VK_END, 0); }},
                {L"Back", [&] { Stroke(VK_BACK, 8); }},
                {L"Del", [&] { Stroke(VK_DELETE, 0); }},
                {L"Ret", [&] { Stroke(VK_RETURN, 13); }},
                {L"Shift", [&] { manager->KeyDown(VK_SHIFT); }},
                {L"/Shift", [&] { manager->KeyUp(VK_SHIFT); }},
                {L"Ctrl", [&] { manager->KeyDown(VK_CONTROL); }},
                {L"/Ctrl", [&] { manager->KeyUp(VK_CONTROL); }},
                {L"^C", [&] { Ctrl('C', 3); }},
                {L"^V", [&] { Ctrl('V', 22); }},
                {L"^X", [&] { Ctrl('X', 24); }},
                {L"^Z", [&] { Ctrl('Z', 26); }},
            };
            // An unknown name fails the test at once instead of being typed as text.
            ASSERT_TRUE(actions.count(name)) << "no key named " << std::string(name.begin(), name.end());
            actions.at(name)();
        }
    }

    FixedFont font;
    Listener listener;
    EditWidget* edit = nullptr;
};

TEST(ColorWidgetTest, SetColorGrowsTheTableAndMarksDirty)
{
    TestHost host;
    SetWidgetHost(&host);
    {
        // The manager lives in an inner scope, so it is gone before DeleteWidgets and
        // SetWidgetHost(nullptr) run.
        WidgetManager manager(&host);
        ColorWidget* widget = new ColorWidget();
        manager.AddWidget(widget);
        // Cleared so that the check below counts only the SetColor call, not the AddWidget.
        manager.dirty = 0;
        // Index 3 on an empty table grows it to four entries, filling the gap with default
        // colours.
        widget->SetColor(3, Color(1, 2, 3, 4));
        EXPECT_EQ(widget->colors.size(), 4u);
        EXPECT_EQ(widget->GetColor(3), Color(1, 2, 3, 4));
        EXPECT_EQ(widget->GetColor(0), Color());
        EXPECT_EQ(manager.dirty, 1);
        widget->SetColor(1, Color(9, 9, 9));
        EXPECT_EQ(widget->colors.size(), 4u);
        EXPECT_EQ(widget->GetColor(1), Color(9, 9, 9));
        // -1 lies outside the table: it neither grows the table nor changes an entry.
        widget->SetColor(-1, Color(5, 5, 5));
        EXPECT_EQ(widget->colors.size(), 4u);
        EXPECT_EQ(widget->GetColor(7), Color()) << "outside the table reads opaque black";
    }
    host.DeleteWidgets();
    SetWidgetHost(nullptr);
}

TEST_F(EditWidgetTest, StartsWithItsColoursAndTakesTheFocus)
{
    // Built without a listener, to check the constructed state: five colours, no selection, a
    // blink period of 40 updates.
    EditWidget fresh(nullptr);
    const std::vector<Color> defaults{Color(255, 255, 255), Color(0, 0, 0), Color(0, 0, 0), Color(0, 0, 0),
                                      Color(255, 255, 255)};
    EXPECT_EQ(fresh.colors, defaults);
    EXPECT_TRUE(fresh.WantsFocus());
    EXPECT_EQ(fresh.highlightPos, -1);
    EXPECT_EQ(fresh.blinkPeriod, 40);
}

TEST_F(EditWidgetTest, KeySequences)
{
    // maxChars and maxPixels of -1 set no limit, and refusedKey 0 refuses no key. clipboardAfter
    // is the clipboard once the keys are played, so a cut or copy shows there. The fields after
    // expected have defaults, so a case lists only up to the last one it needs.
    struct Case
    {
        const char* name;
        std::wstring start; // set with SetText, which selects it all
        std::wstring keys;
        std::wstring expected;
        std::wstring clipboardBefore = L"";
        std::wstring clipboardAfter = L"";
        int maxChars = -1, maxPixels = -1;
        int refusedKey = 0;
        std::wstring refusedChars = L"", refusedText = L"";
        std::wstring entered = L"";
    };
    // Each case starts from an empty field, or from start set with SetText, which selects it all
    // with the anchor at 0 and the caret at the end. In the paste case the clipboard holds a~bQ, a
    // line break and zz. '~' is zero width and dropped, Q is refused by the listener, and pasting
    // stops at the break, leaving ab after the typed x. In the pixel limit case a and b make 20
    // pixels, and c would make 30, over 25.
    const Case cases[] = {
        {"typing", L"", L"abc", L"abc|"},
        {"a run of typing is one undo step", L"", L"abc{^Z}", L"|"},
        {"a second undo redoes", L"", L"abc{^Z}{^Z}", L"abc|"},
        {"typing elsewhere starts a new step", L"", L"ab{Home}x{^Z}", L"|ab"},
        {"typing over a selection can be undone", L"hello", L"xy{^Z}", L"^hello|"},
        {"backspace", L"", L"abc{Back}{Back}", L"a|"},
        {"backspace at 0 changes nothing", L"", L"ab{Home}{Back}", L"|ab"},
        {"backspace at 0 keeps the undo step", L"", L"ab{Home}{Back}{^Z}", L"|"},
        {"backspace deletes the selection", L"hello", L"{Back}", L"|"},
        {"delete", L"", L"abc{Home}{Del}", L"|bc"},
        {"delete at the end changes nothing", L"", L"ab{Del}", L"ab|"},
        {"home and end", L"", L"abc{Home}{Right}{End}", L"abc|"},
        {"paste stops at a line break and drops refused characters", L"", L"x{^V}", L"xab|", L"a~bQ\r\nzz",
         L"a~bQ\r\nzz", -1, -1, 0, L"Q"},
        {"paste replaces the selection", L"hello", L"{^V}", L"yo|", L"yo", L"yo"},
        {"paste of nothing usable changes nothing", L"", L"ab{^V}", L"ab|", L"~\nab", L"~\nab"},
        {"cut", L"hello", L"{End}{Shift}{Left}{Left}{/Shift}{^X}", L"hel|", L"", L"lo"},
        {"cut then undo", L"hello", L"{End}{Shift}{Left}{Left}{/Shift}{^X}{^Z}", L"hel|lo^", L"", L"lo"},
        {"copy keeps the selection", L"hello", L"{End}{Shift}{Left}{/Shift}{^C}", L"hell|o^", L"", L"o"},
        {"copy without a selection copies nothing", L"", L"ab{^C}", L"ab|", L"old", L"old"},
        {"character limit", L"", L"abcd", L"abc|", L"", L"", 3},
        {"pixel limit", L"", L"abc", L"ab|", L"", L"", -1, 25},
        {"shift+right from 2 selects the third character", L"abcd",
         L"{Home}{Right}{Right}{Shift}{Right}{/Shift}", L"ab^c|d"},
        {"left goes to the start of a selection", L"abcd", L"{Left}", L"|abcd"},
        {"right goes to the end of a selection", L"abcd", L"{Home}{Shift}{Right}{Right}{/Shift}{Right}",
         L"ab|cd"},
        {"ctrl+left skips a word", L"ab cd", L"{End}{Ctrl}{Left}{/Ctrl}", L"ab |cd"},
        {"ctrl+left twice", L"ab cd", L"{End}{Ctrl}{Left}{Left}{/Ctrl}", L"|ab cd"},
        {"ctrl+right skips a word and the space", L"ab cd", L"{Home}{Ctrl}{Right}{/Ctrl}", L"ab |cd"},
        {"ctrl+shift+left selects a word", L"ab cd", L"{End}{Shift}{Ctrl}{Left}{/Ctrl}{/Shift}", L"ab |cd^"},
        {"zero-width and control characters are refused", L"", L"a~\tb", L"ab|"},
        {"a refused character keeps the selection", L"ab", L"q", L"^ab|", L"", L"", -1, -1, 0, L"q"},
        {"the listener vetoes a text", L"", L"abxc", L"abc|", L"", L"", -1, -1, 0, L"", L"x"},
        {"the listener vetoes a key", L"", L"ab{Back}", L"ab|", L"", L"", -1, -1, VK_BACK},
        {"return reports the text", L"", L"hi{Ret}", L"hi|", L"", L"", -1, -1, 0, L"", L"", L"hi;"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every field the keys can change, the undo snapshot included, is reset by hand so that
        // one case's state cannot carry into the next; the field keeps the focus throughout.
        edit->text.clear();
        edit->cursorPos = edit->leftPos = edit->lastModifyPos = 0;
        edit->highlightPos = -1;
        edit->undoText.clear();
        edit->undoCursor = edit->undoHighlight = 0;
        if (!c.start.empty())
            edit->SetText(c.start, true);
        edit->maxChars = c.maxChars;
        edit->maxPixels = c.maxPixels;
        host.clipboard = c.clipboardBefore;
        // A fresh listener empties entered before this case's refusals are set.
        listener = Listener();
        listener.refusedKey = c.refusedKey;
        listener.refusedChars = c.refusedChars;
        listener.refusedText = c.refusedText;

        Play(c.keys);

        EXPECT_EQ(Render(*edit), c.expected);
        EXPECT_EQ(host.clipboard, c.clipboardAfter);
        EXPECT_EQ(listener.entered, c.entered);
    }
}

TEST_F(EditWidgetTest, DoubleClickSelectsTheWordAndDragExtendsTheSelection)
{
    edit->SetText(L"ab cd", true);
    // Characters start at x 4; the caret goes before the character whose middle is right of x.
    EXPECT_EQ(edit->GetCharAt(9, 0), 0);
    // x 9 and x 10 fall on either side of the boundary between the first two caret positions.
    EXPECT_EQ(edit->GetCharAt(10, 0), 1);
    // Characters sit at a from 4 to 14, b to 24, the space to 34, c to 44 and d to 54. x 45 is
    // over d, and a click count of 2 selects the whole word cd.
    manager->MouseMove(45, 5);
    manager->MouseDown(45, 5, 2);
    EXPECT_EQ(Render(*edit), L"ab ^cd|");
    manager->MouseUp(45, 5, 2);
    EXPECT_EQ(Render(*edit), L"ab ^cd|");
    // Releasing ends word selection and leaves the selection as it was.
    EXPECT_EQ(edit->wordSelect, 0);

    // A single click at x 12 is right of a's middle, so the caret goes after a and the old
    // selection is dropped. Dragging to x 35, left of c's middle at 39, then anchors at the click
    // and puts the caret before c.
    manager->MouseDown(12, 5, 1);
    EXPECT_EQ(Render(*edit), L"a|b cd");
    manager->MouseDrag(35, 5);
    EXPECT_EQ(Render(*edit), L"a^b |cd");
    manager->MouseUp(35, 5, 1);
    EXPECT_EQ(Render(*edit), L"a^b |cd");
    manager->MouseDown(35, 5, 1);
    manager->MouseUp(35, 5, 1);
    EXPECT_EQ(Render(*edit), L"ab |cd") << "a click without a drag drops the selection";
}

TEST_F(EditWidgetTest, TheViewScrollsToKeepTheCaretInside)
{
    edit->Resize(0, 0, 50, 20); // 42 pixels of text: four characters of 10
    Play(L"abcde");
    // After five characters the caret is 50 pixels into the text, past the 42 shown, so the view
    // starts one character in.
    EXPECT_EQ(edit->leftPos, 1);
    Play(L"{Home}");
    EXPECT_EQ(edit->leftPos, 0);
    // The caret ends at position 24, and the last four characters fit when the view starts at 20.
    edit->SetText(L"abcdefghijklmnopqrstuvwx", false);
    EXPECT_EQ(edit->leftPos, 20) << "a big jump scrolls 10 characters at a time";
}

TEST_F(EditWidgetTest, AGlyphWiderThanTheFieldEndsTheScroll)
{
    edit->Resize(0, 0, 50, 20);
    // W is 100 wide, more than the 42 pixels shown, so no start lets it fit whole; the scroll
    // stops once W is the first visible character.
    Play(L"abW");
    EXPECT_EQ(Render(*edit), L"abW|");
    EXPECT_EQ(edit->leftPos, 2) << "the wide glyph is the first shown";
    // Three wide glyphs with the caret at 3 still give a start of 2, the glyph just before the
    // caret.
    edit->SetText(L"WWW", false);
    EXPECT_EQ(edit->leftPos, 2);
    Play(L"{Home}");
    EXPECT_EQ(edit->leftPos, 0);
}

TEST_F(EditWidgetTest, AVetoAfterAScrollBringsTheViewBack)
{
    edit->Resize(0, 0, 50, 20);
    // Pasting twenty characters into a field that shows four would scroll the view, but the 't' in
    // them makes the listener refuse the text. Text, caret and view must all return to xy and
    // start 0.
    host.clipboard = L"abcdefghijklmnopqrst";
    listener.refusedText = L"t";
    Play(L"xy{^V}");
    EXPECT_EQ(Render(*edit), L"xy|");
    EXPECT_EQ(edit->leftPos, 0);
}

TEST_F(EditWidgetTest, WithoutAFontTheFallbackMeasuresAndDraws)
{
    // With no font the widget falls back to its own measuring; the field is only 40 wide, so
    // typing must scroll.
    EditWidget* bare = new EditWidget(&listener);
    bare->SetFont(nullptr, true);
    EXPECT_EQ(bare->font, nullptr);
    EXPECT_TRUE(bare->widthCheckFonts.empty());
    bare->Resize(0, 30, 40, 20);
    bare->maxPixels = 1000;
    manager->AddWidget(bare);
    manager->SetFocus(bare);
    Play(L"hello world");
    EXPECT_GT(bare->leftPos, 0);
    // A point far right of the text gives the end position, 11, the length of hello world.
    EXPECT_EQ(bare->GetCharAt(1000, 0), 11);
    Play(L"{Ctrl}{Left}{/Ctrl}");
    EXPECT_EQ(Render(*bare), L"hello |world");
    // Drawing through a default-constructed Graphics must complete with the fallback in use.
    Graphics g;
    bare->Draw(&g);
}

TEST_F(EditWidgetTest, PasswordDisplay)
{
    // passwordChar changes only what is displayed, one mask character per text character, and
    // takes effect even when changed after typing.
    edit->passwordChar = L'*';
    Play(L"ab cd");
    EXPECT_EQ(edit->DisplayString(), L"*****");
    edit->passwordChar = L'#';
    EXPECT_EQ(edit->DisplayString(), L"#####");
    EXPECT_EQ(edit->text, L"ab cd");
}

TEST_F(EditWidgetTest, FocusBlinksTheCaretAndPlacesTheSystemCaret)
{
    host.systemCaret = true;
    edit->Move(5, 700);
    manager->SetFocus(nullptr);
    EXPECT_EQ(edit->showCaret, 0);
    manager->SetFocus(edit);
    EXPECT_EQ(edit->showCaret, 1);
    EXPECT_EQ(host.caretAt, std::make_pair(10, 700)) << "each coordinate kept 10 inside the screen";
    // With a blink period of 40, forty updates keep the caret shown, and the 41st hides it and
    // restarts the counter at 0.
    for (int i = 0; i < 40; ++i)
        edit->UpdateIfNotPaused();
    EXPECT_EQ(edit->showCaret, 1);
    edit->UpdateIfNotPaused();
    EXPECT_EQ(edit->showCaret, 0);
    EXPECT_EQ(edit->blinkCounter, 0);
    // The field holds no text, so Left moves nothing and the dark phase stays; typing moves the
    // caret, which shows it.
    Play(L"{Left}");
    EXPECT_EQ(edit->showCaret, 0) << "the caret did not move";
    Play(L"a");
    EXPECT_EQ(edit->showCaret, 1) << "a moved caret shows at once";

    manager->SetFocus(nullptr);
    EXPECT_EQ(edit->showCaret, 0);
    edit->UpdateIfNotPaused();
    EXPECT_EQ(edit->blinkCounter, 0) << "no blink without the focus";

    // Entering and leaving the field switch the host's mouse cursor between the text and pointer
    // shapes.
    edit->MouseEnter();
    EXPECT_EQ(host.cursor, CURSOR_TEXT);
    edit->MouseLeave();
    EXPECT_EQ(host.cursor, CURSOR_POINTER);
}

class DeviceHost : public D3DHost
{
  public:
    // A 64 by 32 device, matching the screen image the draw test fills.
    int GetWidth() const override { return 64; }
    int GetHeight() const override { return 32; }
};

TEST_F(EditWidgetTest, DrawsTextThenTheSelectionOrCaretInItsColours)
{
    DeviceHost deviceHost;
    D3DInterface device{&deviceHost};
    // Init must succeed before drawing. The 0xFF808080 grey fill marks every pixel the widget
    // leaves untouched.
    ASSERT_EQ(device.Init(nullptr, true, false), RESULT_OK);
    Image screen;
    std::vector<uint32_t> pixels(64 * 32, 0xFF808080u);
    screen.SetBits(pixels.data(), 64, 32, true);
    std::vector<FixedFont::Drawn> drawn;
    font.drawn = &drawn;
    edit->SetFont(&font, false);
    edit->Resize(0, 0, 60, 20);
    edit->SetText(L"abcd", true);
    // Caret 3 and anchor 1 select bc, which starts one 10-pixel character after the text origin x
    // 4, so at x 14, and spans 20 pixels.
    edit->cursorPos = 3;
    edit->highlightPos = 1;

    struct Row
    {
        const char* name;
        bool focus;
        int anchor;
        uint8_t showCaret;
        int spanX, spanWidth;
        Color second;
        uint32_t atSpan;
    };
    // Each draw makes two DrawString calls: the whole text in black, clipped to the inside of the
    // field, then the text again clipped to the selection or caret. With the focus the selection
    // is white text on a black box, and without it black on white, so it looks unselected. The
    // caret at 3 sits at x 4 + 30 = 34 and is 2 wide; in its dark phase its clip has zero width.
    const Row rows[] = {
        {"selection with the focus", true, 1, 1, 14, 20, Color(255, 255, 255), 0xFF000000u},
        {"selection without the focus", false, 1, 1, 14, 20, Color(0, 0, 0), 0xFFFFFFFFu},
        {"caret", true, -1, 1, 34, 2, Color(255, 255, 255), 0xFF000000u},
        {"caret in its dark phase", true, -1, 0, 34, 0, Color(255, 255, 255), 0xFFFFFFFFu},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The focus is set per row because it decides the selection colours.
        manager->SetFocus(row.focus ? edit : nullptr);
        edit->highlightPos = row.anchor;
        edit->showCaret = row.showCaret;
        drawn.clear();
        {
            Graphics g(&screen);
            edit->Draw(&g);
        }
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].x, 4);
        EXPECT_EQ(drawn[0].y, 12) << "ascent plus half the room left by the font";
        EXPECT_EQ(drawn[0].text, L"abcd");
        EXPECT_EQ(drawn[0].color, Color(0, 0, 0));
        EXPECT_EQ(drawn[0].clip.x, 4);
        // 52 is the 60-pixel field less 4 on each side.
        EXPECT_EQ(drawn[0].clip.width, 52);
        EXPECT_EQ(drawn[1].text, L"abcd");
        EXPECT_EQ(drawn[1].color, row.second);
        EXPECT_EQ(drawn[1].clip.x, row.spanX);
        EXPECT_EQ(drawn[1].clip.width, row.spanWidth);
        if (row.spanWidth > 0)
        {
            EXPECT_EQ(drawn[1].clip.y, 4);
            EXPECT_EQ(drawn[1].clip.height, 12);
        }
        const uint32_t* bits = screen.GetBits();
        // 0,0 and 59,19 are opposite corners of the 60 by 20 border; 2,10 lies inside the border
        // but left of the text.
        EXPECT_EQ(bits[0], 0xFF000000u) << "border";
        EXPECT_EQ(bits[19 * 64 + 59], 0xFF000000u) << "border";
        EXPECT_EQ(bits[10 * 64 + 2], 0xFFFFFFFFu) << "background";
        // The first column of the span: black where a highlight box was filled, white background
        // otherwise.
        EXPECT_EQ(bits[10 * 64 + row.spanX], row.atSpan);
    }
}
} // namespace
