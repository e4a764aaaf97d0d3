#pragma once
// The summers level drawn on the software device with the demo's own tuning values, scripts and
// pictures, as the player sees it; `DrawAndSave` keeps a frame in SUNNY_SCREENSHOT_DIR when set.
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "tests/game/resort/ResortFixture.h"
#include "tests/support/TestPaths.h"

#include "framework/app/Constants.h"
#include "framework/core/AnimationList.h"
#include "framework/core/AnimationStats.h"
#include "graphics/D3DHost.h"
#include "graphics/D3DInterface.h"
#include "graphics/Graphics.h"
#include "graphics/ImageCodecs.h"
#include "graphics/ImageData.h"
#include "graphics/ImageLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace sunny::test
{
constexpr int kWidth = 1024, kHeight = 768;

class ScreenHost : public D3DHost
{
  public:
    int GetWidth() const override { return kWidth; }
    int GetHeight() const override { return kHeight; }
};

// The beach under the level (the level's own background comes with the level screen).
class Sand : public Widget
{
  public:
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(0xFFF0DCA0u));
        g->FillRect(0, 0, kWidth, kHeight);
    }
};

class ResortViewTest : public sunny::test::ResortTest
{
  protected:
    void SetUp() override
    {
        ResortTest::SetUp();
        BuildTheWholeBeach();
        // The demo's tuning values and scripts, as the game reads them.
        Constants constants;
        AnimationStats animations(false);
        ASSERT_EQ(device.Init(nullptr, true, false), RESULT_OK);
        std::vector<uint32_t> pixels(kWidth * kHeight, 0);
        screen.SetBits(pixels.data(), kWidth, kHeight, true);
        manager->screenImage = &screen;
        // The resort pictures the content builder made for the demo.
        const auto dir = sunny::test::BinaryDir() / "demo" / "images" / "resort";
        for (const auto& file : std::filesystem::directory_iterator(dir))
        {
            std::string error;
            std::unique_ptr<ImageData> data = LoadImageFile(file.path().string(), false, &error);
            ASSERT_TRUE(data) << error;
            auto image = std::make_unique<Image>();
            image->SetBits(data->mBits.data(), data->mWidth, data->mHeight, true);
            NamedImages().Set(file.path().stem().wstring(), image.get());
            images.push_back(std::move(image));
        }
        ASSERT_FALSE(images.empty());
        auto* sand = new Sand();
        sand->Resize(0, 0, kWidth, kHeight);
        sand->zOrder = -1000000;
        manager->AddWidget(sand);
    }
    void TearDown() override
    {
        manager->screenImage = nullptr;
        ResortTest::TearDown();
        NamedImages().Clear();
        IntegerConstants().Clear();
        RealConstants().Clear();
        AnimationTable::Clear();
    }
    Customer* NewGuest(const wchar_t* name, const std::vector<SpawnStep>& steps) // kept by the guest
    {
        auto* guest = new Customer(level->resortDef->customers.at(name), name, steps);
        level->AddCustomer(guest);
        return guest;
    }
    // Draws the screen, and keeps it as a picture in SUNNY_SCREENSHOT_DIR when that is set.
    void DrawAndSave(const std::string& name)
    {
        ASSERT_TRUE(manager->DrawScreen());
        const char* dir = std::getenv("SUNNY_SCREENSHOT_DIR");
        if (dir == nullptr)
            return;
        ImageData data(kWidth, kHeight);
        std::copy(screen.GetBits(), screen.GetBits() + kWidth * kHeight, data.mBits.begin());
        WritePngImage(std::string(dir) + "/" + name, data);
    }
    uint32_t Pixel(int px, int py) { return screen.GetBits()[py * kWidth + px] & 0xFFFFFFu; }

    ScreenHost host;
    D3DInterface device{&host};
    Image screen;
    std::vector<std::unique_ptr<Image>> images;
    PlayResort* level = nullptr;
};
} // namespace sunny::test
