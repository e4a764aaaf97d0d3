#pragma once
// The pictures of the shop between levels: the upgraded stations and the heroine's and vendor's
// upgrades as shop items (four looks side by side: normal, highlighted, too expensive, too
// expensive and highlighted), the buy-pop icons of the upgrade dialog, the dialogs' pictures, the
// expansion medals, the vendor's figure and the unlocking smoke.
#include "graphics/ImageData.h"

#include <functional>
#include <string>

namespace contentbuilder
{
// Draws them all and hands each to `save` with its path below the content folder.
void ShopArt(const std::function<void(const std::string&, const ImageData&)>& save);
} // namespace contentbuilder
