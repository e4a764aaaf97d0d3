/*
 * Backs ColorWidget's colour table: writes grow the vector to reach the index, and reads outside
 * it return a default-constructed Color.
 */
#include "ui/widgets/ColorWidget.h"

void ColorWidget::SetColor(int index, const Color& color)
{
    if (index < 0)
        return;
    if (static_cast<size_t>(index) >= colors.size())
        colors.resize(static_cast<size_t>(index) + 1);
    colors[static_cast<size_t>(index)] = color;
    MarkDirty();
}

Color ColorWidget::GetColor(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= colors.size())
        return Color();
    return colors[static_cast<size_t>(index)];
}
