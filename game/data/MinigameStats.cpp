/*
 * Passes each element start, element end and text run that the parser reports on to a
 * MinigameReader, which builds the minigame table.
 */
#include "game/data/MinigameStats.h"

MinigameStats::MinigameStats()
{
    LoadProperties("minigames.xml");
}

int MinigameStats::HandleElement(const std::wstring& name)
{
    mReader.StartElement(name, mElement.mAttributes);
    return 0;
}

int MinigameStats::HandleEndElement(const std::wstring& name)
{
    mReader.EndElement(name);
    return 0;
}

int MinigameStats::HandleText(const std::wstring& text)
{
    mReader.Text(text);
    return 0;
}
