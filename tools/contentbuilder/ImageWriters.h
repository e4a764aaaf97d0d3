#pragma once
// The writers the demo content needs beyond PNG and JPEG: GIF (256-colour palette with one
// transparent entry, LZW) and TGA (32-bit uncompressed true colour, top-left origin).
#include "graphics/ImageData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentbuilder
{
std::vector<uint8_t> EncodeGif(const ImageData& image);
std::vector<uint8_t> EncodeTga(const ImageData& image);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
} // namespace contentbuilder
