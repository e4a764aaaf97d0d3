#pragma once
// The texture pieces an image is drawn from: the image cut into a grid of textures no larger
// than the device allows, filled from the pixel copy or from the image's surface, read back on
// demand.
#include "platform/device/SoftwareDevice.h"

#include <cstdint>
#include <vector>

class Image;

struct TexturePiece
{
    platform::TexturePtr texture;
    int32_t width = 0, height = 0;
};

// Texture limits of the device, set by the device wrapper at set-up.
struct TextureLimits
{
    bool powerOfTwo = false;
    int32_t minWidth = 2, minHeight = 2;
    int32_t maxWidth = 2048, maxHeight = 2048;
    int32_t maxAspect = 65536;
};
extern TextureLimits gTextureLimits;

struct TextureData
{
    std::vector<TexturePiece> pieces; // row by row, each row left to right
    int32_t regionX = 0, regionY = 0, regionWidth = 0, regionHeight = 0;
    int32_t columns = 0, rows = 0;
    int32_t pieceWidth = 64, pieceHeight = 64;
    uint32_t generation = 0;
    int64_t textureMemory = 0;
    float widthInPieces = 0, heightInPieces = 0;
    platform::Format format = platform::FMT_UNKNOWN;
    uint32_t flags = 0;
    Image* image = nullptr;

    ~TextureData();
};

uint32_t NextPowerOfTwo(uint32_t n);
void ChooseTextureSize(int32_t* width, int32_t* height, bool exact, bool powerOfTwo, uint32_t imageFlags);
void InitTexturePieces(TextureData* data, int32_t width, int32_t height);
// Makes the image's texture data when absent and brings it up to date; false when unusable.
bool EnsureTextures(Image* image, platform::Device* device);
void UpdateTextures(Image* image, int32_t cel, TextureData* data, platform::Device* device);
bool RecoverBits(Image* image);
// The piece under (x, y): its texture, the part of (width, height) it holds and the texture
// coordinates of that part; none when (x, y) is outside the grid.
platform::Texture* GetTexturePiece(TextureData* data, float x, float y, float* width, float* height,
                                   float* s0, float* t0, float* s1, float* t1, int32_t* index);
// The same for a whole texel (x, y) and whole sizes, without float arithmetic: the part as a
// rectangle of the piece's texels.
platform::Texture* GetTexturePieceTexels(TextureData* data, int32_t x, int32_t y, int32_t width,
                                         int32_t height, platform::D3DRect* texels, int32_t* index);
void ReleaseTexturePieces(TextureData* data);
