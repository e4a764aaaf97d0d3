// Fuzz target: arbitrary bytes through the GIF decoder must give an image or an error, never
// a crash or a read outside the input; a decoded image must have the pixels it claims.
#include "graphics/ImageCodecs.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    std::unique_ptr<ImageData> image = DecodeGifImage(data, size, &error);
    if (image && image->mBits.size() != static_cast<size_t>(image->GetWidth()) * image->GetHeight())
        std::abort();
    if (!image && error.empty())
        std::abort();
    return 0;
}
