#pragma once
// Reads "minigames.xml" into the minigame table (MinigameData.h). Building it reads the file.
#include "framework/core/Parser.h"
#include "game/data/MinigameData.h"

class MinigameStats : public Parser
{
  public:
    MinigameStats();

  protected:
    int HandleElement(const std::wstring& name) override;
    int HandleEndElement(const std::wstring& name) override;
    int HandleText(const std::wstring& text) override;

  private:
    MinigameReader mReader;
};
