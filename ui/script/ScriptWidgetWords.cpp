// The script words that act on widgets the script named: which word reaches which widget, the
// widget words (remove, show and hide, enable, depth and order, priority, batching, crossfade,
// mouse, layers, merging and sampling the shape), "attach", "replace", "set-mask", "cache", the layer stack
// and "put-in-front" / "put-behind".
#include "graphics/Image.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/ScriptWordSupport.h"
#include "ui/widgets/ButtonWidget.h"

// Tries the word in three stages, each only when the one before returned Unhandled: the effect
// words, then the dynamic-widget words if the target is a DynamicWidget, then the plain widget
// words if it is a Widget. A word known at more than one stage, such as "analyze", goes to the
// earliest stage that handles it. A target that is neither kind ends as Unhandled.
Animator::Outcome Animation::RunTargetCommand(const ConditionalElement& command, ScriptWidget* target)
{
    Outcome outcome = RunEffectCommand(command, target);
    if (outcome != Outcome::Unhandled)
        return outcome;
    if (auto* dynamic = dynamic_cast<DynamicWidget*>(target))
        outcome = RunDynamicWord(command.word, *dynamic);
    if (outcome != Outcome::Unhandled)
        return outcome;
    auto* widget = dynamic_cast<Widget*>(target);
    return widget != nullptr ? RunWidgetCommand(command.word, *widget) : Outcome::Unhandled;
}

Animator::Outcome Animation::RunOwnerCommand(const ConditionalElement& command)
{
    // Only the widget words reach the current layer; effects need their widget named ("id",
    // "self" for the scripted widget itself).
    return RunWidgetCommand(command.word, *owner);
}

// The button words ("move", "attach", "analyze") are tried first, and any other word falls through
// to the widget words with the button's own widget. A record whose button is not a Widget returns
// Unhandled before either table is tried.
Animator::Outcome Animation::RunButtonCommand(const ConditionalElement& command, TargetRecord& button)
{
    static const WordTable<void(Animation&, TargetRecord&, Widget&)> words = {
        {L"move", [](Animation& a, TargetRecord&, Widget& widget) { a.MoveButton(widget); }},
        {L"attach", [](Animation& a, TargetRecord& button, Widget&) { a.AttachButton(button); }},
        {L"analyze", [](Animation& a, TargetRecord& button, Widget&) { a.AnalyzeButton(button); }},
    };
    auto* widget = dynamic_cast<Widget*>(button.button);
    if (widget == nullptr)
        return Outcome::Unhandled;
    const Outcome outcome = words.Run(command.word, *this, button, *widget);
    return outcome != Outcome::Unhandled ? outcome : RunWidgetCommand(command.word, *widget);
}

Animator::Outcome Animation::RunLayerCommand(const ConditionalElement& command)
{
    static const WordTable<Outcome(Animation&)> words = {
        {L"analyze",
         [](Animation& a)
         {
             // "analyze" acts here only when the command names an "image" or a "font", with
             // "image" winning when both are given.
             if (a.HasAttribute(L"image"))
                 a.AnalyzeImage();
             else if (a.HasAttribute(L"font"))
                 a.AnalyzeFont();
             else
                 return Outcome::Unhandled; // a widget's or a button's "analyze"
             return Outcome::Next;
         }},
        {L"push-layer",
         [](Animation& a)
         {
             // "push-layer" saves the current layer, and "pop-layer" makes the last saved one
             // current again. A pop on an empty stack leaves the current layer as it is, and the
             // script still goes on to its next command.
             a.layers.push_back(a.owner);
             return Outcome::Next;
         }},
        {L"pop-layer",
         [](Animation& a)
         {
             if (!a.layers.empty())
             {
                 a.owner = a.layers.back();
                 a.layers.pop_back();
             }
             return Outcome::Next;
         }},
        {L"put-in-front",
         [](Animation& a)
         {
             a.Arrange(true);
             return Outcome::Next;
         }},
        {L"put-behind",
         [](Animation& a)
         {
             a.Arrange(false);
             return Outcome::Next;
         }},
    };
    return words.Run(command.word, *this);
}

Animator::Outcome Animation::RunDynamicWord(const std::wstring& word, DynamicWidget& w)
{
    static const WordTable<void(Animation&, DynamicWidget&)> words = {
        {L"attach", [](Animation& a, DynamicWidget& w) { a.AttachWidget(w); }},
        {L"replace", [](Animation& a, DynamicWidget& w) { w.SetImage(a.GetAttributeImage(L"image")); }},
        {L"set-mask",
         [](Animation& a, DynamicWidget& w)
         {
             // Without an "image" attribute the mask is cleared to null rather than kept.
             // MarkDirty then redraws the widget with its new mask.
             w.maskImage = a.HasAttribute(L"image") ? a.GetAttributeImage(L"image") : nullptr;
             w.MarkDirty();
         }},
        {L"cache", [](Animation& a, DynamicWidget& w) { w.Cache(a.GetAttributeBoolOr(L"enable", true)); }},
        {L"analyze", [](Animation& a, DynamicWidget& w) { a.Analyze(w); }},
    };
    return words.Run(word, *this, w);
}

namespace
{
void SetBit(uint32_t& mask, uint32_t bit, bool on)
{
    // Only the given bit changes. For example, mask 0b0101 with bit 0b0010 on gives 0b0111, and
    // with bit 0b0100 off it gives 0b0001.
    mask = on ? (mask | bit) : (mask & ~bit);
}

void SetDepth(Widget& w, int depth)
{
    // The parent re-sorts its children so their order follows the new zOrder. A widget without a
    // parent only stores the value.
    w.zOrder = depth;
    if (w.parent != nullptr)
        w.parent->SortWidgets();
    w.MarkDirty();
}
} // namespace

Animator::Outcome Animation::RunWidgetCommand(const std::wstring& word, Widget& w)
{
    static const WordTable<void(Animation&, Widget&)> words = {
        {L"remove", [](Animation&, Widget& w) { w.RemoveSelf(); }},
        {L"show", [](Animation&, Widget& w) { w.SetVisible(true); }},
        {L"hide", [](Animation&, Widget& w) { w.SetVisible(false); }},
        {L"enable", [](Animation&, Widget& w) { w.SetDisabled(false); }},
        {L"disable", [](Animation&, Widget& w) { w.SetDisabled(true); }},
        {L"set-depth", [](Animation& a, Widget& w) { SetDepth(w, a.GetAttributeInt(L"depth")); }},
        {L"bring-to-front",
         [](Animation&, Widget& w)
         {
             // "bring-to-front" and "bring-to-back" do nothing for a widget that has no parent.
             if (w.parent != nullptr)
                 w.parent->BringToFront(&w);
         }},
        {L"bring-to-back",
         [](Animation&, Widget& w)
         {
             if (w.parent != nullptr)
                 w.parent->BringToBack(&w);
         }},
        {L"set-priority",
         [](Animation& a, Widget& w) { w.overlayPriority = a.GetAttributeInt(L"priority"); }},
        {L"batch",
         [](Animation& a, Widget& w)
         {
             // "batch" with no "enable" attribute turns batching on, and a missing "depth" keeps
             // the current batchValue.
             SetBit(w.addFlags, WIDGETFLAGS_BATCH, a.GetAttributeBoolOr(L"enable", true));
             w.batchValue = a.GetAttributeIntOr(L"depth", w.batchValue);
         }},
        {L"crossfade",
         [](Animation& a, Widget& w)
         {
             // When "disable" is present it decides alone and sets or clears the offscreen bit in
             // removeFlags. Only without it does "enable", defaulting to true, touch addFlags, so
             // one command changes just one of the two masks.
             if (a.HasAttribute(L"disable"))
                 SetBit(w.removeFlags, WIDGETFLAGS_OFFSCREEN, a.GetAttributeBool(L"disable"));
             else
                 SetBit(w.addFlags, WIDGETFLAGS_OFFSCREEN, a.GetAttributeBoolOr(L"enable", true));
         }},
        {L"allow-mouse",
         [](Animation& a, Widget& w)
         {
             // Unlike "crossfade", both attributes may act in the same command and neither has a
             // default, so with neither present nothing changes.
             if (a.HasAttribute(L"disable"))
                 SetBit(w.removeFlags, WIDGETFLAGS_MOUSE, a.GetAttributeBool(L"disable"));
             if (a.HasAttribute(L"enable"))
                 SetBit(w.addFlags, WIDGETFLAGS_MOUSE, a.GetAttributeBool(L"enable"));
         }},
        {L"mouse-visible",
         [](Animation& a, Widget& w) { w.mouseVisible = a.GetAttributeBool(L"enable") ? 1 : 0; }},
        {L"set-layer", [](Animation& a, Widget& w) { a.owner = &w; }},
        {L"merge", [](Animation& a, Widget& w) { a.Merge(w); }},
        {L"get-point", [](Animation& a, Widget& w) { a.GetPoint(w); }},
        {L"pick", [](Animation& a, Widget& w) { a.Pick(w); }},
    };
    return words.Run(word, *this, w);
}

namespace
{
// The widget named by a widget key, else the scripted button named by a button key.
Widget* NamedWidgetOrButton(Animator& a, const wchar_t* widgetKey, const wchar_t* buttonKey)
{
    // The widget key wins when both keys are given. A named button record whose button is not a
    // Widget gives null.
    if (auto* widget = dynamic_cast<Widget*>(a.GetWidgetAttribute(widgetKey)))
        return widget;
    if (TargetRecord* button = a.GetButtonAttribute(buttonKey))
        return dynamic_cast<Widget*>(button->button);
    return nullptr;
}

// Takes a widget out of its container without deleting it (a scripted one keeps its place in its
// script).
void TakeOut(Widget& w)
{
    // removalPending is read before RemoveSelfKeep and written back after it, so the widget keeps
    // its earlier value whatever the removal does to the flag.
    const uint8_t pending = w.removalPending;
    w.RemoveSelfKeep();
    w.removalPending = pending;
}
} // namespace

void Animation::Arrange(bool inFront)
{
    // Both widgets must be found and both must be direct children of the current layer, which
    // "set-layer" and "pop-layer" can change.
    Widget* first = NamedWidgetOrButton(*this, L"id1", L"button1");
    Widget* second = NamedWidgetOrButton(*this, L"id2", L"button2");
    // Only two children of the current layer change places: a widget elsewhere is left alone.
    if (first == nullptr || second == nullptr || first->parent != owner || second->parent != owner)
        return;
    if (inFront)
        owner->PutInFront(first, second);
    else
        owner->PutBehind(first, second);
}

void Animation::AttachWidget(Widget& w)
{
    // The new parent is named by "to" (a widget) or "to-button" (a button record), in that order
    // of preference.
    Widget* anchor = NamedWidgetOrButton(*this, L"to", L"to-button");
    auto* moved = dynamic_cast<DynamicWidget*>(&w);
    // A widget cannot go into itself or into one of its own children (the tree would become a
    // cycle), and the scripted widget itself stays where its owner put it.
    if (anchor == nullptr || moved == nullptr || moved == this || IsWithin(anchor, &w))
        return;
    // Both screen origins are read before TakeOut, while w still has its old parent. Their
    // difference is what MoveTo receives, so with the old parent at (100, 50) and the anchor at
    // (40, 20) it gets 60 and 30.
    const FPoint from = ScreenOrigin(w.parent), to = ScreenOrigin(anchor);
    TakeOut(w);
    // The current layer points at the anchor only for the AddNamedWidget call, which registers the
    // widget under the command's "id". It is restored right after, so the script's current layer
    // is the same once the word ends.
    Widget* layer = owner;
    owner = anchor;
    AddNamedWidget(GetAttribute(L"id"), moved);
    owner = layer;
    moved->MoveTo(kKeep, kKeep, kKeep, from.x - to.x, from.y - to.y, 0, false, 0);
}

void Animation::AttachButton(TargetRecord& button)
{
    Widget* anchor = NamedWidgetOrButton(*this, L"to", L"to-button");
    auto* widget = dynamic_cast<Widget*>(button.button);
    if (anchor == nullptr || widget == nullptr || IsWithin(anchor, widget))
        return;
    // The origins are read before the button leaves its old parent, just as in AttachWidget.
    const FPoint from = ScreenOrigin(widget->parent), to = ScreenOrigin(anchor);
    // The removal notice drops the button's record: keep a copy to enter again.
    const TargetRecord record = button;
    TakeOut(*widget);
    anchor->AddWidget(widget);
    if (auto* pushButton = dynamic_cast<ButtonWidget*>(widget))
        pushButton->buttonListener = &dispatch;
    dispatch.Watch(record.button);
    namedButtons[record.name] = record;
    buttonsById[record.button->GetScriptWidgetId()] = record;
    // Adding the origin difference keeps the button on the same screen spot. For example, x 10
    // under a parent at 100 moved to an anchor at 40 becomes 70.
    widget->Move(widget->x + from.x - to.x, widget->y + from.y - to.y);
}

void Animation::MoveButton(Widget& button)
{
    // A missing "x" or "y" keeps the button's current coordinate. "align" right makes x the right
    // edge and center makes it the middle: x 200, width 80, center gives 160, and "dx" is added
    // after that.
    int x = GetAttributeIntOr(L"x", static_cast<int>(button.x));
    int y = GetAttributeIntOr(L"y", static_cast<int>(button.y));
    const std::wstring align = GetAttribute(L"align"), valign = GetAttribute(L"valign");
    if (align == L"right")
        x -= button.width;
    else if (align == L"center")
        x -= button.width / 2;
    if (valign == L"bottom")
        y -= button.height;
    else if (valign == L"center")
        y -= button.height / 2;
    button.Move(static_cast<float>(x + GetAttributeInt(L"dx")),
                static_cast<float>(y + GetAttributeInt(L"dy")));
}
