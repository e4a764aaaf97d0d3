#pragma once
// The pictures of the road to a level: the map with its resort and level buttons, the highlight,
// the resort header and the expert star; the options dialog's slider and check boxes.
#include "graphics/ImageData.h"

#include <functional>
#include <string>

namespace contentbuilder
{
// Draws them all and hands each to `save` with its path below the content folder.
void ScreenArt(const std::function<void(const std::string&, const ImageData&)>& save);
} // namespace contentbuilder
