#pragma once
// The name lookups that scripts and game code use: images, sounds, voices, music, fonts, integer
// and real constants, localized texts, and the integers the host publishes for scripts. The
// tables of images, constants and published integers live here; sounds, voices and music are the
// name-to-id tables of the asset list; fonts and texts come from the widget host. The loading
// thread fills tables while the main thread may already read, so every table has its own lock and
// every lookup leaves the table unchanged: a missing name answers with a default (null, id 0, 0,
// 0.0, an empty text) and is never entered.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class Image;
class Font;

template <class T> class NamedTable
{
  public:
    void Set(const std::wstring& name, T value)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        entries[name] = std::move(value);
    }
    std::optional<T> Find(const std::wstring& name) const
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        auto it = entries.find(name);
        if (it == entries.end())
            return std::nullopt;
        return it->second;
    }
    T FindOr(const std::wstring& name, T fallback) const
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        auto it = entries.find(name);
        return it == entries.end() ? fallback : it->second;
    }
    bool Erase(const std::wstring& name)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        return entries.erase(name) != 0;
    }
    void Clear()
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        entries.clear();
    }
    std::size_t Size() const
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        return entries.size();
    }

  private:
    mutable std::recursive_mutex lock;
    std::map<std::wstring, T> entries;
};

NamedTable<Image*>& NamedImages();
NamedTable<int>& IntegerConstants();
NamedTable<float>& RealConstants();
// Integers that the host publishes under a name for "lookup" with "int-ptr": a script can only
// name them, never give an address.
NamedTable<std::function<int()>>& NamedIntegers();

Image* FindNamedImage(const std::wstring& name);
// The id of a named sound, voice or music: the table's id (negative for one the asset list could
// not provide), or 0 for a name the table does not hold.
int FindNamedSoundId(const std::wstring& name);
int FindNamedVoiceId(const std::wstring& name);
int FindNamedMusicId(const std::wstring& name);
Font* FindNamedFont(const std::wstring& name);
int GetIntegerConstant(const std::wstring& name);
// The alpha a pixel needs above it to count as part of a button or a widget in the pixel hit
// tests: the integer constant "opacity_threshold", looked up once and kept.
int GetOpacityThreshold();
// The next hit test looks the constant up again (for a new set of constants).
void ForgetOpacityThreshold();
float GetRealConstant(const std::wstring& name);
std::wstring GetLocalizedText(const std::wstring& key);
// The published integer of that name, or 0.
int ReadNamedInteger(const std::wstring& name);
