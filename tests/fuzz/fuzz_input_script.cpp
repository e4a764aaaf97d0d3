// Any bytes as an input script: refused with a message naming the line, or read into events in
// tick order that the script hands out completely, never a crash.
#include "platform/system/RunOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<platform::ScriptedInput> events;
    std::string error;
    if (!platform::ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), events, &error))
    {
        if (error.empty() || !events.empty())
            std::abort();
        return 0;
    }
    for (size_t i = 1; i < events.size(); ++i)
        if (events[i].tick < events[i - 1].tick)
            std::abort();
    const size_t count = events.size();
    platform::InputScript script(std::move(events));
    std::vector<platform::InputRecord> out;
    script.TakeDue(UINT32_MAX, out);
    if (!script.Done() || out.size() != count)
        std::abort();
    return 0;
}
