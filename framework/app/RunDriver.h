#pragma once
// The run options of this build applied to the main loop: the manual clock that moves one update
// step per pass, the timed input of an input script, the close after a number of update ticks,
// and the presented frames written as PNG files (every N ticks as "tick-NNNNNN.png" and the last
// one as "last.png").
#include "platform/system/Clock.h"
#include "platform/system/RunOptions.h"
#include "platform/window/InputRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class RunDriver
{
  public:
    // Takes the options; loads the input script they name. False with a message when the script
    // cannot be read (the run then goes on without it).
    bool Configure(const platform::RunOptions& options, std::string* error);
    const platform::RunOptions& Options() const { return mOptions; }

    // The manual clock, when the options asked for one.
    void SetManualClock(platform::ManualClock* clock) { mClock = clock; }
    platform::ManualClock* GetManualClock() const { return mClock; }
    // One pass of the main loop: the manual clock moves by one update step.
    void AdvanceClock(uint32_t milliseconds);

    // A pass of the main loop held by debug step mode: no update runs, but it counts as one tick of
    // the run (so the script's events and the tick limit still come), the manual clock moves by one
    // step, and the pass waits that long in real time instead of spinning.
    void HoldStep(uint32_t milliseconds);

    // Input due by the run's tick (the update tick plus the ticks held in step mode): the script's
    // events, and a close once the tick limit is reached.
    void TakeInput(uint32_t updateTick, std::vector<platform::InputRecord>& out);
    // After an update: a frame is due for writing when the tick is a multiple of the interval.
    void AfterUpdate(uint32_t tick);
    // Whether a presented frame is due for writing (the frame is then handed to AfterDraw).
    bool FrameDue() const { return mPendingTick >= 0; }
    // After a draw pass: writes the presented frame when one is due.
    void AfterDraw(const std::vector<uint32_t>& pixels, int32_t width, int32_t height);
    // At exit: the last presented frame as "last.png".
    void AtExit(const std::vector<uint32_t>& pixels, int32_t width, int32_t height);

    // Writes 0xAARRGGBB pixels as an opaque PNG file.
    static bool WriteFramePng(const std::string& path, const std::vector<uint32_t>& pixels, int32_t width,
                              int32_t height);

  private:
    platform::RunOptions mOptions;
    platform::InputScript mScript;
    platform::ManualClock* mClock = nullptr;
    bool mCloseSent = false;
    uint32_t mHeldTicks = 0;
    int64_t mPendingTick = -1;
};
