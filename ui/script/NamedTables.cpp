/*
 * Defines the four shared tables declared in the header and the lookups that turn a name into an
 * image, an asset id, a font, a constant, a localized text or a published integer. Sound, voice
 * and music ids go through one helper over the asset tables. Fonts and texts come from the widget
 * host when there is one. The opacity threshold is held in an atomic until it is forgotten.
 */
#include "ui/script/NamedTables.h"

#include <atomic>

#include "framework/core/NameIdTable.h"
#include "ui/widgets/WidgetHost.h"

// Each table is built on first use and never destroyed, so readers during static destruction
// still find it.
#define SUNNY_NAMED_TABLE(Type, Function)                                                                    \
    NamedTable<Type>& Function()                                                                             \
    {                                                                                                        \
        static NamedTable<Type>* table = new NamedTable<Type>;                                               \
        return *table;                                                                                       \
    }

// Each expansion defines one accessor; its function-local static pointer is initialized once,
// thread-safely under C++11 rules, and later calls return the same table.
SUNNY_NAMED_TABLE(Image*, NamedImages)
SUNNY_NAMED_TABLE(int, IntegerConstants)
SUNNY_NAMED_TABLE(float, RealConstants)
SUNNY_NAMED_TABLE(std::function<int()>, NamedIntegers)

#undef SUNNY_NAMED_TABLE

Image* FindNamedImage(const std::wstring& name)
{
    return NamedImages().FindOr(name, nullptr);
}

namespace
{
int FindId(const NameIdTable& table, const std::wstring& name)
{
    // Contains is checked first, so an absent name yields 0 rather than whatever Find would
    // report.
    return table.Contains(name) ? table.Find(name) : 0;
}
} // namespace

int FindNamedSoundId(const std::wstring& name)
{
    return FindId(GetNamedSoundTable(), name);
}

int FindNamedVoiceId(const std::wstring& name)
{
    return FindId(GetVoiceTable(), name);
}

int FindNamedMusicId(const std::wstring& name)
{
    return FindId(GetMusicTable(), name);
}

Font* FindNamedFont(const std::wstring& name)
{
    WidgetHost* host = GetWidgetHost();
    return host ? host->GetFont(name) : nullptr;
}

int GetIntegerConstant(const std::wstring& name)
{
    return IntegerConstants().FindOr(name, 0);
}

namespace
{
// 256 (no alpha is above it) until read.
constexpr int kThresholdNotRead = 256;
std::atomic<int> gOpacityThreshold{kThresholdNotRead};
} // namespace

int GetOpacityThreshold()
{
    // The load and the store are separate steps, so callers that arrive at the same time may each
    // do the lookup; they store the same value while the constants are unchanged.
    if (gOpacityThreshold.load() == kThresholdNotRead)
        gOpacityThreshold = GetIntegerConstant(L"opacity_threshold");
    return gOpacityThreshold.load();
}

void ForgetOpacityThreshold()
{
    gOpacityThreshold = kThresholdNotRead;
}

float GetRealConstant(const std::wstring& name)
{
    return RealConstants().FindOr(name, 0.0f);
}

std::wstring GetLocalizedText(const std::wstring& key)
{
    WidgetHost* host = GetWidgetHost();
    return host ? host->GetLocalizedText(key) : std::wstring();
}

int ReadNamedInteger(const std::wstring& name)
{
    std::optional<std::function<int()>> reader = NamedIntegers().Find(name);
    // An absent entry and an empty std::function both yield 0 without a call.
    return reader && *reader ? (*reader)() : 0;
}
