/*
 * Drives a run from its options: Configure stores them and loads the input script, and each
 * main-loop pass then calls AdvanceClock or, in step mode, HoldStep. TakeInput adds the held ticks
 * to the update tick before taking the script's due events, so holds do not delay the script or
 * the close. AfterUpdate marks a tick for a screenshot and the next AfterDraw writes it once,
 * while AtExit writes "last.png". The held-tick count, the pending tick and the sent-close flag
 * are the state shared across passes.
 */
#include "framework/app/RunDriver.h"

#include "graphics/ImageCodecs.h"
#include "graphics/ImageData.h"
#include "platform/files/Folders.h"

#include <chrono>
#include <cstdio>
#include <thread>

bool RunDriver::Configure(const platform::RunOptions& options, std::string* error)
{
    mOptions = options;
    // Reset first, so a run without an input file, or one whose script fails to load, keeps no
    // events from an earlier Configure.
    mScript = platform::InputScript();
    if (options.inputFile.empty())
        return true;
    std::vector<platform::ScriptedInput> events;
    if (!platform::LoadInputScript(options.inputFile, events, error))
        return false;
    mScript = platform::InputScript(std::move(events));
    return true;
}

void RunDriver::AdvanceClock(uint32_t milliseconds)
{
    if (mClock != nullptr)
        mClock->Advance(milliseconds);
}

void RunDriver::HoldStep(uint32_t milliseconds)
{
    ++mHeldTicks;
    if (mClock == nullptr)
    {
        // With no manual clock, the platform sleep is the whole wait.
        platform::Sleep(milliseconds);
        return;
    }
    mClock->Advance(milliseconds);
    // The manual clock moves, and the pass still waits in real time so the loop does not spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void RunDriver::TakeInput(uint32_t updateTick, std::vector<platform::InputRecord>& out)
{
    // For example, update tick 100 after 3 held passes gives run tick 103.
    const uint32_t tick = updateTick + mHeldTicks;
    mScript.TakeDue(tick, out);
    // A negative limit disables the close, and mCloseSent keeps it to a single close while the
    // tick keeps growing.
    if (!mCloseSent && mOptions.exitAfterTicks >= 0 && int64_t(tick) >= mOptions.exitAfterTicks)
    {
        mCloseSent = true;
        out.push_back({platform::WINDOW_MAIN, platform::WM_CLOSE, 0, 0});
    }
}

void RunDriver::AfterUpdate(uint32_t tick)
{
    // With an interval of 30, ticks 0, 30 and 60 are marked, since 0 % 30 is 0.
    if (!mOptions.screenshotDir.empty() && mOptions.screenshotEvery > 0 &&
        tick % uint32_t(mOptions.screenshotEvery) == 0)
        mPendingTick = tick;
}

void RunDriver::AfterDraw(const std::vector<uint32_t>& pixels, int32_t width, int32_t height)
{
    if (mPendingTick < 0)
        return;
    char name[32];
    // Tick 60 gives "tick-000060.png".
    std::snprintf(name, sizeof name, "tick-%06lld.png", static_cast<long long>(mPendingTick));
    // Cleared before the write, so a failed write is not tried again on the next draw.
    mPendingTick = -1;
    platform::CreatePrivateFolder(mOptions.screenshotDir);
    WriteFramePng(mOptions.screenshotDir + "/" + name, pixels, width, height);
}

void RunDriver::AtExit(const std::vector<uint32_t>& pixels, int32_t width, int32_t height)
{
    if (mOptions.screenshotDir.empty())
        return;
    platform::CreatePrivateFolder(mOptions.screenshotDir);
    WriteFramePng(mOptions.screenshotDir + "/last.png", pixels, width, height);
}

bool RunDriver::WriteFramePng(const std::string& path, const std::vector<uint32_t>& pixels, int32_t width,
                              int32_t height)
{
    // The size_t product avoids int32 overflow, and a pixel vector shorter than width times height
    // is refused.
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height))
        return false;
    ImageData image(width, height);
    uint32_t* bits = image.GetBits();
    if (bits == nullptr)
        return false;
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
        bits[i] = pixels[i] | 0xFF000000u;
    return WritePngImage(path, image);
}
