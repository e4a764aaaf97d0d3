// Any bytes as the settings file: refused or read, never a crash; what was read is written out
// and read back to exactly the same text.
#include "platform/files/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::SettingsStore store("settings.txt");
    if (!store.Parse(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    const std::string written = store.Serialize();
    platform::SettingsStore again("settings.txt");
    if (!again.Parse(written) || again.Serialize() != written)
        std::abort();
    return 0;
}
