#pragma once

#include "scenes/SceneGameBossBase.h"

// The boss battle of land 1: the player's blockodile board on the left
// against the computer on a classic board on the right. The blockodile's
// attack spikes three columns of the player's board; while that board's
// blocks move, the attack waits and tries again every 80 ms.
class SceneGameBlockodileBoss : public SceneGameBossBase
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    // Tuning keys: the attack timer and the opponent, in ms but the strategy level.
    static const char* const KEY_ATTACK_BASE_TIME;
    static const char* const KEY_ATTACK_ADDITIONAL_DELTA;
    static const char* const KEY_AI_MOVEMENT_TIME;
    static const char* const KEY_AI_MOVEMENT_ADDITIONAL_DELTA;
    static const char* const KEY_AI_DECISION_TIME;
    static const char* const KEY_AI_DECISION_ADDITIONAL_DELTA;
    static const char* const KEY_AI_STRATEGY_LEVEL;
    // The attack's retry while the player's board is busy.
    static const char* const GROUP_RETRY_ATTACK; // "RetryBossAttack"
    static constexpr int RETRY_MS = 80;
    // The opponent's board colour: ARGB.
    static constexpr uint32_t AI_BOARD_COLOUR = 0xFF00B000u;

    SceneGameBlockodileBoss();
    ~SceneGameBlockodileBoss() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void OnInitialize() override;
    void OnActivate() override;
    void CreateGameBoards() override;
    void DoBossAttack() override;
    // The light shake of the attacked board.
    void AnimateBossAttack(int board, TZ2::Point_t<float> where) override;
    void FadeOutGameElements() override;
    // A pending retry is held with the attack timer and dropped at the end of
    // the game, so that the grid never changes while paused or once decided.
    void SetState(eGameState state) override;
    void ShowGameOverSequence(int n) override;
    void ShowLevelCompleteSequence(int n) override;

    // The opponent's board tinted and the player's name shown.
    void ColorizeAIBoard();
};
