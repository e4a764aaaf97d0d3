#pragma once
// The real game application on the demo content, headless on the manual clock, played by a test:
// once loading is done its SetUp runs once, then Play on every tick, with the ticks counted from
// SetUp. Frames can be written as PNG files for a person to look at.
#include "tests/support/TestPaths.h"

#include "framework/app/RunDriver.h"
#include "game/screens/MyGameApp.h"
#include "graphics/D3DInterface.h"
#include "platform/SoftwareDevice.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

class DemoGamePlayer : public MyGameApp
{
  public:
    void UpdateSmooth(float ticks) override
    {
        MyGameApp::UpdateSmooth(ticks);
        if (!mLoadingFinished || mShutdown)
            return;
        if (start < 0)
        {
            start = mUpdateCount;
            SetUp();
        }
        Play(mUpdateCount - start);
    }
    // Starts the game in the demo content folder and runs it until it shuts down.
    void RunOnDemo()
    {
        setenv("SUNNY_MANUAL_CLOCK", "1", 1);
        mStartDir = (sunny::test::BinaryDir() / "demo").string();
        Initialize();
        Run();
    }
    // Writes the last presented frame as dir/name; false when it is not written or nearly blank.
    bool WriteFrame(const std::filesystem::path& dir, const char* name)
    {
        const std::vector<uint32_t>& frame = mD3D->GetDevice()->PresentedFrame();
        std::filesystem::create_directories(dir);
        std::set<uint32_t> colours(frame.begin(), frame.end());
        return colours.size() > 50 && RunDriver::WriteFramePng((dir / name).string(), frame, 1024, 768);
    }

    int start = -1;

  protected:
    virtual void SetUp() = 0;
    virtual void Play(int tick) = 0;
};
