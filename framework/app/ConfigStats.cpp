/*
 * Reads the configuration file through the Parser base and applies each element to the host: the
 * "config" root's data-version check, the window title, and the cursor hot spots, which go into a
 * process-wide table.
 */
#include "framework/app/ConfigStats.h"

#include "framework/core/FileHelpers.h"

NamedTable<std::pair<int, int>>& CursorHotSpots()
{
    static NamedTable<std::pair<int, int>> table;
    return table;
}

ConfigStats::ConfigStats(ConfigHost& host) : mHost(host)
{
    LoadProperties("config.xml", true);
}

ConfigStats::ConfigStats(ConfigHost& host, const std::string& path) : mHost(host)
{
    LoadFile(path);
}

int ConfigStats::HandleElement(const std::wstring& name)
{
    if (name == L"config")
    {
        // A root without a version attribute leaves both the cache and the stored version alone.
        if (!HasAttribute(L"version"))
            return 0;
        int version = GetAttributeInt(L"version");
        if (version == mHost.GetDataVersion())
            return 0;
        std::string cache = mHost.GetCacheFolder();
        // An empty folder name skips the deletion, but the new version is still stored.
        if (!cache.empty())
            DeleteDirectoryTree(cache);
        mHost.StoreDataVersion(version);
    }
    else if (name == L"title")
        mHost.SetTitle(GetAttribute(L"name"));
    else if (name == L"cursor")
        CursorHotSpots().Set(GetAttribute(L"name"), {GetAttributeInt(L"x"), GetAttributeInt(L"y")});
    return 0;
}
