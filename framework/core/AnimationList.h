#pragma once
// The records of the animation scripts and the process-wide table that holds them.
//
// A script of "animations.xml" is an AnimationRecord: its name and a tree of commands. Each
// command is a ConditionalElement: the element's tag name, its attributes, its "if" and
// "unless" conditions and its nested elements. The readers of "game.xml" and "minigames.xml"
// build the same records for their conditional elements.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct ConditionalElement
{
    std::wstring word;                               // the tag name: the command word
    std::map<std::wstring, std::wstring> attributes; // every attribute but "if" and "unless"
    std::wstring ifCondition;                        // the "if" attribute, empty when absent
    std::wstring unlessCondition;                    // the "unless" attribute, empty when absent
    std::vector<ConditionalElement> children;        // the nested elements, in document order
};

// Builds the command for an element with tag `word` and all of its attributes: "if" and
// "unless" are moved out of the attribute map into the two conditions.
ConditionalElement MakeConditionalElement(const std::wstring& word,
                                          std::map<std::wstring, std::wstring> attributes);

struct AnimationRecord
{
    std::wstring name;
    std::wstring secondName; // kept empty by the animation reader
    std::vector<ConditionalElement> commands;
    unsigned char flag = 0;
    std::set<std::wstring> sets[3]; // kept empty by the animation reader
};

// The script table: name -> script. It is filled on the loading thread and read by the
// interpreter, so every access takes the table's lock. Records are never freed while the
// program runs: a script defined again replaces the table's entry, and the earlier record is
// retired but kept, so an Animator still walking it never reads freed memory.
class AnimationTable
{
  public:
    // Enters `record` under its name (replacing an earlier script of that name) and returns
    // the stored record, which stays valid for the life of the program.
    static AnimationRecord* Store(AnimationRecord record);
    // The script of that name, or null. Never enters the name.
    static const AnimationRecord* Find(const std::wstring& name);
    // The script of that name, or a shared empty record (with that name unset) when the table
    // does not hold it. Never enters the name.
    static const AnimationRecord& Lookup(const std::wstring& name);
    static std::size_t Count();
    // The names of the scripts, in order.
    static std::vector<std::wstring> Names();
    // Empties the table and frees every record, retired ones too. Only for when no Animator
    // walks any of them (tests, tools).
    static void Clear();
};

// Whether the animation table holds a script of that name.
bool HasAnimation(const std::wstring& name);
