#pragma once
// The draw settings every draw hands to the device (the tail of the drawing state that starts at
// the draw mode), the vertex records the device draws, and the growable vertex list.
#include <cstdint>
#include <cstring>

class ShaderProgram;

// Draw modes.
enum DrawMode : int32_t
{
    DRAWMODE_NORMAL = 0,      // premultiplied alpha
    DRAWMODE_ADDITIVE = 1,    // "additive"
    DRAWMODE_MULTIPLY = 2,    // "multiply" (through a blend program)
    DRAWMODE_OVERLAY = 3,     // "overlay" (through a blend program)
    DRAWMODE_SOFTLIGHT = 4,   // "softlight" (through a blend program)
    DRAWMODE_SUBTRACTIVE = 5, // "subtractive"
    DRAWMODE_STRAIGHT = 6,    // straight alpha, for images that are not premultiplied
    DRAWMODE_NONE = 7,        // "none": opaque copy
};

// The modes drawn through a blend program over what lies below (multiply, overlay, softlight).
constexpr bool IsCompositedDrawMode(int32_t mode)
{
    return mode >= DRAWMODE_MULTIPLY && mode <= DRAWMODE_SOFTLIGHT;
}

struct DrawSettings
{
    int32_t drawMode = DRAWMODE_NORMAL;
    uint8_t cull = 0;
    ShaderProgram* shaderProgram = nullptr;
    uint8_t transform = 0;
    // Row-major 4 x 4 (element r, c at 4r + c), points as column vectors: translation in 3, 7, 11.
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    bool SameAs(const DrawSettings& o) const
    {
        return drawMode == o.drawMode && cull == o.cull && shaderProgram == o.shaderProgram &&
               transform == o.transform && (!transform || std::memcmp(matrix, o.matrix, sizeof matrix) == 0);
    }
};

// Vertex format 0x142: position, diffuse colour, one texture coordinate pair (24 bytes).
struct TexVertex
{
    float x = 0, y = 0, z = 0;
    uint32_t color = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(TexVertex) == 24);

// Vertex format 0x242: as above with a second coordinate pair for the mask (32 bytes).
struct TexVertex2
{
    float x = 0, y = 0, z = 0;
    uint32_t color = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;
};
static_assert(sizeof(TexVertex2) == 32);

// Vertex format 0x152: position, normal, diffuse colour, one coordinate pair (36 bytes).
struct NormalTexVertex
{
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    uint32_t color = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(NormalTexVertex) == 36);

constexpr uint32_t kFVFTexVertex = 0x142;
constexpr uint32_t kFVFTexVertex2 = 0x242;
constexpr uint32_t kFVFNormalTexVertex = 0x152;

// A growable vertex array with room for 100 vertices inline; the capacity doubles when full.
class VertexList
{
  public:
    VertexList() = default;
    ~VertexList()
    {
        if (data_ != inline_)
            delete[] data_;
    }
    VertexList(const VertexList&) = delete;
    VertexList& operator=(const VertexList&) = delete;

    void Add(const TexVertex& v)
    {
        if (count_ == capacity_)
        {
            TexVertex* grown = new TexVertex[capacity_ * 2];
            std::memcpy(static_cast<void*>(grown), data_, sizeof(TexVertex) * count_);
            if (data_ != inline_)
                delete[] data_;
            data_ = grown;
            capacity_ *= 2;
        }
        data_[count_++] = v;
    }
    const TexVertex* Data() const { return data_; }

  private:
    TexVertex inline_[100];
    TexVertex* data_ = inline_;
    int32_t count_ = 0;
    int32_t capacity_ = 100;
};
