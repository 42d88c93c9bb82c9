#pragma once

#include "scenes/SceneGameBossBase.h"

// The boss battle of land 7: one full-size water board, no opponent. Each
// attack shakes the board, rains on it and raises the water by one line.
class SceneGameWaterBoss : public SceneGameBossBase
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    // Tuning keys of the attack timer, in ms.
    static const char* const KEY_ATTACK_BASE_TIME;
    static const char* const KEY_ATTACK_ADDITIONAL_DELTA;
    // The group the attack's steps run in; the battle's pause leaves it running.
    static const char* const GROUP_ATTACK; // "SceneGameWaterBoss::DoBossAttack"
    // The water rises this long after the attack's shake and rain.
    static constexpr int RISE_DELAY_MS = 500;

    SceneGameWaterBoss();
    ~SceneGameWaterBoss() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void OnInitialize() override;
    void OnActivate() override;
    void CreateGameBoards() override;
    void DoBossAttack() override;
    // The board shows the attack itself.
    void AnimateBossAttack(int board, TZ2::Point_t<float> where) override;
    void FadeOutGameElements() override;
};
