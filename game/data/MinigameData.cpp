#include "game/data/MinigameData.h"

std::map<std::wstring, MinigameDef> MinigameTable;

const MinigameDef* FindMinigameDef(const std::wstring& name)
{
    const auto found = MinigameTable.find(name);
    return found == MinigameTable.end() ? nullptr : &found->second;
}

void MinigameReader::StartElement(const std::wstring& name,
                                  const std::map<std::wstring, std::wstring>& attributes)
{
    if (name == L"minigames")
        return;
    if (name == L"minigame")
    {
        // A minigame always starts at the top: a definition replaced while one of its records was
        // still open must leave nothing pointing into it.
        mStack.clear();
        const std::wstring minigameName = attributes.count(L"name") ? attributes.at(L"name") : std::wstring();
        MinigameDef& definition = MinigameTable[minigameName];
        definition = MinigameDef{};
        definition.name = minigameName;
        ConditionalElement record;
        record.word = L"minigame";
        record.attributes = attributes;
        definition.commands.push_back(std::move(record));
        mStack.push_back(&definition.commands);
        return;
    }
    if (mStack.empty())
        return; // nothing before the first minigame belongs anywhere
    std::vector<ConditionalElement>& list = *mStack.back();
    list.push_back(MakeConditionalElement(name, attributes));
    mStack.push_back(&list.back().children);
}

void MinigameReader::EndElement(const std::wstring& name)
{
    if (name != L"minigames" && !mStack.empty())
        mStack.pop_back();
}

void MinigameReader::Text(const std::wstring& text)
{
    // The enclosing element is the last record of the list below the top; text directly inside a
    // minigame (or outside any) has none and is dropped.
    if (mStack.size() < 2 || mStack[mStack.size() - 2]->empty())
        return;
    mStack[mStack.size() - 2]->back().attributes[L"block"] = text;
}
