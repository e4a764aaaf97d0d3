#pragma once
// "config.xml": the data version, the application's title and the hot spots of the cursor images.
// A data version different from the stored one invalidates the cached decodes of the old data: that
// cache is deleted and the new version stored at once, so a crash before shut-down does not repeat
// the deletion. Profiles and anything else of the player are never touched.
#include "framework/core/Parser.h"
#include "ui/script/NamedTables.h"

#include <string>
#include <utility>

// What the reader changes in the application.
class ConfigHost
{
  public:
    virtual ~ConfigHost() = default;
    virtual int GetDataVersion() = 0;
    // Stores the version at once (written to the settings before returning).
    virtual void StoreDataVersion(int version) = 0;
    virtual void SetTitle(const std::wstring& title) = 0;
    // The folder of cached data that a new data version invalidates.
    virtual std::string GetCacheFolder() = 0;
};

// Cursor image name to its hot spot (x, y).
NamedTable<std::pair<int, int>>& CursorHotSpots();

class ConfigStats : public Parser
{
  public:
    // Reads "properties/config.xml", which must exist and hold its root element (else its error
    // is reported).
    explicit ConfigStats(ConfigHost& host);
    // Reads another configuration file, which may be missing.
    ConfigStats(ConfigHost& host, const std::string& path);

  protected:
    int HandleElement(const std::wstring& name) override;

  private:
    ConfigHost& mHost;
};
