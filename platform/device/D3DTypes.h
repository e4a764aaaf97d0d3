#pragma once
// The values of our Direct3D-9-shaped software device: result codes, formats, pools, render
// states, texture stage and sampler states, primitive types, vertex format bits, transforms and
// the small records the device calls take. Only what the renderer above actually uses is here.
#include <cstdint>
#include <string>

namespace platform
{
using HRESULT = int32_t;

constexpr HRESULT D3D_OK = 0;
constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT E_OUTOFMEMORY_RESULT = static_cast<HRESULT>(0x8007000Eu);

inline bool Failed(HRESULT hr)
{
    return hr < 0;
}
// The error text of a result code ("D3DERR_DEVICELOST", ...), for the failure record.
std::string ResultText(HRESULT hr);

enum Format : uint32_t
{
    FMT_UNKNOWN = 0,
    FMT_A8R8G8B8 = 21,
    FMT_X8R8G8B8 = 22,
    FMT_R5G6B5 = 23,
    FMT_A4R4G4B4 = 26,
    FMT_INDEX16 = 101,
    FMT_INDEX32 = 102,
};
// Bytes per pixel of a surface format (0 for formats that cannot hold pixels).
int FormatBytes(Format f);

enum Pool : uint32_t
{
    POOL_DEFAULT = 0,
    POOL_MANAGED = 1,
    POOL_SYSTEMMEM = 2,
};

constexpr uint32_t USAGE_RENDERTARGET = 0x1;

constexpr uint32_t LOCK_READONLY = 0x10;
constexpr uint32_t LOCK_DISCARD = 0x2000;

constexpr uint32_t CLEAR_TARGET = 0x1;

enum PrimitiveType : uint32_t
{
    PT_POINTLIST = 1,
    PT_LINELIST = 2,
    PT_LINESTRIP = 3,
    PT_TRIANGLELIST = 4,
    PT_TRIANGLESTRIP = 5,
    PT_TRIANGLEFAN = 6,
};

// Vertex format bits.
constexpr uint32_t FVF_XYZ = 0x002;
constexpr uint32_t FVF_NORMAL = 0x010;
constexpr uint32_t FVF_DIFFUSE = 0x040;
constexpr uint32_t FVF_TEX1 = 0x100;
constexpr uint32_t FVF_TEX2 = 0x200;
constexpr uint32_t FVF_TEXCOUNT_MASK = 0xF00;
constexpr uint32_t FVF_TEXCOUNT_SHIFT = 8;

enum RenderState : uint32_t
{
    RS_ALPHABLENDENABLE,
    RS_SEPARATEALPHABLENDENABLE,
    RS_BLENDOP,
    RS_BLENDOPALPHA,
    RS_SRCBLEND,
    RS_DESTBLEND,
    RS_SRCBLENDALPHA,
    RS_DESTBLENDALPHA,
    RS_CULLMODE,
    RS_SCISSORTESTENABLE,
    RS_ANTIALIASEDLINEENABLE,
    RS_DITHERENABLE,
    RS_SPECULARENABLE,
    RS_ZENABLE,
    RS_ZWRITEENABLE,
    RS_LIGHTING,
    RS_COUNT
};

enum Blend : uint32_t
{
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRCCOLOR = 3,
    BLEND_INVSRCCOLOR = 4,
    BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6,
    BLEND_DESTALPHA = 7,
    BLEND_INVDESTALPHA = 8,
    BLEND_DESTCOLOR = 9,
    BLEND_INVDESTCOLOR = 10,
};

enum BlendOp : uint32_t
{
    BLENDOP_ADD = 1,
    BLENDOP_SUBTRACT = 2,
    BLENDOP_REVSUBTRACT = 3,
    BLENDOP_MIN = 4,
    BLENDOP_MAX = 5,
};

enum Cull : uint32_t
{
    CULL_NONE = 1,
    CULL_CW = 2,
    CULL_CCW = 3,
};

// Texture stage states: the stages always combine as "texture times what came before" (stage 0:
// times the diffuse colour); the states are recorded so that the call log shows them.
enum TextureStageState : uint32_t
{
    TSS_COLOROP,
    TSS_COLORARG1,
    TSS_COLORARG2,
    TSS_ALPHAOP,
    TSS_ALPHAARG1,
    TSS_ALPHAARG2,
    TSS_COUNT
};
constexpr uint32_t TOP_DISABLE = 1;
constexpr uint32_t TOP_SELECTARG1 = 2;
constexpr uint32_t TOP_SELECTARG2 = 3;
constexpr uint32_t TOP_MODULATE = 4;
constexpr uint32_t TA_DIFFUSE = 0;
constexpr uint32_t TA_CURRENT = 1;
constexpr uint32_t TA_TEXTURE = 2;

// Sampling is always bilinear with clamped addressing; the states are recorded only.
enum SamplerState : uint32_t
{
    SAMP_ADDRESSU,
    SAMP_ADDRESSV,
    SAMP_MAGFILTER,
    SAMP_MINFILTER,
    SAMP_MIPFILTER,
    SAMP_COUNT
};
constexpr uint32_t TEXF_LINEAR = 2;
constexpr uint32_t TADDRESS_CLAMP = 3;

enum TransformType : uint32_t
{
    TS_WORLD = 0,
    TS_VIEW = 1,
    TS_PROJECTION = 2,
};

// A 4 x 4 matrix in the device's convention: points are row vectors multiplied on the left
// (p' = p * M), so translations sit in the last row.
struct D3DMatrix
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static D3DMatrix Identity() { return D3DMatrix{}; }
    bool operator==(const D3DMatrix&) const = default;
};

struct D3DRect
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const D3DRect&) const = default;
};

struct D3DPoint
{
    int32_t x = 0, y = 0;
};

struct Viewport
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};

struct LockedRect
{
    int32_t pitch = 0; // bytes per row
    void* bits = nullptr;
};

struct SurfaceDesc
{
    Format format = FMT_UNKNOWN;
    uint32_t usage = 0;
    Pool pool = POOL_DEFAULT;
    int32_t width = 0, height = 0;
};

struct DisplayMode
{
    int32_t width = 0, height = 0;
    int32_t refreshRate = 0;
    Format format = FMT_X8R8G8B8;
};

// What the device can do; the renderer sizes its textures and picks its paths from it.
struct DeviceCaps
{
    uint32_t maxTextureWidth = 4096;
    uint32_t maxTextureHeight = 4096;
    uint32_t maxTextureAspectRatio = 0; // 0: no limit
    bool texturePow2 = false;
    bool textureNonPow2Conditional = false;
    uint32_t maxTextureBlendStages = 8;
    bool hardwareTransformAndLight = true;
    uint32_t pixelShaderVersion = 0xFFFF0200u;
    uint32_t vertexShaderVersion = 0xFFFE0200u;
};
} // namespace platform
