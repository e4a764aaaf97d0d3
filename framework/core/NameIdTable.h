#pragma once
// The process-wide tables from names to sound, voice and music ids. The asset list fills them
// (on the loading thread); data-file readers, constants and scripts look names up at any time.
// Lookups never insert: a name that is not there gives -1.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

class NameIdTable
{
  public:
    void Set(const std::wstring& name, int id);
    // The id entered for the name, or -1.
    int Find(const std::wstring& name) const;
    bool Contains(const std::wstring& name) const;
    bool Erase(const std::wstring& name);
    void Clear();
    std::size_t Size() const;

  private:
    mutable std::mutex mLock;
    std::map<std::wstring, int> mIds;
};

NameIdTable& GetNamedSoundTable();
NameIdTable& GetVoiceTable();
NameIdTable& GetMusicTable();
