#include "game/data/DataCounts.h"

#include "game/data/DataServices.h"

#include <algorithm>

namespace
{
// The log repeats this much of a value that was clamped: a 200 KB text stays out of the log.
constexpr std::size_t kQuotedLength = 40;
} // namespace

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
        DataLog(place + L": <" + element + L"> " + name + L"=\"" + found->second.substr(0, kQuotedLength) +
                (found->second.size() > kQuotedLength ? L"..." : L"") + L"\" is outside " +
                std::to_wstring(bound.minimum) + L"-" + std::to_wstring(bound.maximum) + L"; " +
                std::to_wstring(value) + L" is used.");
    return value;
}
