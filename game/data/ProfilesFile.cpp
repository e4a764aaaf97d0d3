/*
 * Builds the text of the profiles file and turns it into bytes. FormatProfilesText writes the root
 * element with version 1 and the selected index, then one profile element per slot, each holding
 * the state element that FormatProfileState builds. Every value passes through one of the two
 * Attribute helpers, so text values are always escaped and numbers are written in decimal.
 * EncodeUtf16LE is the last step and turns the finished wide text into little-endian UTF-16 bytes.
 */
#include "game/data/ProfilesFile.h"

namespace
{
std::wstring Number(int value)
{
    return std::to_wstring(value);
}

// Escaping keeps a quote or ampersand in a value from ending or breaking the attribute: the value
// a"b is written as name="a&quot;b".
std::wstring Attribute(const wchar_t* name, const std::wstring& value)
{
    return std::wstring(name) + L"=\"" + EscapeXmlText(value) + L"\"";
}

// A decimal integer holds only digits and a minus sign, so it is not escaped.
std::wstring Attribute(const wchar_t* name, int value)
{
    return std::wstring(name) + L"=\"" + Number(value) + L"\"";
}

} // namespace

// Each character is replaced on its own, so an '&' that already starts an entity is escaped again:
// "&amp;" becomes "&amp;amp;", which reads back as the original "&amp;".
std::wstring EscapeXmlText(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text)
    {
        switch (c)
        {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        case L'\'':
            out += L"&apos;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

std::wstring FormatProfileState(const Profile& profile)
{
    std::wstring body;
    for (const auto& [resortName, record] : profile.resorts)
    {
        // The line break sits inside the start tag, before '>', where XML allows white space.
        body += L"<resort " + Attribute(L"name", resortName) + L"\n>";
        for (const LevelRecord& level : record.levels)
            body += L"<level " + Attribute(L"state", LevelResultNumber(level.state)) + L" " +
                    Attribute(L"cash", level.cash) + L"/>\n";
        for (const auto& [stationName, level] : record.stationLevels)
            body +=
                L"<station " + Attribute(L"name", stationName) + L" " + Attribute(L"level", level) + L"/>\n";
        for (const std::wstring& station : record.obscured)
            body += L"<obscured " + Attribute(L"station", station) + L"/>\n";
        for (const ExpansionRecord& expansion : record.expansions)
        {
            body += L"<expansion " + Attribute(L"minigame", expansion.minigame) + L">\n";
            for (const ExpansionData& data : expansion.data)
                body += L"<expansion-data " + Attribute(L"image", data.image) + L" " +
                        Attribute(L"type", data.type) + L" " + Attribute(L"name", data.name) + L"/>\n";
            body += L"</expansion>\n";
        }
        body += L"</resort>\n";
    }
    for (const std::wstring& tutorial : profile.tutorials)
        body += L"<tutorial " + Attribute(L"name", tutorial) + L"/>";
    for (const int wallpaper : profile.wallpapers)
        body += L"<wallpaper " + Attribute(L"index", wallpaper) + L"/>";

    const PlayTimeRecord& time = profile.playTime;
    // The scalar values go into the state element's own attributes and its children follow.
    // Booleans are written as 1 or 0, and playTime.ticks is written under "centiseconds", the name
    // ProfilesReader reads.
    std::wstring state =
        L"<state " + Attribute(L"cash", profile.cash) + L" " + Attribute(L"max-level", profile.maxLevel) +
        L" " + Attribute(L"max-resort", profile.maxResort) + L" " +
        Attribute(L"merchant-speed-level", profile.merchantSpeedLevel) + L" " +
        Attribute(L"merchant-service-level", profile.merchantServiceLevel) + L" " +
        Attribute(L"vender-service-level", profile.vendorServiceLevel) + L" " +
        Attribute(L"merchant-item-level", profile.merchantItemLevel) + L" " +
        Attribute(L"vender-item-level", profile.vendorItemLevel) + L" " +
        Attribute(L"heart-cloud-level", profile.heartCloudLevel) + L" " +
        Attribute(L"expert-completes", profile.expertCompletes) + L" " +
        Attribute(L"new-wallpaper", profile.newWallpaper ? 1 : 0) + L" " +
        Attribute(L"started", time.started ? 1 : 0) + L" " + Attribute(L"hours", time.hours) + L" " +
        Attribute(L"minutes", time.minutes) + L" " + Attribute(L"centiseconds", time.ticks) + L">";
    return state + body + L"</state>";
}

std::wstring FormatProfilesText(const std::vector<Profile>& profiles, int selectedIndex)
{
    // U+FEFF comes first; EncodeUtf16LE turns it into the bytes FF FE, the little-endian
    // byte-order mark.
    std::wstring text(1, wchar_t(0xFEFF));
    // selectedIndex is written as it is; -1 is within the range the reader accepts.
    text += L"<profiles " + Attribute(L"version", 1) + L" " + Attribute(L"selected", selectedIndex) + L">";
    for (const Profile& profile : profiles)
        text += L"<profile " + Attribute(L"name", profile.name) + L">" + FormatProfileState(profile) +
                L"</profile>\n";
    text += L"</profiles>";
    return text;
}

std::string EncodeUtf16LE(const std::wstring& text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    // Each UTF-16 unit becomes two bytes, low byte first.
    const auto put = [&bytes](unsigned unit)
    {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
    };
    for (const wchar_t c : text)
    {
        const auto code = static_cast<unsigned long>(c);
        // Example: U+1F600 gives 0x1F600 - 0x10000 = 0xF600. Shifting right by 10 gives 0x3D, so
        // the high unit is 0xD83D; the low 10 bits are 0x200, so the low unit is 0xDC00 + 0x200 =
        // 0xDE00. The bytes are 3D D8 00 DE. Where wchar_t is 16 bits wide, no value exceeds
        // 0xFFFF, and surrogates already in the text are copied unchanged.
        if (code > 0xFFFF && code <= 0x10FFFF)
        {
            put(0xD800 + static_cast<unsigned>((code - 0x10000) >> 10));
            put(0xDC00 + static_cast<unsigned>((code - 0x10000) & 0x3FF));
        }
        else if (code > 0x10FFFF)
            put(0xFFFD);
        else
            put(static_cast<unsigned>(code));
    }
    return bytes;
}
