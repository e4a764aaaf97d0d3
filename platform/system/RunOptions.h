#pragma once
// The run options of this build. The game's command line is its own (unknown options are fatal),
// so options for tests, tools and headless runs come from SUNNY_ environment variables.
#include "platform/window/InputRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
struct RunOptions
{
    bool headless = false;       // SUNNY_HEADLESS=1
    bool manualClock = false;    // SUNNY_MANUAL_CLOCK=1
    int64_t exitAfterTicks = -1; // SUNNY_EXIT_AFTER_TICKS=N; -1 = never
    std::string screenshotDir;   // SUNNY_SCREENSHOT_DIR
    int32_t screenshotEvery = 0; // SUNNY_SCREENSHOT_EVERY=N; 0 = only last.png
    std::string inputFile;       // SUNNY_INPUT

    // A tick limit that is not a whole number from 0 to 2147483647 is refused: `error` (when
    // given) names it, and the limit stays off.
    static RunOptions FromEnvironment(std::string* error = nullptr);
};

// One line of an input script, ready as window input: the records to deliver at a tick.
struct ScriptedInput
{
    uint32_t tick = 0;
    InputRecord record;
};

// Reads an input script: one event a line, "TICK move X Y", "TICK down X Y [left/right/middle]",
// "TICK up X Y [left/right/middle]", "TICK click X Y" (down at TICK, up at TICK + 1),
// "TICK key NAME" (pressed and released), "TICK keydown NAME" and "TICK keyup NAME" (held between
// them, for chords such as Ctrl+Alt+D), "TICK text CHARACTERS", "TICK close"; '#' starts a comment;
// blank lines are skipped. The events come out ordered by tick (stable within a tick). False with a message
// naming the line for anything it cannot read; nothing is returned then.
bool ParseInputScript(const std::string& text, std::vector<ScriptedInput>& out, std::string* error);
bool LoadInputScript(const std::string& path, std::vector<ScriptedInput>& out, std::string* error);

// Hands out the events of a script tick by tick.
class InputScript
{
  public:
    InputScript() = default;
    explicit InputScript(std::vector<ScriptedInput> events) : mEvents(std::move(events)) {}

    // Appends to out every event due at or before the tick that was not handed out yet.
    void TakeDue(uint32_t tick, std::vector<InputRecord>& out);
    bool Done() const { return mNext >= mEvents.size(); }

  private:
    std::vector<ScriptedInput> mEvents;
    size_t mNext = 0;
};
} // namespace platform
