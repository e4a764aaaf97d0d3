#include "ui/script/ScriptWordSupport.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/script/Animator.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/DynamicWidget.h"

#include <climits>
#include <vector>

std::wstring ReplacePlayerName(std::wstring text)
{
    static const std::wstring kPlayer = L"[player]";
    std::size_t at = text.find(kPlayer);
    if (at == std::wstring::npos)
        return text;
    const std::wstring name = GetScriptHost().GetPlayerName();
    for (; at != std::wstring::npos; at = text.find(kPlayer, at + name.size()))
        text.replace(at, kPlayer.size(), name);
    return text;
}

std::wstring ScriptDisplayText(const Animator& a, const std::wstring& key)
{
    const std::wstring& text = a.GetAttribute(key);
    return ReplacePlayerName(a.GetAttributeBoolOr(L"lookup", true) ? GetLocalizedText(text) : text);
}

int ScriptAlignCode(const std::wstring& align, const wchar_t* far)
{
    if (align == L"center")
        return 0;
    return align == far ? 1 : -1;
}

FPoint ScreenOrigin(WidgetContainer* container)
{
    FPoint p{0, 0};
    for (WidgetContainer* node = container; node != nullptr; node = node->parent)
        node->LocalToParent(&p, p.x, p.y);
    return p;
}

std::unique_ptr<Image> MakeScriptImage(int width, int height)
{
    // The bounds of every image the program makes: 16,384 a side and 32 M pixels.
    constexpr long long kMaxPixels = 32LL * 1024 * 1024;
    if (width <= 0 || height <= 0 || width > kImageMaxSide || height > kImageMaxSide ||
        static_cast<long long>(width) * height > kMaxPixels)
        return nullptr;
    // A plain image, cleared: its pixels stay readable for hit tests, and what is drawn into it
    // is premultiplied.
    // No pixels are kept until they are asked for: a surface made for drawing starts cleared.
    auto image = std::make_unique<Image>();
    image->SetSize(width, height);
    image->mPremultiply = 1;
    return image;
}

Image* OwnImageOf(DynamicWidget& w)
{
    if (w.image == nullptr || w.ownsImage)
        return w.image;
    std::unique_ptr<Image> copy = MakeScriptImage(w.image->mWidth, w.image->mHeight);
    if (copy == nullptr)
        return nullptr;
    copy->CopyCelCounts(*w.image);
    {
        Graphics g(copy.get());
        g.DrawImage(w.image, 0, 0);
    }
    copy->GetBits(); // the pixel copy, which the hit test reads
    w.SetImage(copy.release());
    w.ownsImage = true;
    return w.image;
}

bool IsWithin(const WidgetContainer* candidate, const Widget* widget)
{
    for (const WidgetContainer* node = candidate; node != nullptr; node = node->parent)
        if (node == static_cast<const WidgetContainer*>(widget))
            return true;
    return false;
}

int PublishFieldHandle(const DynamicWidget& w, bool vertical)
{
    // Two handles per widget id, both above 0.
    if (w.id <= 0 || w.id > (INT_MAX - 1) / 2)
        return 0;
    return w.id * 2 + (vertical ? 1 : 0);
}

float* ResolveFieldHandle(int handle, DynamicWidget& w)
{
    if (handle <= 0 || handle / 2 != w.id)
        return nullptr;
    return handle % 2 != 0 ? &w.y : &w.x;
}
