#pragma once
// The application's queue of window input. The window layer appends records as they arrive; the
// main loop takes one from the front per pass. Appending coalesces: nothing is queued behind a
// close, a timer tick is dropped right behind another, and a settings or display change is dropped
// while one of those two is already waiting.
#include "platform/window/InputRecord.h"

#include <cstddef>
#include <deque>

class InputQueue
{
  public:
    // False when the record was dropped by the rules above.
    bool Append(const platform::InputRecord& record);
    bool Empty() const { return mRecords.empty(); }
    size_t Size() const { return mRecords.size(); }
    // Removes and returns the first record; false when empty.
    bool TakeFirst(platform::InputRecord& out);

  private:
    std::deque<platform::InputRecord> mRecords;
};
