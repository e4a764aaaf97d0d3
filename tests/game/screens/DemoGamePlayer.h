#pragma once
// The real game application on the demo content, headless on the manual clock, played by a test:
// once loading is done its SetUp runs once, then Play on every tick, with the ticks counted from
// SetUp. Frames can be written as PNG files for a person to look at.
#include "tests/support/TestPaths.h"

#include "framework/app/RunDriver.h"
#include "game/data/Profile.h"
#include "game/resort/PlayResort.h"
#include "game/screens/MyGameApp.h"
#include "graphics/D3DInterface.h"
#include "platform/SoftwareDevice.h"
#include "ui/WidgetManager.h"

#include <cstdlib>
#include <filesystem>
#include <list>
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
        if (!mShutdown)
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
    // The frame shown last.
    const std::vector<uint32_t>& Frame() const { return mD3D->GetDevice()->PresentedFrame(); }
    // Writes the last presented frame as dir/name; false when it is not written or nearly blank.
    bool WriteFrame(const std::filesystem::path& dir, const std::string& name) const
    {
        return WriteFrame(Frame(), dir, name);
    }
    static bool WriteFrame(const std::vector<uint32_t>& frame, const std::filesystem::path& dir,
                           const std::string& name)
    {
        std::filesystem::create_directories(dir);
        return ColourCount(frame) > 50 && RunDriver::WriteFramePng((dir / name).string(), frame, 1024, 768);
    }
    static std::size_t ColourCount(const std::vector<uint32_t>& frame)
    {
        return std::set<uint32_t>(frame.begin(), frame.end()).size();
    }

    int start = -1;

  protected:
    virtual void SetUp() = 0;
    virtual void Play(int tick) = 0;

    // Closes the start-up screens (and whatever dialogs are open).
    void CloseDialogs()
    {
        for (Widget* dialog : std::list<Widget*>(mDialogList))
            KillDialog(dialog->id, true, true);
    }
    // Makes the player current and opens its current level without the loading screen.
    PlayResort* OpenLevel(Profile& player)
    {
        MakeCurrentProfile(player);
        auto* level = new PlayResort(); // owned by the widget manager
        mWidgetManager->AddWidget(level);
        return level;
    }
};
