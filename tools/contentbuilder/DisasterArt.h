#pragma once
// The pictures of the summers disasters and attractions: the seagull, the light switch and its
// thumb, the dance floor with its DJ desk, the boat with its pier and switch, and the wishes and
// frights that go with them.
#include "graphics/ImageData.h"

#include <functional>
#include <string>

namespace contentbuilder
{
// Draws them all and hands each to `save` with its path below the content folder.
void DisasterArt(const std::function<void(const std::string&, const ImageData&)>& save);
} // namespace contentbuilder
