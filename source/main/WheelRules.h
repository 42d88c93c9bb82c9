#pragma once

#include <vector>

#include "main/WheelPrizes.h"

namespace TZ2
{
class BasicProperties;
class Rand;
} // namespace TZ2

class QuarrixPlayer;

// The rules of the casino's prize wheel, free of any scene: the weighted
// draw over the 18 sections, the spin's turn and offset, the pointer's
// deflection, the coin values with their amount frames, and the prizes with
// their effects on the profile. The scene keeps the sprites of each section
// and presents what these rules decide.
namespace WheelRules
{
constexpr int SECTIONS = 18;
constexpr int LANDS = 8;
// Wedges lie this far apart; turning the wheel by minus this brings the next one under the pointer.
constexpr int SECTION_DEGREES = 20;
constexpr int SPIN_DELAY_MS = 800;
constexpr int TURN_MS = 1000;
constexpr int MIN_TURNS = 4;
constexpr int MAX_TURNS = 7;
// The pointer's deflection while a peg passes it, in radians (-25 degrees).
constexpr float FLAPPER_ANGLE = -0.4363323f;

// The wheel's own outfit: costume flags of its head, face and body parts.
constexpr int COSTUME_HEAD = 16;
constexpr int COSTUME_FACE = 35;
constexpr int COSTUME_BODY = 54;

// The quick-play mode index the wheel unlocks: its mode row says so.
int PrizeMode();

// The prize dialog's displays.
constexpr int DIALOG_NONE = -1;
constexpr int DIALOG_MODE = 0;
constexpr int DIALOG_HEAD = 1;
constexpr int DIALOG_FACE = 2;
constexpr int DIALOG_BODY = 3;

// The kinds the mystery section turns into, drawn uniformly.
constexpr int MYSTERY_KINDS[6] = {KIND_RAINBOW, KIND_SUPER, KIND_ROW_COLUMN, KIND_HOURGLASS, KIND_WARP, KIND_ROW};
// The base coin amounts whose multiples the amount strip has frames for.
constexpr int BASE_COIN_CHOICES[8] = {10, 20, 25, 40, 50, 60, 75, 100};

// 100, 200, 500, 800, 1000, 1200, 1500, 2000 for lands 1..8; 0 otherwise.
int JackpotValue(int land);
// The amount strip's frame of an amount; 0 for an amount it has no frame for.
int CoinValueFrame(int amount);
// The coins a kind pays with this base and land; 0 for a kind that pays no coins.
int CoinValue(int kind, int base, int land);
// MaxUnlockedLand capped at 8.
int LandOf(int maxUnlockedLand);
// The coin kinds 1, 4, 7, 13 and 16.
bool IsCoinKind(int kind);
// The power-up kinds 2, 8, 11, 12, 14, 17 and 18.
bool IsPowerupKind(int kind);
// The string key of a power-up's name; null for other kinds.
const char* ItemNameKey(int kind);
// The costume of an outfit section (3, 15, 9); -1 for other kinds.
int CostumeOf(int kind);
// The wheel's rotation in radians, in whole degrees truncated toward zero.
int TruncatedDegrees(float radians);
// True while the truncated angle lies on a multiple of 20 degrees or up to 3 before one.
bool FlapperDeflected(int degrees);
// A request for the ready state without tokens falls to the no-token state.
int ResolveState(int requested, int tokens);
// True when a point in a wedge picture's frame (width by height, from its
// top-left corner) lies on the wedge: a 20 degree slice of a disc whose
// centre is the frame's bottom middle and whose radius is the frame's height.
bool InWedge(float x, float y, float width, float height);

// What a granted prize did, for the presentation.
struct Grant
{
    int coins = 0;  // coins added
    int tokens = 0; // tokens added
    // The power-up kind whose stock grew; 0 for none.
    int powerup = 0;
    // The key of the power-up's name; null for none.
    const char* itemName = nullptr;
};

// One spin: the drawn winner and how far the wheel turns.
struct Spin
{
    int winner = 0;
    int turns = 0;
    // Minus 20 degrees per section from the top section forward to the winner.
    float offsetDegrees = 0.0f;
    // turns x 360 + offset.
    float turnDegrees = 0.0f;
    int durationMs = 0;
};

class Model
{
public:
    Model();

    // The weights "WHEELOFFORTUNE_PROBABILITY_1..18" and the bases
    // "WHEELOFFORTUNE_BASE_COINS_1..8"; a missing key reads as 0. Builds the draw list.
    void Load(TZ2::BasicProperties& properties);
    // Weight of section n at index n - 1; builds the draw list.
    void SetWeights(const int* weights);
    // Base of land n at index n - 1.
    void SetBaseCoins(const int* bases);
    int GetWeight(int kind) const;
    int GetBaseCoins(int land) const;
    // Every kind present as often as its weight, in section order; a weight of 0 or less adds nothing.
    const std::vector<int>& GetDrawList() const { return m_DrawList; }
    bool CanDraw() const { return !m_DrawList.empty(); }

    // The coins of a kind at the profile's land.
    int CoinValue(int kind, int maxUnlockedLand) const;

    // A winner by weight; stored. 0 without a draw when the draw list is empty.
    int Draw(TZ2::Rand& random);
    // Draws the winner and the turns; the offset is stored. An empty draw list gives a spin with winner 0.
    Spin PlanSpin(TZ2::Rand& random);
    // The winner comes under the pointer.
    void Settle() { m_TopSection = m_WinningSection; }
    // The mystery's prize, drawn at the presentation's start; stored.
    int DrawMystery(TZ2::Rand& random);

    // Grants what the section pays at once (coins, tokens, a power-up, the
    // bonus spin of an owned outfit part); kind 5 pays the stored mystery
    // prize. An unowned outfit part and the locked mode are left to GrantLasting.
    Grant GrantPrize(int kind, QuarrixPlayer& player) const;
    // Grants an unowned outfit part or the locked mode and returns the
    // prize dialog's display; DIALOG_NONE when nothing lasting was won.
    int GrantLasting(int kind, QuarrixPlayer& player) const;

    int GetTopSection() const { return m_TopSection; }
    void SetTopSection(int kind) { m_TopSection = kind; }
    int GetWinningSection() const { return m_WinningSection; }
    float GetSpinOffset() const { return m_SpinOffset; }
    int GetMysteryPrize() const { return m_MysteryPrize; }

private:
    int m_Weights[SECTIONS + 1];
    int m_BaseCoins[LANDS + 1];
    std::vector<int> m_DrawList;
    int m_TopSection;
    int m_WinningSection;
    float m_SpinOffset;
    int m_MysteryPrize;
};
} // namespace WheelRules
