/*
 * Wraps an ordered name-to-id map in a mutex, so each call is one locked step; a Find followed by
 * a Set is not atomic as a whole.
 */
#include "framework/core/NameIdTable.h"

void NameIdTable::Set(const std::wstring& name, int id)
{
    std::lock_guard<std::mutex> guard(mLock);
    // The id of a name already present is overwritten.
    mIds[name] = id;
}

int NameIdTable::Find(const std::wstring& name) const
{
    std::lock_guard<std::mutex> guard(mLock);
    const auto it = mIds.find(name);
    return it == mIds.end() ? -1 : it->second;
}

bool NameIdTable::Contains(const std::wstring& name) const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mIds.count(name) != 0;
}

bool NameIdTable::Erase(const std::wstring& name)
{
    std::lock_guard<std::mutex> guard(mLock);
    return mIds.erase(name) != 0;
}

void NameIdTable::Clear()
{
    std::lock_guard<std::mutex> guard(mLock);
    mIds.clear();
}

std::size_t NameIdTable::Size() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mIds.size();
}

NameIdTable& GetNamedSoundTable()
{
    // Each table is a function-local static, built on its first call; C++ guarantees that
    // initialisation happens once even when threads race.
    static NameIdTable table;
    return table;
}

NameIdTable& GetVoiceTable()
{
    static NameIdTable table;
    return table;
}

NameIdTable& GetMusicTable()
{
    static NameIdTable table;
    return table;
}
