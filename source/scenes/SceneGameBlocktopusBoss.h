#pragma once

#include "scenes/SceneGameBossBase.h"

// The boss battle of land 2: one full-size classic board, no opponent. The
// blocktopus's attack turns one plain colour block of the board tough.
class SceneGameBlocktopusBoss : public SceneGameBossBase
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    // Tuning keys of the attack timer, in ms.
    static const char* const KEY_ATTACK_BASE_TIME;
    static const char* const KEY_ATTACK_ADDITIONAL_DELTA;
    // A tough block is looked for this many times per attack.
    static constexpr int ATTACK_ATTEMPTS = 101;

    SceneGameBlocktopusBoss();
    ~SceneGameBlocktopusBoss() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void OnShow() override;
    void OnInitialize() override;
    void OnActivate() override;
    void CreateGameBoards() override;
    void DoBossAttack() override;
    // The board shows the attack itself.
    void AnimateBossAttack(int board, TZ2::Point_t<float> where) override;
    void FadeOutGameElements() override;
};
