#include "game/data/GameStats.h"

#include "framework/core/StringHelpers.h"
#include "game/data/DataServices.h"

GameStats::GameStats(const std::string& gameFile) : mReader(gameFile)
{
    // A read replaces what an earlier one left: resorts are never listed twice.
    ClearGameData();
    // The list grows while it is read: included files follow the file that names them.
    for (size_t i = 0; i < mReader.Files().size(); ++i)
    {
        const std::string file = mReader.Files()[i];
        mReader.BeginFile(file);
        if (!LoadProperties(file) && GetLoadError().empty())
            DataLog(L"Data file properties/" + StringToWString(file) + L" cannot be opened.");
    }
    if (ResortOrder.empty())
        ReportNoResorts(StringToWString(gameFile));
}

int GameStats::HandleElement(const std::wstring& name)
{
    mReader.StartElement(name, mElement.mAttributes, GetCurrentLine());
    return 0;
}

int GameStats::HandleEndElement(const std::wstring& name)
{
    mReader.EndElement(name);
    return 0;
}
