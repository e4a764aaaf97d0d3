/*
 * Process-wide tables that map script names to images, sound, voice and music ids, fonts,
 * constants, localized texts and integer reader functions. Each table is created on first use by
 * the function the macro generates. The Find and Get forms return a null, zero or empty default
 * for unknown names, and the Get forms forward to the Find forms. ReadNamedInteger calls the
 * stored reader each time it is asked, so the value is current.
 */
#include "ui/NamedTables.h"

// Each table is built on first use and never destroyed, so readers during static destruction
// still find it.
#define SUNNY_NAMED_TABLE(Type, Function)                                                                    \
    NamedTable<Type>& Function()                                                                             \
    {                                                                                                        \
        static NamedTable<Type>* table = new NamedTable<Type>;                                               \
        return *table;                                                                                       \
    }

// The function-local static is initialized once, and that initialization is thread-safe under the
// language rules, so the first concurrent callers share one table.
SUNNY_NAMED_TABLE(Image*, NamedImages)
SUNNY_NAMED_TABLE(int, NamedSounds)
SUNNY_NAMED_TABLE(int, NamedVoices)
SUNNY_NAMED_TABLE(int, NamedMusic)
SUNNY_NAMED_TABLE(Font*, NamedFonts)
SUNNY_NAMED_TABLE(int, IntegerConstants)
SUNNY_NAMED_TABLE(float, RealConstants)
SUNNY_NAMED_TABLE(std::wstring, LocalizedTexts)
SUNNY_NAMED_TABLE(std::function<int()>, NamedIntegers)

#undef SUNNY_NAMED_TABLE

Image* FindNamedImage(const std::wstring& name)
{
    return NamedImages().FindOr(name, nullptr);
}

Image* GetNamedImage(const std::wstring& name)
{
    return FindNamedImage(name);
}

int FindNamedSoundId(const std::wstring& name)
{
    // Unknown sound names give id 0, the same as the defaults of the other id tables.
    return NamedSounds().FindOr(name, 0);
}

int GetNamedSoundId(const std::wstring& name)
{
    return FindNamedSoundId(name);
}

int FindNamedVoiceId(const std::wstring& name)
{
    return NamedVoices().FindOr(name, 0);
}

int FindNamedMusicId(const std::wstring& name)
{
    return NamedMusic().FindOr(name, 0);
}

Font* FindNamedFont(const std::wstring& name)
{
    return NamedFonts().FindOr(name, nullptr);
}

int GetIntegerConstant(const std::wstring& name)
{
    return IntegerConstants().FindOr(name, 0);
}

float GetRealConstant(const std::wstring& name)
{
    return RealConstants().FindOr(name, 0.0f);
}

std::wstring GetLocalizedText(const std::wstring& key)
{
    return LocalizedTexts().FindOr(key, std::wstring());
}

int ReadNamedInteger(const std::wstring& name)
{
    // Both the entry and the function it holds must be present; a missing name or an empty
    // function gives 0.
    std::optional<std::function<int()>> reader = NamedIntegers().Find(name);
    return reader && *reader ? (*reader)() : 0;
}
