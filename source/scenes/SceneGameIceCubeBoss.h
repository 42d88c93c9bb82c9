#pragma once

#include "scenes/SceneGameBossBase.h"

// A boss battle on one ice cube board without an opponent, started from the
// developer launch scene: the attack freezes blocks of the board and shakes
// it. Its boss resources are those of the current player's land.
class SceneGameIceCubeBoss : public SceneGameBossBase
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    // Tuning keys of the attack timer, in ms.
    static const char* const KEY_ATTACK_BASE_TIME;
    static const char* const KEY_ATTACK_ADDITIONAL_DELTA;

    SceneGameIceCubeBoss();
    ~SceneGameIceCubeBoss() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void OnInitialize() override;
    void OnActivate() override;
    void CreateGameBoards() override;
    void DoBossAttack() override;
    // A light shake of that board; the point is not used.
    void AnimateBossAttack(int board, TZ2::Point_t<float> where) override;
    void FadeOutGameElements() override;
};
