/*
 * Applies the coalescing rules on append and hands records out first in, first out.
 */
#include "framework/app/InputQueue.h"

using namespace platform;

bool InputQueue::Append(const InputRecord& record)
{
    if (!mRecords.empty())
    {
        const uint32_t last = mRecords.back().message;
        // Once a close is last, every later record is refused, so the close stays final.
        if (last == WM_CLOSE)
            return false;
        if (record.message == WM_TIMER && last == WM_TIMER)
            return false;
    }
    // Scans the whole queue, so a waiting display change also blocks a settings change, and the
    // reverse.
    if (record.message == WM_SETTINGCHANGE || record.message == WM_DISPLAYCHANGE)
        for (const InputRecord& r : mRecords)
            if (r.message == WM_SETTINGCHANGE || r.message == WM_DISPLAYCHANGE)
                return false;
    mRecords.push_back(record);
    return true;
}

bool InputQueue::TakeFirst(InputRecord& out)
{
    if (mRecords.empty())
        return false;
    // Copied before pop_front, which destroys the front element.
    out = mRecords.front();
    mRecords.pop_front();
    return true;
}
