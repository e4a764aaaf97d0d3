/*
 * Reads the SUNNY_ run options from the environment and turns input-script text into window input
 * records. FromEnvironment fills a RunOptions through getenv, with ParseInteger rejecting anything
 * but a complete base-10 number. ParseInputScript reads the script line by line and maps each verb
 * to one or more InputRecords through the key and character helpers. It then sorts the events by
 * tick. LoadInputScript feeds it a file's whole contents, and InputScript hands the events out as
 * the ticks advance; its cursor only moves forward, so it depends on the tick order the parser's
 * sort produces.
 */
#include "platform/system/RunOptions.h"

#include "platform/window/VirtualKeys.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform
{
namespace
{
// An unset variable reads as an empty string, so callers treat unset and empty alike.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// True only when the whole text is one base-10 integer within long long: "12" and "-5" pass, while
// "", "12x", "12 " and an overflowing number fail. On failure value is left unchanged.
bool ParseInteger(const std::string& text, int64_t& value)
{
    if (text.empty())
        return false;
    // strtoll sets errno only on overflow, so it is cleared first; a stale value would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // end must reach the terminator, meaning every character was used: "12x" stops at 'x' and is
    // refused.
    if (errno != 0 || end == nullptr || *end != '\0')
        return false;
    value = v;
    return true;
}

} // namespace

RunOptions RunOptions::FromEnvironment(std::string* error)
{
    RunOptions options;
    // Only exactly "1" turns a switch on; "true", "yes" or "01" leave it off.
    options.headless = Env("SUNNY_HEADLESS") == "1";
    options.manualClock = Env("SUNNY_MANUAL_CLOCK") == "1";
    int64_t value = 0;
    // The update count the limit is compared with is a 32-bit signed number.
    const std::string limit = Env("SUNNY_EXIT_AFTER_TICKS");
    // "100" gives 100; "-1", "3000000000" or "abc" leave exitAfterTicks at -1 and, when error is
    // given, describe the value. An unset variable is empty and reports nothing.
    if (ParseInteger(limit, value) && value >= 0 && value <= INT32_MAX)
        options.exitAfterTicks = value;
    else if (!limit.empty() && error != nullptr)
        *error = "SUNNY_EXIT_AFTER_TICKS must be a whole number from 0 to 2147483647, not \"" + limit + "\".";
    options.screenshotDir = Env("SUNNY_SCREENSHOT_DIR");
    // An invalid, zero or negative interval is ignored without an error, and screenshotEvery stays
    // 0.
    if (ParseInteger(Env("SUNNY_SCREENSHOT_EVERY"), value) && value > 0 && value <= INT32_MAX)
        options.screenshotEvery = int32_t(value);
    options.inputFile = Env("SUNNY_INPUT");
    return options;
}

bool ParseInputScript(const std::string& text, std::vector<ScriptedInput>& out, std::string* error)
{
    // Events are built locally and replace out only after every line parsed, so a failing script
    // leaves out as it was.
    std::vector<ScriptedInput> events;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    bool altHeld = false; // a "keydown MENU" not yet released, in the order of the lines
    // Every error goes through fail, which prefixes the 1-based line number (blank and comment
    // lines counted) and returns false.
    auto fail = [&](const std::string& why)
    {
        if (error != nullptr)
            *error = "input script line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (std::getline(lines, line))
    {
        ++lineNumber;
        // Drops a CRLF line's carriage return, so the last word is not read as "close\r".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Everything from the first '#' is cut, including a '#' inside the characters of a text
        // line.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string tickWord, verb;
        // A line with no words left after the comment is cut is skipped, not an error.
        if (!(words >> tickWord))
            continue;
        int64_t tick = 0;
        // The tick must lie in 0..INT32_MAX, so the uint32_t cast keeps its value and click's t +
        // 1 cannot wrap.
        if (!ParseInteger(tickWord, tick) || tick < 0 || tick > INT32_MAX)
            return fail("bad tick \"" + tickWord + "\"");
        if (!(words >> verb))
            return fail("missing event");
        const uint32_t t = uint32_t(tick);
        auto readPoint = [&](int& x, int& y)
        {
            std::string xs, ys;
            int64_t xv = 0, yv = 0;
            // Both coordinates must fit in signed 16 bits because MakePointParam packs each into
            // 16 bits; 40000 would come back negative.
            if (!(words >> xs >> ys) || !ParseInteger(xs, xv) || !ParseInteger(ys, yv) || xv < -32768 ||
                xv > 32767 || yv < -32768 || yv > 32767)
                return false;
            x = int(xv);
            y = int(yv);
            return true;
        };
        // True when the line has no further word; this rejects trailing text such as "5 close
        // now".
        auto noMore = [&]()
        {
            std::string extra;
            return !(words >> extra);
        };
        if (verb == "move" || verb == "down" || verb == "up" || verb == "click")
        {
            int x = 0, y = 0;
            if (!readPoint(x, y))
                return fail("bad coordinates");
            // The button word is read only for down and up; move and click always use the left
            // button. When no word follows, button stays "left".
            std::string button = "left";
            if (verb == "down" || verb == "up")
                words >> button;
            if (!noMore())
                return fail("unexpected words after the event");
            const intptr_t point = MakePointParam(x, y);
            uint32_t downMessage = WM_LBUTTONDOWN, upMessage = WM_LBUTTONUP;
            // A down record's wParam carries the held-button mask: 1 for left, 2 for right, 0x10
            // for middle. Up and move records carry 0.
            uintptr_t mask = 1;
            if (button == "right")
                downMessage = WM_RBUTTONDOWN, upMessage = WM_RBUTTONUP, mask = 2;
            else if (button == "middle")
                downMessage = WM_MBUTTONDOWN, upMessage = WM_MBUTTONUP, mask = 0x10;
            else if (button != "left")
                return fail("unknown button \"" + button + "\"");
            if (verb == "move")
                events.push_back({t, {WINDOW_MAIN, WM_MOUSEMOVE, 0, point}});
            else if (verb == "down")
                events.push_back({t, {WINDOW_MAIN, downMessage, mask, point}});
            else if (verb == "up")
                events.push_back({t, {WINDOW_MAIN, upMessage, 0, point}});
            else
            {
                // "5 click 10 20" gives a left down at tick 5 and an up at tick 6. Within tick 6
                // the up keeps its line's place among the other tick-6 events.
                events.push_back({t, {WINDOW_MAIN, WM_LBUTTONDOWN, 1, point}});
                events.push_back({t + 1, {WINDOW_MAIN, WM_LBUTTONUP, 0, point}});
            }
        }
        else if (verb == "key" || verb == "keydown" || verb == "keyup")
        {
            std::string name;
            if (!(words >> name) || !noMore())
                return fail(verb + " needs one name");
            // 0 marks an unknown name, since no key has code 0.
            const int key = VirtualKeyFromName(name);
            if (key == 0)
                return fail("unknown key \"" + name + "\"");
            // As from the window: while Alt is held, key messages are the system kind.
            if (key == VK_MENU && verb == "keydown")
                altHeld = true;
            // system is read after a MENU keydown sets altHeld and before a MENU keyup clears it.
            // So "keydown MENU" and "keyup MENU" give WM_SYSKEYDOWN and WM_SYSKEYUP, with
            // everything between them system as well. altHeld follows line order, not tick order.
            const bool system = altHeld;
            if (key == VK_MENU && verb == "keyup")
                altHeld = false;
            if (verb != "keyup")
                events.push_back({t, {WINDOW_MAIN, system ? WM_SYSKEYDOWN : WM_KEYDOWN, uintptr_t(key), 0}});
            // Return, Backspace, Tab and Escape also type their control character between down and
            // up, except while Alt is held. "key RETURN" gives KEYDOWN 13, CHAR 13, KEYUP 13.
            if (const int ch = VirtualKeyControlChar(key); ch != 0 && verb != "keyup" && !system)
                events.push_back({t, {WINDOW_MAIN, WM_CHAR, uintptr_t(ch), 0}});
            if (verb != "keydown")
                events.push_back({t, {WINDOW_MAIN, system ? WM_SYSKEYUP : WM_KEYUP, uintptr_t(key), 0}});
        }
        else if (verb == "text")
        {
            std::string rest;
            // The rest of the line after "text" is typed with its leading blanks removed; inner
            // and trailing spaces before any '#' are kept.
            std::getline(words, rest);
            const size_t start = rest.find_first_not_of(" \t");
            if (start == std::string::npos)
                return fail("text needs characters");
            rest.erase(0, start);
            for (const InputRecord& character : CharacterRecords(rest))
                events.push_back({t, character});
        }
        else if (verb == "close")
        {
            if (!noMore())
                return fail("unexpected words after the event");
            events.push_back({t, {WINDOW_MAIN, WM_CLOSE, 0, 0}});
        }
        else
            return fail("unknown event \"" + verb + "\"");
    }
    // The stable sort lets lines come in any tick order, while events of one tick, including a key
    // line's down, char and up, keep their written order.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.tick < b.tick; });
    out = std::move(events);
    return true;
}

// The file is read in binary, so line endings reach the parser unchanged and it strips the
// carriage returns itself. A file that cannot be opened fails before any parsing.
bool LoadInputScript(const std::string& path, std::vector<ScriptedInput>& out, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        if (error != nullptr)
            *error = "cannot read input script \"" + path + "\"";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseInputScript(text.str(), out, error);
}

void InputScript::TakeDue(uint32_t tick, std::vector<InputRecord>& out)
{
    // Takes every event with a tick at or below the given one, so events of skipped ticks arrive
    // late instead of being lost; the sorted order lets the loop stop at the first future event.
    while (mNext < mEvents.size() && mEvents[mNext].tick <= tick)
        out.push_back(mEvents[mNext++].record);
}
} // namespace platform
