#pragma once

#include "scenes/SceneGameBossBase.h"

// The boss battle of land 3: one full-size city board, no opponent. The
// city boss's attack hangs an electricity spike from the top of a column, or
// lengthens the one there, and shakes the board.
class SceneGameCityBoss : public SceneGameBossBase
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    // Tuning keys of the attack timer, in ms.
    static const char* const KEY_ATTACK_BASE_TIME;
    static const char* const KEY_ATTACK_ADDITIONAL_DELTA;

    SceneGameCityBoss();
    ~SceneGameCityBoss() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void OnInitialize() override;
    void OnActivate() override;
    void CreateGameBoards() override;
    // Shakes the board also when no column had room for a spike.
    void DoBossAttack() override;
    // A light shake of that board; the point is not used.
    void AnimateBossAttack(int board, TZ2::Point_t<float> where) override;
    void FadeOutGameElements() override;
};
