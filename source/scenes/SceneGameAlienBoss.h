#pragma once

#include "scenes/SceneGameBossBase.h"

// The boss battle of land 8: the player's alien board on the left against
// the computer on a classic board on the right. The alien's attack slimes one
// block of the player's board; from then on the slime multiplies on a timer,
// which follows the game's pauses and ends with the game.
class SceneGameAlienBoss : public SceneGameBossBase
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    static const char* const KEY_ATTACK_BASE_TIME;
    static const char* const KEY_ATTACK_ADDITIONAL_DELTA;
    // The opponent's five parameters, in the order SetParameters takes them.
    static const char* const OPPONENT_KEYS[5];
    // Slime is asked for this many times per attack.
    static constexpr int ATTACK_ATTEMPTS = 101;
    static constexpr float BOARD_SCALE = 0.68f;
    // The opponent's board frame and name plate take the alien's green.
    static constexpr uint32_t AI_TINT = 0xFF86CE00u;

    SceneGameAlienBoss();
    ~SceneGameAlienBoss() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void OnInitialize() override;
    void OnActivate() override;
    void CreateGameBoards() override;
    void SetState(eGameState state) override;
    void DoBossAttack() override;
    // A light shake of the attacked board; the point is not used.
    void AnimateBossAttack(int board, TZ2::Point_t<float> where) override;
    void FadeOutGameElements() override;

    void ColorizeAIBoard();
};
