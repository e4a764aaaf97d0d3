// The script words that make, find, arrange, show, read and remove widgets, run on scripted
// widgets in a real widget tree; and the overlay, the title screen and the transition.
#include "tests/ui/ScriptFakes.h"
#include "tests/ui/WidgetTestSupport.h"

#include "graphics/D3DHost.h"
#include "graphics/D3DInterface.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/AnimationWidget.h"
#include "ui/Menu.h"
#include "ui/NamedTables.h"
#include "ui/NumericalTextWidget.h"
#include "ui/OverlayAnimation.h"
#include "ui/ScriptButton.h"
#include "ui/ScriptText.h"
#include "ui/ScriptTextLayout.h"
#include "ui/TitleScreen.h"
#include "ui/Transition.h"

#include <functional>
#include <memory>

namespace
{
using sunny::test::Cmd;
using sunny::test::Script;

// Every character 10 pixels wide, lines 20 high; remembers the colours it drew with.
struct GridFont : Font
{
    explicit GridFont(int lineHeight = 20)
    {
        // Ascent sits 4 below the line height: 16 of 20 for the default font, 36 of 40 for "tall".
        mAscent = lineHeight - 4;
        mHeight = lineHeight;
    }
    // Width is 10 per character whatever the characters, so expected sizes are plain arithmetic:
    // "Hi" is 20, "a very long label" 170.
    int32_t StringWidth(const std::wstring& text) override { return 10 * static_cast<int32_t>(text.size()); }
    void DrawString(Graphics*, int32_t, int32_t, const std::wstring&, const Color& color,
                    const FRect&) override
    {
        // Colours are collected only while a vector is attached, as the opacity test does.
        if (colors != nullptr)
            colors->push_back(color);
    }
    // A duplicate copies the colors pointer too, so it records into the same vector.
    Font* Duplicate() override { return new GridFont(*this); }
    std::vector<Color>* colors = nullptr;
};

struct ScreenHost : D3DHost
{
    // The D3D device below is started against this 64 x 64 screen.
    int GetWidth() const override { return 64; }
    int GetHeight() const override { return 64; }
};

// A widget's rectangle as "x,y,width,height".
std::string Box(const Widget& w)
{
    // Positions are truncated to whole pixels, so an x of 89.6 shows as 89.
    return std::to_string(static_cast<int>(w.x)) + "," + std::to_string(static_cast<int>(w.y)) + "," +
           std::to_string(w.width) + "," + std::to_string(w.height);
}

struct WordsHost : TestHost
{
    Font* GetFont(const std::wstring& name) override
    {
        // Only "grid" and "tall" resolve; any other font name gives null.
        if (name == L"grid")
            return &grid;
        return name == L"tall" ? &tall : nullptr;
    }
    // Only the key "hello" has a text, "Hi"; every other key gives an empty string.
    std::wstring GetLocalizedText(const std::wstring& key) override { return key == L"hello" ? L"Hi" : L""; }
    GridFont grid;
    GridFont tall{40};
};

class ScriptWidgetWordsTest : public ManagedWidgetTest<WordsHost>
{
  protected:
    void SetUp() override
    {
        ManagedWidgetTest::SetUp();
        // A fatal failure here makes gtest skip the test body.
        ASSERT_EQ(device.Init(nullptr, true, false), RESULT_OK);
    }
    void TearDown() override
    {
        ManagedWidgetTest::TearDown();
        // Images are unregistered by name after the base teardown; the Image objects live in
        // images until the fixture is destroyed.
        for (const std::wstring& name : imageNames)
            NamedImages().Erase(name);
        // The script table is cleared so the next test's "main" and other scripts start from
        // nothing.
        AnimationTable::Clear();
        Graphics::PurgeLayerImages();
    }

    // A named image of one colour.
    Image* Solid(const std::wstring& name, int width, int height, uint32_t argb)
    {
        auto image = std::make_unique<Image>();
        // The pixel count is taken in size_t so width times height is not computed in int.
        std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height, argb);
        image->SetBits(pixels.data(), width, height, false);
        image->mWideName = name;
        NamedImages().Set(name, image.get());
        imageNames.push_back(name);
        images.push_back(std::move(image));
        return images.back().get();
    }

    // A scripted widget at the origin running the commands, in the manager.
    AnimationWidget* Run(std::vector<ConditionalElement> commands, bool removeWhenDone = false)
    {
        // Each call replaces the script stored as "main" and starts a new widget on it; the checks
        // made straight after Run expect every word before a pause to have run already.
        Script(L"main", std::move(commands));
        auto* w = new AnimationWidget(L"main", 0, 0, removeWhenDone);
        manager->AddWidget(w);
        return w;
    }
    template <class T> static T* Named(Animator& a, const std::wstring& name)
    {
        auto it = a.namedWidgets.find(name);
        // Null when the name is unknown or the widget is not a T.
        return it == a.namedWidgets.end() ? nullptr : dynamic_cast<T*>(it->second);
    }
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            // One application tick: the tick update, then a fractional update of 1.0.
            manager->UpdateFrame();
            manager->UpdateFrameF(1.0f);
        }
    }

    ScreenHost screenHost;
    D3DInterface device{&screenHost};
    std::vector<std::unique_ptr<Image>> images;
    std::vector<std::wstring> imageNames;
};

TEST_F(ScriptWidgetWordsTest, CreationWordsMakeAndPlaceWidgets)
{
    Solid(L"pic", 40, 20, 0xFF00FF00);
    // Each case runs one command in a fresh scripted widget and checks the result; the widget is
    // then removed and deleted before the next case.
    struct Case
    {
        const char* name;
        ConditionalElement command;
        std::function<void(AnimationWidget&)> check;
    };
    const Case cases[] = {
        {"an image widget registered under its id, in the layer",
         Cmd(L"add", {{L"image", L"pic"}, {L"x", L"10"}, {L"y", L"5"}, {L"depth", L"3"}, {L"id", L"p"}}),
         [](AnimationWidget& a)
         {
             auto* p = Named<DynamicWidget>(a, L"p");
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->parent, &a);
             EXPECT_EQ(p->zOrder, 3);
             EXPECT_EQ(Box(*p), "10,5,40,20");
         }},
        {"an image aligned to its bottom right corner",
         Cmd(L"add", {{L"image", L"pic"},
                      {L"x", L"100"},
                      {L"y", L"50"},
                      {L"align", L"right"},
                      {L"valign", L"bottom"},
                      {L"id", L"p"}}),
         [](AnimationWidget& a)
         {
             auto* p = Named<DynamicWidget>(a, L"p");
             // Right and bottom alignment put the image's corner at (x, y): 100 - 40 = 60 and 50 -
             // 20 = 30.
             EXPECT_EQ(p->x, 60);
             EXPECT_EQ(p->y, 30);
         }},
        {"an empty image name makes a widget without an image", Cmd(L"add", {{L"image", L""}, {L"id", L"p"}}),
         [](AnimationWidget& a) { EXPECT_EQ(Named<DynamicWidget>(a, L"p")->image, nullptr); }},
        {"a rectangle of one colour, centred",
         Cmd(L"add-rect", {{L"width", L"8"},
                           {L"height", L"6"},
                           {L"red", L"1"},
                           {L"x", L"20"},
                           {L"y", L"20"},
                           {L"align", L"center"},
                           {L"valign", L"center"},
                           {L"id", L"r"}}),
         [](AnimationWidget& a)
         {
             auto* r = Named<DynamicWidget>(a, L"r");
             ASSERT_NE(r->image, nullptr);
             // Centred on (20, 20): 20 - 8/2 = 16 and 20 - 6/2 = 17.
             EXPECT_EQ(Box(*r), "16,17,8,6");
             // Only red was given, and the pixel is opaque red, so unset channels come out 0 and
             // alpha 1.
             EXPECT_EQ(r->image->GetBits()[0], 0xFFFF0000u);
         }},
        {"a rectangle of no size has no image",
         Cmd(L"add-rect", {{L"width", L"-3"}, {L"height", L"5"}, {L"id", L"r"}}),
         [](AnimationWidget& a) { EXPECT_EQ(Named<DynamicWidget>(a, L"r")->image, nullptr); }},
        {"an empty text box is 64 x 64", Cmd(L"add", {{L"text", L""}, {L"id", L"t"}}),
         [](AnimationWidget& a)
         {
             auto* t = Named<DynamicWidget>(a, L"t");
             EXPECT_EQ(t->width, 64);
             EXPECT_EQ(t->height, 64);
         }},
        {"a text box is as wide as its widest line, with the inner margin",
         Cmd(L"add", {{L"text", L"hello"},
                      {L"font", L"grid"},
                      {L"x", L"100"},
                      {L"y", L"100"},
                      {L"align", L"center"},
                      {L"id", L"t"}}),
         [](AnimationWidget& a)
         {
             auto* t = Named<DynamicWidget>(a, L"t"); // "Hi": 20 wide, one 20-high line, margin 8
             // Centred on x 100 with width 20 gives 90; with no valign, y is not centred.
             EXPECT_EQ(Box(*t), "90,96,20,28");
         }},
        {"a counter of a published integer",
         Cmd(L"add", {{L"template", L"%d"}, {L"lookup", L"false"}, {L"integer", L"score"}, {L"id", L"n"}}),
         [](AnimationWidget& a) { EXPECT_EQ(Named<NumericalTextWidget>(a, L"n")->shown, 42); }},
    };
    // The counter reads the integer through this function, which returns 42.
    NamedIntegers().Set(L"score", [] { return 42; });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationWidget* a = Run({c.command});
        c.check(*a);
        manager->RemoveWidget(a);
        // Deleting the pending widgets keeps one case's names and widgets from reaching the next.
        host.DeleteWidgets();
    }
    NamedIntegers().Erase(L"score");
}

TEST_F(ScriptWidgetWordsTest, ButtonsReportToTheScript)
{
    Solid(L"btn", 100, 30, 0xFF0000FF);
    // The launched script defines "done", which is how the press is detected below.
    Script(L"pressed", {Cmd(L"define", {{L"done", L"1"}})});
    AnimationWidget* a = Run({Cmd(L"add", {{L"button", L"ok"},
                                           {L"image", L"btn"},
                                           {L"x", L"200"},
                                           {L"y", L"100"},
                                           {L"text", L"Go"},
                                           {L"lookup", L"false"},
                                           {L"launch", L"pressed"}}),
                              Cmd(L"add", {{L"button", L"label"},
                                           {L"type", L"plain"},
                                           {L"font", L"grid"},
                                           {L"x", L"500"},
                                           {L"y", L"0"},
                                           {L"align", L"center"},
                                           {L"text", L"a very long label"},
                                           {L"lookup", L"false"}})});
    ASSERT_EQ(a->namedButtons.count(L"ok"), 1u);
    auto* ok = dynamic_cast<ScriptButton*>(a->namedButtons[L"ok"].button);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->parent, a);
    EXPECT_EQ(ok->x, 200); // no "align": the left edge at x
    EXPECT_EQ(ok->buttonListener, &a->dispatch);
    EXPECT_EQ(ok->downImage, ok->upImage); // no down image: the up image, acting on press
    EXPECT_FALSE(a->namedButtons[L"ok"].actOnDepress);
    // A label-only button without a width keeps its label on one line, centred on x.
    auto* label = dynamic_cast<ScriptButton*>(a->namedButtons[L"label"].button);
    // 17 characters at 10 pixels give 170, one grid line gives 20, and centring puts x at 500 -
    // 170/2 = 415.
    EXPECT_EQ(label->width, 170);
    EXPECT_EQ(label->height, 20);
    EXPECT_EQ(label->x, 500 - 85);

    // Move, press and release inside the button at (200, 100), 100 x 30, make it launch "pressed".
    manager->MouseMove(210, 110);
    manager->MouseDown(210, 110, 1);
    manager->MouseUp(210, 110, 1);
    ASSERT_NE(a->FindVariable(L"done"), nullptr);

    ok->RemoveSelf(); // the record goes with the button
    EXPECT_EQ(a->namedButtons.count(L"ok"), 0u);
    // Both the named record and the lookup by id are cleared.
    EXPECT_EQ(a->buttonsById.count(ok->id), 0u);
}

TEST_F(ScriptWidgetWordsTest, WidgetWordsFindTheirWidget)
{
    Solid(L"pic", 10, 10, 0xFFFFFFFF);
    // A "hide" of an unknown id is expected not to stop the script, since every later word still
    // takes effect.
    AnimationWidget* a =
        Run({Cmd(L"add", {{L"image", L"pic"}, {L"id", L"p"}}), Cmd(L"hide", {{L"id", L"p"}}),
             Cmd(L"hide", {{L"id", L"nobody"}}), Cmd(L"disable", {{L"id", L"p"}}),
             Cmd(L"set-priority", {{L"id", L"p"}, {L"priority", L"7"}}),
             Cmd(L"batch", {{L"id", L"p"}, {L"depth", L"4"}}),
             Cmd(L"crossfade", {{L"id", L"p"}, {L"disable", L"true"}}),
             Cmd(L"allow-mouse", {{L"id", L"p"}, {L"disable", L"true"}, {L"enable", L"true"}}),
             Cmd(L"mouse-visible", {{L"id", L"p"}, {L"enable", L"true"}}), Cmd(L"pop-layer"),
             Cmd(L"hide", {{L"id", L"self"}})});
    auto* p = Named<DynamicWidget>(*a, L"p");
    EXPECT_FALSE(p->visible);
    EXPECT_TRUE(p->disabled);
    EXPECT_EQ(p->overlayPriority, 7);
    // The expected flags show "allow-mouse" with both disable and enable leaving MOUSE in addFlags
    // and in removeFlags.
    EXPECT_EQ(p->addFlags, uint32_t(WIDGETFLAGS_BATCH | WIDGETFLAGS_MOUSE));
    EXPECT_EQ(p->batchValue, 4);
    EXPECT_EQ(p->removeFlags, uint32_t(WIDGETFLAGS_OFFSCREEN | WIDGETFLAGS_MOUSE));
    EXPECT_TRUE(p->mouseVisible);
    EXPECT_EQ(a->owner, a); // "pop-layer" with no saved layer changes nothing
    // "self" names the scripted widget, so that "hide" hides it.
    EXPECT_FALSE(a->visible);

    // Without "id" and "button" a widget word acts on the current layer.
    AnimationWidget* b =
        Run({Cmd(L"add", {{L"image", L"pic"}, {L"id", L"box"}}), Cmd(L"push-layer"),
             Cmd(L"set-layer", {{L"id", L"box"}}), Cmd(L"add", {{L"image", L"pic"}, {L"id", L"inner"}}),
             Cmd(L"hide"), Cmd(L"pop-layer"), Cmd(L"remove", {{L"id", L"inner"}})});
    auto* box = Named<DynamicWidget>(*b, L"box");
    EXPECT_FALSE(box->visible);
    EXPECT_TRUE(b->visible);
    EXPECT_EQ(b->owner, b);
    EXPECT_TRUE(box->children.empty());
    EXPECT_EQ(b->namedWidgets.count(L"inner"), 0u);

    // Order and image words on named widgets.
    AnimationWidget* c =
        Run({Cmd(L"add", {{L"image", L"pic"}, {L"id", L"first"}}),
             Cmd(L"add", {{L"image", L"pic"}, {L"id", L"second"}}),
             Cmd(L"add", {{L"image", L"pic"}, {L"id", L"third"}}),
             Cmd(L"bring-to-front", {{L"id", L"first"}}), Cmd(L"bring-to-back", {{L"id", L"third"}}),
             Cmd(L"set-mask", {{L"id", L"second"}, {L"image", L"pic"}}),
             Cmd(L"replace", {{L"id", L"first"}, {L"image", L"nothing"}})});
    auto* first = Named<DynamicWidget>(*c, L"first");
    auto* second = Named<DynamicWidget>(*c, L"second");
    auto* third = Named<DynamicWidget>(*c, L"third");
    const std::vector<Widget*> order(c->children.begin(), c->children.end());
    // Front is the end of the child list: "bring-to-front" moved first to the end and
    // "bring-to-back" moved third to the start.
    EXPECT_EQ(order, (std::vector<Widget*>{third, second, first}));
    EXPECT_EQ(second->maskImage, FindNamedImage(L"pic"));
    // Replacing with an unknown image name leaves the widget with no image.
    EXPECT_EQ(first->image, nullptr);
}

TEST_F(ScriptWidgetWordsTest, ArrangingStaysWithinTheLayer)
{
    Solid(L"pic", 10, 10, 0xFFFFFFFF);
    AnimationWidget* a = Run({Cmd(L"add", {{L"image", L"pic"}, {L"id", L"a"}, {L"depth", L"1"}}),
                              Cmd(L"add", {{L"image", L"pic"}, {L"id", L"b"}, {L"depth", L"1"}}),
                              Cmd(L"add", {{L"image", L"pic"}, {L"id", L"c"}, {L"depth", L"1"}}),
                              Cmd(L"push-layer"), Cmd(L"set-layer", {{L"id", L"c"}}),
                              Cmd(L"add", {{L"image", L"pic"}, {L"id", L"inner"}}), Cmd(L"pop-layer")});
    auto* wa = Named<Widget>(*a, L"a");
    auto* wb = Named<Widget>(*a, L"b");
    auto* wc = Named<Widget>(*a, L"c");
    auto* inner = Named<Widget>(*a, L"inner");
    // a's children as letters; inner lives in c and never appears, and any other child would show
    // as "?".
    auto order = [&]
    {
        std::string out;
        for (Widget* w : a->children)
            out += w == wa ? "a" : w == wb ? "b" : w == wc ? "c" : "?";
        return out;
    };
    struct Step
    {
        ConditionalElement command;
        const char* order;
    };
    // Each step runs as its own script on a, so the order carries over: "put-behind" c a turns abc
    // into cab, and "put-in-front" c a then gives acb.
    const Step steps[] = {
        {Cmd(L"put-behind", {{L"id1", L"c"}, {L"id2", L"a"}}), "cab"},
        {Cmd(L"put-in-front", {{L"id1", L"c"}, {L"id2", L"a"}}), "acb"},
        {Cmd(L"put-in-front", {{L"id1", L"inner"}, {L"id2", L"b"}}), "acb"}, // another container: refused
        {Cmd(L"put-in-front", {{L"id1", L"a"}, {L"id2", L"inner"}}), "acb"},
        {Cmd(L"bring-to-back", {{L"id", L"b"}}), "bac"},
        {Cmd(L"set-depth", {{L"id", L"b"}, {L"depth", L"2"}}), "acb"},
    };
    for (const Step& step : steps)
    {
        Script(L"step", {step.command});
        // The step's script runs on a, against the same named widgets.
        a->StartAnimation(L"step");
        // The command word is copied into a std::string to label a failure.
        EXPECT_EQ(order(), step.order) << std::string(step.command.word.begin(), step.command.word.end());
    }
    // The refused moves left inner in c.
    EXPECT_EQ(inner->parent, wc);
}

TEST_F(ScriptWidgetWordsTest, AttachKeepsTheScreenPlaceAndRefusesCycles)
{
    Solid(L"pic", 10, 10, 0xFFFFFFFF);
    AnimationWidget* a =
        Run({Cmd(L"add", {{L"image", L"pic"}, {L"id", L"anchor"}, {L"x", L"100"}, {L"y", L"50"}}),
             Cmd(L"add", {{L"image", L"pic"}, {L"id", L"w"}, {L"x", L"130"}, {L"y", L"70"}}),
             Cmd(L"attach", {{L"id", L"w"}, {L"to", L"anchor"}})});
    auto* anchor = Named<DynamicWidget>(*a, L"anchor");
    auto* w = Named<DynamicWidget>(*a, L"w");
    ASSERT_NE(w, nullptr); // registered again
    EXPECT_EQ(w->parent, anchor);
    // anchor is at (100, 50), so w's local place becomes (30, 20) and its screen place stays (130,
    // 70).
    FPoint at;
    w->GetAbsPos(&at, 0, 0);
    EXPECT_EQ(at.x, 130);
    EXPECT_EQ(at.y, 70);

    // The anchor into its own child: the tree stays as it is.
    Script(L"cycle", {Cmd(L"attach", {{L"id", L"anchor"}, {L"to", L"w"}})});
    a->StartAnimation(L"cycle");
    EXPECT_EQ(anchor->parent, a);
    EXPECT_EQ(w->parent, anchor);
    // The refused attach also keeps the anchor registered under its name.
    EXPECT_EQ(Named<DynamicWidget>(*a, L"anchor"), anchor);
}

TEST_F(ScriptWidgetWordsTest, TextPlateWidensUntilItFits)
{
    GridFont font; // 10 pixels a character, 20 a line
    struct Case
    {
        const char* name;
        std::wstring text;
        // usable is the height available for text; wrap is the width TextPlateWrapWidth must
        // return.
        int usable, wrap;
    } cases[] = {
        {"fits at the start", L"ab", 40, 40},
        {"two lines of 20 fit 40 high once 'abc def' is on one line", L"abc def ghi", 40, 70},
        {"widens by 10 from the start", L"aaaa bbbb cccc dddd", 30, 190},
        {"a line taller than the usable height stops at one line", L"abc def", 10, 70},
        {"nothing to write", L"", 0, 0},
    };
    // With 20-high lines, 40 allows two lines and 30 or 10 only one, so "aaaa bbbb cccc dddd"
    // widens to its full 190 and "abc def" to 70.
    for (const Case& c : cases)
        EXPECT_EQ(TextPlateWrapWidth(&font, c.text, c.usable), c.wrap) << c.name;

    Solid(L"plate_left", 6, 30, 0xFF112233);
    Solid(L"plate_center", 4, 30, 0xFF445566);
    Solid(L"plate_right", 8, 30, 0xFF778899);
    AnimationWidget* a = Run({Cmd(L"add", {{L"textends", L"plate"},
                                           {L"text", L"abc def"},
                                           {L"lookup", L"false"},
                                           {L"font", L"tall"},
                                           {L"margin-top", L"5"},
                                           {L"x", L"100"},
                                           {L"y", L"0"},
                                           {L"align", L"center"},
                                           {L"id", L"plate"}})});
    auto* plate = Named<DynamicWidget>(*a, L"plate");
    ASSERT_NE(plate, nullptr);
    // Left end, text width and right end: 6 + 70 + 8 = 84, with "abc def" 70 wide on one line.
    EXPECT_EQ(plate->width, 6 + 70 + 8);
    EXPECT_EQ(plate->height, 30);
    // Centred on 100: 100 - 84/2 = 58.
    EXPECT_EQ(plate->x, 100 - 84 / 2);
}

TEST_F(ScriptWidgetWordsTest, TextTakesItsOpacityOnlyFromTheWidget)
{
    std::vector<Color> colors;
    host.grid.colors = &colors;
    AnimationWidget* a = Run({Cmd(L"add", {{L"text", L"x"},
                                           {L"lookup", L"false"},
                                           {L"font", L"grid"},
                                           {L"opacity", L"0"},
                                           {L"blue", L"0.5"},
                                           {L"id", L"t"}})});
    auto* t = Named<DynamicWidget>(*a, L"t");
    EXPECT_EQ(t->opacity, 0.0f);
    // The text must have been drawn while the command ran, or there is no colour to check.
    ASSERT_FALSE(colors.empty());
    EXPECT_EQ(colors.back().a, 255); // so that a fade of the widget shows the text
    // Blue 0.5 becomes 127: 0.5 times 255 is 127.5, truncated.
    EXPECT_EQ(colors.back().b, 127);
    // The vector is detached so the host's font does not keep a pointer to this local.
    host.grid.colors = nullptr;
}

TEST_F(ScriptWidgetWordsTest, TextBoxFrameHasNinePieces)
{
    const wchar_t* columns = L"lcr";
    const wchar_t* rows = L"tcb";
    // Nine 4 x 4 pieces named "frame_" plus column l, c or r and row t, c or b; only the centre
    // "frame_cc" is green.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Solid(std::wstring(L"frame_") + columns[c] + rows[r], 4, 4,
                  c == 1 && r == 1 ? 0xFF00FF00 : 0xFF000000);
    AnimationWidget* a = Run({Cmd(L"add", {{L"textbox", L"frame"},
                                           {L"text", L"abc"},
                                           {L"lookup", L"false"},
                                           {L"font", L"grid"},
                                           {L"id", L"box"}})});
    auto* box = Named<DynamicWidget>(*a, L"box");
    // "abc" is 30 wide, plus the 4-pixel left and right pieces.
    EXPECT_EQ(box->width, 30 + 4 + 4);
    EXPECT_EQ(box->height, 20 + 4 + 4); // the line, then the top and bottom middle pieces
    uint32_t* bits = box->image->GetBits();
    ASSERT_NE(bits, nullptr);
    // Row 14, column 19 lies past the 4-pixel top and left pieces, inside the centre area, so it
    // is green.
    EXPECT_EQ(bits[static_cast<std::size_t>(box->width) * 14 + 19], 0xFF00FF00u); // the "_cc" centre
}

TEST_F(ScriptWidgetWordsTest, GetPointLeavesTheVariablesWhenNothingHits)
{
    // ghost has alpha 0, so "get-point" finds nothing: px keeps -1, py stays undefined and hit is
    // 0; solid at x 50 gives a hit inside its 10 columns.
    AnimationWidget* a =
        Run({Cmd(L"add-rect", {{L"width", L"10"}, {L"height", L"10"}, {L"alpha", L"0"}, {L"id", L"ghost"}}),
             Cmd(L"define", {{L"px", L"-1"}}),
             Cmd(L"get-point", {{L"id", L"ghost"}, {L"x", L"px"}, {L"y", L"py"}, {L"found", L"hit"}}),
             Cmd(L"add-rect", {{L"width", L"10"}, {L"height", L"10"}, {L"x", L"50"}, {L"id", L"solid"}}),
             Cmd(L"get-point", {{L"id", L"solid"}, {L"x", L"qx"}, {L"y", L"qy"}, {L"found", L"hit2"}})});
    EXPECT_EQ(*a->FindVariable(L"px"), L"-1");
    EXPECT_EQ(a->FindVariable(L"py"), nullptr);
    EXPECT_EQ(*a->FindVariable(L"hit"), L"0");
    EXPECT_EQ(*a->FindVariable(L"hit2"), L"1");
    const int qx = ScriptTextToInt(*a->FindVariable(L"qx"));
    EXPECT_GE(qx, 50);
    EXPECT_LT(qx, 60);
}

TEST_F(ScriptWidgetWordsTest, SamplingAndMergingWordsReachTheLayerAndButtons)
{
    // "get-point", "pick" and "merge" are widget words: without "id" they act on the current
    // layer, with "button" on the scripted button.
    Script(L"spark", {Cmd(L"pause", {{L"time", L"5"}})});
    Solid(L"btn", 100, 30, 0xFF0000FF);
    AnimationWidget* a =
        Run({Cmd(L"add-rect", {{L"width", L"20"}, {L"height", L"20"}, {L"green", L"1"}, {L"id", L"base"}}),
             Cmd(L"add-rect", {{L"width", L"4"},
                               {L"height", L"4"},
                               {L"red", L"1"},
                               {L"x", L"4"},
                               {L"y", L"4"},
                               {L"id", L"dot"}}),
             Cmd(L"add", {{L"button", L"b"}, {L"image", L"btn"}, {L"x", L"200"}, {L"y", L"0"}}),
             Cmd(L"get-point", {{L"button", L"b"}, {L"x", L"bx"}, {L"y", L"by"}, {L"found", L"bhit"}}),
             Cmd(L"set-layer", {{L"id", L"dot"}}),
             Cmd(L"get-point", {{L"x", L"dx"}, {L"y", L"dy"}, {L"found", L"dhit"}}),
             Cmd(L"pick", {{L"animation", L"spark"}, {L"points", L"2"}, {L"target", L"base"}}),
             Cmd(L"merge", {{L"with", L"base"}})});
    EXPECT_EQ(*a->FindVariable(L"bhit"), L"1");
    // The button image is 100 wide at x 200, so the sampled x lies in 200..299.
    const int bx = ScriptTextToInt(*a->FindVariable(L"bx"));
    EXPECT_GE(bx, 200);
    EXPECT_LT(bx, 300);
    EXPECT_EQ(*a->FindVariable(L"dhit"), L"1");
    // After "set-layer" the bare "get-point" samples dot, which covers 4..7.
    const int dx = ScriptTextToInt(*a->FindVariable(L"dx"));
    EXPECT_GE(dx, 4);
    EXPECT_LT(dx, 8);
    auto* base = Named<DynamicWidget>(*a, L"base");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->children.size(), 2u);                       // the picked sparks
    EXPECT_EQ(a->namedWidgets.count(L"dot"), 0u);               // merged, then removed
    // Pixel (5, 5) of the 20-wide base lies under the dot at 4..7, so the merge turned it red;
    // pixel 0 stays green.
    EXPECT_EQ(base->image->GetBits()[5 * 20 + 5], 0xFFFF0000u); // the dot baked into the base
    EXPECT_EQ(base->image->GetBits()[0], 0xFF00FF00u);
}

TEST_F(ScriptWidgetWordsTest, EffectWordsNeedTheirWidgetNamedAndPulsesReplaceTheFirst)
{
    // An effect word without "id" does nothing (the current layer takes only widget words); the
    // scripted widget names itself "self". "fade-in-out" and "bob" without "index" replace the
    // first pulse and bob, so a script repeating them keeps one of each.
    AnimationWidget* a =
        Run({Cmd(L"fade", {{L"opacity", L"0.25"}, {L"speed", L"0"}}),
             Cmd(L"fade-in-out", {{L"id", L"self"}, {L"amplitude", L"0.1"}, {L"speed", L"10"}}),
             Cmd(L"fade-in-out", {{L"id", L"self"}, {L"amplitude", L"0.2"}, {L"speed", L"10"}}),
             Cmd(L"bob", {{L"id", L"self"}, {L"width", L"2"}, {L"height", L"2"}, {L"speed", L"50"}}),
             Cmd(L"bob", {{L"id", L"self"}, {L"width", L"3"}, {L"height", L"3"}, {L"speed", L"50"}}),
             Cmd(L"bob", {{L"id", L"self"}, {L"width", L"1"}, {L"speed", L"50"}, {L"index", L"1"}})});
    // The first "fade" had no id and changed nothing, so the base opacity stays 1.
    EXPECT_EQ(a->baseOpacity, 1.0f);
    ASSERT_EQ(a->opacityWaves.size(), 1u);
    EXPECT_FLOAT_EQ(a->opacityWaves[0].amplitude, 0.2f);
    // The second plain "bob" replaced the first, and "index" 1 added another, making two.
    ASSERT_EQ(a->bobs.size(), 2u);
    EXPECT_FLOAT_EQ(a->bobs[0].amplitudeX, 3.0f);
    AnimationWidget* b = Run({Cmd(L"fade", {{L"id", L"self"}, {L"opacity", L"0.25"}, {L"speed", L"0"}})});
    // With "self" named and speed 0, the opacity is already 0.25 with no tick run.
    EXPECT_EQ(b->baseOpacity, 0.25f);
}

TEST_F(ScriptWidgetWordsTest, AnalyzeWritesStateAndFieldHandles)
{
    // A 40-wide strip in 4 columns has 10-wide frames, so vw is 10 and vr is 7 + 10 = 17.
    Solid(L"strip", 40, 10, 0xFFFFFFFF)->mColumns = 4;
    AnimationWidget* a =
        Run({Cmd(L"add", {{L"image", L"strip"}, {L"x", L"7"}, {L"y", L"3"}, {L"depth", L"2"}, {L"id", L"s"}}),
             Cmd(L"analyze", {{L"id", L"s"},
                              {L"x", L"vx"},
                              {L"right", L"vr"},
                              {L"width", L"vw"},
                              {L"depth", L"vd"},
                              {L"image", L"vi"},
                              {L"frames", L"vf"},
                              {L"x-ptr", L"handle"},
                              {L"opacity-timer-3", L"none"}}),
             Cmd(L"analyze", {{L"image", L"strip"}, {L"cols", L"ic"}, {L"height", L"ih"}}),
             Cmd(L"analyze", {{L"font", L"grid"},
                              {L"text", L"ab cd"},
                              {L"lookup", L"false"},
                              {L"maxwidth", L"30"},
                              {L"width", L"fw"},
                              {L"height", L"fh"}}),
             Cmd(L"set-shader-constant", {{L"id", L"s"}, {L"name", L"pos"}, {L"float-ptr", L"handle"}}),
             Cmd(L"set-shader-constant", {{L"id", L"self"}, {L"name", L"pos"}, {L"float-ptr", L"handle"}})});
    EXPECT_EQ(ScriptTextToDouble(*a->FindVariable(L"vx")), 7.0);
    EXPECT_EQ(ScriptTextToDouble(*a->FindVariable(L"vr")), 17.0);
    EXPECT_EQ(*a->FindVariable(L"vw"), L"10");
    EXPECT_EQ(*a->FindVariable(L"vd"), L"2");
    EXPECT_EQ(*a->FindVariable(L"vi"), L"strip");
    EXPECT_EQ(*a->FindVariable(L"vf"), L"4");
    EXPECT_EQ(a->FindVariable(L"none"), nullptr); // no fourth opacity pulse
    EXPECT_EQ(*a->FindVariable(L"ic"), L"4");
    EXPECT_EQ(*a->FindVariable(L"ih"), L"10");
    // "ab cd" at maxwidth 30 wraps into two lines of 20: 20 wide and 40 high.
    EXPECT_EQ(*a->FindVariable(L"fw"), L"20");
    EXPECT_EQ(*a->FindVariable(L"fh"), L"40");
    auto* s = Named<DynamicWidget>(*a, L"s");
    ASSERT_EQ(s->shaderConstants.count(L"pos"), 1u);
    // "x-ptr" stored a handle to s's x, so the shader constant on s points at that field.
    EXPECT_EQ(s->shaderConstants[L"pos"], &s->x);
    EXPECT_EQ(a->shaderConstants.count(L"pos"), 0u); // another widget's handle binds nothing
}

TEST_F(ScriptWidgetWordsTest, AnOverlayThatRemovesItselfLeavesNoName)
{
    Script(L"flash", {Cmd(L"pause", {{L"time", L"2"}})});
    AnimationWidget* a =
        Run({Cmd(L"overlay", {{L"animation", L"flash"}, {L"id", L"o"}, {L"tint", L"red"}}),
             Cmd(L"pause", {{L"time", L"5"}}), Cmd(L"wait"), Cmd(L"define", {{L"done", L"1"}})});
    auto* overlay = Named<OverlayAnimation>(*a, L"o");
    ASSERT_NE(overlay, nullptr);
    // The extra "tint" attribute reaches the overlay as a variable.
    EXPECT_EQ(*overlay->FindVariable(L"tint"), L"red");
    EXPECT_EQ(a->runningChildren.count(overlay->id), 1u);
    // "flash" pauses 2 ticks, so after 3 the overlay has removed itself and its name and running
    // entry are gone.
    Tick(3);
    EXPECT_EQ(a->namedWidgets.count(L"o"), 0u);
    EXPECT_TRUE(a->runningChildren.empty());
    host.DeleteWidgets(); // the overlay is freed; "wait" must not reach it
    // Six more ticks cover the rest of the 5-tick pause and the "wait", after which "done" is
    // defined.
    Tick(6);
    EXPECT_NE(a->FindVariable(L"done"), nullptr);
}

TEST_F(ScriptWidgetWordsTest, SameLayerChildWatchesTheWidgetsItNames)
{
    Solid(L"pic", 10, 10, 0xFFFFFFFF);
    Script(L"child", {Cmd(L"pause", {{L"time", L"3"}}), Cmd(L"wait"), Cmd(L"pause", {{L"time", L"100"}})});
    AnimationWidget* a =
        Run({Cmd(L"add", {{L"image", L"pic"}, {L"id", L"pic"}}),
             Cmd(L"play",
                 {{L"animation", L"child"}, {L"same-layer", L"true"}, {L"id", L"kid"}, {L"mood", L"calm"}}),
             Cmd(L"play", {{L"animation", L"missing"}, {L"id", L"nobody"}})});
    auto* kid = Named<AnimationWidget>(*a, L"kid");
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(a->namedWidgets.count(L"nobody"), 0u);
    // With same-layer set the child shares the parent's named widgets and owner, and the extra
    // "mood" attribute becomes its variable.
    EXPECT_EQ(kid->namedWidgets[L"pic"], a->namedWidgets[L"pic"]);
    EXPECT_EQ(kid->namedWidgets[L"self"], kid);
    EXPECT_EQ(*kid->FindVariable(L"mood"), L"calm");
    EXPECT_EQ(kid->owner, a);

    // Removing the shared widget clears its name in both parent and child.
    Named<DynamicWidget>(*a, L"pic")->RemoveSelf();
    EXPECT_EQ(a->namedWidgets.count(L"pic"), 0u);
    EXPECT_EQ(kid->namedWidgets.count(L"pic"), 0u);
    host.DeleteWidgets();
    Tick(5); // the child's "wait" looks at its named widgets
    // With pic gone the child's "wait" does not hold it, and it is in its 100-tick pause.
    EXPECT_EQ(kid->waitMode, Animator::kWaitTimer);
}

TEST_F(ScriptWidgetWordsTest, OverlayCoversTheWindowFromInsideAMenu)
{
    Script(L"flash", {Cmd(L"pause", {{L"time", L"50"}})});
    auto* menu = new Menu(nullptr, false, false);
    menu->Resize(312, 184, 400, 400);
    manager->AddWidget(menu);
    auto* overlay = new OverlayAnimation(L"flash");
    menu->AddWidget(overlay);
    // The menu sits at (312, 184), so local (-312, -184) at 1024 x 768 covers the window from its
    // origin.
    EXPECT_EQ(Box(*overlay), "-312,-184,1024,768");
    // The same value, 0x40000000, is used for depth and overlay priority.
    EXPECT_EQ(overlay->zOrder, 0x40000000);
    EXPECT_EQ(overlay->overlayPriority, 0x40000000);
    EXPECT_TRUE(overlay->mouseVisible);
}

TEST_F(ScriptWidgetWordsTest, TransitionWithoutNextScreenRemovesItselfAtItsEnd)
{
    Script(L"wipe",
           {Cmd(L"fade", {{L"id", L"screenshot"}, {L"opacity", L"0"}, {L"speed", L"0.5"}}), Cmd(L"wait")});
    auto* transition = new Transition(L"wipe", nullptr, false);
    EXPECT_EQ(transition->zOrder, 1);
    // The transition names a "screenshot" widget when built, for its script to fade.
    ASSERT_EQ(transition->namedWidgets.count(L"screenshot"), 1u);
    transition->SetCurrent(true); // as the application makes the shown menu current
    manager->AddWidget(transition);
    EXPECT_EQ(transition->parent, manager.get());
    // Fading 1 to 0 at 0.5 a tick takes 2 ticks, then "wait" ends; with no next screen the
    // transition leaves its parent and is queued for deletion.
    Tick(4);
    EXPECT_EQ(transition->parent, nullptr);
    EXPECT_TRUE(host.IsPending(transition));
}

TEST_F(ScriptWidgetWordsTest, TitleScreenNeverPausesAndLeaves)
{
    struct LeavingHost : MenuHost
    {
        // Counts ClearLoader calls so Leave can be checked to make exactly one.
        void ClearLoader() override { ++clears; }
        void RemoveDialog(Widget* widget) override { widget->parent->RemoveWidget(widget); }
        int clears = 0;
    } menus;
    SetMenuHost(&menus);
    auto* title = new TitleScreen(Solid(L"bg", 1024, 768, 0xFF000000));
    manager->AddWidget(title);
    // Even with the host reporting a pause, the title screen says it is not paused.
    host.pauseCount = 1;
    EXPECT_FALSE(title->IsPaused());
    title->Leave();
    EXPECT_EQ(menus.clears, 1);
    EXPECT_EQ(title->parent, nullptr);
    // The local menu host is unregistered before it goes out of scope.
    SetMenuHost(nullptr);
}
} // namespace

namespace
{
TEST_F(ScriptWidgetWordsTest, MergeBakesAWidgetIntoAnotherAndGrowsIt)
{
    Script(L"spark", {Cmd(L"pause", {{L"time", L"5"}})});
    AnimationWidget* a = Run({Cmd(L"add-rect", {{L"width", L"10"},
                                                {L"height", L"10"},
                                                {L"green", L"1"},
                                                {L"x", L"20"},
                                                {L"y", L"20"},
                                                {L"id", L"base"}}),
                              Cmd(L"add-rect", {{L"width", L"4"},
                                                {L"height", L"4"},
                                                {L"red", L"1"},
                                                {L"x", L"28"},
                                                {L"y", L"16"},
                                                {L"id", L"dot"}}),
                              Cmd(L"merge", {{L"id", L"dot"}, {L"with", L"base"}, {L"expand", L"true"}}),
                              Cmd(L"pick", {{L"id", L"base"}, {L"animation", L"spark"}, {L"points", L"3"}})});
    auto* base = Named<DynamicWidget>(*a, L"base");
    EXPECT_EQ(a->namedWidgets.count(L"dot"), 0u); // removed after the merge
    // base (20, 20, 10, 10) and dot (28, 16, 4, 4) span x 20..31 and y 16..29: 12 wide and 14 high
    // at (20, 16).
    EXPECT_EQ(Box(*base), "20,16,12,14");         // the union of both rectangles
    const uint32_t* bits = base->image->GetBits();
    ASSERT_NE(bits, nullptr);
    // Pixel 0 is screen (20, 16), above the base and left of the dot, so it is transparent.
    EXPECT_EQ(bits[0], 0u);                   // outside both
    EXPECT_EQ(bits[12 * 5 + 0], 0xFF00FF00u); // the base at (20, 21)
    // Row 1, column 9 is screen (29, 17), inside the dot.
    EXPECT_EQ(bits[12 * 1 + 9], 0xFFFF0000u); // the dot at (29, 17)
    EXPECT_EQ(base->children.size(), 3u);     // three picked sparks in the base
}
} // namespace

namespace
{
TEST_F(ScriptWidgetWordsTest, TextDrawnIntoAWidgetLeavesTheSharedImageAlone)
{
    Image* shared = Solid(L"board", 40, 20, 0xFF000080);
    AnimationWidget* a =
        Run({Cmd(L"add", {{L"image", L"board"}, {L"x", L"10"}, {L"y", L"10"}, {L"id", L"board"}}),
             Cmd(L"add", {{L"text", L"x"},
                          {L"lookup", L"false"},
                          {L"font", L"grid"},
                          {L"to", L"board"},
                          {L"x", L"12"},
                          {L"y", L"12"},
                          {L"id", L"never"}})});
    auto* board = Named<DynamicWidget>(*a, L"board");
    EXPECT_NE(board->image, shared); // its own copy, drawn into
    EXPECT_TRUE(board->ownsImage);
    // The copy keeps the board colour at pixel 0.
    EXPECT_EQ(board->image->GetBits()[0], 0xFF000080u);
    EXPECT_EQ(a->namedWidgets.count(L"never"), 0u); // drawn into "to": no new widget
}

TEST_F(ScriptWidgetWordsTest, ButtonsMoveAttachAndAnalyze)
{
    Solid(L"btn", 100, 30, 0xFF0000FF);
    Solid(L"pic", 10, 10, 0xFFFFFFFF);
    AnimationWidget* a =
        Run({Cmd(L"add", {{L"image", L"pic"}, {L"id", L"panel"}, {L"x", L"300"}, {L"y", L"200"}}),
             Cmd(L"add", {{L"button", L"b"}, {L"image", L"btn"}, {L"x", L"0"}, {L"y", L"0"}}),
             Cmd(L"move",
                 {{L"button", L"b"}, {L"x", L"400"}, {L"y", L"300"}, {L"align", L"center"}, {L"dy", L"5"}}),
             Cmd(L"attach", {{L"button", L"b"}, {L"to", L"panel"}}),
             Cmd(L"analyze", {{L"button", L"b"}, {L"width", L"bw"}, {L"up-image", L"up"}})});
    auto* panel = Named<DynamicWidget>(*a, L"panel");
    ASSERT_EQ(a->namedButtons.count(L"b"), 1u); // entered again after the move into the panel
    auto* button = dynamic_cast<ScriptButton*>(a->namedButtons[L"b"].button);
    EXPECT_EQ(button->parent, panel);
    EXPECT_EQ(button->buttonListener, &a->dispatch);
    FPoint at;
    button->GetAbsPos(&at, 0, 0);
    // Attaching kept the screen place, so after moving into panel the button is still at (350,
    // 305).
    EXPECT_EQ(at.x, 350);
    EXPECT_EQ(at.y, 305);
    EXPECT_EQ(*a->FindVariable(L"bw"), L"100");
    // "up-image" reads back the image's name, "btn".
    EXPECT_EQ(*a->FindVariable(L"up"), L"btn");
}
} // namespace
