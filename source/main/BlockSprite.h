#pragma once

#include <memory>

#include <string>

#include "core/SmartPtr.h"
#include "main/PositionMode.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"

namespace TZ2
{
class ModifierGroup;
}
class GameBoardBase;
class iBoardHost;

// One block of a board: it shows its block type as a frame of the palette's
// block sheet, carries the overlays of special blocks (fuse, scramble,
// gravity, warp, ice, slime) and a spike's lightning, shakes when in danger,
// and moves to its cell through named animations whose end it reports to its
// board or to the play scene. It draws nothing itself beyond its children.
class BlockSprite : public TZ2::Sprite
{
public:
    // The board may be null (tray slots and loose sprites).
    BlockSprite(int palette, GameBoardBase* board);
    ~BlockSprite() override;

    // ---- Sprite ----
    // Showing the block also shows its block image; hiding leaves that alone.
    void SetVisible(bool visible) override;
    // Runs the overlay strips' clock.
    void Tick(int ms) override;
    // The block image's frame.
    virtual int GetCurrentFrame() const;

    // ---- Block ----
    // "GAME_BLOCK_" + palette, + "_SMALL" on a small-block board; a tiny board names its own.
    std::string GetBlockSpriteResourceName(int palette) const;
    // A negative palette keeps the current image and size.
    void SetPalette(int palette);
    void SetType(int type);
    int GetType() const { return m_Type; }
    void Highlight(bool on);
    bool IsHighlighted() const { return m_Highlighted; }
    void SetRowColumn(int row, int column);
    int GetRow() const { return m_Row; }
    int GetColumn() const { return m_Column; }
    void SetParentGameBoard(GameBoardBase* board) { m_ParentGameBoard = board; }
    GameBoardBase* GetParentGameBoard() const { return m_ParentGameBoard; }

    // Kinds: 1 a fall of one row, 2 a shift of one column, 3 a scramble
    // exchange, 4 entering at level start, 5 the puzzle drop-in. Times in ms.
    void SetDestination(float x, float y, int time, ePositionMode kind, int delay);
    bool IsMoving() const { return m_Moving; }
    void SetMoving(bool moving) { m_Moving = moving; }

    // The fall's bookkeeping, carried from cell to cell by the board.
    void SetDistanceTraveled(float distance) { m_DistanceTraveled = distance; }
    float GetDistanceTraveled() const { return m_DistanceTraveled; }
    void SetTimeTraveled(float time) { m_TimeTraveled = time; }
    float GetTimeTraveled() const { return m_TimeTraveled; }

    void SetFrozen(bool frozen);
    bool IsFrozen() const;
    // Direction 0 to 3 picks the slime strip's six frames for that side.
    void SetSlimed(bool slimed, int direction, bool animate);
    bool IsSlimed() const;
    void Shake(bool on);
    bool IsShaking() const { return m_Shaking; }
    void TurnOnFuse(bool stopFizzle);
    void TurnOffFuse(bool stopFizzle);
    void Fizzle();
    void FadeOutAndReset();
    // Takes another block's anchor, type, ice, slime, alpha and fuse alpha.
    void SetAttributes(BlockSprite* other);
    float GetScreenScaleX() const;
    float GetScreenScaleY() const;
    const std::shared_ptr<TZ2::Quad>& GetShape() const;
    void SetOverlaysAnimating() {}

    // The block's own animation of that kind: "BlockSprite", the identity, then the suffix.
    std::string AnimationName(const char* suffix) const;

    // Parts for the tests and the tray slot.
    TZ2::Sprite* GetContainer() const { return m_Container.get(); }
    TZ2::Sprite* GetBlockImage() const { return m_BlockImage.get(); }
    TZ2::Sprite* GetFuse() const { return m_Fuse.get(); }
    TZ2::Sprite* GetScrambleOverlay() const { return m_ScrambleOverlay.get(); }
    TZ2::Sprite* GetGravityOverlay() const { return m_GravityOverlay.get(); }
    TZ2::Sprite* GetWarpOverlay() const { return m_WarpOverlay.get(); }
    TZ2::Sprite* GetIceOverlay() const { return m_IceOverlay.get(); }
    TZ2::Sprite* GetSlimeOverlay() const { return m_SlimeOverlay.get(); }
    TZ2::ParticleEffect* GetLightningEffect() const { return m_LightningEffect.get(); }

    // How long one row of a continuing fall takes, by rows fallen so far.
    static int FallStepTime(int rowsFallen);

protected:
    // The play scene the sprite stands in: the nearest board host up the tree; null outside one.
    iBoardHost* Host() const;
    // The fuse's frame loop, by name.
    std::string FuseAnimationName() const;
    void StartFuse();
    // The fuse towards that alpha in the named group, once any fade of it
    // (and, when asked, its fizzle) has stopped; nothing while it is hidden.
    void FadeFuse(float alpha, const char* group, bool stopFizzle);
    void StopFuse();
    void UpdateLightning();
    // One displacement of the danger shake.
    void MoveShakeContainer();
    // Ends a destination motion: what each kind reports.
    void ArriveFall();
    void ArriveScramble();
    void ArriveEntering();
    void DropInBounce();

    int m_Type = -1;
    float m_DistanceTraveled = 0.0f;
    float m_TimeTraveled = 0.0f;
    bool m_Highlighted = false;
    bool m_Moving = false;
    int m_Row = -1;
    int m_Column = -1;
    int m_OverlayClock = -1;
    int m_ScrambleFrame = 0;
    int m_GravityFrame = 0;
    int m_WarpFrame = 0;
    bool m_Shaking = false;
    TZ2::SmartPtr<TZ2::Sprite> m_Container;
    TZ2::SmartPtr<TZ2::Sprite> m_IceOverlay;
    GameBoardBase* m_ParentGameBoard;
    TZ2::SmartPtr<TZ2::Sprite> m_BlockImage;
    TZ2::SmartPtr<TZ2::Sprite> m_SlimeOverlay;
    TZ2::SmartPtr<TZ2::Sprite> m_ScrambleOverlay;
    TZ2::SmartPtr<TZ2::Sprite> m_GravityOverlay;
    TZ2::SmartPtr<TZ2::Sprite> m_WarpOverlay;
    TZ2::SmartPtr<TZ2::Sprite> m_Fuse;
    TZ2::SmartPtr<TZ2::ParticleEffect> m_LightningEffect;
    // The running slime animation, so that clearing slime, which every type
    // change does, costs no search of the animation tree when none runs.
    std::weak_ptr<TZ2::ModifierGroup> m_SlimeAnimation;
};
