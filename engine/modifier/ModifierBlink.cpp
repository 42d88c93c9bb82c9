/*
 * Drives a set of sprites through a repeating cycle of four phases, writing one shared alpha to
 * all that still live. Tick moves the cycle on by the elapsed time, works out the alpha from the
 * current phase and passes it to UpdateAlpha. A negative result means the blink goes on, while
 * zero or more is the time left over after it ended. The set holds weak references, so the blink
 * does not keep its sprites alive.
 */
#include "modifier/ModifierBlink.h"

#include "sprite/Sprite.h"

namespace TZ2
{
ModifierBlink::ModifierBlink(float startAlpha, float endAlpha, int fadeIn, int fadeOut, int holdAtEnd, int holdAtStart,
                             int loopCount)
    : m_StartAlpha(startAlpha), m_EndAlpha(endAlpha), m_CurrentAlpha(startAlpha), m_FadeIn(fadeIn),
      m_FadeOut(fadeOut), m_HoldAtEnd(holdAtEnd), m_HoldAtStart(holdAtStart), m_LoopCount(loopCount)
{
}

ModifierBlink::~ModifierBlink() = default;

unsigned ModifierBlink::PhaseLength(int phase) const
{
    switch (phase)
    {
    // Phase 0, the hold at the start alpha, falls to the default case.
    case 1:
        return static_cast<unsigned>(m_FadeIn);
    case 2:
        return static_cast<unsigned>(m_HoldAtEnd);
    case 3:
        return static_cast<unsigned>(m_FadeOut);
    default:
        return static_cast<unsigned>(m_HoldAtStart);
    }
}

int ModifierBlink::Tick(int ms)
{
    const bool counted = m_LoopCount >= 1;
    if (m_FadeIn == 0 && m_FadeOut == 0 && m_HoldAtEnd == 0 && m_HoldAtStart == 0)
    {
        // Phases without length would never let the phase loop end: a
        // counted blink is over at once, an endless one holds the end alpha.
        if (counted)
        {
            m_CurrentAlpha = m_StartAlpha;
            EndModifier();
            return ms;
        }
        m_CurrentAlpha = m_EndAlpha;
        UpdateAlpha(m_CurrentAlpha);
        return -1;
    }

    m_TimeInPhase += static_cast<unsigned>(ms);
    // The initial phase 0 has length 0, so the first tick goes straight into the fade to the end
    // alpha. Other phases of length 0 are passed over in the same way.
    while (m_TimeInPhase >= m_PhaseLength)
    {
        m_TimeInPhase -= m_PhaseLength;
        m_Phase = (m_Phase + 1) % 4;
        m_PhaseLength = PhaseLength(m_Phase);
        if (m_Phase == 0)
        {
            // A blink counts on entering the hold at the start, so the last one ends without that
            // hold. With fades of 100, an end hold of 50 and a loop count of 1, a first tick of
            // 260 ends the blink with 10 ms left.
            ++m_BlinksDone;
            // Stop at the last blink, so that what is left is the time since it ended.
            if (counted && m_BlinksDone >= m_LoopCount)
                break;
        }
    }

    if (counted && m_BlinksDone >= m_LoopCount)
    {
        m_CurrentAlpha = m_StartAlpha;
        EndModifier();
        return static_cast<int>(m_TimeInPhase);
    }

    const float progress =
        m_PhaseLength ? static_cast<float>(m_TimeInPhase) / static_cast<float>(m_PhaseLength) : 0.0f;
    switch (m_Phase)
    {
    case 0:
        m_CurrentAlpha = m_StartAlpha;
        break;
    case 1:
        m_CurrentAlpha = m_StartAlpha + progress * (m_EndAlpha - m_StartAlpha);
        break;
    case 2:
        m_CurrentAlpha = m_EndAlpha;
        break;
    default:
        m_CurrentAlpha = m_EndAlpha + progress * (m_StartAlpha - m_EndAlpha);
        break;
    }
    UpdateAlpha(m_CurrentAlpha);
    return -1;
}

void ModifierBlink::SetClient(SmartPtr<GameNode> client)
{
    // A node that is not a sprite casts to null, which AddClient ignores. Earlier sprites stay in
    // the set.
    AddClient(dynamic_cast<Sprite*>(client.get()));
}

void ModifierBlink::EndModifier()
{
    Modifier::EndModifier();
    UpdateAlpha(m_StartAlpha);
}

void ModifierBlink::OnRemoveObject(BaseObject* object)
{
    if (object)
    {
        // Going backwards keeps an erase from shifting entries not yet visited.
        for (int i = m_Sprites.size() - 1; i >= 0; --i)
        {
            if (m_Sprites[i].object == object)
                m_Sprites.erase(m_Sprites.begin() + i, m_Sprites.begin() + i + 1);
        }
    }
    Modifier::OnRemoveObject(object);
}

void ModifierBlink::AddClient(SmartPtr<Sprite> sprite)
{
    AddClient(sprite.get());
}

void ModifierBlink::AddClient(Sprite* sprite)
{
    if (!sprite)
        return;
    for (const BlinkSprite& entry : m_Sprites)
    {
        // A new sprite may lie at the address of a dead one, so an expired entry must not count as
        // a duplicate.
        if (entry.sprite == sprite && !entry.alive.expired())
            return;
    }
    BlinkSprite* entry = m_Sprites.push_back(BlinkSprite());
    entry->alive.reset(sprite);
    entry->sprite = sprite;
    // Converting to a base can change the address, so the base pointer is stored for
    // OnRemoveObject, which can then compare without touching the sprite.
    entry->object = static_cast<const GameNode*>(sprite);
}

void ModifierBlink::RemoveClient(Sprite* sprite)
{
    for (int i = 0; i < m_Sprites.size(); ++i)
    {
        // AddClient refuses duplicates, so at most one live entry matches and the search can stop
        // there.
        if (m_Sprites[i].sprite == sprite && !m_Sprites[i].alive.expired())
        {
            m_Sprites.erase(m_Sprites.begin() + i, m_Sprites.begin() + i + 1);
            return;
        }
    }
}

void ModifierBlink::UpdateAlpha(float alpha)
{
    for (const BlinkSprite& entry : m_Sprites)
    {
        if (!entry.alive.expired())
            entry.sprite->SetAlpha(alpha);
    }
}
} // namespace TZ2
