/*
 * Shared helpers for the script words. Displayed text is localized unless "lookup" is false, then
 * each "[player]" gets the host's player name. Screen origins sum positions up the container
 * chain, and a borrowed widget image is copied into an owned one.
 */
#include "ui/ScriptWordSupport.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/Animator.h"
#include "ui/DynamicWidget.h"
#include "ui/NamedTables.h"

#include <climits>

std::wstring ReplacePlayerName(std::wstring text)
{
    static const std::wstring kPlayer = L"[player]";
    std::size_t at = text.find(kPlayer);
    if (at == std::wstring::npos)
        return text;
    const std::wstring name = GetScriptHost().GetPlayerName();
    // The search resumes after the inserted name, so a name that itself contains "[player]" is not
    // replaced again.
    for (; at != std::wstring::npos; at = text.find(kPlayer, at + name.size()))
        text.replace(at, kPlayer.size(), name);
    return text;
}

std::wstring ScriptDisplayText(const Animator& a, const std::wstring& key)
{
    const std::wstring& text = a.GetAttribute(key);
    return ReplacePlayerName(a.GetAttributeBool(L"lookup", true) ? GetLocalizedText(text) : text);
}

int ScriptAlignCode(const std::wstring& align, const wchar_t* far)
{
    if (align == L"center")
        return 0;
    // 0 for "center", 1 for the far side the caller names (such as "right"), -1 for any other
    // value.
    return align == far ? 1 : -1;
}

FPoint ScreenOrigin(WidgetContainer* container)
{
    FPoint p{0, 0};
    // Each container maps the running point into its parent's space, giving the container's origin
    // in screen space; a null container gives (0, 0).
    for (WidgetContainer* node = container; node != nullptr; node = node->parent)
        node->LocalToParent(&p, p.x, p.y);
    return p;
}

std::unique_ptr<Image> MakeScriptImage(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kImageMaxSide || height > kImageMaxSide)
        return nullptr;
    auto image = std::make_unique<Image>(true);
    image->SetSize(width, height);
    return image;
}

Image* OwnImageOf(DynamicWidget& w)
{
    // Otherwise the borrowed image is drawn into a fresh image of the same size, which replaces
    // it; nullptr when that size is out of range.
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
    // Widget id 7 gives handle 14 for x and 15 for y; ResolveFieldHandle reverses this.
    return w.id * 2 + (vertical ? 1 : 0);
}

float* ResolveFieldHandle(int handle, DynamicWidget& w)
{
    // 0, or a handle made for another widget's id, resolves to nothing.
    if (handle <= 0 || handle / 2 != w.id)
        return nullptr;
    return handle % 2 != 0 ? &w.y : &w.x;
}
