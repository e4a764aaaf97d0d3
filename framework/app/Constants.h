#pragma once
// "constants.xml": the tuning values the game looks up by tag. Integers and reals go to the shared
// constant tables that scripts read too; sound, voice and music entries store the id of the named
// asset, so the asset list must have been read first. A later entry replaces an earlier one.
#include "framework/core/Parser.h"
#include "graphics/Color.h"
#include "ui/script/NamedTables.h"

NamedTable<Color>& ColorConstants();
// The colour of that tag, or opaque white.
Color GetColorConstant(const std::wstring& tag);

class Constants : public Parser
{
  public:
    // Reads "properties/constants.xml", which must exist and hold its root element (else its
    // error is reported).
    Constants();
    // Reads another constants file, which may be missing.
    explicit Constants(const std::string& path);

  protected:
    int HandleElement(const std::wstring& name) override;
};
