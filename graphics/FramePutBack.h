#pragma once
// The frame a flip took from the draw buffer, put back when the draw buffer is reached before it
// is drawn whole again: the presented frame, except under the software cursor, whose pixels were
// kept before the cursor was drawn over them.
#include "graphics/Geometry.h"
#include "platform/device/SoftwareSurface.h"

#include <cstdint>
#include <functional>
#include <vector>

// The pixels of `surface` under the rectangle (x, y, width, height) widened by a pixel on every
// side, within the surface, row after row; `under` receives the rectangle kept.
std::vector<uint32_t> KeepPixels(const platform::Surface& surface, int32_t x, int32_t y, int32_t width,
                                 int32_t height, Rect* under);

// Writes every pixel of the surface it is given: `front`'s, and the kept pixels under `under`.
std::function<void(platform::Surface&)> PutBackFrame(platform::SurfacePtr front, const Rect& under,
                                                     std::vector<uint32_t> kept);
