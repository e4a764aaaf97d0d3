#include "game/screens/MatchMinigame.h"

#include "framework/core/Random.h"
#include "game/screens/MinigameItemLook.h"
#include "game/screens/MinigameOwner.h"

#include <algorithm>

MatchItem::MatchItem(const std::wstring& name, int effect, bool toClear, MatchMinigame& minigame)
    : AnimationWidget(L"matchable_item", 0, 0, false), itemName(name), effect(effect), toClear(toClear),
      minigame(&minigame)
{
    SetUpMinigameItem(*this, name, effect, minigame);
}

void MatchItem::MouseDownClickCount(int mx, int my, int clickCount)
{
    AnimationWidget::MouseDownClickCount(mx, my, clickCount);
    // A card already face up is not turned again (it would match with itself), nor one that has
    // been matched.
    if (matched || minigame->IsFaceUp(*this))
        return;
    if (effect != 0)
    {
        // A power-up card works once.
        matched = true;
        mouseVisible = 0;
    }
    else
        minigame->CardTurned(*this);
    PlayItemScript(*this, L"flip_match_item");
}

Animator::Outcome MatchItem::HandleCustomCommand(const ConditionalElement& command)
{
    if (command.word != L"do-effect")
        return AnimationWidget::HandleCustomCommand(command);
    if (effect != 0)
    {
        minigame->AddTime(effect);
        PlayItemScript(*this, L"match_powerup");
    }
    return Outcome::Next;
}

MatchMinigame::MatchMinigame(const MinigameDef& definition, MinigameOwner& owner)
    : Minigame(definition, owner)
{
}

Animator::Outcome MatchMinigame::HandleCustomCommand(const ConditionalElement& command)
{
    const bool match = command.word == L"match";
    if (!match && command.word != L"powerup")
        return Minigame::HandleCustomCommand(command);
    const std::wstring item = GetAttribute(L"item");
    const int effect = GetAttributeInt(L"effect");
    // The table is bounded so that a stray count cannot fill the memory.
    const int count = std::min(GetAttributeIntOr(L"count", match ? 2 : 1), kMaxCardsPerCommand);
    for (int i = 0; i < count; ++i)
    {
        auto* card = new MatchItem(item, effect, match, *this);
        Attach(card);
        AddWidget(card);
        cards.push_back(card);
    }
    if (match && count > 0)
        cardsToClear += count;
    return Outcome::Next;
}

void MatchMinigame::ScriptEnded()
{
    Minigame::ScriptEnded();
    // Fisher-Yates over the program's seeded generator.
    for (int i = static_cast<int>(cards.size()) - 1; i > 0; --i)
        std::swap(cards[i], cards[RandomInt(i + 1)]);
    for (int i = 0; i < static_cast<int>(cards.size()); ++i)
    {
        cards[i]->index = i;
        cards[i]->SetVariableInt(L"index", i);
        PlayItemScript(*cards[i], L"init_matchable_item");
    }
}

void MatchMinigame::Update()
{
    if (state == kStartIntro)
        for (MatchItem* card : cards)
            PlayItemScript(*card, L"matchable_item_first_reveal");
    Minigame::Update();
}

bool MatchMinigame::IsBusy() const
{
    return (removeFlags & WIDGETFLAGS_MOUSE) != 0;
}

void MatchMinigame::SetBusy(bool busy)
{
    if (busy)
        removeFlags |= WIDGETFLAGS_MOUSE;
    else
        removeFlags &= ~static_cast<uint32_t>(WIDGETFLAGS_MOUSE);
}

bool MatchMinigame::IsFaceUp(const MatchItem& card) const
{
    return std::find(faceUp.begin(), faceUp.end(), card.index) != faceUp.end();
}

void MatchMinigame::CardTurned(MatchItem& card)
{
    faceUp.push_back(card.index);
    if (faceUp.size() == 2)
        SetBusy(true);
}

MatchItem* MatchMinigame::CardById(int widgetId) const
{
    for (MatchItem* card : cards)
        if (card->id == widgetId)
            return card;
    return nullptr;
}

void MatchMinigame::AnimationMessage(int widgetId, const std::wstring& message)
{
    Minigame::AnimationMessage(widgetId, message);
    MatchItem* sender = CardById(widgetId);
    if (sender == nullptr)
        return;
    if (message == L"flipped")
    {
        if (!IsBusy() || faceUp.empty() || faceUp.back() != sender->index)
            return;
        const std::wstring& first = cards[faceUp.front()]->itemName;
        bool matched = true;
        for (int index : faceUp)
            matched = matched && cards[index]->itemName == first;
        for (int index : faceUp)
        {
            cards[index]->matched = matched;
            PlayItemScript(*cards[index], matched ? L"matched_match_item" : L"return_match_item");
        }
        // A pair of a wanted picture counts down its goal icon; other pairs cost no time.
        if (matched && IsPlaying())
            owner->CompleteGoal(first);
        faceUp.clear();
        SetBusy(false);
    }
    else if (message == L"gone")
        CardGone(*sender);
    else if (message == L"final-flip")
    {
        if (finalFlipsPending > 0 && --finalFlipsPending == 0)
            Complete();
    }
}

void MatchMinigame::AllGoalsMet()
{
    // Every wanted picture is found, but the game goes on until the table is cleared.
}

void MatchMinigame::CardGone(MatchItem& card)
{
    // A card leaves once; only the cards of the "match" sets count toward clearing.
    if (!card.visible)
        return;
    card.SetVisible(false);
    if (!card.toClear || cardsToClear <= 0 || --cardsToClear > 0)
        return;
    // The table is cleared: the game is won while the last cards turn over.
    MarkWon();
    for (MatchItem* other : cards)
        if (other->visible && other->IsScriptDone())
        {
            PlayItemScript(*other, L"match_item_final_flip");
            ++finalFlipsPending;
        }
    if (finalFlipsPending == 0)
        Complete();
}
