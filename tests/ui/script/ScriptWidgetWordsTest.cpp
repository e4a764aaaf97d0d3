// The script words that make, find, arrange, show, read and remove widgets, run on scripted
// widgets in a real widget tree; and the overlay, the title screen and the transition.
#include "tests/ui/ScriptFakes.h"
#include "tests/ui/WidgetTestSupport.h"

#include "graphics/D3DHost.h"
#include "graphics/D3DInterface.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/menus/Menu.h"
#include "ui/menus/Transition.h"
#include "ui/screens/TitleScreen.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/NamedTables.h"
#include "ui/script/OverlayAnimation.h"
#include "ui/script/ScriptButton.h"
#include "ui/script/ScriptText.h"
#include "ui/script/ScriptTextLayout.h"
#include "ui/widgets/NumericalTextWidget.h"

#include <functional>
#include <memory>

namespace
{
using sunny::test::Attrs;
using sunny::test::Cmd;
using sunny::test::Script;

// Every character 10 pixels wide, lines 20 high; remembers the colours it drew with.
struct GridFont : Font
{
    // The ascent is four less than the line height: 16 for the default font, 36 for the 40-high
    // "tall" one.
    explicit GridFont(int lineHeight = 20)
    {
        mAscent = lineHeight - 4;
        mHeight = lineHeight;
    }
    // Width depends only on the character count, so "Hi" measures 20 and "a very long label" 170.
    int32_t StringWidth(const std::wstring& text) override { return 10 * static_cast<int32_t>(text.size()); }
    void DrawString(Graphics*, int32_t, int32_t, const std::wstring&, const Color& color,
                    const FRect&) override
    {
        // Colours are recorded only while a test points colors at its own vector; the test resets
        // it afterwards.
        if (colors != nullptr)
            colors->push_back(color);
    }
    // The copy shares the colors pointer with the original.
    Font* Duplicate() override { return new GridFont(*this); }
    std::vector<Color>* colors = nullptr;
};

struct ScreenHost : D3DHost
{
    int GetWidth() const override { return 64; }
    int GetHeight() const override { return 64; }
};

// A widget's rectangle as "x,y,width,height".
std::string Box(const Widget& w)
{
    // x and y are truncated to int; width and height print as stored.
    return std::to_string(static_cast<int>(w.x)) + "," + std::to_string(static_cast<int>(w.y)) + "," +
           std::to_string(w.width) + "," + std::to_string(w.height);
}

struct WordsHost : TestHost
{
    // Only "grid" and "tall" resolve; any other font name gives null.
    Font* GetFont(const std::wstring& name) override
    {
        if (name == L"grid")
            return &grid;
        return name == L"tall" ? &tall : nullptr;
    }
    // Only the key "hello" has a localized text, "Hi"; every other key gets empty text.
    std::wstring GetLocalizedText(const std::wstring& key) override { return key == L"hello" ? L"Hi" : L""; }
    GridFont grid;
    GridFont tall{40};
};

class ScriptWidgetWordsTest : public ManagedWidgetTest<WordsHost>
{
  protected:
    // The device must initialise before any image is made; ASSERT ends the test if it fails.
    void SetUp() override
    {
        ManagedWidgetTest::SetUp();
        ASSERT_EQ(device.Init(nullptr, true, false), RESULT_OK);
    }
    // After the manager's teardown, the image names this fixture added are removed so later tests
    // cannot find them. Scripts are cleared and layer images purged.
    void TearDown() override
    {
        ManagedWidgetTest::TearDown();
        for (const std::wstring& name : imageNames)
            NamedImages().Erase(name);
        AnimationTable::Clear();
        Graphics::PurgeLayerImages();
    }

    // A named image of one colour.
    Image* Solid(const std::wstring& name, int width, int height, uint32_t argb)
    {
        // The fixture keeps ownership of the image in images, and NamedImages gets the raw
        // pointer. The name is kept for TearDown. The pixel count is computed in size_t.
        auto image = std::make_unique<Image>();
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
        // Each call registers "main" again with these commands, so successive calls in one test
        // run different scripts. Tests read results straight after Run, without ticking.
        Script(L"main", std::move(commands));
        auto* w = new AnimationWidget(L"main", 0, 0, removeWhenDone);
        manager->AddWidget(w);
        return w;
    }
    // The dynamic_cast makes a missing name or a widget of another type give null.
    template <class T> static T* Named(Animator& a, const std::wstring& name)
    {
        auto it = a.namedWidgets.find(name);
        return it == a.namedWidgets.end() ? nullptr : dynamic_cast<T*>(it->second);
    }
    // One tick is one UpdateFrame followed by one UpdateFrameF of 1.0.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            manager->UpdateFrame();
            manager->UpdateFrameF(1.0f);
        }
    }

    ScreenHost screenHost;
    // Initialised in SetUp against this 64 x 64 host.
    D3DInterface device{&screenHost};
    std::vector<std::unique_ptr<Image>> images;
    std::vector<std::wstring> imageNames;
};

TEST_F(ScriptWidgetWordsTest, CreationWordsMakeAndPlaceWidgets)
{
    Solid(L"pic", 40, 20, 0xFF00FF00);
    struct Case
    {
        const char* name;
        ConditionalElement command;
        std::function<void(AnimationWidget&)> check;
    };
    // Worked placements. A 40 x 20 image at (100, 50) aligned right and bottom sits at 100 − 40 =
    // 60 and 50 − 20 = 30. The centred 8 x 6 rectangle at (20, 20) starts at 20 − 4 = 16 and 20 −
    // 3 = 17, and "red=1" gives pixel 0xFFFF0000. The "hello" box shows "Hi", 20 wide, so its x is
    // 100 − 10 = 90; its height is the 20-high line plus 8.
    const Case cases[] = {
        {"an image widget registered under its id, in the layer",
         Cmd(L"add", Attrs(L"image=pic x=10 y=5 depth=3 id=p")),
         [](AnimationWidget& a)
         {
             auto* p = Named<DynamicWidget>(a, L"p");
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->parent, &a);
             EXPECT_EQ(p->zOrder, 3);
             EXPECT_EQ(Box(*p), "10,5,40,20");
         }},
        {"an image aligned to its bottom right corner",
         Cmd(L"add", Attrs(L"image=pic x=100 y=50 align=right valign=bottom id=p")),
         [](AnimationWidget& a)
         {
             auto* p = Named<DynamicWidget>(a, L"p");
             EXPECT_EQ(p->x, 60);
             EXPECT_EQ(p->y, 30);
         }},
        {"an empty image name makes a widget without an image", Cmd(L"add", Attrs(L"image= id=p")),
         [](AnimationWidget& a) { EXPECT_EQ(Named<DynamicWidget>(a, L"p")->image, nullptr); }},
        {"a rectangle of one colour, centred",
         Cmd(L"add-rect", Attrs(L"width=8 height=6 red=1 x=20 y=20 align=center valign=center id=r")),
         [](AnimationWidget& a)
         {
             auto* r = Named<DynamicWidget>(a, L"r");
             ASSERT_NE(r->image, nullptr);
             EXPECT_EQ(Box(*r), "16,17,8,6");
             EXPECT_EQ(r->image->GetBits()[0], 0xFFFF0000u);
         }},
        {"a rectangle of no size has no image", Cmd(L"add-rect", Attrs(L"width=-3 height=5 id=r")),
         [](AnimationWidget& a) { EXPECT_EQ(Named<DynamicWidget>(a, L"r")->image, nullptr); }},
        {"an empty text box is 64 x 64", Cmd(L"add", Attrs(L"text= id=t")),
         [](AnimationWidget& a)
         {
             auto* t = Named<DynamicWidget>(a, L"t");
             EXPECT_EQ(t->width, 64);
             EXPECT_EQ(t->height, 64);
         }},
        {"a text box is as wide as its widest line, with the inner margin",
         Cmd(L"add", Attrs(L"text=hello font=grid x=100 y=100 align=center id=t")),
         [](AnimationWidget& a)
         {
             auto* t = Named<DynamicWidget>(a, L"t"); // "Hi": 20 wide, one 20-high line, margin 8
             EXPECT_EQ(Box(*t), "90,96,20,28");
         }},
        {"a counter of a published integer",
         Cmd(L"add", Attrs(L"template=%d lookup=false integer=score id=n")),
         [](AnimationWidget& a) { EXPECT_EQ(Named<NumericalTextWidget>(a, L"n")->shown, 42); }},
    };
    // The counter row reads "score" through this callback. The name is erased after the loop so
    // later tests do not see it.
    NamedIntegers().Set(L"score", [] { return 42; });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row gets its own scripted widget, removed and deleted before the next, so the ids
        // reused by every row always name a fresh widget.
        AnimationWidget* a = Run({c.command});
        c.check(*a);
        manager->RemoveWidget(a);
        host.DeleteWidgets();
    }
    NamedIntegers().Erase(L"score");
}

TEST_F(ScriptWidgetWordsTest, ButtonsReportToTheScript)
{
    Solid(L"btn", 100, 30, 0xFF0000FF);
    Script(L"pressed", {Cmd(L"define", Attrs(L"done=1"))});
    AnimationWidget* a =
        Run({Cmd(L"add", Attrs(L"button=ok image=btn x=200 y=100 text=Go lookup=false launch=pressed")),
             Cmd(L"add", Attrs(L"button=label type=plain font=grid x=500 y=0 align=center text='a very long "
                               L"label' lookup=false"))});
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
    // The label's 17 characters measure 170 in the grid font, on one 20-high line; centred on 500,
    // it starts at 500 − 85.
    EXPECT_EQ(label->width, 170);
    EXPECT_EQ(label->height, 20);
    EXPECT_EQ(label->x, 500 - 85);

    // (210, 110) lies inside "ok", which spans x 200–299 and y 100–129. The press and release
    // launch "pressed", which defines done.
    manager->MouseMove(210, 110);
    manager->MouseDown(210, 110, 1);
    manager->MouseUp(210, 110, 1);
    ASSERT_NE(a->FindVariable(L"done"), nullptr);

    ok->RemoveSelf(); // the record goes with the button
    EXPECT_EQ(a->namedButtons.count(L"ok"), 0u);
    EXPECT_EQ(a->buttonsById.count(ok->id), 0u);
}

TEST_F(ScriptWidgetWordsTest, WidgetWordsFindTheirWidget)
{
    Solid(L"pic", 10, 10, 0xFFFFFFFF);
    // "hide id=nobody" names no widget, and the script carries on past it. The expected flags
    // collect what batch, crossfade and allow-mouse set. Given both disable and enable,
    // allow-mouse leaves the mouse flag in addFlags and in removeFlags.
    AnimationWidget* a =
        Run({Cmd(L"add", Attrs(L"image=pic id=p")), Cmd(L"hide", Attrs(L"id=p")),
             Cmd(L"hide", Attrs(L"id=nobody")), Cmd(L"disable", Attrs(L"id=p")),
             Cmd(L"set-priority", Attrs(L"id=p priority=7")), Cmd(L"batch", Attrs(L"id=p depth=4")),
             Cmd(L"crossfade", Attrs(L"id=p disable=true")),
             Cmd(L"allow-mouse", Attrs(L"id=p disable=true enable=true")),
             Cmd(L"mouse-visible", Attrs(L"id=p enable=true")), Cmd(L"pop-layer"),
             Cmd(L"hide", Attrs(L"id=self"))});
    auto* p = Named<DynamicWidget>(*a, L"p");
    EXPECT_FALSE(p->visible);
    EXPECT_TRUE(p->disabled);
    EXPECT_EQ(p->overlayPriority, 7);
    EXPECT_EQ(p->addFlags, uint32_t(WIDGETFLAGS_BATCH | WIDGETFLAGS_MOUSE));
    EXPECT_EQ(p->batchValue, 4);
    EXPECT_EQ(p->removeFlags, uint32_t(WIDGETFLAGS_OFFSCREEN | WIDGETFLAGS_MOUSE));
    EXPECT_TRUE(p->mouseVisible);
    EXPECT_EQ(a->owner, a); // "pop-layer" with no saved layer changes nothing
    EXPECT_FALSE(a->visible);

    // Without "id" and "button" a widget word acts on the current layer.
    AnimationWidget* b = Run({Cmd(L"add", Attrs(L"image=pic id=box")), Cmd(L"push-layer"),
                              Cmd(L"set-layer", Attrs(L"id=box")), Cmd(L"add", Attrs(L"image=pic id=inner")),
                              Cmd(L"hide"), Cmd(L"pop-layer"), Cmd(L"remove", Attrs(L"id=inner"))});
    // "set-layer id=box" makes box the current layer. "inner" is therefore added into box, and the
    // bare "hide" hides box, not b. After pop-layer, "remove id=inner" empties box and drops the
    // name.
    auto* box = Named<DynamicWidget>(*b, L"box");
    EXPECT_FALSE(box->visible);
    EXPECT_TRUE(b->visible);
    EXPECT_EQ(b->owner, b);
    EXPECT_TRUE(box->children.empty());
    EXPECT_EQ(b->namedWidgets.count(L"inner"), 0u);

    // Order and image words on named widgets.
    AnimationWidget* c =
        Run({Cmd(L"add", Attrs(L"image=pic id=first")), Cmd(L"add", Attrs(L"image=pic id=second")),
             Cmd(L"add", Attrs(L"image=pic id=third")), Cmd(L"bring-to-front", Attrs(L"id=first")),
             Cmd(L"bring-to-back", Attrs(L"id=third")), Cmd(L"set-mask", Attrs(L"id=second image=pic")),
             Cmd(L"replace", Attrs(L"id=first image=nothing"))});
    auto* first = Named<DynamicWidget>(*c, L"first");
    auto* second = Named<DynamicWidget>(*c, L"second");
    auto* third = Named<DynamicWidget>(*c, L"third");
    // children runs from back to front: bring-to-front moved first to the end, and bring-to-back
    // moved third to the start.
    const std::vector<Widget*> order(c->children.begin(), c->children.end());
    EXPECT_EQ(order, (std::vector<Widget*>{third, second, first}));
    EXPECT_EQ(second->maskImage, FindNamedImage(L"pic"));
    // "replace" with an image name that is not registered leaves the widget with no image.
    EXPECT_EQ(first->image, nullptr);
}

TEST_F(ScriptWidgetWordsTest, ArrangingStaysWithinTheLayer)
{
    Solid(L"pic", 10, 10, 0xFFFFFFFF);
    AnimationWidget* a = Run(
        {Cmd(L"add", Attrs(L"image=pic id=a depth=1")), Cmd(L"add", Attrs(L"image=pic id=b depth=1")),
         Cmd(L"add", Attrs(L"image=pic id=c depth=1")), Cmd(L"push-layer"), Cmd(L"set-layer", Attrs(L"id=c")),
         Cmd(L"add", Attrs(L"image=pic id=inner")), Cmd(L"pop-layer")});
    auto* wa = Named<Widget>(*a, L"a");
    auto* wb = Named<Widget>(*a, L"b");
    auto* wc = Named<Widget>(*a, L"c");
    auto* inner = Named<Widget>(*a, L"inner");
    // Letters give a's children from back to front. "?" would mark any other child, such as inner
    // if it ever moved into a.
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
    // From "abc": c behind a gives "cab", and c in front of a gives "acb". The rows pairing inner
    // with a's children change nothing, because inner lives in c. bring-to-back b gives "bac".
    // Depth 2 on b puts it after a and c, which stay at depth 1.
    const Step steps[] = {
        {Cmd(L"put-behind", Attrs(L"id1=c id2=a")), "cab"},
        {Cmd(L"put-in-front", Attrs(L"id1=c id2=a")), "acb"},
        {Cmd(L"put-in-front", Attrs(L"id1=inner id2=b")), "acb"}, // another container: refused
        {Cmd(L"put-in-front", Attrs(L"id1=a id2=inner")), "acb"},
        {Cmd(L"bring-to-back", Attrs(L"id=b")), "bac"},
        {Cmd(L"set-depth", Attrs(L"id=b depth=2")), "acb"},
    };
    for (const Step& step : steps)
    {
        // Each step registers "step" again with its command and starts it on the same widget, so
        // the order carries from one step to the next.
        Script(L"step", {step.command});
        a->StartAnimation(L"step");
        EXPECT_EQ(order(), step.order) << std::string(step.command.word.begin(), step.command.word.end());
    }
    // The refused moves left inner where it was added.
    EXPECT_EQ(inner->parent, wc);
}

TEST_F(ScriptWidgetWordsTest, AttachKeepsTheScreenPlaceAndRefusesCycles)
{
    Solid(L"pic", 10, 10, 0xFFFFFFFF);
    AnimationWidget* a =
        Run({Cmd(L"add", Attrs(L"image=pic id=anchor x=100 y=50")),
             Cmd(L"add", Attrs(L"image=pic id=w x=130 y=70")), Cmd(L"attach", Attrs(L"id=w to=anchor"))});
    auto* anchor = Named<DynamicWidget>(*a, L"anchor");
    auto* w = Named<DynamicWidget>(*a, L"w");
    ASSERT_NE(w, nullptr); // registered again
    EXPECT_EQ(w->parent, anchor);
    // w started at (130, 70) and the anchor at (100, 50), so w now sits at (30, 20) inside the
    // anchor with its absolute place unchanged.
    FPoint at;
    w->GetAbsPos(&at, 0, 0);
    EXPECT_EQ(at.x, 130);
    EXPECT_EQ(at.y, 70);

    // The anchor into its own child: the tree stays as it is.
    Script(L"cycle", {Cmd(L"attach", Attrs(L"id=anchor to=w"))});
    // The attach is refused; the anchor keeps its parent and its name.
    a->StartAnimation(L"cycle");
    EXPECT_EQ(anchor->parent, a);
    EXPECT_EQ(w->parent, anchor);
    EXPECT_EQ(Named<DynamicWidget>(*a, L"anchor"), anchor);
}

TEST_F(ScriptWidgetWordsTest, TextPlateWidensUntilItFits)
{
    GridFont font; // 10 pixels a character, 20 a line
    struct Case
    {
        const char* name;
        std::wstring text;
        int usable, wrap;
    } cases[] = {
        {"fits at the start", L"ab", 40, 40},
        {"two lines of 20 fit 40 high once 'abc def' is on one line", L"abc def ghi", 40, 70},
        {"widens by 10 from the start", L"aaaa bbbb cccc dddd", 30, 190},
        {"a line taller than the usable height stops at one line", L"abc def", 10, 70},
        {"nothing to write", L"", 0, 0},
    };
    // With 10-pixel characters and 20-pixel lines, each result is a tried width whose wrapped
    // lines fit the usable height. "abc def ghi" needs 70 for two lines, 40 high. "aaaa bbbb cccc
    // dddd" fits 30 only as one 190-wide line. When one line is already too tall, the result is
    // the one-line width.
    for (const Case& c : cases)
        EXPECT_EQ(TextPlateWrapWidth(&font, c.text, c.usable), c.wrap) << c.name;

    // The plate is drawn from left, centre and right images named with the "plate" prefix, all 30
    // high.
    Solid(L"plate_left", 6, 30, 0xFF112233);
    Solid(L"plate_center", 4, 30, 0xFF445566);
    Solid(L"plate_right", 8, 30, 0xFF778899);
    // In the 40-high "tall" font no line fits within the plate's height, so the text keeps one
    // 70-wide line. The plate is that width plus the 6- and 8-wide ends, 84 in all, centred at 100
    // − 42.
    AnimationWidget* a = Run({Cmd(L"add", Attrs(L"textends=plate text='abc def' lookup=false font=tall "
                                                L"margin-top=5 x=100 y=0 align=center id=plate"))});
    auto* plate = Named<DynamicWidget>(*a, L"plate");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->width, 6 + 70 + 8);
    EXPECT_EQ(plate->height, 30);
    EXPECT_EQ(plate->x, 100 - 84 / 2);
}

TEST_F(ScriptWidgetWordsTest, TextTakesItsOpacityOnlyFromTheWidget)
{
    std::vector<Color> colors;
    host.grid.colors = &colors;
    // blue=0.5 is drawn as 127, that is 0.5 × 255 truncated.
    AnimationWidget* a = Run({Cmd(L"add", Attrs(L"text=x lookup=false font=grid opacity=0 blue=0.5 id=t"))});
    auto* t = Named<DynamicWidget>(*a, L"t");
    // opacity=0 lands on the widget and not in the drawn colour.
    EXPECT_EQ(t->opacity, 0.0f);
    ASSERT_FALSE(colors.empty());
    EXPECT_EQ(colors.back().a, 255); // so that a fade of the widget shows the text
    EXPECT_EQ(colors.back().b, 127);
    host.grid.colors = nullptr;
}

TEST_F(ScriptWidgetWordsTest, TextBoxFrameHasNinePieces)
{
    const wchar_t* columns = L"lcr";
    const wchar_t* rows = L"tcb";
    // The nine 4 x 4 pieces are named "frame_" plus a column letter (l, c, r) and a row letter (t,
    // c, b); only the centre piece is green.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Solid(std::wstring(L"frame_") + columns[c] + rows[r], 4, 4,
                  c == 1 && r == 1 ? 0xFF00FF00 : 0xFF000000);
    AnimationWidget* a = Run({Cmd(L"add", Attrs(L"textbox=frame text=abc lookup=false font=grid id=box"))});
    auto* box = Named<DynamicWidget>(*a, L"box");
    // "abc" is 30 wide in the grid font, and the left and right pieces add 4 each.
    EXPECT_EQ(box->width, 30 + 4 + 4);
    EXPECT_EQ(box->height, 20 + 4 + 4); // the line, then the top and bottom middle pieces
    uint32_t* bits = box->image->GetBits();
    ASSERT_NE(bits, nullptr);
    // Pixel (19, 14) lies between the 4-pixel borders, in the area the centre piece fills.
    EXPECT_EQ(bits[static_cast<std::size_t>(box->width) * 14 + 19], 0xFF00FF00u); // the "_cc" centre
}

TEST_F(ScriptWidgetWordsTest, GetPointLeavesTheVariablesWhenNothingHits)
{
    // The ghost rectangle has alpha 0, so none of it hits. px keeps the -1 defined before it, py
    // is never created and the found variable reads "0". The solid 10-wide rectangle at x 50
    // answers a point with x from 50 to 59.
    AnimationWidget* a =
        Run({Cmd(L"add-rect", Attrs(L"width=10 height=10 alpha=0 id=ghost")), Cmd(L"define", Attrs(L"px=-1")),
             Cmd(L"get-point", Attrs(L"id=ghost x=px y=py found=hit")),
             Cmd(L"add-rect", Attrs(L"width=10 height=10 x=50 id=solid")),
             Cmd(L"get-point", Attrs(L"id=solid x=qx y=qy found=hit2"))});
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
    Script(L"spark", {Cmd(L"pause", Attrs(L"time=5"))});
    Solid(L"btn", 100, 30, 0xFF0000FF);
    // get-point with "button=b" samples the 100-wide button at x 200, so bx is 200–299. After
    // "set-layer id=dot", the bare get-point samples the 4 x 4 dot at x 4, giving 4–7. The pick
    // leaves two sparks in base, and the bare merge bakes dot into base.
    AnimationWidget* a = Run(
        {Cmd(L"add-rect", Attrs(L"width=20 height=20 green=1 id=base")),
         Cmd(L"add-rect", Attrs(L"width=4 height=4 red=1 x=4 y=4 id=dot")),
         Cmd(L"add", Attrs(L"button=b image=btn x=200 y=0")),
         Cmd(L"get-point", Attrs(L"button=b x=bx y=by found=bhit")), Cmd(L"set-layer", Attrs(L"id=dot")),
         Cmd(L"get-point", Attrs(L"x=dx y=dy found=dhit")),
         Cmd(L"pick", Attrs(L"animation=spark points=2 target=base")), Cmd(L"merge", Attrs(L"with=base"))});
    EXPECT_EQ(*a->FindVariable(L"bhit"), L"1");
    const int bx = ScriptTextToInt(*a->FindVariable(L"bx"));
    EXPECT_GE(bx, 200);
    EXPECT_LT(bx, 300);
    EXPECT_EQ(*a->FindVariable(L"dhit"), L"1");
    const int dx = ScriptTextToInt(*a->FindVariable(L"dx"));
    EXPECT_GE(dx, 4);
    EXPECT_LT(dx, 8);
    auto* base = Named<DynamicWidget>(*a, L"base");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->children.size(), 2u);                       // the picked sparks
    EXPECT_EQ(a->namedWidgets.count(L"dot"), 0u);               // merged, then removed
    // Pixel (5, 5) of the 20-wide base lies in the dot, which covered x and y from 4 to 7.
    EXPECT_EQ(base->image->GetBits()[5 * 20 + 5], 0xFFFF0000u); // the dot baked into the base
    EXPECT_EQ(base->image->GetBits()[0], 0xFF00FF00u);
}

TEST_F(ScriptWidgetWordsTest, EffectWordsNeedTheirWidgetNamedAndPulsesReplaceTheFirst)
{
    // An effect word without "id" does nothing (the current layer takes only widget words); the
    // scripted widget names itself "self". "fade-in-out" and "bob" without "index" replace the
    // first pulse and bob, so a script repeating them keeps one of each.
    AnimationWidget* a = Run({Cmd(L"fade", Attrs(L"opacity=0.25 speed=0")),
                              Cmd(L"fade-in-out", Attrs(L"id=self amplitude=0.1 speed=10")),
                              Cmd(L"fade-in-out", Attrs(L"id=self amplitude=0.2 speed=10")),
                              Cmd(L"bob", Attrs(L"id=self width=2 height=2 speed=50")),
                              Cmd(L"bob", Attrs(L"id=self width=3 height=3 speed=50")),
                              Cmd(L"bob", Attrs(L"id=self width=1 speed=50 index=1"))});
    // The bare fade changed nothing, so the opacity stays 1.
    EXPECT_EQ(a->baseOpacity, 1.0f);
    ASSERT_EQ(a->opacityWaves.size(), 1u);
    EXPECT_FLOAT_EQ(a->opacityWaves[0].amplitude, 0.2f);
    // Only the "index=1" bob adds a second entry; the width-3 bob replaced the width-2 one at
    // index 0.
    ASSERT_EQ(a->bobs.size(), 2u);
    EXPECT_FLOAT_EQ(a->bobs[0].amplitudeX, 3.0f);
    // With "id=self" the same fade at speed 0 takes effect at once.
    AnimationWidget* b = Run({Cmd(L"fade", Attrs(L"id=self opacity=0.25 speed=0"))});
    EXPECT_EQ(b->baseOpacity, 0.25f);
}

TEST_F(ScriptWidgetWordsTest, AnalyzeWritesStateAndFieldHandles)
{
    // Four columns in a 40-wide strip make each frame 10 wide.
    Solid(L"strip", 40, 10, 0xFFFFFFFF)->mColumns = 4;
    AnimationWidget* a =
        Run({Cmd(L"add", Attrs(L"image=strip x=7 y=3 depth=2 id=s")),
             Cmd(L"analyze", Attrs(L"id=s x=vx right=vr width=vw depth=vd image=vi frames=vf x-ptr=handle "
                                   L"opacity-timer-3=none")),
             Cmd(L"analyze", Attrs(L"image=strip cols=ic height=ih")),
             Cmd(L"analyze", Attrs(L"font=grid text='ab cd' lookup=false maxwidth=30 width=fw height=fh")),
             Cmd(L"set-shader-constant", Attrs(L"id=s name=pos float-ptr=handle")),
             Cmd(L"set-shader-constant", Attrs(L"id=self name=pos float-ptr=handle"))});
    // vx is the 7 from "x=7", and vr adds the frame width: 7 + 10 = 17. vf reports the four
    // columns. The image-only analyze reads the same 4 columns and the height of 10.
    EXPECT_EQ(ScriptTextToDouble(*a->FindVariable(L"vx")), 7.0);
    EXPECT_EQ(ScriptTextToDouble(*a->FindVariable(L"vr")), 17.0);
    EXPECT_EQ(*a->FindVariable(L"vw"), L"10");
    EXPECT_EQ(*a->FindVariable(L"vd"), L"2");
    EXPECT_EQ(*a->FindVariable(L"vi"), L"strip");
    EXPECT_EQ(*a->FindVariable(L"vf"), L"4");
    EXPECT_EQ(a->FindVariable(L"none"), nullptr); // no fourth opacity pulse
    EXPECT_EQ(*a->FindVariable(L"ic"), L"4");
    EXPECT_EQ(*a->FindVariable(L"ih"), L"10");
    // 'ab cd' is 50 wide, over maxwidth 30, so it wraps into two 20-wide lines: width 20, height
    // 40.
    EXPECT_EQ(*a->FindVariable(L"fw"), L"20");
    EXPECT_EQ(*a->FindVariable(L"fh"), L"40");
    auto* s = Named<DynamicWidget>(*a, L"s");
    // x-ptr stored a handle to s's x in variable handle, so binding it on s points the constant at
    // s->x.
    ASSERT_EQ(s->shaderConstants.count(L"pos"), 1u);
    EXPECT_EQ(s->shaderConstants[L"pos"], &s->x);
    EXPECT_EQ(a->shaderConstants.count(L"pos"), 0u); // another widget's handle binds nothing
}

TEST_F(ScriptWidgetWordsTest, AnOverlayThatRemovesItselfLeavesNoName)
{
    Script(L"flash", {Cmd(L"pause", Attrs(L"time=2"))});
    // The overlay pauses 2 ticks, so after Tick(3) it has finished and removed itself, along with
    // its name and its running-child entry. "tint=red" is passed on as an overlay variable. The
    // parent's 5-tick pause ends within the next six ticks, and its "wait" then moves on to
    // define.
    AnimationWidget* a =
        Run({Cmd(L"overlay", Attrs(L"animation=flash id=o tint=red")), Cmd(L"pause", Attrs(L"time=5")),
             Cmd(L"wait"), Cmd(L"define", Attrs(L"done=1"))});
    auto* overlay = Named<OverlayAnimation>(*a, L"o");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(*overlay->FindVariable(L"tint"), L"red");
    EXPECT_EQ(a->runningChildren.count(overlay->id), 1u);
    Tick(3);
    EXPECT_EQ(a->namedWidgets.count(L"o"), 0u);
    EXPECT_TRUE(a->runningChildren.empty());
    host.DeleteWidgets(); // the overlay is freed; "wait" must not reach it
    Tick(6);
    EXPECT_NE(a->FindVariable(L"done"), nullptr);
}

TEST_F(ScriptWidgetWordsTest, SameLayerChildWatchesTheWidgetsItNames)
{
    Solid(L"pic", 10, 10, 0xFFFFFFFF);
    Script(L"child", {Cmd(L"pause", Attrs(L"time=3")), Cmd(L"wait"), Cmd(L"pause", Attrs(L"time=100"))});
    // With "same-layer" the child shares the parent's named widgets while naming itself "self",
    // and "mood" becomes one of its variables. Playing an unregistered script registers no widget.
    AnimationWidget* a = Run({Cmd(L"add", Attrs(L"image=pic id=pic")),
                              Cmd(L"play", Attrs(L"animation=child same-layer=true id=kid mood=calm")),
                              Cmd(L"play", Attrs(L"animation=missing id=nobody"))});
    auto* kid = Named<AnimationWidget>(*a, L"kid");
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(a->namedWidgets.count(L"nobody"), 0u);
    EXPECT_EQ(kid->namedWidgets[L"pic"], a->namedWidgets[L"pic"]);
    EXPECT_EQ(kid->namedWidgets[L"self"], kid);
    EXPECT_EQ(*kid->FindVariable(L"mood"), L"calm");
    EXPECT_EQ(kid->owner, a);

    // Removing the picture drops its name from the parent and from the child alike.
    Named<DynamicWidget>(*a, L"pic")->RemoveSelf();
    EXPECT_EQ(a->namedWidgets.count(L"pic"), 0u);
    EXPECT_EQ(kid->namedWidgets.count(L"pic"), 0u);
    host.DeleteWidgets();
    Tick(5); // the child's "wait" looks at its named widgets
    // By now the child has passed its 3-tick pause and its "wait", and sits in the 100-tick pause;
    // the freed picture did not hold the wait.
    EXPECT_EQ(kid->waitMode, Animator::kWaitTimer);
}

TEST_F(ScriptWidgetWordsTest, OverlayCoversTheWindowFromInsideAMenu)
{
    Script(L"flash", {Cmd(L"pause", Attrs(L"time=50"))});
    auto* menu = new Menu(nullptr, false, false);
    menu->Resize(312, 184, 400, 400);
    manager->AddWidget(menu);
    auto* overlay = new OverlayAnimation(L"flash");
    menu->AddWidget(overlay);
    // The menu sits at (312, 184), so an offset of (−312, −184) puts the 1024 x 768 overlay at the
    // window origin.
    EXPECT_EQ(Box(*overlay), "-312,-184,1024,768");
    EXPECT_EQ(overlay->zOrder, 0x40000000);
    EXPECT_EQ(overlay->overlayPriority, 0x40000000);
    EXPECT_TRUE(overlay->mouseVisible);
}

TEST_F(ScriptWidgetWordsTest, TransitionWithoutNextScreenRemovesItselfAtItsEnd)
{
    Script(L"wipe", {Cmd(L"fade", Attrs(L"id=screenshot opacity=0 speed=0.5")), Cmd(L"wait")});
    auto* transition = new Transition(L"wipe", nullptr, false);
    EXPECT_EQ(transition->zOrder, 1);
    // The screenshot widget exists from construction, which lets the script fade it.
    ASSERT_EQ(transition->namedWidgets.count(L"screenshot"), 1u);
    transition->SetCurrent(true); // as the application makes the shown menu current
    manager->AddWidget(transition);
    EXPECT_EQ(transition->parent, manager.get());
    // Four ticks finish the fade and the wait. With no next screen, the transition takes itself
    // out of the manager and is queued for deletion.
    Tick(4);
    EXPECT_EQ(transition->parent, nullptr);
    EXPECT_TRUE(host.IsPending(transition));
}

TEST_F(ScriptWidgetWordsTest, TitleScreenNeverPausesAndLeaves)
{
    struct LeavingHost : MenuHost
    {
        // The local MenuHost counts ClearLoader calls and takes a dialog out of its parent.
        void ClearLoader() override { ++clears; }
        void RemoveDialog(Widget* widget) override { widget->parent->RemoveWidget(widget); }
        int clears = 0;
    } menus;
    SetMenuHost(&menus);
    auto* title = new TitleScreen(Solid(L"bg", 1024, 768, 0xFF000000));
    manager->AddWidget(title);
    // Even with the host's pause count at 1, the title screen reports itself not paused.
    host.pauseCount = 1;
    EXPECT_FALSE(title->IsPaused());
    title->Leave();
    EXPECT_EQ(menus.clears, 1);
    EXPECT_EQ(title->parent, nullptr);
    // Reset because menus goes out of scope at the end of the test.
    SetMenuHost(nullptr);
}
} // namespace

namespace
{
TEST_F(ScriptWidgetWordsTest, MergeBakesAWidgetIntoAnotherAndGrowsIt)
{
    Script(L"spark", {Cmd(L"pause", Attrs(L"time=5"))});
    // Base covers x 20–29 and y 20–29, and dot covers x 28–31 and y 16–19. Together they span x
    // 20–31 and y 16–29: 12 x 14 at (20, 16). Pixel indexes use the new width of 12, so (20, 21)
    // is row 5, column 0, and (29, 17) is row 1, column 9.
    AnimationWidget* a = Run({Cmd(L"add-rect", Attrs(L"width=10 height=10 green=1 x=20 y=20 id=base")),
                              Cmd(L"add-rect", Attrs(L"width=4 height=4 red=1 x=28 y=16 id=dot")),
                              Cmd(L"merge", Attrs(L"id=dot with=base expand=true")),
                              Cmd(L"pick", Attrs(L"id=base animation=spark points=3"))});
    auto* base = Named<DynamicWidget>(*a, L"base");
    EXPECT_EQ(a->namedWidgets.count(L"dot"), 0u); // removed after the merge
    EXPECT_EQ(Box(*base), "20,16,12,14");         // the union of both rectangles
    const uint32_t* bits = base->image->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 0u);                   // outside both
    EXPECT_EQ(bits[12 * 5 + 0], 0xFF00FF00u); // the base at (20, 21)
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
        Run({Cmd(L"add", Attrs(L"image=board x=10 y=10 id=board")),
             Cmd(L"add", Attrs(L"text=x lookup=false font=grid to=board x=12 y=12 id=never"))});
    auto* board = Named<DynamicWidget>(*a, L"board");
    // The text goes into board's own copy, so the named image keeps its pixels. Text at (12, 12)
    // lands at (2, 2) inside board, so pixel 0 keeps the board's colour.
    EXPECT_NE(board->image, shared); // its own copy, drawn into
    EXPECT_TRUE(board->ownsImage);
    EXPECT_EQ(board->image->GetBits()[0], 0xFF000080u);
    EXPECT_EQ(a->namedWidgets.count(L"never"), 0u); // drawn into "to": no new widget
}

TEST_F(ScriptWidgetWordsTest, ButtonsMoveAttachAndAnalyze)
{
    Solid(L"btn", 100, 30, 0xFF0000FF);
    Solid(L"pic", 10, 10, 0xFFFFFFFF);
    // The move centres the 100-wide button on x 400, giving 350. "dy=5" with no valign puts its
    // top at 305. Attaching it to the panel at (300, 200) keeps that absolute place and the
    // dispatch listener.
    AnimationWidget* a = Run({Cmd(L"add", Attrs(L"image=pic id=panel x=300 y=200")),
                              Cmd(L"add", Attrs(L"button=b image=btn x=0 y=0")),
                              Cmd(L"move", Attrs(L"button=b x=400 y=300 align=center dy=5")),
                              Cmd(L"attach", Attrs(L"button=b to=panel")),
                              Cmd(L"analyze", Attrs(L"button=b width=bw up-image=up"))});
    auto* panel = Named<DynamicWidget>(*a, L"panel");
    ASSERT_EQ(a->namedButtons.count(L"b"), 1u); // entered again after the move into the panel
    auto* button = dynamic_cast<ScriptButton*>(a->namedButtons[L"b"].button);
    EXPECT_EQ(button->parent, panel);
    EXPECT_EQ(button->buttonListener, &a->dispatch);
    FPoint at;
    button->GetAbsPos(&at, 0, 0);
    EXPECT_EQ(at.x, 350);
    EXPECT_EQ(at.y, 305);
    // analyze reports the button's width and the name of its up image.
    EXPECT_EQ(*a->FindVariable(L"bw"), L"100");
    EXPECT_EQ(*a->FindVariable(L"up"), L"btn");
}
} // namespace
