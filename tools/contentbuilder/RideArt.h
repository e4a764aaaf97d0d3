#pragma once
// The pictures of the rides: the ski lift with its chairs, its switch and the sign that guests
// wait, the bottom of the ski run, the surfboard, and the submarines (the yellow one and the
// deep-sea one) with their lid, their basin and the air they let out under water.
#include "graphics/ImageData.h"

#include <functional>
#include <string>

namespace contentbuilder
{
// Draws them and hands each to `save` with its path below the content folder.
void RideArt(const std::function<void(const std::string&, const ImageData&)>& save);
} // namespace contentbuilder
