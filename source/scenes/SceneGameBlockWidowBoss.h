#pragma once

#include "scenes/SceneGameBossBase.h"

// The boss battle of land 5: the player's block widow board on the left
// against the computer on a relapse board on the right. The widow's attack
// spins a web over a 3 by 3 patch of the player's board.
class SceneGameBlockWidowBoss : public SceneGameBossBase
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    // Tuning keys: the attack timer (ms) and the opponent's five parameters.
    static const char* const KEY_ATTACK_BASE_TIME;
    static const char* const KEY_ATTACK_ADDITIONAL_DELTA;
    static const char* const KEY_AI_MOVEMENT_TIME;
    static const char* const KEY_AI_MOVEMENT_ADDITIONAL_DELTA;
    static const char* const KEY_AI_DECISION_TIME;
    static const char* const KEY_AI_DECISION_ADDITIONAL_DELTA;
    static const char* const KEY_AI_STRATEGY_LEVEL;
    // A web place is asked for this many times per attack.
    static constexpr int ATTACK_ATTEMPTS = 101;
    // The opponent's side: ARGB 255, 128, 15, 255.
    static constexpr uint32_t AI_TINT = 0xFF800FFFu;

    SceneGameBlockWidowBoss();
    ~SceneGameBlockWidowBoss() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void OnShow() override;
    void OnInitialize() override;
    void OnActivate() override;
    void CreateGameBoards() override;
    void DoBossAttack() override;
    // Shakes the board and shows the web at the place (top row, left column).
    void AnimateBossAttack(int board, TZ2::Point_t<float> where) override;
    void FadeOutGameElements() override;

    // Tints the opponent's side and names the player above the left board.
    void ColorizeAIBoard();
};
