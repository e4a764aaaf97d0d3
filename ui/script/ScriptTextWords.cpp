// The script words that make text: the text plate between two end images ("add" with
// "textends") and the text box with an optional nine-slice frame ("add" with "text" or
// "textbox"). Both draw into a new image shown by a new widget, or into the image of the widget
// named by "to".
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/NamedTables.h"
#include "ui/script/ScriptTextLayout.h"
#include "ui/script/ScriptWordSupport.h"

#include <algorithm>
#include <functional>

namespace
{
constexpr int kPlateWidthStep = 10;

int WrappedHeight(Font* font, int width, const std::wstring& text, int* widest = nullptr)
{
    Graphics measure;
    measure.SetFont(font);
    return Graphics::GetWordWrappedHeight(&measure, width, text, widest);
}

int WidthOf(Image* image)
{
    return image != nullptr ? image->mWidth : 0;
}

int HeightOf(Image* image)
{
    return image != nullptr ? image->mHeight : 0;
}
} // namespace

int TextPlateWrapWidth(Font* font, const std::wstring& text, int usableHeight)
{
    const int start = usableHeight;
    if (WrappedHeight(font, start, text) <= usableHeight)
        return start;
    // Wider than one line changes nothing: the search ends there at the latest. Wrapped heights
    // only fall as the width grows, so the first fitting step is found by halving.
    const int oneLine = font != nullptr ? font->StringWidth(text) : 0;
    int low = 0, high = std::max(0, (oneLine - start + kPlateWidthStep - 1) / kPlateWidthStep);
    while (low < high)
    {
        const int mid = low + (high - low) / 2;
        if (WrappedHeight(font, start + mid * kPlateWidthStep, text) <= usableHeight)
            high = mid;
        else
            low = mid + 1;
    }
    return start + low * kPlateWidthStep;
}

TextBoxFrame::TextBoxFrame(const std::wstring& frameName) : name(frameName) {}

Image* TextBoxFrame::Piece(wchar_t column, wchar_t row) const
{
    if (name.empty())
        return nullptr;
    return FindNamedImage(name + L"_" + std::wstring(1, column) + std::wstring(1, row));
}

int TextBoxFrame::LeftWidth() const
{
    return std::max({WidthOf(Piece(L'l', L't')), WidthOf(Piece(L'l', L'c')), WidthOf(Piece(L'l', L'b'))});
}

int TextBoxFrame::RightWidth() const
{
    return std::max({WidthOf(Piece(L'r', L't')), WidthOf(Piece(L'r', L'c')), WidthOf(Piece(L'r', L'b'))});
}

int TextBoxFrame::TopHeight() const
{
    return HeightOf(Piece(L'c', L't'));
}

int TextBoxFrame::BottomHeight() const
{
    return HeightOf(Piece(L'c', L'b'));
}

void TextBoxFrame::Draw(Graphics& g, int x, int y, int width, int height) const
{
    if (!Present())
        return;
    const int left = LeftWidth(), right = RightWidth();
    const int top = std::max({HeightOf(Piece(L'l', L't')), TopHeight(), HeightOf(Piece(L'r', L't'))});
    const int bottom = std::max({HeightOf(Piece(L'l', L'b')), BottomHeight(), HeightOf(Piece(L'r', L'b'))});
    const int columns[3] = {x, x + left, x + width - right};
    const int widths[3] = {left, std::max(0, width - left - right), right};
    const int rows[3] = {y, y + top, y + height - bottom};
    const int heights[3] = {top, std::max(0, height - top - bottom), bottom};
    static const wchar_t kColumns[3] = {L'l', L'c', L'r'}, kRows[3] = {L't', L'c', L'b'};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            Image* piece = Piece(kColumns[c], kRows[r]);
            if (piece == nullptr || widths[c] <= 0 || heights[r] <= 0)
                continue;
            if (c != 1 && r != 1)
                g.DrawImage(piece, columns[c], rows[r]);
            else
                g.DrawImageStretched(piece, columns[c], rows[r], widths[c], heights[r]);
        }
    }
}

namespace
{
// The colour of script text: the font's colour with "red", "green", "blue" and "alpha" replacing
// their channels. The widget's opacity is applied by the widget alone, so that text made at
// opacity 0 can fade in.
Color ScriptTextColor(const Animator& a, Font* font)
{
    Color color = font != nullptr ? font->mColor : Color(255, 255, 255, 255);
    auto channel = [&a](const wchar_t* key, int32_t& value)
    {
        if (a.HasAttribute(key))
            value = static_cast<int32_t>(a.GetAttributeFloat(key) * 255.0f);
    };
    channel(L"red", color.r);
    channel(L"green", color.g);
    channel(L"blue", color.b);
    channel(L"alpha", color.a);
    return color;
}

int JustificationCode(const std::wstring& justification)
{
    if (justification == L"center")
        return 0;
    return justification == L"right" ? 1 : -1;
}

// Draws a box of the size at (x, y) of the current layer: into the image of the widget named by
// "to", or into a new image shown by a new widget registered under "id".
void PlaceDrawing(Animation& a, Widget* layer, int x, int y, int width, int height,
                  const std::function<void(Graphics&)>& draw,
                  const std::function<void(DynamicWidget*)>& registerWidget)
{
    if (auto* target = dynamic_cast<DynamicWidget*>(a.GetWidgetAttribute(L"to")))
    {
        Image* image = OwnImageOf(*target);
        if (image == nullptr)
            return;
        const FPoint from = ScreenOrigin(layer), to = ScreenOrigin(target);
        {
            Graphics g(image);
            g.Translate(from.x + static_cast<float>(x) - to.x, from.y + static_cast<float>(y) - to.y);
            draw(g);
        }
        image->GetBits(); // the pixel copy, which the hit test reads
        target->MarkDirty();
        return;
    }
    auto* widget = new DynamicWidget(0, 0, nullptr, a.GetAttributeFloatOr(L"opacity", 1.0f));
    if (std::unique_ptr<Image> image = MakeScriptImage(width, height))
    {
        {
            Graphics g(image.get());
            draw(g);
        }
        image->GetBits(); // the pixel copy, which the hit test reads
        widget->SetImage(image.release());
        widget->ownsImage = true;
    }
    widget->MoveTo(static_cast<float>(x), static_cast<float>(y), a.GetAttributeFloat(L"z"), 0, 0, 0, false,
                   0);
    widget->zOrder = a.GetAttributeInt(L"depth");
    registerWidget(widget);
}
} // namespace

void Animation::AddTextPlate()
{
    const std::wstring plate = GetAttribute(L"textends");
    Image* left = FindNamedImage(plate + L"_left");
    Image* middle = FindNamedImage(plate + L"_center");
    Image* right = FindNamedImage(plate + L"_right");
    Font* font = GetFontAttribute(L"font");
    const std::wstring text = ScriptDisplayText(*this, L"text");
    const int marginTop = GetAttributeInt(L"margin-top");
    const int usable = HeightOf(middle) - marginTop - GetAttributeInt(L"margin-bottom");
    const int wrap = TextPlateWrapWidth(font, text, usable);
    int textWidth = 0;
    WrappedHeight(font, wrap, text, &textWidth);

    const int leftWidth = WidthOf(left), width = leftWidth + textWidth + WidthOf(right),
              height = HeightOf(middle);
    const int align = ScriptAlignCode(GetAttribute(L"align"), L"right");
    const int valign = ScriptAlignCode(GetAttribute(L"valign"), L"bottom");
    const int x = GetAttributeInt(L"x") - (align + 1) * width / 2;
    const int y = GetAttributeInt(L"y") - (valign + 1) * height / 2;
    const Color color = ScriptTextColor(*this, font);
    const int justification = JustificationCode(GetAttribute(L"justification"));
    PlaceDrawing(
        *this, owner, x, y, width, height,
        [&](Graphics& g)
        {
            if (left != nullptr)
                g.DrawImage(left, 0, 0);
            if (middle != nullptr && textWidth > 0)
                g.DrawImageStretched(middle, leftWidth, 0, textWidth, height);
            if (right != nullptr)
                g.DrawImage(right, leftWidth + textWidth, 0);
            g.SetFont(font);
            g.SetColor(color);
            g.WriteWordWrapped(Rect{leftWidth, marginTop, textWidth, usable}, text, -1, justification);
        },
        [this](DynamicWidget* widget) { Register(widget); });
}

void Animation::AddTextBox()
{
    const TextBoxFrame frame(GetAttribute(L"textbox"));
    Font* font = GetFontAttribute(L"font");
    const std::wstring text = ScriptDisplayText(*this, L"text");
    // A width of 0 or less wraps at 10000, as when none is given.
    const int givenWidth = GetAttributeIntOr(L"width", 10000);
    const int wrap = givenWidth > 0 ? givenWidth : 10000;
    const int sides = frame.LeftWidth() + frame.RightWidth();
    const int margin = frame.Present() ? 0 : 8;
    const bool forceWidth = GetAttributeBoolOr(L"force-width", false);

    int width, height;
    if (text.empty())
    {
        width = HasAttribute(L"width") ? GetAttributeInt(L"width") : 64;
        height = GetAttributeInt(L"height") != 0 ? GetAttributeInt(L"height") : 64;
    }
    else
    {
        int widest = 0;
        height =
            WrappedHeight(font, wrap - sides, text, &widest) + margin + GetAttributeInt(L"padding-bottom");
        width = (forceWidth ? wrap : widest) + sides;
        if (frame.Present())
            height += frame.TopHeight() + frame.BottomHeight();
        if (GetAttributeInt(L"height") != 0)
            height = GetAttributeInt(L"height");
    }

    const int align = ScriptAlignCode(GetAttribute(L"align"), L"right");
    const int valign = ScriptAlignCode(GetAttribute(L"valign"), L"bottom");
    const int x = GetAttributeInt(L"x") - (align + 1) * width / 2;
    const int y = GetAttributeInt(L"y") - margin / 2 - (valign + 1) * height / 2;
    const Color color = ScriptTextColor(*this, font);
    const int justification = JustificationCode(GetAttribute(L"justification"));
    const int textTop = frame.TopHeight() + margin / 2 + GetAttributeInt(L"text-dy");
    PlaceDrawing(
        *this, owner, x, y, width, height,
        [&](Graphics& g)
        {
            frame.Draw(g, 0, 0, width, height);
            if (text.empty())
                return;
            g.SetFont(font);
            g.SetColor(color);
            g.WriteWordWrapped(Rect{frame.LeftWidth(), textTop, width - sides, height}, text, -1,
                               justification);
        },
        [this](DynamicWidget* widget) { Register(widget); });
}
