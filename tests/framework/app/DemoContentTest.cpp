// The demo content that the build makes: every entry of its asset list decodes through the game's
// own readers, from the loose tree and from main.pak alike, and the constants see its names.
#include "framework/app/AssetList.h"
#include "framework/app/Constants.h"
#include "framework/app/FontList.h"

#include "audio/SoundFiles.h"
#include "framework/core/NameIdTable.h"
#include "framework/core/PakInterface.h"
#include "graphics/D3DInterface.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "graphics/ImageLoader.h"
#include "graphics/ShaderProgram.h"
#include "tests/support/TestPaths.h"
#include "ui/script/NamedTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <span>

namespace
{
// Decodes each asset with the game's own readers instead of making device resources. Decoded
// images are kept by path for pixel checks, and every path that fails is recorded in failures.
class DecodingLoader : public AssetLoader
{
  public:
    std::map<std::string, std::unique_ptr<ImageData>> pictures;
    std::vector<std::string> failures;

    std::unique_ptr<Image> LoadAssetImage(const std::string& path, const ImageAttributes&) override
    {
        std::string error;
        // A decode error is recorded with its path instead of stopping the test, so one run lists
        // every bad file.
        std::unique_ptr<ImageData> data = LoadImageFile(path, true, &error);
        if (!data)
        {
            failures.push_back(path + ": " + error);
            return nullptr;
        }
        auto image = std::make_unique<Image>();
        // The returned Image carries only the size. The decoded pixels stay in pictures under the
        // same path.
        image->SetSize(data->mWidth, data->mHeight);
        pictures[path] = std::move(data);
        return image;
    }
    bool Decode(const std::string& file)
    {
        std::vector<uint8_t> bytes;
        if (!ReadSoundFileBytes(file, bytes))
            return false;
        DecodedSound sound;
        std::span<const uint8_t> span(bytes);
        // The last four characters pick the codec: .wav and .ogg by name, and anything else, here
        // .au, goes to DecodeAu.
        const std::string ext = file.substr(file.size() - 4);
        bool ok = ext == ".wav"   ? DecodeWav(span, sound)
                  : ext == ".ogg" ? DecodeOgg(span, sound)
                                  : DecodeAu(span, sound);
        // A decode that succeeds with no samples still counts as a failure.
        return ok && !sound.data.empty();
    }
    bool LoadAssetSound(int, const std::string& path) override
    {
        // Sound paths come without an extension, so each known extension is tried in turn and the
        // first that decodes wins. A sound stored as Ogg, for example, fails the .wav try and
        // succeeds on .ogg.
        for (const char* ext : {".wav", ".ogg", ".au"})
            if (Decode(path + ext))
                return true;
        failures.push_back(path);
        return false;
    }
    void ReleaseAssetSound(int) override {}
    bool LoadAssetVoice(int, const std::string& file) override { return Decode(file); }
    void ReleaseAssetVoice(int) override {}
    bool LoadAssetMusic(int, const std::string& file) override
    {
        std::vector<uint8_t> bytes;
        if (!ReadSoundFileBytes(file, bytes))
            return false;
        // Module music is not decoded: the file must be longer than 1084 bytes and carry the tag
        // M.K. in the four bytes at offset 1080. Any other music goes through Decode.
        if (file.ends_with(".mod"))
            return bytes.size() > 1084 && std::string(bytes.begin() + 1080, bytes.begin() + 1084) == "M.K.";
        return Decode(file);
    }
};

// Pixels are row-major, one 32-bit value each, with alpha in the top byte, as the >> 24 checks
// read it.
uint32_t Pixel(const ImageData& image, int x, int y)
{
    return image.mBits[static_cast<size_t>(y) * image.mWidth + x];
}
} // namespace

TEST(DemoContent, LoadsFromLooseFilesAndFromTheArchive)
{
    const std::filesystem::path build = sunny::test::BinaryDir();
    ASSERT_TRUE(std::filesystem::exists(build / "main.pak")) << "the demo content is built with the game";
    // The same checks run twice: once from the loose demo folder, and once from an empty temporary
    // folder where only the mounted archive can supply the files.
    for (bool fromArchive : {false, true})
    {
        SCOPED_TRACE(fromArchive ? "main.pak" : "loose files");
        std::unique_ptr<PakInterface> pak;
        if (fromArchive)
        {
            std::filesystem::current_path(sunny::test::MakeTempDir("demo-pak"));
            pak = std::make_unique<PakInterface>();
            ASSERT_TRUE(pak->AddPakFile((build / "main.pak").string())) << pak->GetLastError();
        }
        else
            std::filesystem::current_path(build / "demo");

        DecodingLoader loader;
        // The first instance is checked only for its entry count. The second does the loading
        // whose failures the loader collects.
        Assets counting(&loader, true);
        EXPECT_EQ(counting.GetCount(), 270); // the start-up entries: 246 images, 23 sounds, 1 voice
        Assets assets(&loader, false);
        EXPECT_TRUE(assets.GetLoadError().empty());
        // gtest builds the message only when the expectation fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(loader.failures.empty()) << loader.failures.front();
        for (const wchar_t* name : {L"createdby", L"splash", L"splash2", L"custom_pointer", L"custom_hand",
                                    L"custom_dragging", L"custom_text", L"custom_no", L"TitleBackground",
                                    L"title_button", L"sun", L"waves", L"palm", L"shell"})
            EXPECT_NE(FindNamedImage(name), nullptr) << static_cast<int>(std::wstring(name).size());
        for (const wchar_t* name :
             {L"T", L"A", L"R", L"V", L"E", L"A_Tilt", L"V_Tilt", L"Ball", L"Trail", L"TarvelTM"})
            EXPECT_NE(FindNamedImage(name), nullptr) << static_cast<int>(std::wstring(name).size());
        for (const wchar_t* name : {L"minigame_3_top", L"match_card_back", L"dialog_snowflake", L"crab_bomb",
                                    L"expansion_background_winter"})
            EXPECT_NE(FindNamedImage(name), nullptr) << static_cast<int>(std::wstring(name).size());
        // level_summer belongs to a group that is loaded later, so it is absent after start-up.
        EXPECT_EQ(FindNamedImage(L"level_summer"), nullptr); // loaded with its level

        // Every codec: sizes and a few pixels of what the builder drew.
        const ImageData& splash2 = *loader.pictures.at("images\\intro\\splash2"); // GIF
        EXPECT_EQ(splash2.mWidth, 1024);
        EXPECT_EQ(splash2.mHeight, 640); // 16:10, wider than the window
        EXPECT_EQ(Pixel(splash2, 0, 0) >> 24, 255u);
        // A low byte under 140 at (5, 5) confirms the dark sky.
        EXPECT_LT(Pixel(splash2, 5, 5) & 0xFF, 140u);                         // night sky: dark
        const ImageData& waves = *loader.pictures.at("images\\title\\waves"); // GIF with transparency
        // Alpha 0 at (3, 0) shows that the GIF's transparent colour came through.
        EXPECT_EQ(Pixel(waves, 3, 0) >> 24, 0u);
        const ImageData& hand = *loader.pictures.at("images\\cursors\\hand"); // TGA
        EXPECT_EQ(hand.mWidth, 32);
        EXPECT_EQ(Pixel(hand, 0, 0) >> 24, 0u);
        EXPECT_GT(Pixel(hand, 15, 20) >> 24, 200u);
        const ImageData& sun = *loader.pictures.at("images\\title\\sun"); // JPEG with a separate alpha image
        EXPECT_EQ(Pixel(sun, 0, 0) >> 24, 0u);
        EXPECT_EQ(Pixel(sun, 80, 80) >> 24, 255u);

        // Sounds of every format, the voice, the Ogg stream and the tracker module.
        for (const wchar_t* name : {L"intro_chime", L"whoosh", L"bounce", L"land", L"click", L"rollover",
                                    L"bell", L"splash_water", L"button_click"})
            EXPECT_GE(GetNamedSoundTable().Find(name), 0) << static_cast<int>(std::wstring(name).size());
        EXPECT_GE(GetVoiceTable().Find(L"welcome"), 0);
        EXPECT_GE(GetMusicTable().Find(L"title_music"), 0);
        EXPECT_GE(GetMusicTable().Find(L"harbor_tune"), 0);

        AssetGroup summer;
        // Collecting fills the group from the summers entries, and loading it makes level_summer
        // and summer_gull findable.
        Assets::CollectAssetGroup(L"summers", summer);
        Assets::LoadAssetGroup(&loader, L"summers", summer);
        EXPECT_NE(FindNamedImage(L"level_summer"), nullptr);
        EXPECT_GE(GetNamedSoundTable().Find(L"summer_gull"), 0);

        // Built without a file name, Constants resolves its sound and music names through the same
        // tables the assets just filled, so its values match the lookups below.
        Constants constants;
        EXPECT_TRUE(constants.GetLoadError().empty());
        EXPECT_EQ(GetIntegerConstant(L"sound_click"), GetNamedSoundTable().Find(L"click"));
        EXPECT_EQ(GetIntegerConstant(L"music_tune"), GetMusicTable().Find(L"harbor_tune"));
        EXPECT_EQ(GetIntegerConstant(L"title_button_count"), 2);

        // Assets are released and the build folder made current again before the next pass.
        Assets::ReleaseAssets(&loader);
        std::filesystem::current_path(build);
    }
}

// fonts.xml of the demo content: the image fonts the build renders and the system font all load.
TEST(DemoContent, FontsLoadFromLooseFilesAndFromTheArchive)
{
    const std::filesystem::path build = sunny::test::BinaryDir();
    for (bool fromArchive : {false, true})
    {
        SCOPED_TRACE(fromArchive ? "main.pak" : "loose files");
        // Held for the whole pass, so the archive stays mounted while the fonts load.
        std::unique_ptr<PakInterface> pak;
        if (fromArchive)
        {
            std::filesystem::current_path(sunny::test::MakeTempDir("demo-fonts"));
            pak = std::make_unique<PakInterface>();
            ASSERT_TRUE(pak->AddPakFile((build / "main.pak").string())) << pak->GetLastError();
        }
        else
            std::filesystem::current_path(build / "demo");

        FontFactory factory;
        Fonts fonts(factory, false);
        EXPECT_TRUE(fonts.GetLoadError().empty())
            << std::string(fonts.GetLoadError().begin(), fonts.GetLoadError().end());
        for (const wchar_t* name : {L"caption", L"button", L"small", L"title", L"default_button"})
        {
            Font* font = Fonts::Find(name);
            ASSERT_NE(font, nullptr) << static_cast<int>(std::wstring(name).size());
            EXPECT_GT(font->StringWidth(L"Harbor"), 20);
        }
        // The same word measures wider in the caption font than in the button font.
        EXPECT_GT(Fonts::Find(L"caption")->StringWidth(L"Harbor"),
                  Fonts::Find(L"button")->StringWidth(L"Harbor"));
        Fonts::Release();
        std::filesystem::current_path(build);
    }
}

// The blend sources of the demo content each give a pixel stage that names its built-in program,
// so the game's multiply, overlay and softlight modes draw through them.
TEST(DemoContent, BlendShaderSourcesGivePixelPrograms)
{
    const std::filesystem::path build = sunny::test::BinaryDir();
    std::filesystem::current_path(build / "demo");
    // Shaders are switched on and the cache reset so each name is built from its source. The
    // global is switched off again at the end.
    gSupportsShaders = true;
    ResetShaderCache();
    for (const char* name : {"multiply", "overlay", "softlight"})
    {
        // The test owns each returned program, and unique_ptr frees it at the end of the
        // iteration.
        std::unique_ptr<ShaderProgram> program(GetShaderProgram(name));
        ASSERT_NE(program, nullptr) << name;
        EXPECT_NE(program->mPixel, nullptr) << name;
        EXPECT_EQ(program->mVertex, nullptr) << name;
    }
    // As above, front() is only reached when the list is not empty.
    EXPECT_TRUE(GetShaderErrors().empty()) << GetShaderErrors().front();
    gSupportsShaders = false;
    std::filesystem::current_path(build);
}
