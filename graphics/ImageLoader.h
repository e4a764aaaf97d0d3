#pragma once
// Loading an image file by name: the format comes from the extension, or, for a name without one,
// from the first of ".png", ".jpg", ".gif", ".tga" that reads. With lookForAlpha a separate
// greyscale alpha image ("_name" beside the file, else "name_") supplies the alpha channel.
#include "graphics/ImageData.h"

#include <memory>
#include <string>

// The picture, or none when no reader found it; `error` then tells why (no such file, or the
// first reader's complaint about a file that exists but does not decode).
std::unique_ptr<ImageData> LoadImageFile(const std::string& name, bool lookForAlpha,
                                         std::string* error = nullptr);

// The name of the alpha image that belongs to `name`: "_" inserted after the last path separator,
// '\' or '/', whichever comes later (images/door gives images/_door).
std::string AlphaImageName(const std::string& name);
