// The script words that read widgets, buttons, images and fonts into variables ("analyze"),
// sample a widget's shape ("get-point", "pick") and bake one widget into another ("merge").
#include "framework/core/Random.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/ScriptText.h"
#include "ui/script/ScriptWordSupport.h"
#include "ui/widgets/ButtonWidget.h"
#include "ui/widgets/WidgetManager.h"

#include <cwctype>

namespace
{
// The number of random samples get-point and pick make per point when the command gives no
// "tries".
constexpr int kDefaultTries = 100;
const std::wstring kOpacityTimer = L"opacity-timer-";

// The name of an image as scripts know it.
std::wstring ImageName(const Image* image)
{
    return image != nullptr ? image->mWideName : std::wstring();
}

// Each present key names the variable that receives the value.
class Reader
{
  public:
    explicit Reader(Animator& a) : a(a) {}
    template <class Value> void Float(const wchar_t* key, Value value)
    {
        // The target name is the attribute's substituted text, so if that text names an existing
        // variable, that variable's value becomes the name written to; an absent key drops the
        // value.
        if (a.HasAttribute(key))
            a.SetVariableFloat(a.GetAttribute(key), static_cast<float>(value));
    }
    void Int(const wchar_t* key, int value)
    {
        if (a.HasAttribute(key))
            a.SetVariableInt(a.GetAttribute(key), value);
    }
    void Text(const wchar_t* key, const std::wstring& value)
    {
        if (a.HasAttribute(key))
            a.SetVariable(a.GetAttribute(key), value);
    }
    // A null image reports 0 columns, rows and frames.
    void ImageCels(const Image* image)
    {
        const int cols = image != nullptr ? image->mColumns : 0, rows = image != nullptr ? image->mRows : 0;
        Int(L"cols", cols);
        Int(L"rows", rows);
        Int(L"frames", cols * rows);
    }

  private:
    Animator& a;
};

// The index N of "opacity-timer-N", or -1 when the key is not of that form.
int OpacityTimerIndex(const std::wstring& key)
{
    // Accepts the prefix followed by one to six digits, so the number fits an int. Examples:
    // "opacity-timer-3" gives 3, while "opacity-timer-" and "opacity-timer-3a" give -1.
    if (key.compare(0, kOpacityTimer.size(), kOpacityTimer) != 0 || key.size() == kOpacityTimer.size() ||
        key.size() > kOpacityTimer.size() + 6)
        return -1;
    for (std::size_t i = kOpacityTimer.size(); i < key.size(); ++i)
        if (!std::iswdigit(key[i]))
            return -1;
    return ScriptTextToInt(key.substr(kOpacityTimer.size()));
}

// A random point of the widget's rectangle that its hit test accepts, in its parent's
// coordinates; false after `tries` misses.
bool FindHitPoint(Widget& w, int tries, int& px, int& py)
{
    // A widget with no area has no point to sample, so it reports a miss without trying.
    if (w.width <= 0 || w.height <= 0)
        return false;
    for (int i = 0; i < tries; ++i)
    {
        const int lx = RandomIntBelow(w.width), ly = RandomIntBelow(w.height);
        // The sample is in the widget's own coordinates; adding its x and y, truncated to int,
        // moves the found point into the parent's.
        if (w.IsPointVisible(static_cast<float>(lx), static_cast<float>(ly)))
        {
            px = static_cast<int>(w.x) + lx;
            py = static_cast<int>(w.y) + ly;
            return true;
        }
    }
    return false;
}
} // namespace

void Animation::Analyze(DynamicWidget& w)
{
    Reader read(*this);
    // The oscillation form reads only the oscillation timer and returns, so no other key of the
    // same command is read.
    if (HasAttribute(L"oscillation"))
    {
        if (OscillationRecord* oscillation = w.FindOscillation(GetAttribute(L"oscillation")))
            if (HasAttribute(L"timer"))
                SetVariableDouble(GetAttribute(L"timer"), oscillation->time);
        return;
    }
    // The parent's screen position, so abs-x and abs-y give the widget's position on screen.
    const FPoint origin = ScreenOrigin(w.parent);
    read.Float(L"x", w.x);
    read.Float(L"y", w.y);
    read.Float(L"z", w.z);
    read.Float(L"right", w.x + static_cast<float>(w.width));
    read.Float(L"bottom", w.y + static_cast<float>(w.height));
    read.Float(L"center-x", w.x + static_cast<float>(w.width) / 2);
    read.Float(L"center-y", w.y + static_cast<float>(w.height) / 2);
    read.Float(L"abs-x", origin.x + w.x);
    read.Float(L"abs-y", origin.y + w.y);
    read.Int(L"width", w.width);
    read.Int(L"height", w.height);
    read.Int(L"depth", w.zOrder);
    read.Float(L"opacity", w.opacity);
    read.Float(L"angle", w.angle);
    read.Int(L"frame", w.frame);
    read.Float(L"frame-rate", w.frameInterval);
    read.Float(L"frame-timer", w.frameTime);
    read.Text(L"image", ImageName(w.image));
    read.ImageCels(w.image);
    read.Float(L"scale-x", w.scaleX);
    read.Float(L"scale-y", w.scaleY);
    // A negative flip factor is reported as 1, any other as 0.
    read.Int(L"flip-x", w.flipX < 0 ? 1 : 0);
    read.Int(L"flip-y", w.flipY < 0 ? 1 : 0);
    static const wchar_t* const clips[] = {L"abs-clip-x1", L"abs-clip-y1", L"abs-clip-x2", L"abs-clip-y2",
                                           L"rel-clip-x1", L"rel-clip-y1", L"rel-clip-x2", L"rel-clip-y2"};
    // Only the clip fields the widget provides are read; for a missing one the variable stays
    // untouched.
    for (const wchar_t* clip : clips)
        if (const float* field = w.GetPropertyField(clip, nullptr))
            read.Float(clip, *field);
    read.Int(L"changing", w.IsStillAnimating() ? 1 : 0);
    // Handles of the fields, never their addresses: "set-shader-constant" with "float-ptr" binds
    // the field the handle names.
    read.Int(L"x-ptr", PublishFieldHandle(w, false));
    read.Int(L"y-ptr", PublishFieldHandle(w, true));
    // With no image, or no offset set on it, both offsets read as 0.
    const bool offset = w.image != nullptr && w.image->mOffsetSet;
    read.Float(L"offset-x", offset ? w.image->mOffsetX : 0.0f);
    read.Float(L"offset-y", offset ? w.image->mOffsetY : 0.0f);
    // Every attribute of the command is scanned, so one analyze can read several opacity-timer-N
    // keys. Example: with two pulses, opacity-timer-1 is read and opacity-timer-2 is skipped.
    for (const auto& [key, value] : CurrentCommand().attributes)
    {
        // A pulse the widget does not have is not read.
        const int index = OpacityTimerIndex(key);
        if (index >= 0 && static_cast<std::size_t>(index) < w.opacityWaves.size())
            SetVariableFloat(GetAttribute(key), w.opacityWaves[static_cast<std::size_t>(index)].phase);
    }
}

void Animation::AnalyzeButton(const TargetRecord& record)
{
    // A record whose button is not a ButtonWidget reads nothing.
    auto* button = dynamic_cast<ButtonWidget*>(record.button);
    if (button == nullptr)
        return;
    Reader read(*this);
    read.Float(L"right", button->x + static_cast<float>(button->width));
    read.Float(L"bottom", button->y + static_cast<float>(button->height));
    read.Float(L"center-x", button->x + static_cast<float>(button->width) / 2);
    read.Float(L"center-y", button->y + static_cast<float>(button->height) / 2);
    read.Int(L"width", button->width);
    read.Int(L"height", button->height);
    read.Text(L"up-image", ImageName(button->upImage));
    read.Text(L"down-image", ImageName(button->downImage));
    read.Text(L"over-image", ImageName(button->overImage));
    read.Text(L"disabled-image", ImageName(button->disabledImage));
}

void Animation::AnalyzeImage()
{
    // A missing or unknown image reports a width, height and cel counts of 0.
    Image* image = GetAttributeImage(L"image");
    Reader read(*this);
    read.Int(L"width", image != nullptr ? image->mWidth : 0);
    read.Int(L"height", image != nullptr ? image->mHeight : 0);
    read.ImageCels(image);
}

void Animation::AnalyzeFont()
{
    Font* font = GetFontAttribute(L"font");
    const std::wstring text = ScriptDisplayText(*this, L"text");
    // This Graphics exists only for measuring: the call returns the word-wrapped height and fills
    // widest with the widest line.
    Graphics measure;
    measure.SetFont(font);
    int widest = 0;
    const int height = Graphics::GetWordWrappedHeight(&measure, GetAttributeInt(L"maxwidth"), text, &widest);
    Reader read(*this);
    read.Int(L"width", widest);
    read.Int(L"height", height);
    read.Int(L"ascent", font != nullptr ? font->GetAscent() : 0);
}

void Animation::GetPoint(Widget& w)
{
    int px = 0, py = 0;
    const bool found = FindHitPoint(w, GetAttributeIntOr(L"tries", kDefaultTries), px, py);
    // On a miss the x and y variables keep their old values; only found tells the two cases apart.
    if (found)
    {
        SetVariableInt(GetAttribute(L"x"), px);
        SetVariableInt(GetAttribute(L"y"), py);
    }
    if (HasAttribute(L"found"))
        SetVariableInt(GetAttribute(L"found"), found ? 1 : 0);
}

void Animation::Pick(Widget& w)
{
    // Without a usable target, the new animations are added to the sampled widget itself.
    auto* target = dynamic_cast<Widget*>(GetWidgetAttribute(L"target"));
    if (target == nullptr)
        target = &w;
    const std::wstring animation = GetAttribute(L"animation");
    // An unknown animation adds nothing.
    if (!HasAnimation(animation))
        return;
    const int points = GetAttributeIntOr(L"points", 1), tries = GetAttributeIntOr(L"tries", kDefaultTries);
    // Hit points are in the coordinates of w's parent; adding that parent's screen origin and
    // subtracting the target's gives the target's coordinates. Example: parent at screen x 100,
    // target at 40, hit x 10 places the child at 70.
    const FPoint from = ScreenOrigin(w.parent), to = ScreenOrigin(target);
    for (int i = 0; i < points; ++i)
    {
        int px = 0, py = 0;
        // A sample run that misses is skipped, so fewer than points children may be added.
        if (!FindHitPoint(w, tries, px, py))
            continue;
        target->AddWidget(
            new AnimationWidget(animation, static_cast<int>(static_cast<float>(px) + from.x - to.x),
                                static_cast<int>(static_cast<float>(py) + from.y - to.y), true));
    }
}

void Animation::Merge(Widget& w)
{
    auto* into = dynamic_cast<DynamicWidget*>(GetWidgetAttribute(L"with"));
    // A widget is not merged into itself, and the manager is needed for the drawing flags below.
    if (into == nullptr || into == &w || manager == nullptr)
        return;
    const FPoint wAt = ScreenOrigin(&w), intoAt = ScreenOrigin(into);
    // The offset of w's screen origin from the receiver's, truncated to int.
    const int dx = static_cast<int>(wAt.x - intoAt.x), dy = static_cast<int>(wAt.y - intoAt.y);
    if (GetAttributeBoolOr(L"expand", false))
    {
        // The union of both rectangles in the receiver's coordinates; the receiver grows to it.
        const int left = std::min(0, dx), top = std::min(0, dy);
        const int right = std::max(into->width, dx + w.width), bottom = std::max(into->height, dy + w.height);
        // When w already lies inside the receiver, nothing is regrown.
        if (left != 0 || top != 0 || right != into->width || bottom != into->height)
        {
            std::unique_ptr<Image> grown = MakeScriptImage(right - left, bottom - top);
            // If the larger image cannot be made, the whole merge stops before anything is drawn.
            if (grown == nullptr)
                return;
            {
                Graphics g(grown.get());
                g.Translate(static_cast<float>(-left), static_cast<float>(-top));
                into->Draw(&g);
            }
            into->SetImage(grown.release());
            // The receiver takes ownership of the released image.
            into->ownsImage = true;
            into->MoveTo(kKeep, kKeep, kKeep, static_cast<float>(left), static_cast<float>(top), 0, false, 0);
        }
    }
    // Without an image of the receiver's own nothing is drawn, though any growth done above is
    // kept.
    Image* image = OwnImageOf(*into);
    if (image == nullptr)
        return;
    // Read again because the growth above may have moved the receiver.
    const FPoint receiverAt = ScreenOrigin(into);
    {
        Graphics g(image);
        g.Translate(wAt.x - receiverAt.x, wAt.y - receiverAt.y);
        FlagsMod flags = manager->GetFlagsMod();
        w.DrawAll(&flags, &g);
    }
    image->GetBits(); // the pixel copy, which the hit test reads
    into->MarkDirty();
    // The merged widget removes itself unless remove is false.
    if (GetAttributeBoolOr(L"remove", true))
        w.RemoveSelf();
}
