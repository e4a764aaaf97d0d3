// Volumes and muting, sample playback, message boxes and the error log, web addresses, the crash
// information text, images, screenshots, debug keys and debug output.
#include "framework/app/QuibAppBase.h"

#include "audio/MusicInterface.h"
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "framework/app/ImageMemory.h"
#include "framework/app/RunDriver.h"
#include "framework/core/CrashHandler.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/SectionProfiler.h"
#include "framework/core/StringHelpers.h"
#include "graphics/D3DInterface.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageLoader.h"
#include "platform/files/Folders.h"
#include "platform/system/Clock.h"
#include "platform/window/VirtualKeys.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

// Volumes and muting.

double QuibAppBase::GetMusicVolume()
{
    return mSound.musicVolume;
}

double QuibAppBase::GetSfxVolume()
{
    return mSound.sfxVolume;
}

// The requested volume is kept even while muted; the music gets 0 while any mute is held, so an
// unmute restores the kept value.
void QuibAppBase::SetMusicVolume(double volume)
{
    mSound.musicVolume = volume;
    if (mMusicInterface != nullptr)
        mMusicInterface->SetVolume(mSound.muteCount > 0 ? 0.0 : volume);
}

void QuibAppBase::SetSfxVolume(double volume)
{
    mSound.sfxVolume = volume;
    if (mSoundManager != nullptr)
        mSoundManager->SetVolume(mSound.muteCount > 0 ? 0.0 : volume);
}

double QuibAppBase::GetMasterVolume()
{
    return mSoundManager != nullptr ? mSoundManager->GetMasterVolume() : 0.0;
}

void QuibAppBase::SetMasterVolume(double volume)
{
    mSound.sfxVolume = volume;
    if (mSoundManager != nullptr)
        mSoundManager->SetMasterVolume(volume);
}

bool QuibAppBase::IsMuted()
{
    return mSound.muteCount > 0;
}

void QuibAppBase::Mute(bool automatic)
{
    // Mutes nest as a count: two mutes need two unmutes. Reapplying both volumes sends 0 to sound
    // and music.
    ++mSound.muteCount;
    if (automatic)
        ++mSound.autoMuteCount;
    SetMusicVolume(mSound.musicVolume);
    SetSfxVolume(mSound.sfxVolume);
    if (mMusicInterface != nullptr)
        mMusicInterface->PauseAllMusic();
}

void QuibAppBase::Unmute(bool automatic)
{
    // An automatic unmute lifts only a mute that minimising or losing the focus made, so a restore
    // never undoes the user's own mute. The user's unmute lifts any mute; the automatic share never
    // stays above what is left, or it would outlive the mutes it stands for and make a later mute of
    // the user's look automatic.
    const bool held = automatic ? mSound.autoMuteCount > 0 : mSound.muteCount > 0;
    if (held)
    {
        --mSound.muteCount;
        if (automatic)
            --mSound.autoMuteCount;
        // For example, a single automatic mute (count 1, automatic 1) lifted by the user becomes 0
        // and min(1, 0) = 0.
        mSound.autoMuteCount = std::min(mSound.autoMuteCount, mSound.muteCount);
    }
    SetMusicVolume(mSound.musicVolume);
    SetSfxVolume(mSound.sfxVolume);
    if (mMusicInterface != nullptr)
        mMusicInterface->ResumeAllMusic();
}

void QuibAppBase::PlaySample(int id)
{
    if (mSoundManager == nullptr)
        return;
    // An unknown id or a missing sound manager plays nothing.
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(id))
    {
        instance->Play(false, true);
    }
}

void QuibAppBase::PlaySample(int id, int pan)
{
    if (mSoundManager == nullptr)
        return;
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(id))
    {
        instance->SetPan(pan);
        instance->Play(false, true);
    }
}

// Messages and the error log.

namespace
{
// Turns narrow text into UTF-8 by way of a wide string, for the platform message box.
std::string Utf8FromLatin1(const std::string& text)
{
    return WStringToUtf8(StringToWString(text));
}
} // namespace

// A screensaver run logs the text instead of showing a box. Either way, the call returns 1.
int QuibAppBase::MsgBox(const std::string& text, const std::string& caption)
{
    if (mScreenSaver)
    {
        AppendErrorLog(text);
        return 1;
    }
    platform::ShowMessageBox(Utf8FromLatin1(caption), Utf8FromLatin1(text),
                             platform::MessageIcon::Information);
    // After the modal box, the time debt is cleared and held keys, Ctrl, Alt and any mouse capture
    // are released. Presses from before the box therefore do not stay down afterwards.
    ResetTimeOwed();
    for (uint8_t& held : mWidgetManager->keyDown)
        held = 0;
    mCtrlDown = mAltDown = false;
    if (mWidgetManager->actualDownButtons != 0)
        mWidgetManager->CancelCapture();
    return 1;
}

void QuibAppBase::Popup(const std::string& text)
{
    FatalErrorBox(StringToWString(text));
}

void QuibAppBase::FatalErrorBox(const std::wstring& text)
{
    ShowErrorBoxOnMainThread("FATAL ERROR", text);
}

void QuibAppBase::ErrorBox(const std::wstring& text)
{
    ShowErrorBoxOnMainThread("Error", text);
}

void QuibAppBase::ShowErrorBoxOnMainThread(const std::string& caption, const std::wstring& text)
{
    if (mScreenSaver)
    {
        AppendErrorLog(WStringToString(text));
        return;
    }
    if (mShutdown)
        return;
    // The box is the main thread's: another thread's error is shown there, even when that thread
    // asks for the shut-down right after it.
    if (!IsMainThread())
    {
        // Caption and text are captured by value, since the lambda runs later on the main thread.
        RunOnMainThread([this, caption, text] { ShowErrorBox(caption, text); });
        return;
    }
    ShowErrorBox(caption, text);
}

void QuibAppBase::ShowErrorBox(const std::string& caption, const std::wstring& text)
{
    platform::ShowMessageBox(caption, WStringToUtf8(text), platform::MessageIcon::Error);
    ResetTimeOwed();
}

void QuibAppBase::AppendErrorLog(const std::string& text)
{
    // The first write of a run truncates the log and later writes append. If opening fails, the
    // flag stays false, so the next try truncates again. Each line holds the text, the local time
    // and the tick count.
    FILE* file = std::fopen("ScrError.txt", mErrorLogStarted ? "a+" : "w");
    if (file == nullptr)
        return;
    mErrorLogStarted = true;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::fprintf(file, "%s %02d:%02d:%02d %u\n", text.c_str(), local.tm_hour, local.tm_min, local.tm_sec,
                 unsigned(platform::GetTickCount()));
    std::fclose(file);
}

void QuibAppBase::DebugOutput(const std::string& text)
{
    OutputDebugText(text);
}

// Web addresses.

bool QuibAppBase::OpenUrl(const std::string& url, bool shutDownWhenOpened)
{
    // Repeating the pending address returns true without opening it again. A headless run or a
    // failed open clears the pending state and returns false.
    if (mUrlPending && url == mPendingUrl)
        return true;
    mShutdownOnUrl = shutDownWhenOpened;
    mUrlPending = true;
    mPendingUrl = url;
    mUrlTime = platform::GetTickCount();
    if (mRunDriver.Options().headless || !platform::OpenUrl(url))
    {
        UrlOpenFailed();
        return false;
    }
    return true;
}

void QuibAppBase::UrlOpenFailed()
{
    mUrlPending = false;
}

void QuibAppBase::UrlOpenSucceeded()
{
    mUrlPending = false;
    // The shutdown happens only if the open asked for it.
    if (mShutdownOnUrl)
        Shutdown();
}

std::string QuibAppBase::GetProductVersion(const std::string&)
{
    // Program files carry no version block here; the application sets its version itself.
    return mProductVersion;
}

void QuibAppBase::HideApp()
{
    // The music volume is set straight to 0 without a mute count, so a later SetMusicVolume brings
    // it back.
    if (mMusicInterface != nullptr)
        mMusicInterface->SetVolume(0.0);
    if (mMainWindow)
        mMainWindow->Hide();
    mHidden = true;
    ApplyCursor();
}

std::string QuibAppBase::GetCrashInfoText()
{
    // For example, 3725 seconds since loading prints as 01:02:05.
    const uint32_t seconds = (platform::GetTickCount() - mTimeLoaded) / 1000;
    std::string text;
    text += "Product: " + mProductName + "\r\n";
    text += "Version: " + mProductVersion + "\r\n";
    text += FormatString("Time Loaded: %02d:%02d:%02d\r\n", int(seconds / 3600), int(seconds / 60 % 60),
                         int(seconds % 60));
    // A headless run has no screen to fill, whatever the settings ask for.
    const bool fullscreen = mMainWindow && !mMainWindow->IsHeadless() && !mWindow.windowed;
    text += std::string("Fullscreen: ") + (fullscreen ? "Yes" : "No") + "\r\n";
    text += FormatString("Primary ThreadId: %X\r\n",
                         unsigned(std::hash<std::thread::id>()(mMainThreadId) & 0xFFFFFFFFu));
    return text;
}

void QuibAppBase::PublishCrashInfo()
{
    // The time stamp lets LoopStep republish the text once a second.
    mCrashInfoTime = platform::GetTickCount();
    SetCrashInfoText(GetCrashInfoText());
}

// Images.

Image* QuibAppBase::GetImage(const std::string& path)
{
    // Returns null when loading fails or gives no pixels. The returned Image is new, and nothing
    // here keeps it.
    std::unique_ptr<ImageData> data = LoadImageFile(path, true);
    if (!data || data->GetBits() == nullptr)
        return nullptr;
    Image* image = new Image();
    image->SetBits(data->GetBits(), data->GetWidth(), data->GetHeight(), true);
    return image;
}

void QuibAppBase::AddImage(Image* image)
{
    // mImages is guarded by the recursive app lock, which VideoStatsText also takes.
    std::lock_guard<std::recursive_mutex> lock(mAppLock);
    mImages.insert(image);
}

void QuibAppBase::RemoveImage(Image* image)
{
    std::lock_guard<std::recursive_mutex> lock(mAppLock);
    mImages.erase(image);
}

std::string QuibAppBase::GetDesktopFolder()
{
    // Worked out once, then cached with a trailing slash.
    if (mDesktopFolder.empty())
        mDesktopFolder = platform::GetDesktopFolder().string() + "/";
    return mDesktopFolder;
}

// Screenshots and developer aids.

int QuibAppBase::NextScreenshotNumber(const std::string& folder)
{
    // Returns the highest number among files named "image" + number + ".png", plus one; image3.png
    // and image12.png give 13. An unreadable folder leaves the iterator empty and gives 1. Because
    // %7s reads at most seven characters, "image5.png.bak" yields ".png.ba" and is ignored.
    int highest = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        int n = 0;
        char tail[8] = {};
        // "image" + number + ".png", nothing else.
        if (std::sscanf(entry.path().filename().c_str(), "image%d%7s", &n, tail) == 2 &&
            std::string(tail) == ".png" && n > highest)
            highest = n;
    }
    return highest + 1;
}

void QuibAppBase::SaveScreenshot()
{
    if (mD3D == nullptr || mD3D->GetDevice() == nullptr)
        return;
    const std::string folder = GetAppDataDir() + "_screenshots";
    platform::CreatePrivateFolder(folder);
    const int number = NextScreenshotNumber(folder);
    platform::Device* device = mD3D->GetDevice();
    RunDriver::WriteFramePng(folder + "/" + FormatString("image%d.png", number), device->PresentedFrame(),
                             device->PresentedWidth(), device->PresentedHeight());
    // Writing the file can take long, so that time is not owed.
    ResetTimeOwed();
}

namespace
{
const char* FormatName(platform::Format format)
{
    // Any format other than A4R4G4B4 is reported as A8R8G8B8.
    return format == platform::FMT_A4R4G4B4 ? "A4R4G4B4" : "A8R8G8B8";
}
} // namespace

std::string QuibAppBase::VideoStatsText()
{
    // Sums counts and bytes per kind under the lock. The surface format shown is that of the last
    // image that has surface bytes.
    ImageMemory textures, surfaces, pixels;
    size_t count = 0;
    platform::Format format = platform::FMT_A8R8G8B8;
    {
        std::lock_guard<std::recursive_mutex> lock(mAppLock);
        count = mImages.size();
        for (Image* image : mImages)
        {
            const ImageMemory memory = MemoryOf(*image);
            textures.Add(memory.textureBytes);
            surfaces.Add(memory.surfaceBytes);
            pixels.Add(memory.pixelBytes);
            if (memory.surfaceBytes > 0)
                format = image->mSurfaceDesc.format;
        }
    }
    // The software device keeps its textures in main memory: what it may still use is the
    // memory the machine has free.
    const long pages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    // Free pages times page size; 0 if either query fails.
    const uint64_t available = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
    std::string text;
    text += FormatString("Num Images: %d\r\n", int(count));
    text += FormatString("Num Sounds: %d\r\n", mSoundManager != nullptr ? mSoundManager->GetNumSounds() : 0);
    text += FormatString("Available Texture Memory: %s KB\r\n", GroupedCount(available / 1024).c_str());
    text += FormatString("Texture A8R8G8B8: %d - %s KB\r\n", textures.count,
                         GroupedCount(textures.bytes / 1024).c_str());
    text += FormatString("Surface %s: %d - %s KB\r\n", FormatName(format), surfaces.count,
                         GroupedCount(surfaces.bytes / 1024).c_str());
    text += FormatString("RAM: %d - %s KB\r\n", pixels.count, GroupedCount(pixels.bytes / 1024).c_str());
    MsgBox(text, "Video Stats");
    // The run start is reset after the modal box.
    mRunStartTime = platform::GetTickCount();
    return text;
}

// Handles the developer keys; it returns true only for F8, F10 and F11. The keys are reached as
// VK_F1 plus an offset.
bool QuibAppBase::DebugKeyDown(int key)
{
    using namespace platform;
    const bool shift = mWidgetManager->IsKeyDown(VK_SHIFT);
    const bool ctrl = mWidgetManager->IsKeyDown(VK_CONTROL);
    switch (key)
    {
    case VK_F1:
        mWaitForVSync = !mWaitForVSync;
        return false;
    case VK_F1 + 1: // F2
        if (!IsProfiling())
        {
            ResetTimeOwed();
            StartProfiler();
        }
        else
        {
            StopProfiler();
            MsgBox(GetProfileReport(), "Perf Results");
            ResetTimeOwed();
        }
        return false;
    case VK_F1 + 2: // F3
        if (shift)
        {
            mOverlayShown = true;
            // Shift+F3 shows the overlay and alternates its kind between 0 and 1.
            mOverlayKind = (mOverlayKind + 1) % 2;
        }
        else
            mOverlayShown = !mOverlayShown;
        mWidgetManager->MarkAllDirty();
        if (mOverlayShown)
            mOverlayReset = true;
        return false;
    case VK_F1 + 4: // F5
        ResetTimeOwed();
        return false;
    case VK_F1 + 7: // F8
        VideoStatsText();
        return true;
    case VK_F1 + 9: // F10
        // Ctrl+F10 switches the speed between 1 and 0.25. Shift+F10 runs freely again. Plain F10
        // asks LoopStep for a single update and draw, after which it holds.
        if (ctrl)
            mTiming.updateMultiplier = mTiming.updateMultiplier == 1.0 ? 0.25 : 1.0;
        else if (shift)
        {
            mStepMode = StepMode::Run;
            ResetTimeOwed();
        }
        else
            mStepMode = StepMode::StepOnce;
        return true;
    case VK_F1 + 10: // F11
        // Shift+F11 lists the images; plain F11 saves a screenshot.
        if (shift)
            DumpImageList();
        else
            SaveScreenshot();
        return true;
    default:
        return false;
    }
}
