#include "game/data/DataCounts.h"

#include "game/data/DataServices.h"

#include <algorithm>

namespace
{
// The log repeats this much of a value that was clamped: a 200 KB text stays out of the log.
constexpr std::size_t kQuotedLength = 40;
} // namespace

void LogOutsideBound(const std::wstring& place, const std::wstring& element, const std::wstring& name,
                     const std::wstring& text, const std::wstring& minimum, const std::wstring& maximum,
                     const std::wstring& used)
{
    DataLog(place + L": <" + element + L"> " + name + L"=\"" + text.substr(0, kQuotedLength) +
            (text.size() > kQuotedLength ? L"..." : L"") + L"\" is outside " + minimum + L"-" + maximum +
            L"; " + used + L" is used.");
}

int AttributeCount(const AttributeMap& attributes, const std::wstring& name, int fallback, CountBound bound,
                   const std::wstring& place, const std::wstring& element)
{
    const auto found = attributes.find(name);
    if (found == attributes.end())
        return fallback;
    const int read = ParseIntText(found->second);
    const int value = std::clamp(read, bound.minimum, bound.maximum);
    // Text that is no number reads as 0: it is reported when 0 is out of bounds, like any number.
    if (value != read)
        LogOutsideBound(place, element, name, found->second, std::to_wstring(bound.minimum),
                        std::to_wstring(bound.maximum), std::to_wstring(value));
    return value;
}
