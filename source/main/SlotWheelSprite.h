#pragma once

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "sprite/Sprite.h"

namespace TZ2
{
class SoundNode;
}

// One reel of the slot machine: a column of icon sprites of which it shows a
// window of m_NumRows rows. A spin runs them downward and brings three given
// icons to rest in rows 0 to 2 with a small bounce. The reel knows nothing of
// wins; it tells the slot scene (iSlotWheelListener) when the spinning loop
// may start and stop and when it has settled. Its icons are recycled from the
// bottom to the top, so a spin creates no sprites.
class SlotWheelSprite : public TZ2::Sprite
{
public:
    static const char* const SECTION;
    static const char* const ICON_IMAGE;
    static const char* const SOUND_STOPPING;
    static const char* const SOUND_SPIN_UP;

    // Row moves every spin makes beyond the steps it is given.
    static constexpr int EXTRA_STEPS = 21;
    static constexpr int SPIN_UP_MS = 110;
    static constexpr int SPIN_UP_PAUSE_MS = 50;
    static constexpr int FIRST_MOVE_MS = 90;
    static constexpr int MOVE_MS = 75;
    static constexpr int BOUNCE_DOWN_MS = 60;
    static constexpr int BOUNCE_UP_MS = 40;
    static constexpr float BOUNCE_DEPTH = 16.0f;

    // The slot machine passes 3 visible rows.
    explicit SlotWheelSprite(int numRows);
    ~SlotWheelSprite() override;

    // The icon at list index 0 to numRows + 1: index 0 hidden above the
    // window, r + 1 visible row r, the last hidden below. Its frame is the icon.
    TZ2::SmartPtr<TZ2::Sprite> GetIconSprite(int index) const;
    // Cuts everything outside the window; called once after the reel is placed.
    void Clip();
    // Starts a spin that ends with column[0..2] in rows 0 to 2, after
    // startDelayMs and steps + EXTRA_STEPS row moves.
    void Spin(int startDelayMs, int steps, const int* column);

    int GetNumRows() const { return m_NumRows; }
    int GetStepsLeft() const { return m_StepsLeft; }
    // The height of one icon.
    float GetIconHeight() const { return m_IconHeight; }
    const TZ2::SmartPtr<TZ2::SoundNode>& GetStopSound() const { return m_StopSound; }
    const TZ2::SmartPtr<TZ2::SoundNode>& GetSpinUpSound() const { return m_SpinUpSound; }

protected:
    // The steps of a spin, run by the reel's own animation steps.
    int CreateIconSprites();
    void SpinIconsDown();
    void MoveIconsDownOneRow(bool first);
    void PushBottomIconToTop();
    void StopWheel();
    void WheelDoneBouncing();

    // An icon the image may show at random: never its last frame.
    int RandomFrame(const TZ2::Sprite& icon) const;

    int m_NumRows;
    int m_StepsLeft = -1;
    int m_StopIcons[3] = {0, 0, 0};
    TZ2::TZVector<TZ2::SmartPtr<TZ2::Sprite>> m_Icons;
    TZ2::SmartPtr<TZ2::SoundNode> m_StopSound;
    TZ2::SmartPtr<TZ2::SoundNode> m_SpinUpSound;
    float m_IconHeight = 0.0f;
};
