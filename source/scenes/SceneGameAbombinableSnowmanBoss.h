#pragma once

#include "scenes/SceneGameBossBase.h"

// The boss battle of land 4: the player's ice cube board on the left against
// the computer on a classic board on the right. The snowman's attack freezes
// blocks of the player's board only and shakes it; the player wins when the
// computer's board overflows.
class SceneGameAbombinableSnowmanBoss : public SceneGameBossBase
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    // Tuning keys, in ms but the strategy level, in the order the opponent takes them.
    static const char* const KEY_ATTACK_BASE_TIME;
    static const char* const KEY_ATTACK_ADDITIONAL_DELTA;
    static const char* const KEY_AI[5];
    // The computer's colour on its frame, covers and the "vs" sign (ARGB).
    static constexpr uint32_t AI_COLOR = 0xFF13C2FD;

    SceneGameAbombinableSnowmanBoss();
    ~SceneGameAbombinableSnowmanBoss() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void OnInitialize() override;
    void OnActivate() override;
    void CreateGameBoards() override;
    void DoBossAttack() override;
    // A light shake of that board; the point is not used.
    void AnimateBossAttack(int board, TZ2::Point_t<float> where) override;
    void FadeOutGameElements() override;

    // Tints the computer's side and shows the player's name over the own board.
    void ColorizeAIBoard();
};
