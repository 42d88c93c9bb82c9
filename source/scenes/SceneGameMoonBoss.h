#pragma once

#include <memory>

#include "scenes/SceneGameBossBase.h"

namespace TZ2
{
class Image;
class Mask;
} // namespace TZ2

// The boss battle of land 6: four small boards at once, no opponent. The
// moon's attack darkens the whole screen for a while; a hole in the shape of
// the flashlight mask follows the pointer, and the boss and the avatar stay
// above the darkness.
class SceneGameMoonBoss : public SceneGameBossBase
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    static const char* const KEY_ATTACK_BASE_TIME;
    static const char* const KEY_ATTACK_ADDITIONAL_DELTA;
    static const char* const KEY_ATTACK_DURATION;
    static constexpr int SCREEN_WIDTH = 1024;
    static constexpr int SCREEN_HEIGHT = 768;
    static constexpr int FADE_MS = 120;
    static constexpr float BOARD_SCALE = 0.55f;

    SceneGameMoonBoss();
    ~SceneGameMoonBoss() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    bool OnMouseMoved(const TZ2::MouseMessageData& data) override;
    void OnInitialize() override;
    void OnActivate() override;
    void BuildUpScene() override;
    void CreateGameBoards() override;
    void ShowGameOverSequence(int n) override;
    void ShowLevelCompleteSequence(int n) override;
    void DoBossAttack() override;
    // The darkness shakes no board.
    void AnimateBossAttack(int board, TZ2::Point_t<float> where) override;
    void FadeOutGameElements() override;

    // The darkness again with the mask's hole centred on (x, y), in screen coordinates.
    void MoveFlashlight(float x, float y);
    void PopBossZOrderToTop();
    void PopBossZOrderBackToNormal();

    // Makes the darkness from its full picture and the mask, once: the
    // picture the sprite shows, and the sprite, hidden, after
    // "CONSOLE_LINES_LEFT". BuildUpScene calls it with the sections' pictures.
    void CreateDarkness(const std::shared_ptr<TZ2::Image>& darkness, const std::shared_ptr<TZ2::Mask>& mask);

    TZ2::Sprite* GetDarkOverlaySprite() const { return m_sprDarkOverlay.get(); }
    const std::shared_ptr<TZ2::Image>& GetDarkOverlayDest() const { return m_imageDarkOverlayDest; }
    bool IsDark() const;

private:
    TZ2::SmartPtr<TZ2::Sprite> m_sprDarkOverlay;
    std::shared_ptr<TZ2::Image> m_imageDarkOverlayDest;
    std::shared_ptr<TZ2::Image> m_imageDarkOverlay;
    std::shared_ptr<TZ2::Mask> m_maskFlashlight;
    // The hole of the last move, on screen; empty when there was none. Only
    // it and the new hole change between moves, so only they are uploaded.
    int m_HoleX = 0, m_HoleY = 0, m_HoleW = 0, m_HoleH = 0;
};
