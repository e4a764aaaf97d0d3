#pragma once
// Shader programs: a pixel stage, a vertex stage or both, read from a ".hlsl" source under
// "properties/". The source names a built-in program of the device on a directive line
// ("// @program overlay"); the stage's constants are set by name and remembered, so that they
// survive the program being built again after the device is rebuilt.
#include "platform/device/ShaderPrograms.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class ShaderStage
{
  public:
    ShaderStage(const std::string& source, bool pixel);
    virtual ~ShaderStage();
    ShaderStage(const ShaderStage&) = delete;
    ShaderStage& operator=(const ShaderStage&) = delete;

    virtual bool Create();
    virtual void Release();
    // Puts the stage on the device with every remembered value.
    virtual void Set();

    bool SetValue(const std::string& name, const void* bytes, uint32_t count);
    void Upload();
    void RemapParameters();
    bool IsCreated() const { return mCreated; }
    const platform::BuiltinProgram* GetProgram() const { return mProgram; }
    // The values remembered by name.
    const std::map<std::string, std::vector<uint8_t>>& GetParameters() const { return mParameters; }

  protected:
    const platform::BuiltinProgram* mProgram = nullptr; // the compiled stage
    bool mCreated = false;
    bool mFailed = false; // the build failed and was reported; the stage is skipped
    bool mPixel;
    std::string mSource;
    std::map<std::string, std::vector<uint8_t>> mParameters;
};

class PixelShader : public ShaderStage
{
  public:
    explicit PixelShader(const std::string& source) : ShaderStage(source, true) {}
};

class VertexShader : public ShaderStage
{
  public:
    explicit VertexShader(const std::string& source) : ShaderStage(source, false) {}
};

class ShaderProgram
{
  public:
    ShaderProgram(const std::string& pixelSource, const std::string& vertexSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Create();
    void Release();
    void SetParameter(const std::string& name, const void* bytes, uint32_t count);

    PixelShader* mPixel = nullptr;
    VertexShader* mVertex = nullptr;
    bool mCreated = false;
    std::string mName;
};

// A new program for "properties/" + name + ".hlsl", or none (no shader support, no source).
ShaderProgram* GetShaderProgram(const std::string& name);
void ApplyShaderProgram(ShaderProgram* program);
void DisableShaders();
ShaderProgram* GetCurrentShaderProgram();
// Sends the projection matrix to the current program's vertex stage.
void SetProjMatrix(const float* matrix16);
void SetShaderProjMatrix(const float* matrix16);
// Build failures reported so far (each program source reports once).
std::vector<std::string> GetShaderErrors();
// Forgets cached sources and reported failures (tests).
void ResetShaderCache();
