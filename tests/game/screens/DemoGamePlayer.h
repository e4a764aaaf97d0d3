#pragma once
// The real game application on the demo content, headless, played by a test: on the manual clock
// unless it asks for the real one as it is made (the application picks its clock then). Once
// loading is done its SetUp runs once, then Play on every tick, with the ticks counted from
// SetUp. Frames can be written as PNG files for a person to look at. The texts the game read are
// taken away with it: the text table is the process's, and a later test would read them.
#include "tests/support/TestPaths.h"

#include "framework/app/AssetList.h"
#include "framework/app/RunDriver.h"
#include "game/app/MyGameApp.h"
#include "game/data/LocalizedTexts.h"
#include "game/data/Profile.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "graphics/D3DInterface.h"
#include "platform/device/SoftwareDevice.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <set>
#include <string>
#include <vector>

// How a demo run keeps time: the manual clock, one update step per pass, or the real time.
enum class DemoClock
{
    Manual,
    Real,
};

// Asks for the demo run's clock before the application is made (it picks its clock when it is
// made) and gives the environment back as it was when the application is gone.
class DemoClockRequest
{
  public:
    explicit DemoClockRequest(DemoClock clock)
    {
        if (const char* value = std::getenv(kVariable))
            previous = value;
        if (clock == DemoClock::Manual)
            setenv(kVariable, "1", 1);
        else
            unsetenv(kVariable);
    }
    ~DemoClockRequest()
    {
        if (previous)
            setenv(kVariable, previous->c_str(), 1);
        else
            unsetenv(kVariable);
    }
    DemoClockRequest(const DemoClockRequest&) = delete;
    DemoClockRequest& operator=(const DemoClockRequest&) = delete;

  private:
    static constexpr const char* kVariable = "SUNNY_MANUAL_CLOCK";
    std::optional<std::string> previous;
};

class DemoGamePlayer : private DemoClockRequest, public MyGameApp
{
  public:
    explicit DemoGamePlayer(DemoClock clock = DemoClock::Manual) : DemoClockRequest(clock) {}
    ~DemoGamePlayer() override
    {
        // A loading thread still at work would fill the table again: it ends first.
        Shutdown();
        if (mLoading.thread.joinable())
            mLoading.thread.join();
        ClearLocalizedTexts();
    }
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
    // Pointer input queued for the ticks to come, one step a tick (PlayQueuedInput runs them).
    void QueuePress(int x, int y)
    {
        inputs.push_back([=, this] { mWidgetManager->MouseDown(x, y, 1); });
    }
    // A press and its release, then 20 ticks for what it set off.
    void QueueClick(int x, int y)
    {
        QueuePress(x, y);
        inputs.push_back([=, this] { mWidgetManager->MouseUp(x, y, 1); });
        QueueWait(20);
    }
    void QueueWait(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            inputs.push_back([] {});
    }
    // The guest picked up by its figure, carried to (x, y) in four steps and let go there.
    void QueueDrag(const Customer* guest, int x, int y)
    {
        const int fromX = static_cast<int>(guest->x), fromY = static_cast<int>(guest->y) - 40;
        QueuePress(fromX, fromY);
        for (int step = 1; step <= 4; ++step)
        {
            const int px = fromX + (x - fromX) * step / 4, py = fromY + (y - fromY) * step / 4;
            inputs.push_back([=, this] { mWidgetManager->MouseDrag(px, py); });
        }
        inputs.push_back([=, this] { mWidgetManager->MouseUp(x, y, 1); });
        QueueWait(10);
    }
    // Runs the next queued step; false when nothing is queued.
    bool PlayQueuedInput()
    {
        if (inputs.empty())
            return false;
        const std::function<void()> next = std::move(inputs.front());
        inputs.pop_front();
        next();
        return true;
    }
    // A guest waiting at the register, when one is (not held, nothing pending).
    static bool SomeoneWaitsToPay(const PlayResort& level)
    {
        return std::any_of(level.customers.begin(), level.customers.end(),
                           [](const Customer* guest) {
                               return !guest->HasPendingRequest() &&
                                      guest->GetStateCode() == StateKind::kAtRegister;
                           });
    }
    // The guests idle at their spot showing a wish (not held, nothing pending), in level order.
    static std::vector<Customer*> GuestsShowingWishes(const PlayResort& level)
    {
        std::vector<Customer*> wishing;
        for (Customer* guest : level.customers)
            if (!guest->IsDragged() && !guest->HasPendingRequest() && guest->CurrentStep() != nullptr &&
                guest->GetStateCode() == StateKind::kIdle && guest->GetBubble() != nullptr)
                wishing.push_back(guest);
        return wishing;
    }
    // Makes the player current and opens its current level without the loading screen, with the
    // resort's own pictures and music loaded as that screen loads them.
    PlayResort* OpenLevel(Profile& player)
    {
        MakeCurrentProfile(player);
        AssetGroup group;
        Assets::CollectAssetGroup(player.currentResort, group);
        Assets::LoadAssetGroup(this, player.currentResort, group);
        auto* level = new PlayResort(); // owned by the widget manager
        mWidgetManager->AddWidget(level);
        return level;
    }

  private:
    std::deque<std::function<void()>> inputs;
};
