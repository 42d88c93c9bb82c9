/*
 * Holds the prize wheel's tables, its weighted draw and the granting of prizes. Load fills the
 * base coins and the draw list; PlanSpin then draws the winner and works out the rotation from
 * m_TopSection. DrawMystery keeps a kind that GrantPrize puts in the place of KIND_MYSTERY, so it
 * has to run before such a prize is granted. GrantPrize books coins, tokens and power-ups, and
 * after it GrantLasting unlocks the mode or costume and names the dialog to show.
 */
#include "main/WheelRules.h"

#include <cmath>
#include <string>

#include "io/BasicProperties.h"
#include "main/GameModes.h"
#include "main/Powerups.h"
#include "main/QuarrixPlayer.h"
#include "math/Rand.h"
#include "platform/Platform.h"
#include "utils/GameData.h"

namespace WheelRules
{
namespace
{
// Indexed by land - 1. Each amount here has an entry in AMOUNT_FRAMES; a new amount needs one too,
// or CoinValueFrame gives 0 for it.
const int JACKPOTS[LANDS] = {100, 200, 500, 800, 1000, 1200, 1500, 2000};
// Amount and its frame in the amount strip.
const int AMOUNT_FRAMES[][2] = {{10, 1},   {20, 2},   {25, 3},    {40, 4},   {50, 5},   {60, 6},    {75, 7},
                                {80, 8},   {100, 9},  {120, 10},  {125, 11}, {200, 12}, {250, 13},  {300, 14},
                                {375, 15}, {400, 16}, {500, 17},  {600, 18}, {750, 19}, {1000, 20}, {2000, 21},
                                {150, 22}, {800, 23}, {1200, 24}, {1500, 25}};
// A weight becomes as many entries of the draw list: larger ones are taken as this.
const int MAX_WEIGHT = 10000;
const char* const WEIGHT_KEY = "WHEELOFFORTUNE_PROBABILITY_";
const char* const BASE_KEY = "WHEELOFFORTUNE_BASE_COINS_";
} // namespace

int PrizeMode() { return GameModes::FindWheelPrize()->quickPlayIndex; }

int JackpotValue(int land) { return land >= 1 && land <= LANDS ? JACKPOTS[land - 1] : 0; }

int CoinValueFrame(int amount)
{
    for (const auto& entry : AMOUNT_FRAMES)
        if (entry[0] == amount)
            return entry[1];
    return 0;
}

// The jackpot depends on the land and not on base: with base 50, KIND_COINS_X5 gives 250, while
// KIND_JACKPOT on land 3 gives 500.
int CoinValue(int kind, int base, int land)
{
    switch (kind)
    {
    case KIND_COINS:
    case KIND_MODE:
        return base;
    case KIND_COINS_X2:
        return 2 * base;
    case KIND_COINS_X5:
        return 5 * base;
    case KIND_COINS_X10:
        return 10 * base;
    case KIND_JACKPOT:
        return JackpotValue(land);
    default:
        return 0;
    }
}

// Only the upper end is clamped; a land below 1 passes through and is worth 0 in GetBaseCoins and
// JackpotValue.
int LandOf(int maxUnlockedLand) { return maxUnlockedLand > LANDS ? LANDS : maxUnlockedLand; }

// KIND_MODE is left out although CoinValue prices it: it pays coins only when its mode is already
// unlocked, which GrantPrize checks.
bool IsCoinKind(int kind)
{
    return kind == KIND_COINS || kind == KIND_COINS_X10 || kind == KIND_COINS_X2 || kind == KIND_COINS_X5 ||
           kind == KIND_JACKPOT;
}

bool IsPowerupKind(int kind) { return ItemNameKey(kind) != nullptr; }

const char* ItemNameKey(int kind)
{
    // A power-up prize is named as the shop names it.
    const Powerups::Powerup* powerup = Powerups::OfWheelKind(kind);
    return powerup ? powerup->shop.nameKey : nullptr;
}

int CostumeOf(int kind)
{
    switch (kind)
    {
    case KIND_HEAD:
        return COSTUME_HEAD;
    case KIND_FACE:
        return COSTUME_FACE;
    case KIND_BODY:
        return COSTUME_BODY;
    default:
        return -1;
    }
}

// Cuts toward zero: 1.57 gives 89, and angles of less than one degree on either side of zero give
// 0.
int TruncatedDegrees(float radians)
{
    return static_cast<int>(static_cast<double>(radians) * 180.0 / 3.14159265358979323846);
}

// True on a multiple of SECTION_DEGREES and up to three degrees below one. This holds for negative
// angles too, as the remainder of a negative multiple is 0.
bool FlapperDeflected(int degrees)
{
    for (int i = 0; i <= 3; ++i)
        if ((degrees + i) % SECTION_DEGREES == 0)
            return true;
    return false;
}

int ResolveState(int requested, int tokens) { return requested == 1 && tokens <= 0 ? 0 : requested; }

// The wedge has its tip at the bottom centre of the box, the full height as its radius and one
// section as its opening, split evenly about the vertical. y grows downward, hence height - y; the
// tip itself counts as outside.
bool InWedge(float x, float y, float width, float height)
{
    const double dx = static_cast<double>(x) - width / 2.0;
    const double up = static_cast<double>(height) - y;
    if (!(up > 0.0) || dx * dx + up * up > static_cast<double>(height) * height)
        return false;
    const double half = SECTION_DEGREES / 2.0 * 3.14159265358979323846 / 180.0;
    // With dx as the first argument the angle is measured from the vertical instead of the
    // horizontal.
    return std::fabs(std::atan2(dx, up)) <= half;
}

Model::Model() : m_Weights{}, m_BaseCoins{}, m_TopSection(1), m_WinningSection(0), m_SpinOffset(0.0f), m_MysteryPrize(0)
{
}

void Model::Load(TZ2::BasicProperties& properties)
{
    int bases[LANDS];
    for (int land = 1; land <= LANDS; ++land)
        bases[land - 1] = TuningIntEntered(properties, BASE_KEY + std::to_string(land));
    SetBaseCoins(bases);
    int weights[SECTIONS];
    for (int n = 1; n <= SECTIONS; ++n)
        weights[n - 1] = TuningIntEntered(properties, WEIGHT_KEY + std::to_string(n));
    SetWeights(weights);
}

// The array given starts at index 0 for section 1, while m_Weights is indexed by the section. A
// section enters the draw list as often as its weight says: weights 1 and 3 for sections 1 and 2
// give 1, 2, 2, 2. A weight of 0 or less adds no entry.
void Model::SetWeights(const int* weights)
{
    m_DrawList.clear();
    for (int n = 1; n <= SECTIONS; ++n)
    {
        int weight = weights[n - 1];
        if (weight > MAX_WEIGHT)
        {
            TZ2::Platform::OutputDebugStringFormat("Prize wheel: %s%d is %d; taken as %d\n", WEIGHT_KEY, n, weight,
                                                   MAX_WEIGHT);
            weight = MAX_WEIGHT;
        }
        m_Weights[n] = weight;
        for (int i = 0; i < weight; ++i)
            m_DrawList.push_back(n);
    }
    if (m_DrawList.empty())
        TZ2::Platform::OutputDebugStringFormat("Prize wheel: no %s1..%d is above 0; the wheel cannot spin\n",
                                               WEIGHT_KEY, SECTIONS);
}

void Model::SetBaseCoins(const int* bases)
{
    for (int land = 1; land <= LANDS; ++land)
    {
        int base = bases[land - 1];
        // A negative prize would take coins away.
        if (base < 0)
        {
            TZ2::Platform::OutputDebugStringFormat("Prize wheel: %s%d is %d; taken as 0\n", BASE_KEY, land, base);
            base = 0;
        }
        m_BaseCoins[land] = base;
    }
}

int Model::GetWeight(int kind) const { return kind >= 1 && kind <= SECTIONS ? m_Weights[kind] : 0; }

int Model::GetBaseCoins(int land) const { return land >= 1 && land <= LANDS ? m_BaseCoins[land] : 0; }

int Model::CoinValue(int kind, int maxUnlockedLand) const
{
    const int land = LandOf(maxUnlockedLand);
    return WheelRules::CoinValue(kind, GetBaseCoins(land), land);
}

// An even pick from the list gives the weighted draw. With an empty list it returns 0, uses no
// random number and leaves m_WinningSection as it was.
int Model::Draw(TZ2::Rand& random)
{
    if (m_DrawList.empty())
        return 0;
    const int i = random.GetInt(0, static_cast<int>(m_DrawList.size()));
    m_WinningSection = m_DrawList[static_cast<size_t>(i)];
    return m_WinningSection;
}

Spin Model::PlanSpin(TZ2::Rand& random)
{
    Spin spin;
    spin.winner = Draw(random);
    if (spin.winner == 0)
        return spin;
    // The number of sections from the top one to the winner, wrapped to stay non-negative: from 2
    // to 5 it is 3, from 5 to 2 it is SECTIONS - 3.
    int d = m_WinningSection - m_TopSection;
    if (d < 0)
        d += SECTIONS;
    m_SpinOffset = -static_cast<float>(SECTION_DEGREES * d);
    spin.offsetDegrees = m_SpinOffset;
    spin.turns = random.GetInt(MIN_TURNS, MAX_TURNS + 1);
    // The offset is zero or negative, so the rotation falls d sections short of the full turns,
    // while the duration counts full turns only.
    spin.turnDegrees = static_cast<float>(spin.turns * 360) + m_SpinOffset;
    spin.durationMs = spin.turns * TURN_MS;
    return spin;
}

int Model::DrawMystery(TZ2::Rand& random)
{
    // Picks index 0 to 5; the bound is written out, so it has to follow the length of
    // MYSTERY_KINDS.
    m_MysteryPrize = MYSTERY_KINDS[random.GetInt(0, 6)];
    return m_MysteryPrize;
}

Grant Model::GrantPrize(int kind, QuarrixPlayer& player) const
{
    Grant grant;
    if (kind == KIND_MYSTERY)
        kind = m_MysteryPrize;
    if (IsCoinKind(kind) || (kind == KIND_MODE && player.IsQuickPlayModeUnlocked(PrizeMode())))
        grant.coins = CoinValue(kind == KIND_MODE ? KIND_COINS : kind, player.m_MaxUnlockedLand);
    else if (CostumeOf(kind) >= 0)
    {
        // A costume already owned turns into one token; a new one adds nothing here and is handed
        // over by GrantLasting.
        if (player.HasCostume(CostumeOf(kind)))
            grant.tokens = 1;
    }
    else if (kind == KIND_TWO_SPINS)
        grant.tokens = 2;
    else if (const char* name = ItemNameKey(kind))
    {
        grant.powerup = kind;
        grant.itemName = name;
        ++player.Stock(Powerups::OfWheelKind(kind)->type);
    }
    player.m_Coins += grant.coins;
    player.m_Tokens += grant.tokens;
    return grant;
}

// Run before GrantPrize, this would make a newly unlocked mode pay its base coins as well, and a
// newly given costume a token.
int Model::GrantLasting(int kind, QuarrixPlayer& player) const
{
    if (kind == KIND_MODE && !player.IsQuickPlayModeUnlocked(PrizeMode()))
    {
        player.SetQuickPlayModeUnlockStatus(PrizeMode(), true);
        return DIALOG_MODE;
    }
    const int costume = CostumeOf(kind);
    if (costume >= 0 && !player.HasCostume(costume))
    {
        player.SetHasCostume(costume);
        return kind == KIND_HEAD ? DIALOG_HEAD : kind == KIND_FACE ? DIALOG_FACE : DIALOG_BODY;
    }
    return DIALOG_NONE;
}
} // namespace WheelRules
