#pragma once
// The minigame definitions of minigames.xml: each "minigame" element with everything inside it,
// kept as generic records in the form of an animation script, so that the minigame screens read
// whatever settings they need.
#include "framework/core/AnimationList.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct MinigameDef
{
    std::wstring name;
    std::wstring secondName; // left empty by the reader
    std::vector<ConditionalElement> commands;
    std::set<std::wstring> conditions; // left empty by the reader
};

// Minigame name -> its definition. Filled on the loading thread; read-only afterwards.
extern std::map<std::wstring, MinigameDef> MinigameTable;

// The definition of that name, or null; never inserts.
const MinigameDef* FindMinigameDef(const std::wstring& name);

// The element rules of minigames.xml, independent of the file reading.
class MinigameReader
{
  public:
    void StartElement(const std::wstring& name, const std::map<std::wstring, std::wstring>& attributes);
    void EndElement(const std::wstring& name);
    // Text becomes the "block" attribute of the element that encloses it.
    void Text(const std::wstring& text);

  private:
    std::vector<std::vector<ConditionalElement>*> mStack;
};
