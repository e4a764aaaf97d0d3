#pragma once
// The pictures of the minigames: backdrops, the goal bar, the slots' reel window, the card back,
// the catch mark, every item and the goal pictures.
#include "graphics/ImageData.h"

#include <functional>
#include <string>

namespace contentbuilder
{
// Draws them all and hands each to `save` with its path below the content folder.
void MinigameArt(const std::function<void(const std::string&, const ImageData&)>& save);
} // namespace contentbuilder
