// The script words that make widgets: buttons, images, rectangles, counters, child animations and
// overlays ("add" in its forms, "add-rect", "play", "overlay"). The text forms of "add" are in
// ScriptTextWords.cpp.
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/NamedTables.h"
#include "ui/script/OverlayAnimation.h"
#include "ui/script/ScriptButton.h"
#include "ui/script/ScriptText.h"
#include "ui/script/ScriptWordSupport.h"
#include "ui/widgets/NumericalTextWidget.h"
#include "ui/widgets/WidgetHost.h"

#include <vector>

namespace
{
// A label-only button wraps its label this wide when no width is given: one line in practice.
constexpr int kUnboundedWrap = 1073741824;

// The number a script's "add" with "template" shows: the published integer named by "integer"
// (read each tick, as "lookup" with "int-ptr" reads it), counted toward step by step.
struct CounterValue
{
    int32_t value = 0;
};

class ScriptCounter : private CounterValue, public NumericalTextWidget
{
  public:
    ScriptCounter(int x, int y, int justification, const std::wstring& fontName, const std::wstring& format,
                  std::wstring published, int maxStep)
        : CounterValue{ReadNamedInteger(published)},
          NumericalTextWidget(x, y, justification, fontName, format, &value, maxStep),
          publishedName(std::move(published))
    {
    }
    void Update() override
    {
        value = ReadNamedInteger(publishedName);
        NumericalTextWidget::Update();
    }

  private:
    std::wstring publishedName;
};

// The offset of "align" and "valign" for a box of the size: k = 2 for the far side, 1 for the
// centre, 0 otherwise, then -(size x k) / 2.
int AlignShift(const std::wstring& align, const wchar_t* far, int size)
{
    const int k = align == far ? 2 : align == L"center" ? 1 : 0;
    return -(size * k) / 2;
}

// The four states' names, "Up", "Over", "Down", "Disabled", after an image-name prefix.
struct StateImages
{
    Image* up;
    Image* over;
    Image* down;
    Image* disabled;
};
StateImages ImagesWithPrefix(const std::wstring& prefix)
{
    return {FindNamedImage(prefix + L"Up"), FindNamedImage(prefix + L"Over"),
            FindNamedImage(prefix + L"Down"), FindNamedImage(prefix + L"Disabled")};
}

// A button in the game's menu style: the "Button" images, the "large" fonts and the label offset
// of the constant "button_text_offset".
ScriptButton* MakeMenuButton(int x, int y, const std::wstring& label)
{
    const StateImages images = ImagesWithPrefix(L"Button");
    auto* button = new ScriptButton(label, x, y, images.up, images.down, images.over);
    button->disabledImage = images.disabled;
    static const wchar_t* const fonts[4] = {L"large", L"large_over", L"large_down", L"large_disabled"};
    for (int state = 0; state < 4; ++state)
        if (Font* font = FindNamedFont(fonts[state]))
            button->SetStateFont(font, state);
    button->labelOffsetY = GetIntegerConstant(L"button_text_offset");
    return button;
}

// The menu style's label alone, for a link in a dialog: no images, the label on the button's top
// edge, sized to the label in the normal font and centred on x.
ScriptButton* MakeTextButton(int x, int y, const std::wstring& label)
{
    ScriptButton* button = MakeMenuButton(x, y, label);
    button->upImage = button->overImage = button->downImage = nullptr;
    button->labelOffsetY = 0;
    if (Font* font = button->currentFont)
    {
        const int width = font->StringWidth(label);
        button->Resize(static_cast<float>(x - width / 2), static_cast<float>(y), width, font->GetHeight());
    }
    return button;
}
} // namespace

Animator::Outcome Animation::RunBuildCommand(const ConditionalElement& command)
{
    static const WordTable<Outcome(Animation&)> words = {
        {L"add",
         [](Animation& a)
         {
             if (a.HasAttribute(L"button"))
                 a.AddButton();
             else if (a.HasAttribute(L"image"))
                 a.AddImage();
             else if (a.HasAttribute(L"textends"))
                 a.AddTextPlate();
             else if (a.HasAttribute(L"text") || a.HasAttribute(L"textbox"))
                 a.AddTextBox();
             else if (a.HasAttribute(L"template"))
                 a.AddTemplate();
             else
                 return Outcome::Unhandled; // the variable word "add"
             return Outcome::Next;
         }},
        {L"add-rect",
         [](Animation& a)
         {
             a.AddRect();
             return Outcome::Next;
         }},
        {L"play",
         [](Animation& a)
         {
             a.Play();
             return Outcome::Next;
         }},
        {L"overlay",
         [](Animation& a)
         {
             a.Overlay();
             return Outcome::Next;
         }},
    };
    return words.Run(command.word, *this);
}

void Animation::Register(DynamicWidget* widget)
{
    if (HasAttribute(L"id"))
        AddNamedWidget(GetAttribute(L"id"), widget);
    else
        AddToOwner(widget);
}

void Animation::AddButton()
{
    const std::wstring type = GetAttribute(L"type");
    const int x = GetAttributeInt(L"x"), y = GetAttributeInt(L"y");
    const std::wstring label = ScriptDisplayText(*this, L"text");

    ScriptButton* button;
    if (HasAttribute(L"image"))
    {
        button = new ScriptButton(label, x, y, GetAttributeImage(L"image"), GetAttributeImage(L"down-image"),
                                  GetAttributeImage(L"over-image"));
        button->disabledImage = GetAttributeImage(L"disabled-image");
    }
    else if (type == L"menu")
        button = MakeMenuButton(x, y, label);
    else if (type == L"menu-text")
        button = MakeTextButton(x, y, label);
    else
    {
        const StateImages images = ImagesWithPrefix(type);
        button = new ScriptButton(label, x, y, images.up, images.down, images.over);
        button->disabledImage = images.disabled;
    }

    if (HasAttribute(L"font"))
        button->SetFont(GetFontAttribute(L"font"));
    static const wchar_t* const stateFonts[4] = {nullptr, L"font-over", L"font-down", L"font-disabled"};
    for (int state = 1; state < 4; ++state)
        if (HasAttribute(stateFonts[state]))
            button->SetStateFont(GetFontAttribute(stateFonts[state]), state);

    button->labelWidth = GetAttributeIntOr(L"width", button->labelWidth);
    if (const std::wstring* margin = FindVariable(type + L"-margin"))
        button->labelWidth = button->width - 2 * ScriptTextToInt(*margin);

    float bx = button->x, by = button->y;
    if (button->upImage == nullptr && button->overImage == nullptr && button->currentFont != nullptr)
    {
        // Sized by its label: as wide as the widest wrapped line, as high as the wrapped lines.
        Graphics measure;
        measure.SetFont(button->currentFont);
        int widest = 0;
        const int wrap = button->labelWidth > 0 ? button->labelWidth : kUnboundedWrap;
        const int height = Graphics::GetWordWrappedHeight(&measure, wrap, button->label, &widest);
        button->Resize(static_cast<float>(x - widest / 2), static_cast<float>(y), widest, height);
        bx = button->x;
    }
    const std::wstring align = GetAttribute(L"align"), valign = GetAttribute(L"valign");
    if (align.empty() || align == L"left")
        bx = static_cast<float>(x);
    else if (align == L"right")
        bx = static_cast<float>(x - button->width);
    if (valign == L"center")
        by -= static_cast<float>(button->height / 2);
    else if (valign == L"bottom")
        by -= static_cast<float>(button->height);
    button->Move(bx, by);

    button->zOrder = GetAttributeIntOr(L"depth", button->zOrder);
    button->checkPixels = GetAttributeBoolOr(L"check-pixels", button->checkPixels != 0) ? 1 : 0;
    button->labelOffsetX = GetAttributeIntOr(L"text-offset-x", button->labelOffsetX);
    button->labelOffsetY = GetAttributeIntOr(L"text-offset-y", button->labelOffsetY);
    button->doFinger = GetAttributeBoolOr(L"do-finger", button->doFinger != 0) ? 1 : 0;
    button->playSounds = GetAttributeBoolOr(L"sound", button->playSounds != 0) ? 1 : 0;
    if (HasAttribute(L"sound-down"))
        button->downSound = GetSoundAttribute(L"sound-down");
    if (HasAttribute(L"sound-over"))
        button->overSound = GetSoundAttribute(L"sound-over");
    button->buttonListener = &dispatch;

    const bool hasDownImage = button->downImage != nullptr;
    TargetRecord record;
    record.button = button;
    record.name = GetAttribute(L"button");
    record.hover = GetAttribute(L"hover");
    record.leave = GetAttribute(L"leave");
    // The first of "launch", "call" and "action" that is not empty decides what a press does.
    static const struct
    {
        const wchar_t* key;
        int kind;
    } requests[] = {
        {L"launch", TargetRecord::Launch}, {L"call", TargetRecord::Call}, {L"action", TargetRecord::Action}};
    for (const auto& request : requests)
    {
        if (GetAttribute(request.key).empty())
            continue;
        record.kind = request.kind;
        record.target = GetAttribute(request.key);
        break;
    }
    record.parameter = GetAttribute(L"parameter");
    record.object = GetAttributeInt(L"object");
    record.actOnDepress = GetAttributeBoolOr(L"depress", hasDownImage);
    button->pressedLabelOffsetX = GetAttributeIntOr(L"down-text-offset-x", hasDownImage ? 1 : 0);
    button->pressedLabelOffsetY = GetAttributeIntOr(L"down-text-offset-y", hasDownImage ? 1 : 0);
    button->pressedImageOffset = GetAttributeIntOr(L"down-button-offset", button->pressedImageOffset);
    if (!hasDownImage)
        button->downImage = button->upImage;

    owner->AddWidget(button);
    AddScriptButton(record);
}

void Animation::AddImage()
{
    auto* widget =
        new DynamicWidget(0, 0, GetAttributeImage(L"image"), GetAttributeFloatOr(L"opacity", 1.0f));
    int x = GetAttributeInt(L"x"), y = GetAttributeInt(L"y");
    if (HasAttribute(L"align") || HasAttribute(L"valign"))
    {
        x += AlignShift(GetAttribute(L"align"), L"right", widget->width);
        y += AlignShift(GetAttribute(L"valign"), L"bottom", widget->height);
    }
    widget->MoveTo(static_cast<float>(x), static_cast<float>(y), GetAttributeFloat(L"z"), 0, 0, 0, false, 0);
    widget->zOrder = GetAttributeInt(L"depth");
    Register(widget);
}

void Animation::AddRect()
{
    const int width = GetAttributeInt(L"width"), height = GetAttributeInt(L"height");
    auto* widget = new DynamicWidget(0, 0, nullptr, GetAttributeFloatOr(L"opacity", 1.0f));
    if (std::unique_ptr<Image> image = MakeScriptImage(width, height))
    {
        auto channel = [this](const wchar_t* key, float fallback)
        { return static_cast<int>(GetAttributeFloatOr(key, fallback) * 255.0f); };
        Graphics g(image.get());
        g.SetColor(
            Color(channel(L"red", 0), channel(L"green", 0), channel(L"blue", 0), channel(L"alpha", 1.0f)));
        g.FillRect(0, 0, width, height);
        g.FlushBatch();
        image->GetBits(); // the pixel copy, which the hit test reads
        widget->SetImage(image.release());
        widget->ownsImage = true;
    }
    int x = GetAttributeInt(L"x"), y = GetAttributeInt(L"y");
    if (HasAttribute(L"align") || HasAttribute(L"valign"))
    {
        x += AlignShift(GetAttribute(L"align"), L"right", widget->width);
        y += AlignShift(GetAttribute(L"valign"), L"bottom", widget->height);
    }
    widget->MoveTo(static_cast<float>(x), static_cast<float>(y), kKeep, 0, 0, 0, false, 0);
    widget->zOrder = GetAttributeInt(L"depth");
    Register(widget);
}

void Animation::AddTemplate()
{
    const std::wstring& templ = GetAttribute(L"template");
    const std::wstring format =
        !templ.empty() && GetAttributeBoolOr(L"lookup", true) ? GetLocalizedText(templ) : templ;
    const std::wstring align = GetAttribute(L"align");
    const int justification = align == L"right" ? 1 : align == L"center" ? 0 : -1;
    auto* counter =
        new ScriptCounter(GetAttributeInt(L"x"), GetAttributeInt(L"y"), justification, GetAttribute(L"font"),
                          format, GetAttribute(L"integer"), GetAttributeInt(L"speed"));
    counter->zOrder = GetAttributeInt(L"depth");
    const std::wstring valign = GetAttribute(L"valign");
    if (valign == L"bottom")
        counter->MoveTo(kKeep, kKeep, kKeep, 0, static_cast<float>(-counter->height), 0, false, 0);
    else if (valign == L"center")
        counter->MoveTo(kKeep, kKeep, kKeep, 0, static_cast<float>(-(counter->height / 2)), 0, false, 0);
    Register(counter);
}

void Animation::Play()
{
    const std::wstring name = GetAttribute(L"animation");
    if (!HasAnimation(name))
        return;
    auto* child = new AnimationWidget(name, GetAttributeInt(L"x"), GetAttributeInt(L"y"), true);
    child->zOrder = GetAttributeInt(L"depth");
    AddRunningChild(child->id);
    PassiveWidget::Attach(child);
    if (GetAttributeBoolOr(L"same-layer", false))
    {
        // The child makes its widgets in this script's layer and names this script's widgets; it
        // watches them itself, so no name of the child outlives its widget. Its own "self" stays.
        child->owner = owner;
        for (const auto& [widgetName, widget] : namedWidgets)
        {
            if (widgetName == L"self")
                continue;
            child->namedWidgets[widgetName] = widget;
            child->dispatch.Watch(widget);
        }
    }
    for (const auto& [key, value] : CurrentCommand().attributes)
        if (key != L"id" && key != L"animation" && key != L"x" && key != L"y" && key != L"depth" &&
            key != L"same-layer")
            child->SetVariable(key, GetAttribute(key));
    Register(child);
}

void Animation::Overlay()
{
    const std::wstring name = GetAttribute(L"animation");
    if (!HasAnimation(name))
        return;
    auto* overlay = new OverlayAnimation(name);
    AddRunningChild(overlay->id);
    PassiveWidget::Attach(overlay);
    for (const auto& [key, value] : CurrentCommand().attributes)
        if (key != L"id" && key != L"animation")
            overlay->SetVariable(key, GetAttribute(key));
    if (HasAttribute(L"id"))
    {
        // Named, and watched, so that the name goes when the overlay removes itself at its end.
        namedWidgets[GetAttribute(L"id")] = overlay;
        dispatch.Watch(overlay);
    }
    auto* menu = dynamic_cast<Widget*>(GetPauseMenu());
    (menu != nullptr ? menu : owner)->AddWidget(overlay);
}
