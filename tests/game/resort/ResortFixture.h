#pragma once
// The resort tests' fixture: a widget manager over the game space with a test host, the demo
// content's game data and a profile in its first resort ("summers"), a recording audio side and
// named sounds, and helpers to drive frames.
#include "game/data/DataServices.h"
#include "game/data/GameStats.h"
#include "game/data/Profile.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/script/NamedTables.h"
#include "ui/script/ScriptAudio.h"

#include "framework/app/Constants.h"
#include "framework/core/AnimationList.h"
#include "framework/core/NameIdTable.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace sunny::test
{
struct RecordingAudio : ScriptAudio
{
    void PlaySample(int id, int) override { played.push_back(id); }
    std::vector<int> played;
};

class ResortTest : public ManagedWidgetTest<TestHost>
{
  protected:
    static constexpr int kCheckmarkSound = 41;
    static constexpr int kPickUpSound = 42;

    void SetUp() override
    {
        ManagedWidgetTest<TestHost>::SetUp();
        ClearGameData();
        ClearCurrentProfile();
        ResetDataServices();
        GetDataServices().WriteLog = [this](const std::wstring& line) { log.push_back(line); };
        home = std::filesystem::current_path();
        // The demo content is the game's data: read from the source tree, as the game reads its
        // data folder.
        std::filesystem::current_path(std::filesystem::path(SUNNY_SOURCE_DIR) / "content");
        GameStats stats;
        profile = std::make_unique<Profile>();
        MakeCurrentProfile(*profile);
        GetNamedSoundTable().Set(L"checkmark_sound", kCheckmarkSound);
        GetNamedSoundTable().Set(L"item_pick_up", kPickUpSound);
        SetScriptAudio(&audio);
    }
    void TearDown() override
    {
        SetScriptAudio(nullptr);
        ManagedWidgetTest<TestHost>::TearDown();
        std::filesystem::current_path(home);
        ClearCurrentProfile();
        ClearGameData();
        ResetDataServices();
        // The process-wide tables the tests fill (scripts, tuning values, pictures, sounds) are
        // emptied: no test sees what another left behind.
        AnimationTable::Clear();
        IntegerConstants().Clear();
        RealConstants().Clear();
        ColorConstants().Clear();
        NamedImages().Clear();
        GetNamedSoundTable().Clear();
    }
    // Builds stations that the resort does not start with, as an expansion choice does, before a
    // level is built.
    static void BuildStations(std::initializer_list<const wchar_t*> names)
    {
        for (const wchar_t* name : names)
            SetStationLevel(*GetCurrentResortProgress(), name, 0);
    }
    // Every summers station but the two bars: the beach as the expansion before the third level
    // leaves it.
    static void BuildTheWholeBeach()
    {
        BuildStations({L"loungers", L"shack", L"bin", L"dancefloor", L"dj", L"boat", L"boat_switch"});
    }
    // One update of the whole tree: the tick and the frame with one tick's fraction.
    void Frame()
    {
        manager->UpdateFrame();
        manager->UpdateFrameF(1.0f);
        host.DeleteWidgets();
    }

    std::filesystem::path home;
    std::unique_ptr<Profile> profile;
    RecordingAudio audio;
    std::vector<std::wstring> log;
};
} // namespace sunny::test
