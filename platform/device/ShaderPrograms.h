#pragma once
// The built-in shader programs of the software device. A shader source names its program on a
// directive line ("// @program overlay"); compiling the source looks the name up here. A pixel
// program combines the stage-0 result (texture times diffuse colour: the source) with the
// stage-1 texel (the backdrop); a vertex program maps a position to clip space. Each program
// declares its constants (name, first register, float count): its constant table.
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
struct ProgramConstant
{
    std::string name;
    int32_t firstRegister = 0; // four floats per register
    int32_t floatCount = 0;
};

using PixelProgramFn = uint32_t (*)(uint32_t source, uint32_t backdrop, const float* constants);
// The pixel program over `rows` rows of n pixels (the pitches in pixels): out[i] = pixel(source[i],
// backdrop[i]); out may be source or backdrop.
using PixelRowsFn = void (*)(uint32_t* out, int32_t outPitch, const uint32_t* source, int32_t sourcePitch,
                             const uint32_t* backdrop, int32_t backdropPitch, int32_t n, int32_t rows,
                             const float* constants);
using VertexProgramFn = void (*)(const float position[3], const float* constants, float clip[4]);

struct BuiltinProgram
{
    std::string name;
    PixelProgramFn pixel = nullptr;
    VertexProgramFn vertex = nullptr;
    std::vector<ProgramConstant> pixelConstants;
    std::vector<ProgramConstant> vertexConstants;
    // The pixel stage over rows of pixels, when the program has one (the rasterizer's fast paths
    // use it); the same pixels as `pixel`.
    PixelRowsFn pixelRows = nullptr;
};

// Registers of constants each stage holds.
constexpr int32_t kShaderConstantRegisters = 32;

// The program of that name, or none.
const BuiltinProgram* FindBuiltinProgram(const std::string& name);

// The program named by the source's directive line; an empty name when the source has none.
std::string ProgramDirective(const std::string& source);

// "Compiles" one stage ("PS" or "VS") of a source: the built-in program of its directive when it
// has that stage. On failure the result is none and the error text says why.
const BuiltinProgram* CompileProgram(const std::string& source, const std::string& entry, std::string* error);

// The blend programs' composite of each source pixel over its backdrop pixel, by the scalar
// rules: the reference of the vector row loops (RowLoops.h).
enum class CompositeBlend : int32_t
{
    Multiply,
    Overlay,
    SoftLight
};
void CompositeRowScalar(CompositeBlend blend, uint32_t* out, const uint32_t* source, const uint32_t* backdrop,
                        int32_t n);

// The composite functions B(Cb, Cs) of the blend programs, on channels 0..1.
float BlendMultiply(float cb, float cs);
float BlendOverlay(float cb, float cs);
float BlendSoftLight(float cb, float cs);
} // namespace platform
