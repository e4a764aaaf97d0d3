#pragma once
// Reads "game.xml" and every data file that it includes into the resort table (GameData.h).
// Made on the stack during start-up loading; building it reads the files.
#include "framework/core/Parser.h"
#include "game/data/GameDataReader.h"

class GameStats : public Parser
{
  public:
    // Reads properties/gameFile (the game's own is "game.xml") and what it includes.
    explicit GameStats(const std::string& gameFile = "game.xml");

    int SkippedElements() const { return mReader.SkippedElements(); }

  protected:
    int HandleElement(const std::wstring& name) override;
    int HandleEndElement(const std::wstring& name) override;

  private:
    GameDataReader mReader;
};
