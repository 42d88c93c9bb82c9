#pragma once

#include <memory>
#include <string>

#include "core/BitFlags.h"
#include "core/SmartPtr.h"
#include "modifier/Modifier.h"

namespace TZ2
{
class Sound;
class SoundNode;

// A step that plays a sound, or a sound node's sound, once when it runs. By
// its play style it ends at once (0, 1), lasts as long as the sound (2), or
// runs until cancelled (3, a loop that is stopped when the step is made
// obsolete or destroyed). A step ended before its first tick still plays.
class ModifierSound : public Modifier
{
public:
    enum ePlayStyle : unsigned
    {
        PLAYSTYLE_LOOPED = 1,
        PLAYSTYLE_WAIT = 2,
    };
    typedef BitFlags_t<ePlayStyle> PlayStyle;

    // The sound node comes later through SetSoundNode.
    explicit ModifierSound(PlayStyle style);
    ModifierSound(std::shared_ptr<Sound> sound, PlayStyle style);
    // The resource manager's sound of that name in that section.
    ModifierSound(const std::string& name, const std::string& section, PlayStyle style);
    ~ModifierSound() override;

    int Tick(int ms) override;
    void SetObsolete(bool obsolete) override;
    void EndModifier() override;
    std::string ToString() const override;
    // Held counted, and made the step's client, so that cancelling the node's
    // animations cancels the step.
    virtual void SetSoundNode(SmartPtr<SoundNode> node);

    // Plays once per step.
    void PlaySound();

    const std::shared_ptr<Sound>& GetSound() const { return m_Sound; }
    const SmartPtr<SoundNode>& GetSoundNode() const { return m_SoundNode; }
    bool HasPlayed() const { return m_Played; }
    unsigned GetPlayStyle() const { return m_PlayStyle.GetMask(); }
    int GetTimeLeft() const { return m_TimeLeft; }
    // The channel the step started; -1 for none.
    int GetChannel() const { return m_Channel; }

private:
    bool IsLooped() const { return m_PlayStyle.Has(PLAYSTYLE_LOOPED); }
    // Style 3: stops the loop this step started, once.
    void StopLoop();

    SmartPtr<SoundNode> m_SoundNode;
    std::shared_ptr<Sound> m_Sound;
    bool m_Played = false;
    PlayStyle m_PlayStyle;
    int m_TimeLeft = 0;
    int m_Channel = -1;
    bool m_LoopStopped = false;
};

namespace Animate
{
// A sound step on the node's sound.
std::shared_ptr<ModifierSound> PlaySound(SmartPtr<SoundNode> node, ModifierSound::PlayStyle style);
// A sound step on the resource manager's sound of that name in that section.
std::shared_ptr<ModifierSound> PlaySound(const std::string& name, const std::string& section,
                                         ModifierSound::PlayStyle style);
} // namespace Animate
} // namespace TZ2
