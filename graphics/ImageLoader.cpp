/*
 * Loads a picture by name, choosing the decoder from the extension or, when there is none, trying
 * PNG, JPEG, GIF and TGA in that order. LoadImageFile can also fetch a separate alpha picture and
 * merge it into the colour picture. The alpha picture is looked up under the name with an
 * underscore before its last component, then with an underscore appended. Only the first decode
 * failure is reported.
 */
#include "graphics/ImageLoader.h"

#include "graphics/ImageCodecs.h"

namespace
{
// The later of the last '\' and the last '/', or npos.
size_t LastSeparator(const std::string& name)
{
    const size_t back = name.rfind('\\');
    const size_t slash = name.rfind('/');
    if (back == std::string::npos)
        return slash;
    if (slash == std::string::npos)
        return back;
    return std::max(back, slash);
}

struct Reader
{
    const char* extension;
    std::unique_ptr<ImageData> (*decode)(const uint8_t*, size_t, std::string*);
};

constexpr Reader kReaders[] = {
    {".png", &DecodePngImage},
    {".jpg", &DecodeJpegImage},
    {".gif", &DecodeGifImage},
    {".tga", &DecodeTgaImage},
};

std::unique_ptr<ImageData> LoadColorImage(const std::string& name, std::string* error)
{
    const size_t dot = name.rfind('.');
    const size_t separator = LastSeparator(name);
    // A dot counts only after the last separator, so "dir.v2/ship" has no extension and tries
    // every reader; the comparison is exact, so "ship.PNG" matches no reader.
    const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    const std::string base = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();

    std::string decodeError;
    for (const Reader& reader : kReaders)
    {
        if (hasExtension && extension != reader.extension)
            continue;
        const std::string fileName = base + reader.extension;
        std::vector<uint8_t> bytes;
        // A missing file is skipped without a message, so the next reader can be tried.
        if (!ReadImageFileBytes(fileName, bytes))
            continue;
        std::string why;
        if (std::unique_ptr<ImageData> image = reader.decode(bytes.data(), bytes.size(), &why))
            return image;
        if (decodeError.empty())
            decodeError = "\"" + fileName + "\": " + why;
    }
    if (error)
        *error = !decodeError.empty() ? decodeError : "no image file \"" + name + "\"";
    return nullptr;
}
} // namespace

// For "images/ship.png" this gives "images/_ship.png", and for "ship" it gives "_ship".
std::string AlphaImageName(const std::string& name)
{
    const size_t separator = LastSeparator(name);
    if (separator == std::string::npos)
        return "_" + name;
    return name.substr(0, separator + 1) + "_" + name.substr(separator + 1);
}

std::unique_ptr<ImageData> LoadImageFile(const std::string& name, bool lookForAlpha, std::string* error)
{
    std::string colorError;
    std::unique_ptr<ImageData> color = LoadColorImage(name, &colorError);
    if (!lookForAlpha)
    {
        if (!color && error)
            *error = colorError;
        return color;
    }

    std::unique_ptr<ImageData> alpha = LoadColorImage(AlphaImageName(name), nullptr);
    if (!alpha)
        alpha = LoadColorImage(name + "_", nullptr);
    if (!alpha)
    {
        if (!color && error)
            *error = colorError;
        return color;
    }

    const size_t count = alpha->mBits.size();
    if (!color)
    {
        // White, with the alpha image's blue channel as alpha.
        for (size_t i = 0; i < count; ++i)
            alpha->mBits[i] = (alpha->mBits[i] << 24) | 0x00FFFFFFu;
        return alpha;
    }
    // Shifting left by 24 keeps only the alpha pixel's low (blue) byte as the new alpha, e.g.
    // 0xFF102030 gives 0x30; a colour picture of a different size is returned without merging.
    if (color->GetWidth() == alpha->GetWidth() && color->GetHeight() == alpha->GetHeight())
    {
        for (size_t i = 0; i < count; ++i)
            color->mBits[i] = (color->mBits[i] & 0x00FFFFFFu) | (alpha->mBits[i] << 24);
    }
    return color;
}
