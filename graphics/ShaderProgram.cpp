/*
 * Loads shader programs and keeps their stages on the device. GetShaderProgram reads
 * "properties/<name>.hlsl" once into a locked cache and gives the same text to a pixel and a
 * vertex ShaderStage. Each stage compiles on first Create, and a failed build is reported once
 * through ReportOnce into gErrors. Values set by name are kept per stage and sent as one register
 * block by Upload. ApplyShaderProgram puts both stages on the device under the device lock and
 * records gCurrentProgram. SetValue uploads at once only for the current program's stages;
 * otherwise the value waits for the next Set.
 */
#include "graphics/ShaderProgram.h"

#include "framework/core/PakInterface.h"
#include "graphics/D3DInterface.h"

#include <cstring>
#include <set>

namespace
{
// The source cache is filled by loading threads too, so it has a lock of its own.
std::mutex gSourceMutex;
// Keyed by "name.hlsl". An entry left empty, because the file is missing or has nothing in it, is
// read again on the next request.
std::map<std::string, std::string> gSourceCache;
// Keys of failures already reported: "PS:" or "VS:" plus the source, or "program:" plus the name.
std::set<std::string> gReported;
std::vector<std::string> gErrors;

// The program whose stages were last put on the device. It is not guarded by gSourceMutex, and its
// device calls run under the device lock.
ShaderProgram* gCurrentProgram = nullptr;
// Starts as the identity matrix until SetShaderProjMatrix stores another.
float gProjMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Reads a source through the archive-aware file functions (archive first, then disk), line by
// line, at most 512 characters a line.
bool ReadSource(const std::string& path, std::string* text)
{
    // Returns false only when the file cannot be opened; anything read is appended to whatever
    // `text` already holds.
    PakFile* file = PakOpen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char line[512];
    while (PakGets(line, sizeof line, file) != nullptr)
        *text += line;
    PakClose(file);
    return true;
}

// A build failure is reported once per source and reason: not on every apply, and never while
// anything waits for the user.
void ReportOnce(const std::string& key, const std::string& text)
{
    {
        // gReported and gErrors share the source lock. The lock is dropped before DebugOutput, so
        // the host call never runs under it.
        std::lock_guard<std::mutex> lock(gSourceMutex);
        // insert() reports false for a key seen before, so a repeated failure neither adds to
        // gErrors nor prints.
        if (!gReported.insert(key).second)
            return;
        gErrors.push_back(text);
    }
    if (D3DInterface* d3d = GetD3DInterface())
        d3d->GetHost()->DebugOutput("Shader program: " + text + "\n");
}

platform::Device* Device()
{
    return GetD3DInterface() != nullptr ? GetD3DInterface()->GetDevice() : nullptr;
}

bool Check(const char* name, platform::HRESULT hr)
{
    D3DInterface* d3d = GetD3DInterface();
    // Without an interface, the result is platform::Failed(hr) itself, with no host-side check.
    return d3d != nullptr ? d3d->CheckD3DResult(name, hr) : platform::Failed(hr);
}

const std::vector<platform::ProgramConstant>* Constants(const platform::BuiltinProgram* p, bool pixel)
{
    if (p == nullptr)
        return nullptr;
    // The vertex list unless `pixel`; a stage with no build has no list at all.
    return pixel ? &p->pixelConstants : &p->vertexConstants;
}
} // namespace

std::vector<std::string> GetShaderErrors()
{
    std::lock_guard<std::mutex> lock(gSourceMutex);
    // The list is copied while the lock is held, so the caller's copy cannot change under it.
    return gErrors;
}

void ResetShaderCache()
{
    std::lock_guard<std::mutex> lock(gSourceMutex);
    gSourceCache.clear();
    gReported.clear();
    gErrors.clear();
}

ShaderStage::ShaderStage(const std::string& source, bool pixel) : mPixel(pixel), mSource(source) {}

ShaderStage::~ShaderStage()
{
    // The qualified call runs this class's Release; from a destructor an override would not run
    // anyway.
    ShaderStage::Release();
}

bool ShaderStage::Create()
{
    if (mCreated)
        return true;
    // mFailed is never cleared by Release, so a stage whose source failed is not compiled again,
    // even after the device is rebuilt.
    if (mFailed)
        return false;
    std::string error;
    mProgram = platform::CompileProgram(mSource, mPixel ? "PS" : "VS", &error);
    if (mProgram == nullptr)
    {
        mFailed = true;
        // The source is part of the key, so identical text failing in several programs is reported
        // once, while the pixel and vertex builds of one text report separately.
        ReportOnce(std::string(mPixel ? "PS:" : "VS:") + mSource, error);
        return false;
    }
    Check(mPixel ? "CreatePixelShader" : "CreateVertexShader", platform::D3D_OK);
    // Runs after every successful build, so values under names the new build lacks are dropped
    // before the next Upload.
    RemapParameters();
    mCreated = true;
    return true;
}

void ShaderStage::Release()
{
    mCreated = false;
    mProgram = nullptr;
}

void ShaderStage::RemapParameters()
{
    // Values stay only under names the new build still has.
    const auto* constants = Constants(mProgram, mPixel);
    // erase() returns the following element, so the loop advances on both paths. With {ProjMatrix,
    // Tint} stored and only ProjMatrix in the build, Tint is erased.
    for (auto it = mParameters.begin(); it != mParameters.end();)
    {
        bool found = false;
        // With no constant list, nothing is found and every stored value is dropped.
        for (size_t i = 0; constants != nullptr && i < constants->size() && !found; ++i)
            found = (*constants)[i].name == it->first;
        it = found ? std::next(it) : mParameters.erase(it);
    }
}

bool ShaderStage::SetValue(const std::string& name, const void* bytes, uint32_t count)
{
    const auto* constants = Constants(mProgram, mPixel);
    // A stage with no build remembers nothing, so values set before Create are lost.
    if (constants == nullptr || bytes == nullptr)
        return false;
    for (const platform::ProgramConstant& c : *constants)
    {
        if (c.name != name)
            continue;
        // Only names that the build declares are stored; `count` bytes are copied and replace any
        // earlier value.
        std::vector<uint8_t>& stored = mParameters[name];
        stored.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + count);
        // The value goes to the device now only if this stage belongs to the current program;
        // otherwise Set uploads it later.
        if (gCurrentProgram != nullptr &&
            ((mPixel && gCurrentProgram->mPixel == this) || (!mPixel && gCurrentProgram->mVertex == this)))
            Upload();
        return true;
    }
    return false;
}

void ShaderStage::Upload()
{
    platform::Device* device = Device();
    const auto* constants = Constants(mProgram, mPixel);
    if (device == nullptr || constants == nullptr)
        return;
    // The whole register block is rebuilt from zero each time, so registers of constants with no
    // stored value are sent as 0.
    float registers[platform::kShaderConstantRegisters * 4] = {};
    for (const platform::ProgramConstant& c : *constants)
    {
        auto it = mParameters.find(c.name);
        if (it == mParameters.end() || c.firstRegister < 0)
            continue;
        const size_t room = static_cast<size_t>(platform::kShaderConstantRegisters - c.firstRegister) * 4;
        // The copy is the smallest of the floats stored, the floats declared and the registers
        // left. For example, 8 stored bytes for a constant declaring 16 floats copy 2 floats.
        const size_t floats = std::min({it->second.size() / 4, static_cast<size_t>(c.floatCount), room});
        std::memcpy(registers + c.firstRegister * 4, it->second.data(), floats * 4);
    }
    // The full block always goes out starting at register 0.
    const platform::HRESULT hr =
        mPixel ? device->SetPixelShaderConstantF(0, registers, platform::kShaderConstantRegisters)
               : device->SetVertexShaderConstantF(0, registers, platform::kShaderConstantRegisters);
    Check("SetValue", hr);
}

void ShaderStage::Set()
{
    platform::Device* device = Device();
    if (device == nullptr)
        return;
    // A stage that failed to build is skipped: its kind draws without a program.
    if (!Create())
    {
        // A failed build clears only its own kind, so the other stage still draws.
        if (mPixel)
            Check("Disable Pixel Shader", device->SetPixelShader(nullptr));
        else
            Check("Disable Vertex Shader", device->SetVertexShader(nullptr));
        return;
    }
    if (mPixel)
        Check("SetPixelShader", device->SetPixelShader(mProgram));
    else
    {
        Check("SetVertexShader", device->SetVertexShader(mProgram));
        // The projection is sent on every vertex Set, but SetValue keeps it only if the build
        // declares ProjMatrix.
        SetValue("ProjMatrix", gProjMatrix, sizeof gProjMatrix);
    }
    // The ProjMatrix SetValue may already have uploaded; this upload covers every other remembered
    // value.
    Upload();
}

ShaderProgram::ShaderProgram(const std::string& pixelSource, const std::string& vertexSource)
{
    D3DInterface* d3d = GetD3DInterface();
    // The lock stays empty when there is no interface, so registration and creation then run
    // unlocked.
    std::unique_lock<std::recursive_mutex> lock;
    if (d3d != nullptr)
    {
        lock = std::unique_lock<std::recursive_mutex>(d3d->DeviceLock());
        d3d->RegisterShaderProgram(this);
    }
    // The match needs a space before the entry name, as in "float4 PS(". Without it, the stage is
    // never made and stays null.
    if (pixelSource.find(" PS(") != std::string::npos)
        mPixel = new PixelShader(pixelSource);
    if (vertexSource.find(" VS(") != std::string::npos)
        mVertex = new VertexShader(vertexSource);
    Create();
}

ShaderProgram::~ShaderProgram()
{
    D3DInterface* d3d = GetD3DInterface();
    std::unique_lock<std::recursive_mutex> lock;
    if (d3d != nullptr)
        lock = std::unique_lock<std::recursive_mutex>(d3d->DeviceLock());
    // Clears gCurrentProgram first, so SetValue and SetProjMatrix never reach the deleted stages.
    if (gCurrentProgram == this)
        DisableShaders();
    Release();
    delete mPixel;
    delete mVertex;
    if (d3d != nullptr)
        d3d->UnregisterShaderProgram(this);
}

// The program counts as created once both stages have been tried; a failed stage carries its own
// mFailed.
void ShaderProgram::Create()
{
    if (mCreated)
        return;
    if (mPixel != nullptr)
        mPixel->Create();
    if (mVertex != nullptr)
        mVertex->Create();
    mCreated = true;
}

void ShaderProgram::Release()
{
    // A program already released does nothing; stage flags are cleared, but mFailed stays as it
    // was.
    if (!mCreated)
        return;
    mCreated = false;
    if (mPixel != nullptr)
        mPixel->Release();
    if (mVertex != nullptr)
        mVertex->Release();
}

// Each stage keeps the value only if it declares that name; the bool results are not used.
void ShaderProgram::SetParameter(const std::string& name, const void* bytes, uint32_t count)
{
    if (mPixel != nullptr)
        mPixel->SetValue(name, bytes, count);
    if (mVertex != nullptr)
        mVertex->SetValue(name, bytes, count);
}

// Every call makes a new program from the shared cached text; the caller owns it and deletes it.
ShaderProgram* GetShaderProgram(const std::string& name)
{
    if (!gSupportsShaders)
        return nullptr;
    const std::string file = name + ".hlsl";
    std::string text;
    {
        std::lock_guard<std::mutex> lock(gSourceMutex);
        // operator[] inserts an empty entry on first sight, and ReadSource fills it in place while
        // the lock is held.
        std::string& cached = gSourceCache[file];
        if (cached.empty())
        {
            const std::string path = "properties/" + file;
            ReadSource(path, &cached);
        }
        text = cached;
    }
    if (text.empty())
        return nullptr;
    // One file holds both entry points, so both stages get the same text.
    ShaderProgram* program = new ShaderProgram(text, text);
    program->mName = name;
    // A source that names no program the device has draws without one; say so once.
    const std::string directive = platform::ProgramDirective(text);
    // Keyed by name, so a program with no directive, or an unknown one, is reported on its first
    // load only.
    if (directive.empty() || platform::FindBuiltinProgram(directive) == nullptr)
        ReportOnce("program:" + name, "\"" + file + "\" names " +
                                          (directive.empty() ? std::string("no program")
                                                             : "unknown program '" + directive + "'") +
                                          "; drawn without a shader");
    return program;
}

void ApplyShaderProgram(ShaderProgram* program)
{
    D3DInterface* d3d = GetD3DInterface();
    if (d3d == nullptr || d3d->GetDevice() == nullptr || program == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(d3d->DeviceLock());
    // Calling Create each time is cheap after the first: it returns at once when mCreated is set.
    program->Create();
    // Values for the current program were already uploaded by SetValue, so reapplying it does
    // nothing.
    if (program == gCurrentProgram)
        return;
    platform::Device* device = d3d->GetDevice();
    if (program->mPixel != nullptr)
        program->mPixel->Set();
    else
        Check("Disable Pixel Shader", device->SetPixelShader(nullptr));
    // Set between the two stages, so the ProjMatrix SetValue inside the vertex Set sees this
    // program as current and uploads.
    gCurrentProgram = program;
    if (program->mVertex != nullptr)
        program->mVertex->Set();
    else
        Check("Disable Vertex Shader", device->SetVertexShader(nullptr));
}

void DisableShaders()
{
    D3DInterface* d3d = GetD3DInterface();
    if (gCurrentProgram == nullptr)
        return;
    // Cleared even without a device, so the next ApplyShaderProgram always sets both stages again.
    gCurrentProgram = nullptr;
    if (d3d == nullptr || d3d->GetDevice() == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(d3d->DeviceLock());
    Check("Disable Pixel Shader", d3d->GetDevice()->SetPixelShader(nullptr));
    Check("Disable Vertex Shader", d3d->GetDevice()->SetVertexShader(nullptr));
}

ShaderProgram* GetCurrentShaderProgram()
{
    return gCurrentProgram;
}

void SetProjMatrix(const float*)
{
    // Sends the stored gProjMatrix, not the pointer it receives.
    if (gCurrentProgram != nullptr && gCurrentProgram->mVertex != nullptr)
        gCurrentProgram->mVertex->SetValue("ProjMatrix", gProjMatrix, sizeof gProjMatrix);
}

void SetShaderProjMatrix(const float* matrix16)
{
    // A null matrix keeps the stored one but still resends it.
    if (matrix16 != nullptr)
        std::memcpy(gProjMatrix, matrix16, sizeof gProjMatrix);
    SetProjMatrix(gProjMatrix);
}
