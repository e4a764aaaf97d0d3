#pragma once
// The pictures of the resort levels: the guests in each of their poses, the merchant, the hearts,
// the talk bubble with what a guest wants, and the stations of the summers beach.
#include "graphics/ImageData.h"

#include <functional>
#include <string>

namespace contentbuilder
{
// Draws them all and hands each to `save` with its path below the content folder.
void ResortArt(const std::function<void(const std::string&, const ImageData&)>& save);
} // namespace contentbuilder
