// The script words that act on widgets the script named: which word reaches which widget, the
// widget words (remove, show and hide, enable, depth and order, priority, batching, crossfade,
// mouse, layers, merging and sampling the shape), "attach", "replace", "set-mask", "cache", the layer stack
// and "put-in-front" / "put-behind".
#include "graphics/Image.h"
#include "ui/AnimationWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/ScriptWordSupport.h"

Animator::Outcome Animation::RunTargetCommand(const ConditionalElement& command, ScriptWidget* target)
{
    const Outcome effect = RunEffectCommand(command, target);
    if (effect != Outcome::Unhandled)
        return effect;
    const std::wstring& word = command.word;
    // The Animator's own words on a target.
    if (word == L"stop" || word == L"define-in" || word == L"wait-for" || word == L"wait-for-animation")
        return Outcome::Unhandled;
    if (auto* dynamic = dynamic_cast<DynamicWidget*>(target))
    {
        const Outcome outcome = RunDynamicWord(word, *dynamic);
        if (outcome != Outcome::Unhandled)
            return outcome;
    }
    auto* widget = dynamic_cast<Widget*>(target);
    return widget != nullptr ? RunWidgetCommand(word, *widget) : Outcome::Unhandled;
}

Animator::Outcome Animation::RunOwnerCommand(const ConditionalElement& command)
{
    // Only the widget words reach the current layer; effects need their widget named ("id",
    // "self" for the scripted widget itself).
    return RunWidgetCommand(command.word, *owner);
}

Animator::Outcome Animation::RunButtonCommand(const ConditionalElement& command, TargetRecord& button)
{
    auto* widget = dynamic_cast<Widget*>(button.button);
    if (widget == nullptr)
        return Outcome::Unhandled;
    const std::wstring& word = command.word;
    if (word == L"move")
        MoveButton(*widget);
    else if (word == L"attach")
        AttachButton(button);
    else if (word == L"analyze")
        AnalyzeButton(button);
    else
        return RunWidgetCommand(word, *widget);
    return Outcome::Next;
}

Animator::Outcome Animation::RunLayerCommand(const ConditionalElement& command)
{
    const std::wstring& word = command.word;
    if (word == L"analyze" && HasAttribute(L"image"))
        AnalyzeImage();
    else if (word == L"analyze" && HasAttribute(L"font"))
        AnalyzeFont();
    else if (word == L"push-layer")
        layers.push_back(owner);
    else if (word == L"pop-layer")
    {
        if (layers.empty())
            return Outcome::Next;
        owner = layers.back();
        layers.pop_back();
    }
    else if (word == L"put-in-front" || word == L"put-behind")
        Arrange(word == L"put-in-front");
    else
        return Outcome::Unhandled;
    return Outcome::Next;
}

Animator::Outcome Animation::RunDynamicWord(const std::wstring& word, DynamicWidget& w)
{
    if (word == L"attach")
        AttachWidget(w);
    else if (word == L"replace")
        w.SetImage(GetAttributeImage(L"image"));
    else if (word == L"set-mask")
    {
        w.maskImage = HasAttribute(L"image") ? GetAttributeImage(L"image") : nullptr;
        w.MarkDirty();
    }
    else if (word == L"cache")
        w.Cache(GetAttributeBoolOr(L"enable", true));
    else if (word == L"analyze")
        Analyze(w);
    else
        return Outcome::Unhandled;
    return Outcome::Next;
}

Animator::Outcome Animation::RunWidgetCommand(const std::wstring& word, Widget& w)
{
    auto setBit = [](uint32_t& mask, uint32_t bit, bool on) { mask = on ? (mask | bit) : (mask & ~bit); };
    if (word == L"remove")
        w.RemoveSelf();
    else if (word == L"show" || word == L"hide")
        w.SetVisible(word == L"show");
    else if (word == L"enable" || word == L"disable")
        w.SetDisabled(word == L"disable");
    else if (word == L"set-depth")
    {
        w.zOrder = GetAttributeInt(L"depth");
        if (w.parent != nullptr)
            w.parent->SortWidgets();
        w.MarkDirty();
    }
    else if (word == L"bring-to-front" || word == L"bring-to-back")
    {
        if (w.parent == nullptr)
            return Outcome::Next;
        if (word == L"bring-to-front")
            w.parent->BringToFront(&w);
        else
            w.parent->BringToBack(&w);
    }
    else if (word == L"set-priority")
        w.overlayPriority = GetAttributeInt(L"priority");
    else if (word == L"batch")
    {
        setBit(w.addFlags, WIDGETFLAGS_BATCH, GetAttributeBoolOr(L"enable", true));
        w.batchValue = GetAttributeIntOr(L"depth", w.batchValue);
    }
    else if (word == L"crossfade")
    {
        if (HasAttribute(L"disable"))
            setBit(w.removeFlags, WIDGETFLAGS_OFFSCREEN, GetAttributeBool(L"disable"));
        else
            setBit(w.addFlags, WIDGETFLAGS_OFFSCREEN, GetAttributeBoolOr(L"enable", true));
    }
    else if (word == L"allow-mouse")
    {
        if (HasAttribute(L"disable"))
            setBit(w.removeFlags, WIDGETFLAGS_MOUSE, GetAttributeBool(L"disable"));
        if (HasAttribute(L"enable"))
            setBit(w.addFlags, WIDGETFLAGS_MOUSE, GetAttributeBool(L"enable"));
    }
    else if (word == L"mouse-visible")
        w.mouseVisible = GetAttributeBool(L"enable") ? 1 : 0;
    else if (word == L"set-layer")
        owner = &w;
    else if (word == L"merge")
        Merge(w);
    else if (word == L"get-point")
        GetPoint(w);
    else if (word == L"pick")
        Pick(w);
    else
        return Outcome::Unhandled;
    return Outcome::Next;
}

namespace
{
// The widget named by a widget key, else the scripted button named by a button key.
Widget* NamedWidgetOrButton(Animator& a, const wchar_t* widgetKey, const wchar_t* buttonKey)
{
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
    const uint8_t pending = w.removalPending;
    w.RemoveSelfKeep();
    w.removalPending = pending;
}
} // namespace

void Animation::Arrange(bool inFront)
{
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
    Widget* anchor = NamedWidgetOrButton(*this, L"to", L"to-button");
    auto* moved = dynamic_cast<DynamicWidget*>(&w);
    // A widget cannot go into itself or into one of its own children (the tree would become a
    // cycle), and the scripted widget itself stays where its owner put it.
    if (anchor == nullptr || moved == nullptr || moved == this || IsWithin(anchor, &w))
        return;
    const FPoint from = ScreenOrigin(w.parent), to = ScreenOrigin(anchor);
    TakeOut(w);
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
    widget->Move(widget->x + from.x - to.x, widget->y + from.y - to.y);
}

void Animation::MoveButton(Widget& button)
{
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
