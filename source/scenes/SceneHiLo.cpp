/*
 * Runs a card game in which the player stakes coins and guesses whether each next card is higher
 * or lower than the one before. SetGameState is the hub: HandleCommand and the delayed steps at
 * the end of animation chains call it, and entering a state sets the buttons, deals, judges, pays
 * or folds. Dealing and judging share m_Cards, m_DeckPosition, m_PileCards and m_CurrentPile,
 * where m_CurrentPile is the pile the next card goes to, so the judged pile is one less.
 * OnInitialize has to build deck, records and labels before the first state is entered.
 */
#include "scenes/SceneHiLo.h"

#include <cstdlib>
#include <string>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/Image.h"
#include "input/MouseMessageData.h"
#include "io/BasicProperties.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "script/LuaTableRef.h"
#include "sound/SoundNode.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"
#include "sprite/Switch.h"
#include "utils/Children.h"
#include "utils/NumberLabel.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const SECTION_DEFAULT = "default";
// Indexed by HiLoRules::SuitOf, so the order has to match the suit numbers it returns.
const char* const SUIT_BASES[4] = {"CARDBASE_CLUBS", "CARDBASE_SPADES", "CARDBASE_HEARTS", "CARDBASE_DIAMONDS"};
const char* const SHEEN_NAMES[SceneHiLo::SHEENS] = {"SHEEN_HEADER", "SHEEN_CLUB1",    "SHEEN_CLUB2",
                                                    "SHEEN_SPADE1", "SHEEN_SPADE2",   "SHEEN_HEART1",
                                                    "SHEEN_HEART2", "SHEEN_DIAMOND1", "SHEEN_DIAMOND2"};
const char* const SOUND_CORRECT = "SOUND_HILO_CORRECT_GUESS";
const char* const SOUND_INCORRECT = "SOUND_HILO_INCORRECT_GUESS";
const char* const SOUND_WIN = "SOUND_HILO_WIN";
const char* const SOUND_SHUFFLE = "SOUND_HILO_SHUFFLE";
const char* const SOUND_TIE = "SOUND_HILO_TIE";

// Used both between a deal and the state that follows it and between a fold and the next betting
// round.
const int TURN_DELAY_MS = 1000;
const int FADE_BUTTON_MS = 200;
const int PULSE_MS = 400;
const float PULSE_SCALE = 2.0f;
const float PULSE_ALPHA = 0.85f;
const int GROW_MS = 200;
const int REVEAL_FRAME_MS = 40;
const int BLOSSOM_DELAY_MS = 50;
const int BLOSSOM_STEP_MS = 200;
const int PAYOUT_FADE_MS = 50;
const int WIN_SHEEN_DELAY_MS = 700;
const int WIN_WAIT_MS = 1000;
const int LOSE_WAIT_MS = 1000;
const int SHUFFLE_SOUND_MS = 300;
const int TIE_WAIT_MS = 500;
const int CELEBRATE_WAIT_MS = 300;
// Has to outlast the coin shower: the longest entry of SHOWER_DELAYS is 1750, so the last coin
// starts well before the cards are folded.
const int CELEBRATE_FOLD_MS = 4000;
const int COIN_FRAME_MS = 20;
const int COIN_FLY_MS = 300;
// A fixed end point for the flying coin. It is not read from the winnings label, so moving that
// label in the scene data does not move the end of the flight.
const float COIN_TARGET_X = 761.0f;
const float COIN_TARGET_Y = 600.0f;
const int COUNTER_POP_MS = 100;
const int SHEEN_FRAME_MS = 60;
// Offsets of the two guess buttons from the location of the pile that gets the next card; both
// share the x offset and differ only in y.
const float GUESS_X = 13.0f;
const float HIGHER_Y = 4.0f;
const float LOWER_Y = 82.0f;
// The falling coins of a full run, in the order they are started.
const int SHOWER_DELAYS[] = {150, 1750, 1700, 1650, 1600, 1500, 1450, 1400, 1350, 1300, 950,
                             800, 500,  1250, 350,  250,  900,  600,  300,  1050, 750,  450};
// The decoration sheens' delays for the order positions 8 down to 1; position 0 waits 150 ms.
const int SHEEN_DELAYS[8] = {370, 1300, 900, 1400, 1350, 1250, 1050, 750};
const int FIRST_SHEEN_DELAY_MS = 150;

// The function-local static is built on first use, so a source can be set before a scene exists.
// It is shared by all instances of the scene.
std::function<int()>& DeckSource()
{
    static std::function<int()> source;
    return source;
}

// An empty source falls back to std::rand, so passing an empty function to SetDeckSource restores
// the default.
int DeckRand()
{
    const std::function<int()>& source = DeckSource();
    return source ? source() : std::rand();
}

// Accepts null so that the result of a child lookup can be passed straight in.
void SetShown(GameNode* node, bool visible)
{
    if (node)
        node->SetVisible(visible);
}

// Drawn after all its siblings.
void ToFront(GameNode* node)
{
    if (node && node->GetParent())
        GameTree::LinkNodeUnder(node->GetParent(), node);
}
} // namespace

const char* const SceneHiLo::NAME = "SCENE_HILO";
const char* const SceneHiLo::SECTION = "scenehilo";

void SceneHiLo::SetDeckSource(std::function<int()> source) { DeckSource() = std::move(source); }

std::shared_ptr<Factory> SceneHiLo::Factory() { return std::make_shared<NodeFactory<SceneHiLo>>(); }

SceneHiLo::SceneHiLo()
    : m_PlayButton(nullptr), m_HigherButton(nullptr), m_LowerButton(nullptr), m_DeckPosition(0), m_CurrentPile(0),
      m_PlayerChoice(0), m_TotalBet(0),
      m_SelectedBet(0), m_PileCards{}, m_Bets{}, m_Payouts{}, m_PayoutMultipliers{}, m_PayoutRoundingInfo{},
      m_GameState(-1)
{
    // The initializer leaves zeros, and 0 is a valid deck position; -1 is what marks a pile
    // without a card.
    for (int& card : m_PileCards)
        card = -1;
}

// The card and pile records are raw pointers owned by the scene, so they have to be deleted here;
// clearing their lists alone would leak them.
SceneHiLo::~SceneHiLo()
{
    RemoveCardInfo();
    RemoveBasePileInfo();
    m_BetButtons.clear();
    m_PayoutLabels.clear();
    m_SoundNodes.clear();
    m_CasinoButton.reset();
    m_FlyingCoin.reset();
    for (SmartPtr<Sprite>& sheen : m_Sheens)
        sheen.reset();
    m_CoinsLabel.reset();
}

CasinoGameFrame& SceneHiLo::GetCasinoFrame()
{
    // m_Frame is reached only through this accessor, so Held gets the same owner, game and sound
    // callback whichever method asks first.
    return CasinoGameFrame::Held(m_Frame, *this, CasinoGameFrame::HILO, &SceneHiLo::PlaySoundNode);
}

void SceneHiLo::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneHiLo::Setup(const LuaVar&) {}

void SceneHiLo::OnShow() { GetCasinoFrame().OnShow(); }

void SceneHiLo::OnHide() { GetCasinoFrame().OnHide(); }

void SceneHiLo::OnActivate() { GetCasinoFrame().OnActivate(); }

void SceneHiLo::OnDeactivate() {}

// The scene keeps no copy of the balance. Each check reads it anew, so a stake or a payout counts
// at once in the next decision.
int SceneHiLo::Coins() const { return CasinoGameFrame::Coins(); }

// Only logs. The callers carry on without the missing piece, which is why the pointers are tested
// again wherever they are used.
void SceneHiLo::ReportMissing(const std::string& what)
{
    Platform::OutputDebugStringFormat("Hi-lo: %s\n", what.c_str());
}

std::shared_ptr<ModifierGroup> SceneHiLo::Group(const std::string& name)
{
    // Stops what still runs under this name first, so a repeated call restarts an animation
    // instead of stacking a second one on it. The result is null when the scene has no animation
    // group; callers have to test it.
    Animate::StopAll(name);
    return GetAnimationGroup() ? GetAnimationGroup()->ThenGroup(name) : nullptr;
}

// ---- Initialisation ----

void SceneHiLo::OnInitialize()
{
    GetCasinoFrame();
    // No state has been entered yet. SetGameState ignores a change to the current state, so a
    // value left from before could swallow the first one.
    m_GameState = -1;
    m_CasinoButton.reset(ChildAs<Button>(this, "BUTTON_CASINO"));
    m_PlayButton = ChildAs<Button>(this, "BUTTON_PLAY");
    m_HigherButton = ChildAs<Button>(this, "BUTTON_HIGHER");
    m_LowerButton = ChildAs<Button>(this, "BUTTON_LOWER");
    m_CoinsLabel.reset(ChildAs<NumberLabel>(this, "FONT_TTL_WINNINGS"));
    // The casts give every pair the same type; without them the braced list could not be deduced.
    for (const auto& named : {std::make_pair("BUTTON_CASINO", static_cast<GameNode*>(m_CasinoButton.get())),
                              std::make_pair("BUTTON_PLAY", static_cast<GameNode*>(m_PlayButton)),
                              std::make_pair("BUTTON_HIGHER", static_cast<GameNode*>(m_HigherButton)),
                              std::make_pair("BUTTON_LOWER", static_cast<GameNode*>(m_LowerButton)),
                              std::make_pair("FONT_TTL_WINNINGS", static_cast<GameNode*>(m_CoinsLabel.get()))})
        if (!named.second)
            ReportMissing(std::string("the scene has no fitting \"") + named.first + "\"");
    if (m_CoinsLabel)
        m_CoinsLabel->SetNumber(Coins());

    m_FlyingCoin.reset(ChildAs<Sprite>(this, "COIN_FLY"));
    SetShown(m_FlyingCoin.get(), false);
    m_PlayerChoice = 0;
    // DECK and the PLAYER_PILE nodes are hidden but stay in use as markers: the cards and the
    // guess buttons take their locations from them, and a click on the deck is tested against
    // DECK.
    SetShown(GetChild("DECK", true), false);
    for (int n = 1; n <= PILES; ++n)
        SetShown(GetChild("PLAYER_PILE_" + std::to_string(n), true), false);
    HidePlayerPiles();

    // Without an application the table keeps the values it was constructed with. Multipliers and
    // rounding are copied only here, while CalculatePayouts reads the bets again.
    HiLoRules::Table table;
    if (g_App && g_App->m_BasicProperties)
        table.Load(*g_App->m_BasicProperties);
    for (int k = 0; k < STEPS; ++k)
    {
        m_PayoutMultipliers[k] = table.multipliers[k];
        m_PayoutRoundingInfo[k] = table.rounding[k];
    }
    for (int k = 0; k < BETS; ++k)
        m_Bets[k] = table.bets[k];

    for (int i = 0; i < SHEENS; ++i)
        m_Sheens[i].reset(ChildAs<Sprite>(this, SHEEN_NAMES[i]));

    SetupBetButtons();
    SetupCardDeck();
    SetupBasePiles();
    SetShown(m_HigherButton, false);
    SetShown(m_LowerButton, false);
    CreateSoundNodeMap();

    // A balance that covers no bet cannot start a hand: it would stake less
    // than the bet and be paid on all of it.
    if (Coins() > 0 && table.AnyAffordable(Coins()))
    {
        // The order matters. PlaceBet reaches the payout calculation by walking m_PayoutLabels, so
        // the labels are collected first; and it checks a switch only if that is enabled, which
        // entering the betting state does.
        SetupPayoutLabels(true);
        SetGameState(STATE_BETTING);
        PlaceBet(0, false);
    }
    else
        SetGameState(STATE_OUT_OF_COINS);
}

void SceneHiLo::SetupBetButtons()
{
    m_BetButtons.clear();
    for (int k = 1; k <= BETS; ++k)
    {
        const std::string name = "BUTTON_BET_" + std::to_string(k);
        SmartPtr<Switch> button(ChildAs<Switch>(this, name));
        if (button)
            button->SetEnabled(false);
        else
            ReportMissing("the scene has no switch \"" + name + "\"");
        // A missing switch still takes its slot as null, so index k - 1 keeps belonging to bet k.
        m_BetButtons.push_back(button);
    }
}

void SceneHiLo::UnSelectAllBetButtons()
{
    for (SmartPtr<Switch>& button : m_BetButtons)
        if (button)
            button->SetChecked(false);
}

void SceneHiLo::RemoveCardInfo()
{
    for (CardInfo* card : m_Cards)
        delete card;
    m_Cards.clear();
}

void SceneHiLo::RemoveBasePileInfo()
{
    for (BasePileInfo* pile : m_BasePiles)
        delete pile;
    m_BasePiles.clear();
}

// Builds three sprites per card at the deck's location, then shuffles the records. Cards are dealt
// from the end of m_Cards downwards, so m_DeckPosition starts at CARDS - 1. After the shuffle a
// position in m_Cards no longer equals a card id; use m_Id for that.
void SceneHiLo::SetupCardDeck()
{
    RemoveCardInfo();
    m_DeckPosition = CARDS - 1;
    for (int& card : m_PileCards)
        card = -1;
    m_CurrentPile = 1;

    ResourceManager* resources = Resources();
    auto image = [&](const char* id) {
        std::shared_ptr<Image> found = resources ? resources->GetImage(id, SECTION) : nullptr;
        if (!found)
            ReportMissing(std::string("no image \"") + id + "\" in \"" + SECTION + "\"");
        return found;
    };
    std::shared_ptr<Image> faces = image("CARDFACES");
    std::shared_ptr<Image> back = image("CARDBACK");
    std::shared_ptr<Image> bases[4];
    for (int s = 0; s < 4; ++s)
        bases[s] = image(SUIT_BASES[s]);

    GameNode* deck = GetChild("DECK", true);
    const float x = deck ? deck->GetX() : 0.0f;
    const float y = deck ? deck->GetY() : 0.0f;
    // The cards lie among the scene's own components, so the pieces the
    // falling coins re-add can pass over them.
    GameNode* parent = deck && deck->GetParent() ? deck->GetParent() : this;
    for (int id = 0; id < CARDS; ++id)
    {
        auto* card = new CardInfo();
        // Base, face and back are linked in this order so that the back is drawn last and covers
        // the other two while the card lies on the deck.
        card->m_Base.reset(new Sprite(x, y, bases[HiLoRules::SuitOf(id)]));
        card->m_Base->SetName("CARD_BASE_" + std::to_string(id));
        GameTree::LinkNodeUnder(parent, card->m_Base.get());
        card->m_Face.reset(new Sprite(x, y, faces));
        card->m_Face->SetName("CARD_FACE_" + std::to_string(id));
        // The card id doubles as the frame number in the faces image; the test keeps an image with
        // too few frames from being asked for one it lacks.
        if (faces && id < card->m_Face->GetFrameCount())
            card->m_Face->SetCurrentFrame(id);
        card->m_Value = HiLoRules::ValueOf(id);
        card->m_Id = id;
        GameTree::LinkNodeUnder(parent, card->m_Face.get());
        card->m_Back.reset(new Sprite(x, y, back));
        card->m_Back->SetName("CARD_BACK_" + std::to_string(id));
        GameTree::LinkNodeUnder(parent, card->m_Back.get());
        m_Cards.push_back(card);
    }
    if (!m_Cards.empty())
        HiLoRules::ShuffleDeck(&m_Cards[0], static_cast<int>(m_Cards.size()), &DeckRand);
}

void SceneHiLo::SetupBasePiles()
{
    RemoveBasePileInfo();
    for (int n = 1; n <= PILES; ++n)
    {
        auto* pile = new BasePileInfo();
        const std::string suffix = std::to_string(n);
        // Looks up one outcome sprite of pile n, such as "TEXT_WIN_3" for n = 3. A missing one is
        // reported and stays null in the record.
        auto find = [&](const char* prefix) {
            SmartPtr<Sprite> sprite(ChildAs<Sprite>(this, prefix + suffix));
            if (!sprite)
                ReportMissing(std::string("the scene has no sprite \"") + prefix + suffix + "\"");
            return sprite;
        };
        pile->m_WinText = find("TEXT_WIN_");
        pile->m_WinReveal = find("REVEAL_WIN_");
        pile->m_LoseText = find("TEXT_LOSE_");
        pile->m_LoseReveal = find("REVEAL_LOSE_");
        pile->m_PushText = find("TEXT_PUSH_");
        pile->m_PushReveal = find("REVEAL_PUSH_");
        // The first card is never judged, since there is nothing before it to compare with, so
        // pile 1 has no card sheen and its pointer stays null.
        if (n >= 2)
            pile->m_CardSheen = find("CARD_SHEEN_");
        m_BasePiles.push_back(pile);
    }
    HideBasePiles();
}

void SceneHiLo::HideBasePiles()
{
    for (BasePileInfo* pile : m_BasePiles)
        for (Sprite* sprite :
             {pile->m_WinText.get(), pile->m_WinReveal.get(), pile->m_LoseText.get(), pile->m_LoseReveal.get(),
              pile->m_PushText.get(), pile->m_PushReveal.get(), pile->m_CardSheen.get()})
            SetShown(sprite, false);
}

void SceneHiLo::HidePlayerPiles()
{
    for (int n = 1; n <= PILES; ++n)
    {
        SetShown(GetChild("LOW_PLAYER_PILE_" + std::to_string(n), true), false);
        SetShown(GetChild("HI_PLAYER_PILE_" + std::to_string(n), true), false);
    }
}

void SceneHiLo::CreateSoundNodeMap()
{
    // Each sound is listed with the resource section it comes from; a sound newly played through
    // PlaySoundNode needs its entry here too.
    CasinoGameFrame::FillSoundNodes(m_SoundNodes,
                                    {{SOUND_CORRECT, SECTION},
                                     {SOUND_INCORRECT, SECTION},
                                     {SOUND_WIN, SECTION},
                                     {"SOUND_HILO_DEAL", SECTION},
                                     {"SOUND_HILO_FLIP", SECTION},
                                     {SOUND_SHUFFLE, SECTION},
                                     {"SOUND_HILO_CLEAR_CARDS", SECTION},
                                     {SOUND_TIE, SECTION},
                                     {CasinoGameFrame::SOUND_TOTAL, SECTION_DEFAULT},
                                     {CasinoGameFrame::SOUND_FALLING_COIN, CasinoGameFrame::SECTION_CASINO_GENERIC}},
                                    [this](const std::string& what) { ReportMissing(what); });
}

SoundNode* SceneHiLo::GetSoundNode(const std::string& id) const
{
    return CasinoGameFrame::FindSoundNode(m_SoundNodes, id);
}

void SceneHiLo::PlaySoundNode(const UTF8String& id) { CasinoGameFrame::RestartSoundNode(m_SoundNodes, id, false); }

// ---- Rules ----

void SceneHiLo::Shuffle(int* entries, int count)
{
    // Without the random generator the entries keep their order. This shuffle serves the sheens;
    // the deck draws its numbers from DeckRand instead.
    if (!Random::g_Random)
        return;
    HiLoRules::Shuffle(entries, count, [](int lo, int hi) { return Random::g_Random->GetInt(lo, hi); });
}

// Goes from pile number to deck position to card id: pile 2 reads m_PileCards[1], and that
// position is looked up in m_Cards. An unknown pile, an empty one or a stale position gives -1.
int SceneHiLo::GetPileCardId(int pile) const
{
    if (pile < 1 || pile > PILES)
        return -1;
    const int position = m_PileCards[pile - 1];
    return position < 0 || position >= m_Cards.size() ? -1 : m_Cards[position]->m_Id;
}

int SceneHiLo::GetCardIdAt(int position) const
{
    return position < 0 || position >= m_Cards.size() ? -1 : m_Cards[position]->m_Id;
}

const SceneHiLo::BasePileInfo* SceneHiLo::GetBasePile(int pile) const
{
    return pile < 1 || pile > m_BasePiles.size() ? nullptr : m_BasePiles[pile - 1];
}

// Puts the next card of the deck on pile m_CurrentPile and moves both counters on. Does nothing
// when the deck is used up or all piles are filled, in which case m_CurrentPile is PILES + 1. The
// script function does the visible move; the card counts as dealt even when that function is
// missing.
void SceneHiLo::DealCard()
{
    if (m_DeckPosition < 0 || m_CurrentPile < 1 || m_CurrentPile > PILES)
        return;
    // A card already on a pile is passed over; a reshuffle at every fold
    // keeps this from happening.
    for (bool onPile = true; onPile && m_DeckPosition >= 0;)
    {
        onPile = false;
        for (int n = 0; n < m_CurrentPile - 1; ++n)
            if (m_PileCards[n] >= 0 && m_Cards[m_PileCards[n]]->m_Id == m_Cards[m_DeckPosition]->m_Id)
                onPile = true;
        if (onPile)
            --m_DeckPosition;
    }
    if (m_DeckPosition < 0)
        return;
    if (g_App)
    {
        LuaTableRef deal = g_App->GetLua("HILO_dealCard");
        if (deal.IsFunction())
            deal(m_Cards[m_DeckPosition]->m_Id, m_CurrentPile);
        else
            ReportMissing("the scripts have no function \"HILO_dealCard\"; the card stays on the deck");
    }
    // Stores the deck position, not the card id, so the entry is valid only until m_Cards is
    // shuffled again. The first deal of a hand puts CARDS - 1 into m_PileCards[0] and leaves
    // m_CurrentPile at 2.
    m_PileCards[m_CurrentPile - 1] = m_DeckPosition;
    --m_DeckPosition;
    ++m_CurrentPile;
}

void SceneHiLo::SetPlayerChoice(int choice) { m_PlayerChoice = choice; }

// Compares the last two cards dealt. After the deal to pile 2, m_CurrentPile is 3, so
// m_PileCards[0] is the card guessed from and m_PileCards[1] the new one. With fewer than two
// cards down the result is a loss.
int SceneHiLo::WinStatus(int choice)
{
    const int pile = m_CurrentPile - 1;
    if (pile < 2 || m_PileCards[pile - 1] < 0 || m_PileCards[pile - 2] < 0)
        return HiLoRules::LOSE;
    return HiLoRules::Judge(choice, m_Cards[m_PileCards[pile - 2]]->m_Value, m_Cards[m_PileCards[pile - 1]]->m_Value);
}

// Hides the guess buttons, deals one card and enters nextState after TURN_DELAY_MS. The state
// change hangs on the animation group, so without that group the game stays where it is.
void SceneHiLo::DealerTurn(int nextState)
{
    EnableHighLowButtons(false, true);
    DealCard();
    if (std::shared_ptr<ModifierGroup> group = Group("DelayToNextTurn"))
        group->Then(Animate::Delay(TURN_DELAY_MS))->Then(Animate::Call(this, &SceneHiLo::SetGameState, nextState));
}

void SceneHiLo::SetTotalBet(int coins) { m_TotalBet = coins; }

// Makes a bet the current one; an index out of range changes nothing. The bet is taken even if its
// switch is missing or disabled, but only an enabled switch is shown as checked.
void SceneHiLo::PlaceBet(int index, bool animate)
{
    if (index < 0 || index >= BETS)
        return;
    m_SelectedBet = index;
    SetTotalBet(m_Bets[index]);
    AlertPayouts(m_TotalBet, animate);
    UnSelectAllBetButtons();
    Switch* button = index < m_BetButtons.size() ? m_BetButtons[index].get() : nullptr;
    if (button && button->IsEnabled())
        button->SetChecked(true);
}

// Works out the payout of every step for the bet and writes them to the labels. Index j is the
// payout for pile j + 2, so m_Payouts[0] is paid for a right guess on pile 2. With animate set,
// the labels grow from nothing to full size.
void SceneHiLo::CalculatePayouts(int bet, bool animate)
{
    HiLoRules::Table table;
    if (g_App && g_App->m_BasicProperties)
    {
        // The bets are read again on each calculation, whereas the multipliers stay those loaded
        // by OnInitialize.
        table.Load(*g_App->m_BasicProperties);
        for (int k = 0; k < BETS; ++k)
            m_Bets[k] = table.bets[k];
    }
    for (int k = 0; k < STEPS; ++k)
        m_Payouts[k] = HiLoRules::Payout(bet, m_PayoutMultipliers[k], m_PayoutRoundingInfo[k]);
    for (int j = 0; j < m_PayoutLabels.size(); ++j)
    {
        Label* label = m_PayoutLabels[j].get();
        if (!label || j >= STEPS)
            continue;
        label->SetText(UTF8String(std::to_string(m_Payouts[j])));
        label->SetAlpha(1.0f);
        label->SetVisible(true);
        if (!animate)
            continue;
        label->SetScale(0.0f);
        if (std::shared_ptr<ModifierGroup> group = Group("AlertPayoutsGrow" + std::to_string(j)))
            group->Then(Animate::Scale(label, 0.0f, 1.0f, GROW_MS, DISTRIBUTION_EASE_OUT))
                ->Also(Animate::Alpha(label, 0.0f, 1.0f, GROW_MS));
    }
}

// With keep set, collects the labels, null ones included, so that index 0 stays pile 2. Otherwise
// it hides them and leaves the list empty, after which AlertPayouts has nothing to walk. Only
// OnInitialize passes true.
void SceneHiLo::SetupPayoutLabels(bool keep)
{
    m_PayoutLabels.clear();
    for (int n = 2; n <= PILES; ++n)
    {
        const std::string name = "FONT_PLAYER_PILE_" + std::to_string(n);
        Label* label = ChildAs<Label>(this, name);
        if (!label)
            ReportMissing("the scene has no label \"" + name + "\"");
        if (keep)
            m_PayoutLabels.push_back(SmartPtr<Label>(label));
        else
            SetShown(label, false);
    }
}

// Shows the payouts for a bet. Animated, each label first swells to twice its size and fades out
// with the old number; CalculatePayouts runs at the end of that pulse, so m_Payouts changes
// PULSE_MS after the call. Unanimated, or without a group, it changes at once.
void SceneHiLo::AlertPayouts(int bet, bool animate)
{
    for (int i = 0; i < m_PayoutLabels.size(); ++i)
    {
        Label* label = m_PayoutLabels[i].get();
        if (!label)
            continue;
        label->SetScale(1.0f);
        label->SetAlpha(1.0f);
        ToFront(label);
        std::shared_ptr<ModifierGroup> group = animate ? Group("AlertPayouts" + std::to_string(i)) : nullptr;
        if (!group)
        {
            CalculatePayouts(bet, false);
            continue;
        }
        group->Then(Animate::Visible(label, true))
            ->Then(Animate::Scale(label, 1.0f, PULSE_SCALE, PULSE_MS, DISTRIBUTION_EASE_OUT))
            ->Also(Animate::Alpha(label, PULSE_ALPHA, 0.0f, PULSE_MS));
        // Every label's pulse ends with a calculation over all labels. That is harmless
        // repetition, because Group restarts the grow animations by name.
        group->AtEnd(Animate::Call(this, &SceneHiLo::CalculatePayouts, bet, true));
    }
}

// ---- Buttons ----

void SceneHiLo::EnableBetButtons(bool enable)
{
    // Opens only the bets the balance covers; the others are unchecked and disabled.
    const int coins = Coins();
    for (int k = 0; k < m_BetButtons.size(); ++k)
    {
        Switch* button = m_BetButtons[k].get();
        if (!button)
            continue;
        if (enable && coins >= m_Bets[k])
            button->SetEnabled(true);
        else
        {
            button->SetChecked(false);
            button->SetEnabled(false);
        }
    }
    if (!enable || m_BetButtons.empty())
        return;
    // Keeps the last bet if it is still open, otherwise steps down to the nearest open one below
    // it: with index 2 selected and only 0 and 1 open, it settles on 1. If index 0 is closed too,
    // the bet is left as it was.
    int selection = m_SelectedBet < m_BetButtons.size() ? m_SelectedBet : m_BetButtons.size() - 1;
    auto open = [this](int k) { return m_BetButtons[k] && m_BetButtons[k]->IsEnabled(); };
    while (!open(selection) && selection > 0)
        --selection;
    if (open(selection))
        PlaceBet(selection, false);
}

void SceneHiLo::EnableHighLowButtons(bool enable, bool animate)
{
    for (Button* button : {m_HigherButton, m_LowerButton})
        if (button)
        {
            button->SetEnabled(enable);
            button->SetVisible(enable);
        }
    if (!animate || !m_HigherButton || !m_LowerButton)
        return;
    float start = 0.0f;
    float target = 1.0f;
    if (!enable)
    {
        // Already faded out: they stay hidden.
        if (m_HigherButton->GetColor().a == 0.0f)
            return;
        // Disabling has just hidden the buttons, so they are shown again for the length of the
        // fade. They stay disabled meanwhile and end with alpha 0, which is what the test above
        // recognises on the next call.
        m_HigherButton->SetVisible(true);
        m_LowerButton->SetVisible(true);
        start = 1.0f;
        target = 0.0f;
    }
    const std::pair<Button*, const char*> fades[] = {{m_HigherButton, "FadeHigherButton"},
                                                     {m_LowerButton, "FadeLowerButton"}};
    for (const auto& fade : fades)
    {
        fade.first->SetAlpha(start);
        if (std::shared_ptr<ModifierGroup> group = Group(fade.second))
            group->Then(Animate::Alpha(fade.first, start, target, FADE_BUTTON_MS));
    }
}

// m_CurrentPile has already moved on after the deal, so the buttons appear on the pile the guessed
// card will go to: pile 2 after the opening deal.
void SceneHiLo::SetHighLowButtonPosition()
{
    GameNode* pile = GetChild("PLAYER_PILE_" + std::to_string(m_CurrentPile), true);
    if (!pile)
        return;
    if (m_HigherButton)
        m_HigherButton->SetLocation(pile->GetX() + GUESS_X, pile->GetY() + HIGHER_Y);
    if (m_LowerButton)
        m_LowerButton->SetLocation(pile->GetX() + GUESS_X, pile->GetY() + LOWER_Y);
}

// ---- States ----

void SceneHiLo::SetGameState(int state)
{
    // Entering the current state again does nothing. Otherwise the entry code runs first and
    // m_GameState is written after the switch, so that code still sees the former state; judging
    // is the exception. An unknown state returns early and changes nothing.
    if (state == m_GameState)
        return;
    switch (state)
    {
    case STATE_IDLE:
    case STATE_AWAIT_GUESS:
    case STATE_BETTING:
        EnterPlayersTurn(state);
        break;
    case STATE_OPENING_DEAL:
        // DealerTurn queues the next state behind a delay, so the calls after it still belong to
        // this state's entry.
        DealerTurn(STATE_AWAIT_GUESS);
        EnableBetButtons(false);
        EnableHighLowButtons(false, true);
        EnablePlayButton(false);
        break;
    case STATE_CORRECT:
    case STATE_WRONG:
    case STATE_PUSH:
        EnterOutcome(state);
        break;
    case STATE_FOLD:
        HidePlayerPiles();
        FoldCards();
        break;
    case STATE_DEAL_GUESSED:
        EnableBetButtons(false);
        DealerTurn(STATE_JUDGING);
        EnableHighLowButtons(false, true);
        break;
    case STATE_JUDGING:
        // Judging is current while its outcome's entry runs, and after it.
        m_GameState = STATE_JUDGING;
        // The nested call stores the outcome as the state, then the assignment after the switch
        // puts STATE_JUDGING back over it.
        SetGameState(JudgedOutcome());
        break;
    case STATE_OUT_OF_COINS:
        EnterOutOfCoins();
        break;
    default:
        return;
    }
    m_GameState = state;
}

void SceneHiLo::EnterPlayersTurn(int state)
{
    // Bets are placed while betting and a card is guessed while the guess is awaited.
    if (state == STATE_BETTING)
        EnableCasinoButton();
    // Runs for all three states, so whatever belongs to another state is switched off here as
    // well: awaiting a guess closes the bets and the play button, betting hides the guess buttons.
    EnableBetButtons(state == STATE_BETTING);
    EnableHighLowButtons(state == STATE_AWAIT_GUESS, true);
    EnablePlayButton(state != STATE_AWAIT_GUESS);
    if (state == STATE_AWAIT_GUESS)
        SetHighLowButtonPosition();
}

void SceneHiLo::EnterOutcome(int state)
{
    EnableCasinoButton();
    if (state == STATE_CORRECT)
        PlayerWins();
    else if (state == STATE_WRONG)
        PlayerLoses();
    else
        PlayerTies();
}

// Anything that is neither a win nor a push counts as wrong, including the loss WinStatus returns
// when cards are missing.
int SceneHiLo::JudgedOutcome()
{
    const int result = WinStatus(m_PlayerChoice);
    if (result == HiLoRules::WIN)
        return STATE_CORRECT;
    return result == HiLoRules::PUSH ? STATE_PUSH : STATE_WRONG;
}

// The bet switches are not touched: on both ways into this state, from OnInitialize and from a
// fold, they are already disabled.
void SceneHiLo::EnterOutOfCoins()
{
    EnableCasinoButton();
    SetupPayoutLabels(false);
    EnableHighLowButtons(false, false);
    EnablePlayButton(false);
    GetCasinoFrame().WarnWhenActive();
}

void SceneHiLo::EnablePlayButton(bool enable)
{
    if (m_PlayButton)
        m_PlayButton->SetEnabled(enable);
}

void SceneHiLo::EnableCasinoButton()
{
    if (m_CasinoButton)
        m_CasinoButton->SetEnabled(true);
}

// ---- Outcomes ----

void SceneHiLo::Blossom(Sprite* text, float startScale, const char* name)
{
    if (!text)
        return;
    text->SetAlpha(1.0f);
    text->SetScale(startScale);
    if (std::shared_ptr<ModifierGroup> group = Group(name))
        group->Then(Animate::Delay(BLOSSOM_DELAY_MS))
            ->Then(Animate::Visible(text, true))
            ->Then(Animate::Scale(text, 0.0f, 1.5f, BLOSSOM_STEP_MS, DISTRIBUTION_LINEAR))
            ->Then(Animate::Scale(text, 1.5f, 1.0f, BLOSSOM_STEP_MS, DISTRIBUTION_LINEAR));
}

void SceneHiLo::PlayerWins()
{
    const int pile = m_CurrentPile - 1;
    if (pile < 2 || pile > PILES)
        return;
    // The payout is added before any sprite or animation is looked up, so a missing record cannot
    // cost the player the coins. Pile 3, for example, pays m_Payouts[1].
    GetCasinoFrame().SetTotalCoins(Coins() + m_Payouts[pile - 2]);
    Animate::StopAll("BlossomWin");
    FlyCoinToScore();
    BasePileInfo* record = OpenOutcome(pile);
    if (!record)
        return;
    Blossom(record->m_WinText.get(), 0.0f, "BlossomWin");
    if (Sprite* sheen = record->m_CardSheen.get())
    {
        ToFront(sheen);
        sheen->SetCurrentFrame(0);
        if (std::shared_ptr<ModifierGroup> group = Group("WinSheen"))
            group->Then(Animate::Delay(WIN_SHEEN_DELAY_MS))
                ->Then(Animate::Visible(sheen, true))
                ->Then(Animate::Frame(sheen, REVEAL_FRAME_MS, 1, FRAME_FORWARD, ANIMATION_LOOP));
    }
    PlaySoundNode(UTF8String(SOUND_CORRECT));
    if (pile == PILES)
        PlayRandomWinSheens(3, 5);
    else
        PlayRandomWinSheens(1, 2);
    // The next state hangs on the end of the reveal. A win on the last pile goes to the
    // celebration, which folds the cards; on an earlier pile the hand goes on with another guess.
    std::shared_ptr<Modifier> last = PlayReveal(record->m_WinReveal.get(), "WinReveal");
    if (!last)
        return;
    if (pile == PILES)
        last->Then(Animate::Delay(CELEBRATE_WAIT_MS))->Then(Animate::Call(this, &SceneHiLo::CelebrateWin));
    else
        last->Then(Animate::Delay(WIN_WAIT_MS))
            ->Then(Animate::Call(this, &SceneHiLo::SetGameState, int(STATE_AWAIT_GUESS)));
}

// Common start of all outcomes: fades the pile's payout label, brings its base forward and returns
// its record, or null. Labels start at pile 2 and records at pile 1, so pile 3 uses label index 1
// and record index 2.
SceneHiLo::BasePileInfo* SceneHiLo::OpenOutcome(int pile)
{
    Label* label = pile - 2 < m_PayoutLabels.size() ? m_PayoutLabels[pile - 2].get() : nullptr;
    if (label)
        if (std::shared_ptr<ModifierGroup> group = Group("PayoutFade"))
            group->Then(Animate::Alpha(label, 1.0f, 0.0f, PAYOUT_FADE_MS));
    // The judged pile's own base comes to the front, not the base of the pile
    // before it: in the data, "BASE_PILE_" + n holds the outcome sprites of
    // pile n, those of the record returned.
    ToFront(GetChild("BASE_PILE_" + std::to_string(pile), true));
    return m_BasePiles.size() >= pile ? m_BasePiles[pile - 1] : nullptr;
}

// Returns the last step of the chain so that the caller can append what follows. Without a sprite
// that is the visibility step, so the game can still move on; null means there was no animation
// group.
std::shared_ptr<Modifier> SceneHiLo::PlayReveal(Sprite* reveal, const char* name)
{
    std::shared_ptr<ModifierGroup> group = Group(name);
    if (!group)
        return nullptr;
    std::shared_ptr<Modifier> last = group->Then(Animate::Visible(reveal, true));
    if (reveal)
        last = last->Then(Animate::Frame(reveal, REVEAL_FRAME_MS, 1, FRAME_FORWARD, ANIMATION_LOOP));
    return last;
}

std::shared_ptr<Modifier> SceneHiLo::ShowOutcome(const char* sound, SmartPtr<Sprite> BasePileInfo::*text,
                                                 SmartPtr<Sprite> BasePileInfo::*reveal, const char* blossom,
                                                 const char* revealGroup)
{
    // Serves losses and ties, which differ only in sound, group names and the sprites picked
    // through the member pointers. The sound plays even if the pile has no record.
    PlaySoundNode(UTF8String(sound));
    const int pile = m_CurrentPile - 1;
    if (pile < 2 || pile > PILES)
        return nullptr;
    Animate::StopAll(blossom);
    BasePileInfo* record = OpenOutcome(pile);
    if (!record)
        return nullptr;
    Blossom((record->*text).get(), 1.0f, blossom);
    return PlayReveal((record->*reveal).get(), revealGroup);
}

void SceneHiLo::PlayerLoses()
{
    std::shared_ptr<Modifier> last = ShowOutcome(SOUND_INCORRECT, &BasePileInfo::m_LoseText,
                                                 &BasePileInfo::m_LoseReveal, "BlossomLose", "LoseReveal");
    if (!last)
        return;
    // The shuffle sound sits in the same chain behind the fold, so it follows 300 ms after the
    // cards start going back. FoldCards uses other group names and so does not cut it off.
    last->Then(Animate::Delay(LOSE_WAIT_MS))
        ->Then(Animate::Call(this, &SceneHiLo::SetGameState, int(STATE_FOLD)))
        ->Then(Animate::Delay(SHUFFLE_SOUND_MS))
        ->Then(Animate::Call(this, &SceneHiLo::PlaySoundNode, UTF8String(SOUND_SHUFFLE)));
}

void SceneHiLo::PlayerTies()
{
    std::shared_ptr<Modifier> last =
        ShowOutcome(SOUND_TIE, &BasePileInfo::m_PushText, &BasePileInfo::m_PushReveal, "BlossomTie", "TieReveal");
    if (!last)
        return;
    // A tie changes no coins. The hand goes on with the new card as the one to compare with,
    // unless the last pile is filled and no further card can be dealt.
    const int pile = m_CurrentPile - 1;
    last->Then(Animate::Delay(TIE_WAIT_MS))
        ->Then(Animate::Call(this, &SceneHiLo::SetGameState, int(pile == PILES ? STATE_FOLD : STATE_AWAIT_GUESS)));
}

void SceneHiLo::FlyCoinToScore()
{
    const int pile = m_CurrentPile - 1;
    // The coin starts near the payout label of the judged pile; a pile without a label gets no
    // coin.
    Label* label = pile >= 2 && pile - 2 < m_PayoutLabels.size() ? m_PayoutLabels[pile - 2].get() : nullptr;
    Animate::StopAll("FlyCoinToScore");
    Sprite* coin = m_FlyingCoin.get();
    if (!coin || !label)
        return;
    coin->SetVisible(true);
    coin->SetAlpha(0.0f);
    coin->SetScale(0.5f);
    coin->SetLocation(label->GetX() - 15.0f, label->GetY() + 10.0f);
    ToFront(coin);
    std::shared_ptr<ModifierGroup> group = Group("FlyCoinToScore");
    if (!group)
        return;
    std::shared_ptr<Modifier> last =
        group->Then(Animate::Alpha(coin, 0.0f, 1.0f, 200))
            ->Then(Animate::Frame(coin, COIN_FRAME_MS, 1, FRAME_FORWARD, ANIMATION_LOOP))
            ->Then(Animate::Motion(coin, COIN_TARGET_X, COIN_TARGET_Y, COIN_FLY_MS, false, DISTRIBUTION_EASE_IN))
            ->Then(Animate::Alpha(coin, 1.0f, 0.0f, 20))
            ->Then(Animate::Call(this, &SceneHiLo::PlaySoundNode, UTF8String(CasinoGameFrame::SOUND_TOTAL)));
    // Added to the sound step with Also, so the counter's pop starts together with the sound that
    // ends the coin's flight.
    if (NumberLabel* counter = m_CoinsLabel.get())
        last->Also(Animate::Scale(counter, 1.0f, 1.5f, COUNTER_POP_MS, DISTRIBUTION_LINEAR))
            ->Then(Animate::Scale(counter, 1.5f, 1.0f, COUNTER_POP_MS, DISTRIBUTION_LINEAR));
}

void SceneHiLo::CelebrateWin()
{
    PlaySoundNode(UTF8String(SOUND_WIN));
    std::shared_ptr<ModifierGroup> group = Group(CasinoGameFrame::GROUP_SHOWER);
    if (!group)
        return;
    std::shared_ptr<Modifier> sound =
        group->Then(Animate::Delay(CELEBRATE_WAIT_MS))->Then(Animate::Call(this, std::function<void()>([this]() {
                                                                               GetCasinoFrame().PlayFallingCoinSound();
                                                                           })));
    // All coins are started in one step, each with its own delay; the chain does not wait for
    // them, hence the long delay before the fold.
    std::shared_ptr<Modifier> coins = sound->Then(Animate::Call(this, std::function<void()>([this]() {
                                                                    for (int delay : SHOWER_DELAYS)
                                                                        GetCasinoFrame().AnimateFallingCoin(delay);
                                                                })));
    coins->Then(Animate::Delay(CELEBRATE_FOLD_MS))
        ->Then(Animate::Call(this, &SceneHiLo::SetGameState, int(STATE_FOLD)));
}

void SceneHiLo::PlayRandomWinSheens(int minRepeats, int maxRepeats)
{
    Animate::StopAll("RandomWinSheens");
    int order[SHEENS] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    Shuffle(order, SHEENS);
    std::shared_ptr<ModifierGroup> group = Group("RandomWinSheens");
    if (!group || !Random::g_Random)
        return;
    // The delays are tied to positions and the sprites to the shuffled order, so the rhythm stays
    // the same while the sheens change places. Position 8 takes SHEEN_DELAYS[0], 370, and position
    // 1 takes SHEEN_DELAYS[7], 750. Each sheen draws its own repeat count.
    std::shared_ptr<Modifier> first = group->Then(Animate::Call(
        this, &SceneHiLo::PlaySheen, order[0], FIRST_SHEEN_DELAY_MS, Random::g_Random->GetInt(minRepeats, maxRepeats)));
    for (int position = 8; position >= 1; --position)
        first->Also(Animate::Call(this, &SceneHiLo::PlaySheen, order[position], SHEEN_DELAYS[8 - position],
                                  Random::g_Random->GetInt(minRepeats, maxRepeats)));
}

void SceneHiLo::PlaySheen(int index, int delay, int repeats)
{
    Sprite* sheen = index >= 0 && index < SHEENS ? m_Sheens[index].get() : nullptr;
    // Not taken from Group, because that stops everything under the name first and so would end
    // the sheens started just before this one.
    std::shared_ptr<ModifierGroup> group = Animate::Animation("PlaySheen");
    if (!sheen || !group)
        return;
    group->Then(Animate::Delay(delay))
        ->Then(Animate::Frame(sheen, SHEEN_FRAME_MS, repeats, FRAME_FORWARD, ANIMATION_LOOP));
}

// ---- Folding ----

void SceneHiLo::FoldCards()
{
    // Every dealt card is handed to the script before the shuffle below: m_PileCards holds deck
    // positions, which would point at other cards once m_Cards is reordered. The entries are
    // cleared for the same reason.
    for (int n = 1; n < m_CurrentPile && n <= PILES; ++n)
    {
        if (m_PileCards[n - 1] >= 0 && g_App)
        {
            LuaTableRef fold = g_App->GetLua("HILO_foldCards");
            if (fold.IsFunction())
                fold(m_Cards[m_PileCards[n - 1]]->m_Id);
            else
                ReportMissing("the scripts have no function \"HILO_foldCards\"; the card stays on its pile");
        }
        m_PileCards[n - 1] = -1;
    }
    m_CurrentPile = 1;
    m_PlayerChoice = 0;
    m_DeckPosition = CARDS - 1;
    if (!m_Cards.empty())
        HiLoRules::ShuffleDeck(&m_Cards[0], static_cast<int>(m_Cards.size()), &DeckRand);
    HideBasePiles();
    // Brings back the payout labels, which the outcomes faded out, for the bet still selected.
    const int bet = m_SelectedBet >= 0 && m_SelectedBet < BETS ? m_Bets[m_SelectedBet] : m_TotalBet;
    AlertPayouts(bet, true);
    HiLoRules::Table table;
    for (int k = 0; k < BETS; ++k)
        table.bets[k] = m_Bets[k];
    // Decided from the balance at the moment of the fold, though the state is entered only after
    // TURN_DELAY_MS. The local table serves just for the affordability test over the current bets.
    const int next = Coins() > 0 && table.AnyAffordable(Coins()) ? STATE_BETTING : STATE_OUT_OF_COINS;
    if (std::shared_ptr<ModifierGroup> group = Group("FoldCardsToPlayerTurn"))
        group->Then(Animate::Delay(TURN_DELAY_MS))->Then(Animate::Call(this, &SceneHiLo::SetGameState, next));
}

// ---- Input ----

void SceneHiLo::HandleCommand(const std::string& command, BaseObject*)
{
    // Commands count bets from 1 and PlaceBet from 0, so "BET_2" places the bet at index 1.
    for (int k = 1; k <= BETS; ++k)
        if (command == "BET_" + std::to_string(k))
        {
            PlaceBet(k - 1, true);
            return;
        }
    if (GetCasinoFrame().HandleCommand(command))
        return;
    if (command == "BUTTON_PLAY")
    {
        // Only a balance that covers the bet starts a hand.
        if (!m_PlayButton || !m_PlayButton->IsEnabled() || Coins() < m_TotalBet)
            return;
        // The stake is taken once per hand, here; the wins that follow add their payouts to the
        // balance. The casino button stays off until the first outcome enables it again.
        GetCasinoFrame().SetTotalCoins(Coins() - m_TotalBet);
        if (m_CasinoButton)
            m_CasinoButton->SetEnabled(false);
        SetGameState(STATE_OPENING_DEAL);
        return;
    }
    if (command == "BUTTON_HIGHER" || command == "BUTTON_LOWER")
    {
        // The choice has to be stored before the state changes, since judging reads it only after
        // the card has been dealt and the turn delay has passed.
        SetPlayerChoice(command == "BUTTON_HIGHER" ? HiLoRules::CHOICE_HIGHER : HiLoRules::CHOICE_LOWER);
        SetGameState(STATE_DEAL_GUESSED);
    }
}

// A click on the deck works as the play button, but only while that button is enabled; all other
// clicks go to the base class.
bool SceneHiLo::OnMouseLeftUp(const MouseMessageData& data)
{
    GameNode* deck = GetChild("DECK", true);
    if (m_PlayButton && m_PlayButton->IsEnabled() && deck && deck->IsInside(data.x, data.y))
    {
        HandleCommand("BUTTON_PLAY", this);
        return true;
    }
    return SceneQuarrix::OnMouseLeftUp(data);
}
