#pragma once
// Image file readers and writers. PNG and JPEG go through libpng and libjpeg; GIF and TGA are read
// by code of our own. Every reader takes the whole file's bytes, returns none on any failure and
// then describes the failure in `error` when one is given; nothing is ever read outside the bytes
// given, and the declared sizes are checked before anything is allocated.
#include "graphics/ImageData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The largest picture a reader accepts: a side of at most kMaxImageSide pixels and at most
// kMaxImagePixels pixels in all (a corrupt header must not make us allocate gigabytes).
constexpr int32_t kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{1} << 25;
// The largest image file read (bigger files are refused before reading).
constexpr long kMaxImageFileBytes = 256L << 20;
// True when a picture of this size may be allocated; else sets `error`.
bool CheckImageSize(int64_t width, int64_t height, std::string* error);

std::unique_ptr<ImageData> DecodePngImage(const uint8_t* data, size_t size, std::string* error = nullptr);
std::unique_ptr<ImageData> DecodeJpegImage(const uint8_t* data, size_t size, std::string* error = nullptr);
std::unique_ptr<ImageData> DecodeGifImage(const uint8_t* data, size_t size, std::string* error = nullptr);
std::unique_ptr<ImageData> DecodeTgaImage(const uint8_t* data, size_t size, std::string* error = nullptr);

// Reads a whole image file through the archive-aware file layer; false (and `error`) when the
// file cannot be opened or read.
bool ReadImageFileBytes(const std::string& name, std::vector<uint8_t>& bytes, std::string* error = nullptr);

// The file readers: the bytes of `name` through the matching decoder. (The game's own loader,
// ImageLoader, picks the decoder by the file's extension.)
std::unique_ptr<ImageData> ReadPngImage(const std::string& name, std::string* error = nullptr);
std::unique_ptr<ImageData> ReadJpegImage(const std::string& name, std::string* error = nullptr);

// PNG: 8-bit RGB with alpha. JPEG: quality 80, alpha dropped. A plain file is created ("wb");
// false when it cannot be created or written, or the picture is empty.
bool WritePngImage(const std::string& fileName, const ImageData& image, std::string* error = nullptr);
bool WriteJpegImage(const std::string& fileName, const ImageData& image, std::string* error = nullptr);
// The same encoders into memory (for tests and tools).
bool EncodePngImage(const ImageData& image, std::vector<uint8_t>& out, std::string* error = nullptr);
bool EncodeJpegImage(const ImageData& image, std::vector<uint8_t>& out, int quality = 80,
                     std::string* error = nullptr);
