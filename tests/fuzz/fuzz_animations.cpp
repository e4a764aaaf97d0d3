// Fuzz target: arbitrary text as "animations.xml" is read into scripts, and every script runs
// for a bounded number of ticks against fake widgets, buttons, clicks and actions: no crash, no
// hang, no read of freed memory.
#include "framework/core/AnimationStats.h"
#include "framework/core/NameIdTable.h"
#include "framework/core/Parser.h"
#include "tests/ui/ScriptFakes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace sunny::test;

namespace
{
constexpr int kTicks = 48;

// The folder whose "properties/animations.xml" each input becomes. The reader works in it;
// the fuzzer's own files (corpus, artifacts) stay relative to the folder it was started in.
const std::filesystem::path& DataFolder()
{
    static const std::filesystem::path folder = []
    {
        char pattern[] = "/tmp/fuzz_animations.XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        std::filesystem::create_directory(std::filesystem::path(pattern) / "properties");
        SetDataFileErrorHandler([](const std::wstring&) {});
        Animator::maxCommandsPerRun = 64; // endless loops are common here; keep each input quick
        GetNamedSoundTable().Set(L"bell", 3);
        GetNamedSoundTable().Set(L"missing", -1);
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void RunScript(const std::wstring& name, const uint8_t* data, size_t size, FakeHost& host)
{
    FakeWidget self(1), part(2), holder(3), ok(20);
    TestAnimator child;
    TestAnimator animator;
    holder.animator = &child;
    animator.RegisterSelf(&self);
    animator.AddNamedWidget(L"part", &part);
    animator.AddNamedWidget(L"child", &holder);
    TargetRecord record;
    record.button = &ok;
    record.name = L"ok";
    record.kind = 1 + static_cast<int>(size % 3);
    record.target = name;
    record.hover = name;
    animator.AddScriptButton(record);
    // Actions start scripts by name from inside runs.
    animator.onAction = [&animator](const std::wstring& action) { animator.StartAnimation(action); };
    animator.customCommand = [](const ConditionalElement& c)
    { return c.word == L"custom" ? Animator::Outcome::Next : Animator::Outcome::Unhandled; };

    animator.StartAnimation(name);
    child.StartAnimation(name);
    for (int tick = 0; tick < kTicks; ++tick)
    {
        uint8_t b = size ? data[(static_cast<size_t>(tick) * 7) % size] : 0;
        part.animating = (b & 1) != 0;
        host.playingSound = (b & 2) ? 3 : -1;
        if (b & 4)
            animator.Click();
        if (b & 8)
            animator.dispatch.ButtonPress(20);
        if (b & 16)
            animator.dispatch.ButtonDepress(20);
        if (b & 32)
            animator.dispatch.ButtonEnter(20);
        if ((b & 0xC0) == 0xC0 && tick == kTicks / 2)
            part.RemoveSelf();
        if (!animator.menus.empty() && (b & 0x40))
            animator.menus.back()->RemoveSelf();
        animator.UpdateAnimator(1.0f);
        child.UpdateAnimator(1.0f);
    }
    animator.RemoveScriptWidgets(true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path& folder = DataFolder();
    if (FILE* f = std::fopen((folder / "properties" / "animations.xml").c_str(), "wb"))
    {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    AnimationTable::Clear();
    {
        std::error_code error;
        std::filesystem::path home = std::filesystem::current_path(error);
        std::filesystem::current_path(folder);
        AnimationStats stats(false);
        std::filesystem::current_path(home, error);
    }
    FakeHost host;
    for (const std::wstring& name : AnimationTable::Names())
        RunScript(name, data, size, host);
    AnimationTable::Clear();
    return 0;
}
