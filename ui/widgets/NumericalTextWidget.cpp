/*
 * Draws an integer read through a pointer as text in a named font from the widget host, with the
 * shown number moving toward the watched one on each Update. The format is checked once in the
 * constructor and falls back to "%d"; Reformat rebuilds the text whenever the shown number
 * changes. Draw reads the font and colour from the host on every call and draws nothing while
 * there is no font.
 */
#include "ui/widgets/NumericalTextWidget.h"

#include "framework/core/StringHelpers.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "ui/widgets/WidgetHost.h"

#include <cstdlib>
#include <cwctype>

namespace
{
// True when the format holds exactly one integer conversion (flags, width and precision allowed)
// and nothing else that would read an argument.
bool IsSingleIntegerFormat(const std::wstring& f)
{
    int conversions = 0;
    for (size_t i = 0; i < f.size(); ++i)
    {
        if (f[i] != L'%')
            continue;
        // A doubled percent sign is a literal percent, not a conversion, so it is skipped without
        // being counted.
        if (++i < f.size() && f[i] == L'%')
            continue;
        while (i < f.size() && std::wcschr(L"-+ #0", f[i]))
            ++i;
        while (i < f.size() && (std::iswdigit(f[i]) || f[i] == L'.'))
            ++i;
        // wcschr also matches the terminating null, so a zero character is rejected on its own
        // test.
        if (i >= f.size() || !std::wcschr(L"dixX", f[i]) || f[i] == 0)
            return false;
        ++conversions;
    }
    return conversions == 1;
}

// Gives null when no widget host exists, so callers must handle a missing font.
Font* NamedFont(const std::wstring& name)
{
    WidgetHost* host = GetWidgetHost();
    return host ? host->GetFont(name) : nullptr;
}
} // namespace

// shown starts at the watched value, so the first Update does not count up from zero.
NumericalTextWidget::NumericalTextWidget(int x, int y, int just, const std::wstring& fontNameIn,
                                         const std::wstring& formatIn, const int32_t* watchedIn, int step)
    : DynamicWidget(static_cast<float>(x), static_cast<float>(y), nullptr, 1.0f),
      format(IsSingleIntegerFormat(formatIn) ? formatIn : L"%d"), fontName(fontNameIn), justification(just),
      watched(watchedIn), shown(watchedIn ? *watchedIn : 0), maxStep(step)
{
    Reformat();
    // The height is taken from the font only if the font is found now; otherwise it keeps the base
    // value.
    if (Font* font = NamedFont(fontName))
        height = font->GetHeight();
}

void NumericalTextWidget::Reformat()
{
    text = FormatWideString(format.c_str(), static_cast<int>(shown));
}

void NumericalTextWidget::Update()
{
    DynamicWidget::Update();
    // With no watched pointer the target equals shown, so the widget never changes.
    int32_t target = watched ? *watched : shown;
    if (target == shown)
    {
        changed = false;
        return;
    }
    changed = true;
    // 64-bit difference: the distance between two int32 values may not fit in one.
    int64_t distance = static_cast<int64_t>(target) - shown;
    // A maxStep below 1 jumps straight to the target. Otherwise, for example, shown 0, target 250
    // and maxStep 100 give 100, 200, then 250.
    if (maxStep < 1 || std::llabs(distance) <= maxStep)
        shown = target;
    else
        shown += distance > 0 ? maxStep : -maxStep;
    Reformat();
    MarkDirty();
}

void NumericalTextWidget::Draw(Graphics* g)
{
    // A fully transparent widget draws nothing.
    if (opacity <= 0)
        return;
    Font* font = NamedFont(fontName);
    if (!font)
        return;
    g->SetFont(font);
    WidgetHost* host = GetWidgetHost();
    Color color = host ? host->GetDefaultTextColor() : Color();
    // Alpha scales with opacity, for example 255 at opacity 0.5 gives 127.
    if (opacity < 1)
        color.a = static_cast<int32_t>(color.a * opacity);
    g->SetColor(color);
    // The baseline is placed at the ascent, so the top of the text lines up with the top of the
    // widget.
    g->WriteString(text, 0, font->GetAscent(), -1, justification);
}
