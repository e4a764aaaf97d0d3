/*
 * Builds on ResortTest so that each test gets a real ProfileManager over a temporary folder named
 * after the running test, with one profile named and selected as the current player.
 * RecordingScreens is hooked in as the level's screens, so menus the level asks for are kept for
 * inspection instead of shown. SetUp must finish before StartLevel is called. TearDown removes
 * both hooks before the base fixture tears down, then drops the manager and deletes the folder.
 */
#pragma once
// A level played as a player plays it: a named player whose profiles file lives in a fresh
// folder, the level's screens recorded, and helpers that drag, click and run frames.
#include "game/data/ProfileManager.h"
#include "game/resort/level/LevelScreens.h"
#include "game/resort/level/PlayResort.h"
#include "tests/game/resort/ResortFixture.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sunny::test
{
// Keeps each level-complete outcome in the order shown and counts outro requests; pause requests
// are ignored.
struct RecordingScreens : LevelScreens
{
    void ShowLevelCompleteMenu(const LevelOutcome& outcome) override { completed.push_back(outcome); }
    void ShowOutroMenu() override { ++outros; }
    void ShowPauseMenu(const std::wstring& kind, int resortIndex) override { (void)kind, (void)resortIndex; }
    std::vector<LevelOutcome> completed;
    int outros = 0;
};

class PlayedLevelTest : public ResortTest
{
  protected:
    void SetUp() override
    {
        ResortTest::SetUp();
        folder = MakeTempDir("played_level_" +
                             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        profiles = std::make_unique<ProfileManager>(folder);
        SetProfileManager(profiles.get());
        // A result of 0 is taken as success; a failed assertion returns from SetUp before player
        // is read.
        ASSERT_EQ(profiles->NameFreeProfile(L"Ana"), 0);
        player = profiles->GetSelectedProfile();
        ASSERT_NE(player, nullptr);
        // The named player replaces the base fixture's blank profile as the current one.
        MakeCurrentProfile(*player);
        SetLevelScreens(&screens);
    }
    void TearDown() override
    {
        // Hooks are cleared first so that nothing still points at screens or the manager while the
        // base teardown runs.
        SetLevelScreens(nullptr);
        SetProfileManager(nullptr);
        ResortTest::TearDown();
        // The manager is released before its folder is removed, so no files are in use during
        // remove_all.
        profiles.reset();
        std::filesystem::remove_all(folder);
    }
    void StartLevel()
    {
        // The raw pointer is kept for inspection; the one frame gives the new level its first
        // update.
        level = new PlayResort();
        manager->AddWidget(level);
        Frame();
    }
    void Drag(float fromX, float fromY, int toX, int toY)
    {
        // The float start point is truncated toward zero by the casts; a frame after each of
        // press, drag and release lets each be handled in its own update.
        manager->MouseDown(static_cast<int>(fromX), static_cast<int>(fromY), 1);
        Frame();
        manager->MouseDrag(toX, toY);
        Frame();
        manager->MouseUp(toX, toY, 1);
        Frame();
    }
    void Click(int px, int py)
    {
        // No frame runs here, so callers run Frame or RunUntil to see what the click did.
        manager->MouseDown(px, py, 1);
        manager->MouseUp(px, py, 1);
    }
    // Runs frames until the condition holds; false when it did not within the limit.
    template <typename Condition> bool RunUntil(Condition done, int limit = 20000)
    {
        // The condition is checked before each frame and once after the last, so a condition
        // already true runs no frame and at most limit frames run.
        for (int frame = 0; frame < limit; ++frame)
        {
            if (done())
                return true;
            Frame();
        }
        return done();
    }

    std::filesystem::path folder;
    std::unique_ptr<ProfileManager> profiles;
    Profile* player = nullptr;
    RecordingScreens screens;
    PlayResort* level = nullptr;
};
} // namespace sunny::test
