#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "main/HiLoRules.h"
#include "scenes/CasinoGameFrame.h"
#include "scenes/SceneQuarrix.h"

namespace TZ2
{
class BaseObject;
class Button;
class Label;
class Modifier;
class MouseMessageData;
class SoundNode;
class Sprite;
class Switch;
} // namespace TZ2

class NumberLabel;

// The casino's hi-lo card game. The player picks a bet and starts a hand: the
// bet leaves the coins, an opening card goes to pile 1, and the player
// guesses whether each next card is higher or lower than the one before.
// A correct guess pays its step at once, a wrong one ends the hand, equal
// ranks push. Eight guesses at most (piles 2 to 9); every hand's end folds
// and reshuffles all 52 cards. The game's scripts move the card sprites.
class SceneHiLo : public SceneQuarrix, public iCasinoGame
{
public:
    static const char* const NAME;
    static const char* const SECTION;
    static constexpr int PILES = HiLoRules::PILES;
    static constexpr int STEPS = HiLoRules::STEPS;
    static constexpr int BETS = HiLoRules::BETS;
    static constexpr int CARDS = HiLoRules::CARDS;
    static constexpr int SHEENS = 9;

    // The game states.
    enum
    {
        STATE_IDLE = 0,
        STATE_AWAIT_GUESS = 1,
        STATE_OPENING_DEAL = 2,
        STATE_CORRECT = 3,
        STATE_WRONG = 4,
        STATE_PUSH = 5,
        STATE_FOLD = 6,
        STATE_DEAL_GUESSED = 7,
        STATE_JUDGING = 8,
        STATE_BETTING = 9,
        STATE_OUT_OF_COINS = 10,
    };

    struct CardInfo
    {
        TZ2::SmartPtr<TZ2::Sprite> m_Base;
        TZ2::SmartPtr<TZ2::Sprite> m_Face;
        TZ2::SmartPtr<TZ2::Sprite> m_Back;
        int m_Value = 0;
        int m_Id = 0;
    };

    struct BasePileInfo
    {
        TZ2::SmartPtr<TZ2::Sprite> m_WinText;
        TZ2::SmartPtr<TZ2::Sprite> m_WinReveal;
        TZ2::SmartPtr<TZ2::Sprite> m_LoseText;
        TZ2::SmartPtr<TZ2::Sprite> m_LoseReveal;
        TZ2::SmartPtr<TZ2::Sprite> m_PushText;
        TZ2::SmartPtr<TZ2::Sprite> m_PushReveal;
        TZ2::SmartPtr<TZ2::Sprite> m_CardSheen;
    };

    // The deck's random source: what the C library's rand yields. The game
    // uses std::rand; tests hand in a scripted sequence before the scene is
    // built. An empty function restores std::rand.
    static void SetDeckSource(std::function<int()> source);

    static std::shared_ptr<TZ2::Factory> Factory();

    SceneHiLo();
    ~SceneHiLo() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    bool OnMouseLeftUp(const TZ2::MouseMessageData& data) override;
    void OnShow() override;
    void OnHide() override;
    void OnInitialize() override;
    void OnActivate() override;
    void OnDeactivate() override;

    CasinoGameFrame& GetCasinoFrame() override;

    // ---- Rules ----
    void SetupCardDeck();
    void Shuffle(int* entries, int count);
    void DealCard();
    void SetPlayerChoice(int choice);
    int WinStatus(int choice);
    void DealerTurn(int nextState);
    void PlayerWins();
    void PlayerLoses();
    void PlayerTies();
    void PlaceBet(int index, bool animate);
    void SetTotalBet(int coins);
    void CalculatePayouts(int bet, bool animate);
    void SetupPayoutLabels(bool keep);
    void SetGameState(int state);

    // ---- Scene ----
    void SetupBasePiles();
    void HideBasePiles();
    void RemoveBasePileInfo();
    void RemoveCardInfo();
    void HidePlayerPiles();
    void FoldCards();
    void SetHighLowButtonPosition();
    void EnableHighLowButtons(bool enable, bool animate);
    void EnableBetButtons(bool enable);
    void SetupBetButtons();
    void UnSelectAllBetButtons();
    void AlertPayouts(int bet, bool animate);
    void FlyCoinToScore();
    void CelebrateWin();
    void PlayRandomWinSheens(int minRepeats, int maxRepeats);
    void PlaySheen(int index, int delay, int repeats);
    void CreateSoundNodeMap();
    void PlaySoundNode(const TZ2::UTF8String& id);

    // ---- State, for the tests ----
    int GetGameState() const { return m_GameState; }
    int GetCurrentPile() const { return m_CurrentPile; }
    int GetDeckPosition() const { return m_DeckPosition; }
    int GetTotalBet() const { return m_TotalBet; }
    int GetSelectedBet() const { return m_SelectedBet; }
    int GetPlayerChoice() const { return m_PlayerChoice; }
    int GetBet(int index) const { return m_Bets[index]; }
    int GetPayout(int step) const { return m_Payouts[step - 1]; }
    // The id of the card on pile n, -1 for an empty pile.
    int GetPileCardId(int pile) const;
    // The id of the card at a deck position.
    int GetCardIdAt(int position) const;
    const TZ2::TZVector<TZ2::SmartPtr<TZ2::Switch>>& GetBetButtons() const { return m_BetButtons; }
    const TZ2::TZVector<TZ2::SmartPtr<TZ2::Label>>& GetPayoutLabels() const { return m_PayoutLabels; }
    const BasePileInfo* GetBasePile(int pile) const;
    TZ2::Sprite* GetSheen(int index) const { return m_Sheens[index].get(); }
    TZ2::SoundNode* GetSoundNode(const std::string& id) const;

private:
    // The entries of SetGameState's states: the player's turns (idle,
    // betting, awaiting the guess), an outcome, running out of coins; the
    // outcome a judged guess leads to.
    void EnterPlayersTurn(int state);
    void EnterOutcome(int state);
    int JudgedOutcome();
    void EnterOutOfCoins();
    void EnablePlayButton(bool enable);
    // The way back to the lobby.
    void EnableCasinoButton();
    int Coins() const;
    // The scene's own named group, started anew.
    std::shared_ptr<TZ2::ModifierGroup> Group(const std::string& name);
    void Blossom(TZ2::Sprite* text, float startScale, const char* name);
    // The start of an outcome on the pile: its payout fades and the pile comes
    // to the front; the pile's record, null when there is none.
    BasePileInfo* OpenOutcome(int pile);
    // The outcome's reveal shown and played once in the named group; its last
    // step, for what follows, null without the group.
    std::shared_ptr<TZ2::Modifier> PlayReveal(TZ2::Sprite* reveal, const char* name);
    // A wrong or pushed guess on the judged pile: its sound, then, on piles
    // 2 to 9, the pile's text of that outcome blossoming from full size in
    // the blossom group and its reveal in the reveal group; the reveal's
    // last step, for what follows, null when nothing is shown.
    std::shared_ptr<TZ2::Modifier> ShowOutcome(const char* sound, TZ2::SmartPtr<TZ2::Sprite> BasePileInfo::*text,
                                               TZ2::SmartPtr<TZ2::Sprite> BasePileInfo::*reveal, const char* blossom,
                                               const char* revealGroup);
    void ReportMissing(const std::string& what);

    std::unique_ptr<CasinoGameFrame> m_Frame;

    TZ2::TZVector<CardInfo*> m_Cards;
    TZ2::TZVector<BasePileInfo*> m_BasePiles;
    TZ2::Button* m_PlayButton;
    TZ2::Button* m_HigherButton;
    TZ2::Button* m_LowerButton;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::Switch>> m_BetButtons;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::Label>> m_PayoutLabels;
    TZ2::SmartPtr<NumberLabel> m_CoinsLabel;
    TZ2::SmartPtr<TZ2::Sprite> m_Sheens[SHEENS];
    TZ2::SmartPtr<TZ2::Sprite> m_FlyingCoin;
    TZ2::SmartPtr<TZ2::Button> m_CasinoButton;
    int m_DeckPosition;
    int m_CurrentPile;
    int m_PlayerChoice;
    int m_TotalBet;
    int m_SelectedBet;
    int m_PileCards[PILES];
    int m_Bets[BETS];
    int m_Payouts[STEPS];
    float m_PayoutMultipliers[STEPS];
    int m_PayoutRoundingInfo[STEPS];
    int m_GameState;
    std::map<TZ2::UTF8String, TZ2::SmartPtr<TZ2::SoundNode>> m_SoundNodes;
};
