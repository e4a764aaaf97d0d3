// Shader programs: stages from the source, build failures reported once, rebuilds after the
// device is rebuilt, and loading from several threads.
#include "graphics/ShaderProgram.h"
#include "tests/graphics/DeviceTestSupport.h"
#include "tests/support/TestPaths.h"

#include <fstream>
#include <thread>

namespace
{
// Writes the source where GetShaderProgram(name) looks for it in these tests:
// properties/<name>.hlsl under the current folder.
void WriteSource(const std::string& name, const std::string& text)
{
    std::filesystem::create_directories("properties");
    std::ofstream("properties/" + name + ".hlsl") << text;
}

// Counts logged device calls with this name; each comparison adds 0 or 1.
int CountCalls(platform::Device* device, const std::string& name)
{
    int n = 0;
    for (const auto& r : device->CallLog())
        n += r.name == name;
    return n;
}
} // namespace

class ShaderProgramTest : public DeviceTest
{
  protected:
    void SetUp() override
    {
        // The current folder changes for the whole process, so every test reads its sources from a
        // fresh temporary folder.
        std::filesystem::current_path(sunny::test::MakeTempDir("shader-sources"));
        // Empties the shader cache so no program built in an earlier test is reused.
        ResetShaderCache();
    }
};

TEST_F(ShaderProgramTest, StagesFollowTheEntryPointsInTheSource)
{
    ASSERT_TRUE(StartDevice());
    struct Case
    {
        const char* source;
        bool pixel, vertex;
    };
    // Neither source has a vertex entry point. Only the first has a pixel stage; the second's PS
    // line does not count as one.
    const Case cases[] = {
        {"// @program overlay\nfloat4 PS(float2 t : TEXCOORD0) : COLOR { return 0; }\n", true, false},
        {"PS(float2 t) { }\n// @program overlay\n", false, false}, // no blank before the name
    };
    for (const Case& c : cases)
    {
        WriteSource("case", c.source);
        // Both cases use the name "case", so the cache must be cleared between them.
        ResetShaderCache();
        std::unique_ptr<ShaderProgram> program(GetShaderProgram("case"));
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->mPixel != nullptr, c.pixel) << c.source;
        EXPECT_EQ(program->mVertex != nullptr, c.vertex) << c.source;
        // Logging starts after the build, so only calls from ApplyShaderProgram are counted.
        d3d->GetDevice()->EnableCallLog(true);
        d3d->GetDevice()->ClearCallLog();
        ApplyShaderProgram(program.get());
        EXPECT_EQ(CountCalls(d3d->GetDevice(), "SetVertexShader"), 1); // disabled: no vertex stage
        EXPECT_EQ(GetCurrentShaderProgram(), program.get());
    }
    // A name with no source file gives null.
    EXPECT_EQ(GetShaderProgram("missing"), nullptr);
}

TEST_F(ShaderProgramTest, UnknownProgramDrawsWithoutAShaderAndIsReportedOnce)
{
    ASSERT_TRUE(StartDevice());
    WriteSource("sepia", "// @program sepia\nfloat4 PS(float2 t : TEXCOORD0) : COLOR { return 0; }\n");
    std::unique_ptr<ShaderProgram> program(GetShaderProgram("sepia"));
    ASSERT_NE(program, nullptr);
    auto source = MakeTarget(4, 4, 0x80804020u);
    auto mask = MakeTarget(4, 4, 0xFF808080u);
    auto with = MakeTarget(4, 4, 0xFF000000u);
    DrawSettings s;
    s.shaderProgram = program.get();
    // Each round draws with the program and then DisableShaders, so every draw starts with no
    // shader current.
    for (int i = 0; i < 3; ++i)
    {
        with->DrawImageWithMask(source.get(), 0, 0, FRect{0, 0, 4, 4}, mask.get(), FRect{0, 0, 4, 4}, nullptr,
                                gDefaultImageColor, &s);
        DisableShaders();
    }
    const auto errors = GetShaderErrors();
    ASSERT_EQ(errors.size(), 2u); // the stage's build, and the program's name
    EXPECT_NE(errors[0].find("unknown program 'sepia'"), std::string::npos);
    // Three draws without a shader over the same background: as three plain masked draws.
    auto expected = MakeTarget(4, 4, 0xFF000000u);
    s.shaderProgram = nullptr;
    for (int i = 0; i < 3; ++i)
        expected->DrawImageWithMask(source.get(), 0, 0, FRect{0, 0, 4, 4}, mask.get(), FRect{0, 0, 4, 4},
                                    nullptr, gDefaultImageColor, &s);
    EXPECT_EQ(ReadPixels(with.get()), ReadPixels(expected.get()));
}

TEST_F(ShaderProgramTest, ProgramsAreBuiltAgainAfterTheDeviceIsRebuilt)
{
    ASSERT_TRUE(StartDevice());
    WriteSource("overlay", "// @program overlay\nfloat4 PS(float2 t : TEXCOORD0) : COLOR { return 0; }\n");
    std::unique_ptr<ShaderProgram> program(GetShaderProgram("overlay"));
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->mPixel->IsCreated());
    ApplyShaderProgram(program.get());
    // Cleanup releases the built stage and clears the current program.
    d3d->Cleanup();
    EXPECT_FALSE(program->mPixel->IsCreated());
    EXPECT_EQ(GetCurrentShaderProgram(), nullptr);
    ASSERT_EQ(d3d->Init(nullptr, true, false), RESULT_OK);
    // Logging starts after Init, so the count below covers only the next two applies.
    d3d->GetDevice()->EnableCallLog(true);
    // The first apply after a rebuild builds the stage again and sends it once.
    ApplyShaderProgram(program.get());
    EXPECT_TRUE(program->mPixel->IsCreated());
    EXPECT_EQ(CountCalls(d3d->GetDevice(), "SetPixelShader"), 1);
    ApplyShaderProgram(program.get()); // already current: nothing sent
    EXPECT_EQ(CountCalls(d3d->GetDevice(), "SetPixelShader"), 1);
    // Names the program does not have are ignored.
    const float value[4] = {1, 2, 3, 4};
    program->SetParameter("Strength", value, sizeof value);
    // An unknown name adds no entry to the stage's parameters.
    EXPECT_TRUE(program->mPixel->GetParameters().empty());
}

TEST_F(ShaderProgramTest, AProgramBuiltWhereADestroyedOneLayIsApplied)
{
    ASSERT_TRUE(StartDevice());
    auto target = MakeTarget(4, 4, 0);
    const std::string multiply =
        "// @program multiply\nfloat4 PS(float2 t : TEXCOORD0) : COLOR { return 0; }\n";
    const std::string overlay =
        "// @program overlay\nfloat4 PS(float2 t : TEXCOORD0) : COLOR { return 0; }\n";
    // Both programs live in the same storage, one after the other: the same address.
    alignas(ShaderProgram) unsigned char storage[sizeof(ShaderProgram)];
    DrawSettings settings;
    for (const std::string* source : {&multiply, &overlay})
    {
        auto* program = new (storage) ShaderProgram(*source, *source);
        settings.shaderProgram = program;
        target->FillRect(Rect{0, 0, 1, 1}, Color(255, 255, 255), &settings);
        EXPECT_EQ(GetCurrentShaderProgram(), program) << *source;
        // Storage from placement new is not freed with delete, so the destructor is called here
        // and the storage is reused on the next round.
        program->~ShaderProgram();
    }
}

TEST_F(ShaderProgramTest, WithoutShaderSupportThereAreNoPrograms)
{
    platform::AdapterDescription a;
    // An adapter with this pixel shader version is treated as having no shader support, so even a
    // valid source gives null.
    a.caps.pixelShaderVersion = 0xFFFF0104u;
    ASSERT_TRUE(StartDevice(64, 64, a));
    WriteSource("multiply", "// @program multiply\nfloat4 PS(float2 t : TEXCOORD0) : COLOR { return 0; }\n");
    EXPECT_EQ(GetShaderProgram("multiply"), nullptr);
}

TEST_F(ShaderProgramTest, LoadingThreadsShareTheSourceCache)
{
    ASSERT_TRUE(StartDevice());
    const char* names[] = {"multiply", "overlay", "softlight"};
    for (const char* n : names)
        WriteSource(n, std::string("// @program ") + n +
                           "\nfloat4 PS(float2 t : TEXCOORD0) : COLOR { return 0; }\n");
    // One vector per thread, so only GetShaderProgram is shared between threads.
    std::vector<std::unique_ptr<ShaderProgram>> made[3];
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Each thread cycles through all three names from a different start, so the same
                // source is requested from several threads at once.
                for (int i = 0; i < 20; ++i)
                    made[t].emplace_back(GetShaderProgram(names[(t + i) % 3]));
            });
    for (auto& th : threads)
        th.join();
    for (const auto& list : made)
        for (const auto& p : list)
        {
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->mPixel->IsCreated());
        }
    // Concurrent loading produces no build errors.
    EXPECT_TRUE(GetShaderErrors().empty());
}
