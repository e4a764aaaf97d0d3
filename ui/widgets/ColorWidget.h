#pragma once
// A widget with an indexed table of colours that its drawing picks from.
#include "graphics/Color.h"
#include "ui/widgets/Widget.h"

#include <vector>

class ColorWidget : public Widget
{
  public:
    // Stores the colour at `index`, growing the table as needed, and marks the widget dirty. A
    // negative index changes nothing.
    void SetColor(int index, const Color& color);
    // The colour at `index`; opaque black when the table holds none there.
    Color GetColor(int index) const;

    std::vector<Color> colors;
};
