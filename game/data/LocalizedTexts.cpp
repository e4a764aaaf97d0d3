/*
 * Keeps one process-wide table of texts by key behind a single mutex, so lookups and updates may
 * come from any thread; SetLocalizedText turns each "[br]" into a newline, while
 * ReplaceLocalizedTexts installs its map unchanged.
 */
#include "game/data/LocalizedTexts.h"

#include <map>
#include <mutex>

namespace
{
std::mutex gLock;
std::map<std::wstring, std::wstring> gTexts;
} // namespace

std::wstring ApplyLineBreaks(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        // For "a[br]b" this gives "a\nb"; near the end, compare sees fewer than four characters
        // and cannot match.
        if (text.compare(i, 4, L"[br]") == 0)
        {
            out += L'\n';
            i += 4;
        }
        else
            out += text[i++];
    }
    return out;
}

std::wstring LookupLocalizedText(const std::wstring& key)
{
    std::lock_guard<std::mutex> guard(gLock);
    const auto found = gTexts.find(key);
    // A missing key yields empty text; HasLocalizedText tells it apart from a text that is empty.
    return found == gTexts.end() ? std::wstring() : found->second;
}

bool HasLocalizedText(const std::wstring& key)
{
    std::lock_guard<std::mutex> guard(gLock);
    return gTexts.count(key) != 0;
}

void SetLocalizedText(const std::wstring& key, const std::wstring& text)
{
    std::wstring stored = ApplyLineBreaks(text);
    std::lock_guard<std::mutex> guard(gLock);
    gTexts[key] = std::move(stored);
}

std::size_t LocalizedTextCount()
{
    std::lock_guard<std::mutex> guard(gLock);
    return gTexts.size();
}

void ReplaceLocalizedTexts(std::map<std::wstring, std::wstring> texts)
{
    std::lock_guard<std::mutex> guard(gLock);
    gTexts.swap(texts);
}

void ClearLocalizedTexts()
{
    std::lock_guard<std::mutex> guard(gLock);
    gTexts.clear();
}
