#pragma once

#include <type_traits>

#include "core/IsTriviallyRelocatable.h"
#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "core/WeakPtr.h"
#include "modifier/Modifier.h"

namespace TZ2
{
class Sprite;

// One sprite of a blink. Liveness is read from the weak pointer without
// locking it: locking counts the sprite, and releasing that count would
// destroy a sprite that nobody owns yet. For the same reason entries move as
// plain bytes, never through a copy of the weak pointer.
struct BlinkSprite
{
    WeakPtr<Sprite> alive;
    Sprite* sprite = nullptr;
    // Compared by address when the sprite goes away.
    const BaseObject* object = nullptr;
};

template <>
struct IsTriviallyRelocatable<BlinkSprite> : std::true_type
{
};

// Fades a set of sprites back and forth between two alphas: a fade to the end
// alpha, a hold there, a fade back and a hold at the start alpha make one
// blink. After its loop count of blinks (0 or less: without end) the sprites
// are left at the start alpha. The step has no client of its own, so removing
// a sprite only drops it from the set.
class ModifierBlink : public Modifier
{
public:
    ModifierBlink(float startAlpha, float endAlpha, int fadeIn, int fadeOut, int holdAtEnd, int holdAtStart,
                  int loopCount);
    ~ModifierBlink() override;

    int Tick(int ms) override;
    // Adds the node when it is a sprite.
    void SetClient(SmartPtr<GameNode> client) override;
    // Writes the start alpha.
    void EndModifier() override;
    void OnRemoveObject(BaseObject* object) override;

    // Once per sprite; a null sprite is not added.
    void AddClient(SmartPtr<Sprite> sprite);
    // The same without taking a count, for sprites not yet owned by anyone.
    void AddClient(Sprite* sprite);
    void RemoveClient(Sprite* sprite);
    // Writes the alpha to every sprite of the set that still lives.
    void UpdateAlpha(float alpha);

    // New hold times; the phase under way keeps the length it started with.
    void SetHoldTimes(int holdAtEnd, int holdAtStart)
    {
        m_HoldAtEnd = holdAtEnd;
        m_HoldAtStart = holdAtStart;
    }
    int GetHoldAtEnd() const { return m_HoldAtEnd; }
    int GetHoldAtStart() const { return m_HoldAtStart; }
    float GetCurrentAlpha() const { return m_CurrentAlpha; }
    int GetBlinksDone() const { return m_BlinksDone; }
    int GetLoopCount() const { return m_LoopCount; }
    int GetClientCount() const { return m_Sprites.size(); }

private:

    // The length of the phase just entered.
    unsigned PhaseLength(int phase) const;

    unsigned m_TimeInPhase = 0;
    unsigned m_PhaseLength = 0;
    int m_Phase = 0;
    float m_StartAlpha;
    float m_EndAlpha;
    float m_CurrentAlpha;
    int m_FadeIn;
    int m_FadeOut;
    int m_HoldAtEnd;
    int m_HoldAtStart;
    int m_BlinksDone = 0;
    int m_LoopCount;
    TZVector<BlinkSprite> m_Sprites;
};
} // namespace TZ2
