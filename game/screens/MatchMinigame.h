#pragma once
// The match game: a memory game of face-down cards. The player turns two cards; equal pictures
// are matched and leave, unequal ones turn back. When every card of the "match" sets has gone, the
// remaining cards turn over one last time and the game is complete. Power-up cards change the
// time when their script reaches "do-effect". The card scripts report "flipped", "gone" and
// "final-flip". The cards stay children of the game for its whole life (a card that has gone is
// hidden).
#include "game/screens/Minigame.h"

#include <string>
#include <vector>

class MatchMinigame;

class MatchItem : public AnimationWidget
{
  public:
    MatchItem(const std::wstring& name, int effect, bool toClear, MatchMinigame& minigame);

    void MouseDownClickCount(int mx, int my, int clickCount) override;
    // "do-effect": a power-up changes the time and plays "match_powerup".
    Outcome HandleCustomCommand(const ConditionalElement& command) override;

    std::wstring itemName;
    int effect;
    int index = 0;
    // Made by a "match" command: its leaving counts toward clearing the table.
    bool toClear;
    // Matched with its pair, or a power-up that has worked: it takes no more clicks.
    bool matched = false;
    MatchMinigame* minigame;
};

class MatchMinigame : public Minigame
{
  public:
    // The most cards one "match" or "powerup" command makes.
    static constexpr int kMaxCardsPerCommand = 100;

    MatchMinigame(const MinigameDef& definition, MinigameOwner& owner);

    void Update() override;
    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    // The definition has run: the cards are shuffled and dealt.
    void ScriptEnded() override;
    void AnimationMessage(int widgetId, const std::wstring& message) override;

    // A card was turned by the player.
    void CardTurned(MatchItem& card);
    bool IsBusy() const;
    bool IsFaceUp(const MatchItem& card) const;

    std::vector<MatchItem*> cards;
    std::vector<int> faceUp; // card indexes, in the order of turning
    int cardsToClear = 0;
    int finalFlipsPending = 0;

  private:
    void SetBusy(bool busy);
    MatchItem* CardById(int widgetId) const;
    void CardGone(MatchItem& card);
};
