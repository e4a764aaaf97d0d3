#pragma once
// The real game application played through cases of hostile game data, one after the other: each
// case writes its data file into the player's own folder and reads it as the game data, then plays
// the level it opened for a number of ticks and removes it. After the last case the game shuts down.
#include "tests/game/screens/DemoGamePlayer.h"
#include "tests/game/screens/GameDataReading.h"
#include "tests/support/TestPaths.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

class HostileCasePlayer : public DemoGamePlayer
{
  protected:
    // The cases are played in a folder made for the player and named after `folderName`.
    HostileCasePlayer(std::string folderName, std::size_t caseCount, int ticksPerCase)
        : folderName(std::move(folderName)), caseCount(caseCount), ticksPerCase(ticksPerCase)
    {
    }

    // Reads the data of case `index` (ReadCaseFile) and opens its level into `level`; a case whose
    // data has no level to play leaves `level` null and the next case starts.
    virtual void StartCase(std::size_t index) = 0;
    // One tick of the case's level; `tick` counts them from 1.
    virtual void PlayTick() = 0;
    // After the level's last tick, before the level is removed.
    virtual void EndCase() {}

    void SetUp() override
    {
        CloseDialogs();
        folder = sunny::test::MakeTempDir(folderName);
        std::filesystem::create_directories(folder / "properties");
    }
    // Writes `text` as properties/FILE in the player's folder and reads it as the game data.
    void ReadCaseFile(const std::string& file, const std::string& text, std::wstring& log,
                      std::vector<std::wstring>& errors)
    {
        std::ofstream(folder / "properties" / file, std::ios::binary) << text;
        ReadGameDataFile(folder, file, log, errors);
    }

    PlayResort* level = nullptr;
    int tick = 0;

  private:
    // A removed level is deleted after the tick that removed it: the next case waits for that.
    static constexpr int kSettleTicks = 3;

    void Play(int) override
    {
        if (level != nullptr)
            return PlayLevel();
        if (settle-- > 0)
            return;
        if (started == caseCount)
            return Shutdown();
        tick = 0;
        StartCase(started++);
    }
    void PlayLevel()
    {
        ++tick;
        PlayTick();
        if (tick < ticksPerCase)
            return;
        EndCase();
        level->RemoveSelf();
        level = nullptr;
        settle = kSettleTicks;
    }

    std::string folderName;
    std::size_t caseCount;
    int ticksPerCase;
    std::filesystem::path folder;
    std::size_t started = 0;
    int settle = 0;
};
