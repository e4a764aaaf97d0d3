/*
 * Loads image files through the archive-aware file layer and hands the bytes to a PNG or JPEG
 * decoder, and writes pictures by encoding them in memory and storing the bytes in a plain file.
 * CheckImageSize is the shared size limit for decoders. Failures are reported as text through an
 * optional pointer, and each message names the file involved.
 */
#include "graphics/ImageCodecs.h"

#include "framework/core/PakInterface.h"

#include <cstdio>

bool CheckImageSize(int64_t width, int64_t height, std::string* error)
{
    if (width <= 0 || height <= 0)
    {
        if (error)
            *error = "image has no pixels (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return false;
    }
    // Sides are checked first, so the product is at most 2^28 and never overflows; 8192x8192 is
    // 2^26 pixels and is refused though each side fits, while 4096x8192 equals the limit and
    // passes.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
    {
        if (error)
            *error = "image too large (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return false;
    }
    return true;
}

bool ReadImageFileBytes(const std::string& name, std::vector<uint8_t>& bytes, std::string* error)
{
    bytes.clear();
    // The archive first, then the disk ('\\' separators and any case are the file layer's business).
    PakFile* file = PakOpen(name.c_str(), "rb");
    if (!file)
    {
        if (error)
            *error = "cannot open \"" + name + "\"";
        return false;
    }
    // The size is measured by seeking to the end and reading the position, and the file is rewound
    // before reading; a file above kMaxImageFileBytes is refused without being read.
    bool ok = PakSeek(file, 0, 2) == 0;
    const long size = ok ? PakTell(file) : -1;
    ok = ok && size >= 0 && size <= kMaxImageFileBytes && PakSeek(file, 0, 0) == 0;
    if (ok)
    {
        bytes.resize(static_cast<size_t>(size));
        ok = PakRead(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    PakClose(file);
    if (!ok)
    {
        // On any failure the output is left empty; size stays -1 when the seek failed, so only a
        // measured oversize gets the size message.
        bytes.clear();
        if (error)
            *error = size > kMaxImageFileBytes ? "\"" + name + "\" is too large for an image file"
                                               : "cannot read \"" + name + "\"";
    }
    return ok;
}

namespace
{
using Decoder = std::unique_ptr<ImageData> (*)(const uint8_t*, size_t, std::string*);

std::unique_ptr<ImageData> ReadWith(Decoder decode, const std::string& name, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!ReadImageFileBytes(name, bytes, error))
        return nullptr;
    // The decoder's message goes into a local string so it can be prefixed with the file name;
    // read errors already name the file.
    std::string why;
    std::unique_ptr<ImageData> image = decode(bytes.data(), bytes.size(), &why);
    if (!image && error)
        *error = "\"" + name + "\": " + why;
    return image;
}
} // namespace

std::unique_ptr<ImageData> ReadPngImage(const std::string& name, std::string* error)
{
    return ReadWith(&DecodePngImage, name, error);
}

std::unique_ptr<ImageData> ReadJpegImage(const std::string& name, std::string* error)
{
    return ReadWith(&DecodeJpegImage, name, error);
}

namespace
{
using Encoder = bool (*)(const ImageData&, std::vector<uint8_t>&, std::string*);

// The file is created before anything is encoded, so an unwritable name fails at once.
bool WriteWith(Encoder encode, const std::string& fileName, const ImageData& image, std::string* error)
{
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file)
    {
        if (error)
            *error = "cannot create \"" + fileName + "\"";
        return false;
    }
    std::vector<uint8_t> bytes;
    bool ok = encode(image, bytes, error);
    if (ok && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    {
        ok = false;
        if (error)
            *error = "cannot write \"" + fileName + "\"";
    }
    // Buffered data may fail to reach the file only at close, so fclose is checked too; the error
    // is set only while still ok, so an earlier message is kept.
    if (std::fclose(file) != 0 && ok)
    {
        ok = false;
        if (error)
            *error = "cannot write \"" + fileName + "\"";
    }
    return ok;
}

// Adapts the JPEG encoder to the Encoder signature, with quality fixed at 80.
bool EncodeJpeg80(const ImageData& image, std::vector<uint8_t>& out, std::string* error)
{
    return EncodeJpegImage(image, out, 80, error);
}
} // namespace

bool WritePngImage(const std::string& fileName, const ImageData& image, std::string* error)
{
    return WriteWith(&EncodePngImage, fileName, image, error);
}

bool WriteJpegImage(const std::string& fileName, const ImageData& image, std::string* error)
{
    return WriteWith(&EncodeJpeg80, fileName, image, error);
}
