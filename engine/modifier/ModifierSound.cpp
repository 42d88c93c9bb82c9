/*
 * Starts a sound once and decides from the play style how long the step lasts. Tick starts it
 * through PlaySound, then ends, counts down the length or keeps running until cancelled;
 * EndModifier starts it too if no tick has. m_Played guards against a second start, and StopLoop,
 * reached from SetObsolete and the destructor, acts only on the style that loops until cancelled.
 */
#include "modifier/ModifierSound.h"

#include "framework/Application.h"
#include "sound/SoundNode.h"
#include "sound/SoundNodeChannels.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"

namespace TZ2
{
namespace
{
const unsigned STYLE_WAIT = ModifierSound::PLAYSTYLE_WAIT;
const unsigned STYLE_LOOP_UNTIL_CANCELLED = ModifierSound::PLAYSTYLE_LOOPED | ModifierSound::PLAYSTYLE_WAIT;
} // namespace

ModifierSound::ModifierSound(PlayStyle style) : m_PlayStyle(style) {}

ModifierSound::ModifierSound(std::shared_ptr<Sound> sound, PlayStyle style)
    : m_Sound(std::move(sound)), m_PlayStyle(style)
{
}

ModifierSound::ModifierSound(const std::string& name, const std::string& section, PlayStyle style)
    : m_PlayStyle(style)
{
    // With no application or resource manager m_Sound stays empty, and the step ends on its first
    // tick.
    if (g_App && g_App->m_ResourceManager)
        m_Sound = g_App->m_ResourceManager->GetSound(name, section);
}

ModifierSound::~ModifierSound() { StopLoop(); }

void ModifierSound::SetSoundNode(SmartPtr<SoundNode> node)
{
    m_SoundNode = node;
    SetClient(SmartPtr<GameNode>(node.get()));
}

void ModifierSound::PlaySound()
{
    if (m_Played)
        return;
    const bool audio = SoundManager::g_AudioAvailable.load();
    if (m_Sound)
    {
        SoundNodeChannels& channels = SoundNodeChannels::Get();
        // Without audio the step still counts as played, with no channel and no length, so a
        // waiting step ends on its first tick and passes all of it on.
        m_Channel = audio ? channels.Play(*m_Sound, 1.0f, 0.0f, 1.0f, IsLooped()) : -1;
        m_TimeLeft = audio ? channels.GetLength(*m_Sound) : 0;
    }
    else if (m_SoundNode)
    {
        m_SoundNode->StopSample(false);
        m_Channel = m_SoundNode->PlaySample(1.0f, 0.0f, 1.0f, IsLooped(), false);
        m_TimeLeft = m_SoundNode->GetSampleLength();
    }
    else
    {
        // EndModifier calls PlaySound, which comes here again; the ended mark it sets first makes
        // the second EndModifier return at once instead of recursing without end.
        EndModifier();
        return;
    }
    m_Played = true;
}

int ModifierSound::Tick(int ms)
{
    PlaySound();
    if (IsEnded())
        return ms;
    switch (m_PlayStyle.GetMask())
    {
    case STYLE_LOOP_UNTIL_CANCELLED:
        return -1;
    case STYLE_WAIT:
        m_TimeLeft -= ms;
        if (m_TimeLeft > 0)
            return -1;
        EndModifier();
        // The time left is zero or below here: 30 left and a tick of 50 give -20, so 20 ms are
        // passed on.
        return -m_TimeLeft;
    // A looped style without waiting lands here too: the step ends while its loop plays on, and
    // StopLoop leaves that loop alone.
    default:
        EndModifier();
        return ms;
    }
}

void ModifierSound::EndModifier()
{
    if (IsEnded())
        return;
    SetEnded();
    PlaySound();
}

void ModifierSound::SetObsolete(bool obsolete)
{
    Modifier::SetObsolete(obsolete);
    if (obsolete)
        StopLoop();
}

void ModifierSound::StopLoop()
{
    if (m_PlayStyle.GetMask() != STYLE_LOOP_UNTIL_CANCELLED || !m_Played || m_LoopStopped)
        return;
    // Once only: a later stop could end a loop someone else started since.
    m_LoopStopped = true;
    if (m_SoundNode)
        m_SoundNode->StopSample(true);
    else if (m_Channel >= 0 && SoundManager::g_AudioAvailable.load())
        SoundNodeChannels::Get().Stop(m_Channel);
}

std::string ModifierSound::ToString() const
{
    std::string text = Modifier::ToString();
    if (!m_Obsolete)
        text += "Sound: <" + (m_Sound ? m_Sound->ToStringShort() : std::string("NULL")) + ">";
    return text;
}

namespace Animate
{
std::shared_ptr<ModifierSound> PlaySound(SmartPtr<SoundNode> node, ModifierSound::PlayStyle style)
{
    std::shared_ptr<ModifierSound> step = std::make_shared<ModifierSound>(style);
    step->SetSoundNode(node);
    return step;
}

std::shared_ptr<ModifierSound> PlaySound(const std::string& name, const std::string& section,
                                         ModifierSound::PlayStyle style)
{
    return std::make_shared<ModifierSound>(name, section, style);
}
} // namespace Animate
} // namespace TZ2
