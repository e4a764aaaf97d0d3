/*
 * Builds condition-bearing command elements and keeps the process-wide script table. Every table
 * call takes the lock of one leaked TableState. Store replaces a name's entry and moves the
 * earlier record into the retired list, so pointers from Store and Find stay valid until Clear.
 * Lookup goes through Find and returns a shared empty record on a miss.
 */
#include "framework/core/AnimationList.h"

#include <mutex>

ConditionalElement MakeConditionalElement(const std::wstring& word,
                                          std::map<std::wstring, std::wstring> attributes)
{
    ConditionalElement element;
    element.word = word;
    // The map holds each key once, so at most one "if" and one "unless" are moved out, and the
    // other attributes stay.
    if (auto it = attributes.find(L"if"); it != attributes.end())
    {
        element.ifCondition = std::move(it->second);
        attributes.erase(it);
    }
    if (auto it = attributes.find(L"unless"); it != attributes.end())
    {
        element.unlessCondition = std::move(it->second);
        attributes.erase(it);
    }
    element.attributes = std::move(attributes);
    return element;
}

namespace
{
struct TableState
{
    std::recursive_mutex lock;
    std::map<std::wstring, std::unique_ptr<AnimationRecord>> scripts;
    std::vector<std::unique_ptr<AnimationRecord>> retired;
};

TableState& State()
{
    static TableState* state = new TableState; // outlives every static user at exit
    return *state;
}
} // namespace

AnimationRecord* AnimationTable::Store(AnimationRecord record)
{
    TableState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    auto stored = std::make_unique<AnimationRecord>(std::move(record));
    AnimationRecord* result = stored.get();
    // The key is read from the stored record, because `record` has been moved from. A new name
    // gets an empty slot from operator[].
    auto& slot = state.scripts[result->name];
    // The replaced record is retired, not freed, so pointers to it stay valid.
    if (slot)
        state.retired.push_back(std::move(slot));
    slot = std::move(stored);
    return result;
}

const AnimationRecord* AnimationTable::Find(const std::wstring& name)
{
    TableState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    auto it = state.scripts.find(name);
    // The pointer outlives the lock because records are freed only by Clear.
    return it == state.scripts.end() ? nullptr : it->second.get();
}

const AnimationRecord& AnimationTable::Lookup(const std::wstring& name)
{
    // A single static record serves every miss, whatever name was asked for.
    static const AnimationRecord empty;
    const AnimationRecord* found = Find(name);
    return found ? *found : empty;
}

std::size_t AnimationTable::Count()
{
    TableState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    return state.scripts.size();
}

std::vector<std::wstring> AnimationTable::Names()
{
    TableState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    std::vector<std::wstring> names;
    names.reserve(state.scripts.size());
    for (const auto& entry : state.scripts)
        names.push_back(entry.first);
    return names;
}

void AnimationTable::Clear()
{
    TableState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    state.scripts.clear();
    // Freeing the retired records too leaves every earlier pointer dangling.
    state.retired.clear();
}

bool HasAnimation(const std::wstring& name)
{
    return AnimationTable::Find(name) != nullptr;
}
