// Settings kept in the settings store, the data-version file and the command line.
#include "framework/app/QuibAppBase.h"

#include "framework/core/CrashHandler.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/StringHelpers.h"
#include "platform/files/AtomicFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace
{
// Volumes are stored as whole percent. The small bias keeps a value that was read from the store
// (n / 100.0, which may lie just below n / 100 in binary) at n, so saving never creeps down.
uint32_t VolumeToStored(double volume)
{
    const double v = std::floor(volume * 100.0 + 1e-6);
    return uint32_t(std::clamp(v, 0.0, 100.0));
}

// A window position from the file is kept within the coordinates window systems use (16 bits), so
// a damaged or edited value cannot overflow the placement arithmetic; -1 (never moved) stays.
int32_t StoredToPosition(int32_t stored)
{
    return std::clamp(stored, -32768, 32767);
}
} // namespace

std::string QuibAppBase::RegKeyFor(const std::string& name, std::string& valueName) const
{
    std::string key = mRegRoot + mRegKey;
    const size_t slash = name.rfind('\\');
    if (slash == std::string::npos)
    {
        valueName = name;
        return key;
    }
    valueName = name.substr(slash + 1);
    return key + "\\" + name.substr(0, slash);
}

bool QuibAppBase::SetRegValue(const std::string& name, const platform::SettingValue& value)
{
    if (mRegKey.empty())
        return false;
    std::string valueName;
    const std::string key = RegKeyFor(name, valueName);
    switch (value.type)
    {
    case platform::SettingType::Integer:
        return mSettings.SetInteger(key, valueName, value.integer);
    case platform::SettingType::String:
        return mSettings.SetString(key, valueName, value.text);
    case platform::SettingType::Binary:
        return mSettings.SetBinary(key, valueName, value.bytes);
    }
    return false;
}

bool QuibAppBase::SetRegInteger(const std::string& name, int32_t value)
{
    platform::SettingValue v;
    v.type = platform::SettingType::Integer;
    v.integer = uint32_t(value);
    return SetRegValue(name, v);
}

bool QuibAppBase::SetRegBool(const std::string& name, bool flag)
{
    return SetRegInteger(name, flag ? 1 : 0);
}

bool QuibAppBase::RegistryWriteString(const std::string& name, const std::string& text)
{
    platform::SettingValue v;
    v.type = platform::SettingType::String;
    v.text = text;
    return SetRegValue(name, v);
}

bool QuibAppBase::GetRegValue(const std::string& name, platform::SettingValue& out)
{
    if (mRegKey.empty())
        return false;
    std::string valueName;
    const std::string key = RegKeyFor(name, valueName);
    return mSettings.Get(key, valueName, out);
}

bool QuibAppBase::RegistryReadInteger(const std::string& name, int32_t& out)
{
    platform::SettingValue v;
    if (!GetRegValue(name, v) || v.type != platform::SettingType::Integer)
        return false;
    out = int32_t(v.integer);
    return true;
}

void QuibAppBase::ReadVersionFile()
{
    std::ifstream file(GetAppDataDir() + "version.txt");
    int32_t value = 0;
    if (file && (file >> value))
        mDataVersion = value;
}

void QuibAppBase::WriteVersionFile()
{
    // A version file that cannot be written is written again at the next start.
    platform::WriteFileAtomically(GetAppDataDir() + "version.txt", std::to_string(mDataVersion));
}

void QuibAppBase::LoadSettings()
{
    mReadFromRegistry = true;
    const bool haveVersionFile = std::ifstream(GetAppDataDir() + "version.txt").good();
    if (haveVersionFile)
        ReadVersionFile();
    if (mRegKey.empty())
        return;
    if (!mSettings.Load())
        DebugOutput("The settings file could not be read; it was set aside.\n");

    int32_t value = 0;
    if (!haveVersionFile && RegistryReadInteger("DataVersion", value))
        mDataVersion = value;
    if (RegistryReadInteger("MusicVolume", value))
        mSound.musicVolume = value / 100.0;
    if (RegistryReadInteger("SfxVolume", value))
        mSound.sfxVolume = value / 100.0;
    // Saved as 1 or 0; any other number (a hand-edited file) reads as muted, never as a mute count
    // that one unmute would not lift (a large one) or that leaves the game unmuted (a negative one).
    if (RegistryReadInteger("Muted", value))
        mSound.muteCount = value != 0 ? 1 : 0;
    if (RegistryReadInteger("MouseSpeed", value))
        mMouseSpeed = value;
    if (RegistryReadInteger("ScreenMode", value))
        mWindow.windowed = value == 0;
    if (RegistryReadInteger("StretchFullscreen", value))
        mWindow.stretchFullscreen = value == 1;
    if (RegistryReadInteger("PreferredX", value))
        mWindow.preferredX = StoredToPosition(value);
    if (RegistryReadInteger("PreferredY", value))
        mWindow.preferredY = StoredToPosition(value);
    if (RegistryReadInteger("CustomCursors", value))
        SetCustomCursors(value != 0);
    if (RegistryReadInteger("WaitForVSync", value))
        mWaitForVSync = value != 0;
    if (RegistryReadInteger("InProgress", value))
        mLastShutdownWasGraceful = value == 0;
    if (!mScreenSaver)
        SetRegInteger("InProgress", 1);
}

void QuibAppBase::SaveSettings()
{
    if (mScreenSaver)
        return;
    WriteVersionFile();
    if (mRegKey.empty())
        return;
    mSettings.BeginBatch();
    SetRegInteger("MusicVolume", int32_t(VolumeToStored(mSound.musicVolume)));
    SetRegInteger("SfxVolume", int32_t(VolumeToStored(mSound.sfxVolume)));
    SetRegInteger("Muted", mSound.muteCount - mSound.autoMuteCount > 0 ? 1 : 0);
    SetRegInteger("MouseSpeed", mMouseSpeed);
    SetRegInteger("ScreenMode", mWindow.windowed ? 0 : 1);
    SetRegBool("StretchFullscreen", mWindow.stretchFullscreen);
    SetRegInteger("PreferredX", mWindow.preferredX);
    SetRegInteger("PreferredY", mWindow.preferredY);
    SetRegBool("CustomCursors", mCustomCursors);
    SetRegInteger("InProgress", 0);
    SetRegBool("WaitForVSync", mWaitForVSync);
    if (!mSettings.EndBatch())
        DebugOutput("The settings could not be saved.\n");
}

void QuibAppBase::ReadCommandLine()
{
    // The arguments arrive split by the shell; a space inside one argument is kept by quoting it,
    // unless the argument quotes it itself (-changedir="a b" given with its quotes).
    std::string text;
    for (size_t i = 1; i < mArgs.size(); ++i)
    {
        if (!text.empty())
            text += ' ';
        bool quoted = false;
        for (const char c : mArgs[i])
        {
            if (c == '"')
                quoted = !quoted;
            text += c == ' ' && !quoted ? std::string("\" \"") : std::string(1, c);
        }
    }
    if (!text.empty())
        SplitCommandLine(text);
    mCmdLineParsed = true;
}

void QuibAppBase::SplitCommandLine(const std::string& text)
{
    std::string name, value;
    bool inValue = false, quoted = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        bool endPair = false;
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && !inValue && (c == '=' || c == ':'))
            inValue = true;
        else if (!quoted && c == ' ')
        {
            if (mScreenSaver && !inValue && StringToLower(name) == "/p")
                inValue = true;
            else
                endPair = true;
        }
        else if (inValue)
            value += c;
        else
            name += c;
        if (endPair || i + 1 == text.size())
        {
            if (!name.empty())
                ApplyCommandOption(name, value);
            name.clear();
            value.clear();
            inValue = false;
        }
    }
}

void QuibAppBase::ApplyCommandOption(const std::string& name, const std::string& value)
{
    if (name == "-crash")
    {
        RaiseTestCrash();
    }
    if (name == "-screensaver")
    {
        mScreenSaver = true;
        return;
    }
    if (mScreenSaver)
    {
        if (StringToLower(name) == "/p")
            mPreviewWindow = std::atoll(value.c_str());
        else if (StringToLower(name) == "/c")
        {
            platform::ShowMessageBox("", "N/A", platform::MessageIcon::Information);
            Shutdown();
        }
        return;
    }
    if (name == "-changedir")
    {
        mStartDir = value;
        return;
    }
    FatalErrorBox(L"Invalid command line parameter: " + StringToWString(name));
    ExitProcess(1);
}
