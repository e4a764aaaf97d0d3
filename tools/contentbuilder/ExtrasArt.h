#pragma once
// The pictures of the extras screen: the wallpapers a player earns (JPEG, full window size), a
// thumbnail of each and the picture of a wallpaper not yet earned.
#include "graphics/ImageData.h"

#include <functional>
#include <string>

namespace contentbuilder
{
// Draws them all and hands each to `save` with its path below the content folder.
void ExtrasArt(const std::function<void(const std::string&, const ImageData&)>& save);
} // namespace contentbuilder
