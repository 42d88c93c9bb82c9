/*
 * Drives one sound through Channels(), counting users so that overlapping plays can share a single
 * channel. SetProperties and Setup fill in the settings. PlaySample either starts the sound or
 * only adds a user, and StopSample takes a user away and silences the channel with the last one.
 * Tick runs m_TimeLeft down after a start, and both the start interval and the ending of one-shots
 * depend on that clock. The setters for volume, pan and pitch keep the node's own value in range,
 * then scale it by the sound's default and convert it to mixer units for the tracked channel.
 */
#include "sound/SoundNode.h"

#include <algorithm>
#include <cmath>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "core/ScriptObjects.h"
#include "resources/MediaContext.h"
#include "window/GameWindow.h"
#include "sound/SoundNodeChannels.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "script/LuaVar.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"

namespace TZ2
{
namespace
{
const float MIN_PITCH = 0.0001f;
const float MAX_PITCH = 7056.0f;
// The mixer refuses a frequency of 0 or below, so this floor also covers a sound whose default
// rate is unknown and comes back as 0.
const double MIN_FREQUENCY = 100.0;
const double MAX_FREQUENCY = 705600.0;

// Read afresh on each call, so the node follows audio that comes or goes while it lives.
bool AudioAvailable() { return SoundManager::g_AudioAvailable.load(); }

// Fetched for each use instead of being kept, so that an Install takes effect at once, also for
// nodes that already exist.
SoundNodeChannels& Channels() { return SoundNodeChannels::Get(); }

// Scripts hold sounds as light user values; only a live sound counts.
std::shared_ptr<Sound> SoundFromScriptObject(void* address)
{
    return ScriptObjects::Share<Sound>(address);
}
} // namespace

std::shared_ptr<Factory> SoundNode::Factory()
{
    return std::make_shared<NodeFactory<SoundNode>>();
}

SoundNode::SoundNode() = default;

SoundNode::SoundNode(std::shared_ptr<Sound> sound) : m_Sound(std::move(sound)) {}

SoundNode::~SoundNode()
{
    // A one-shot may have ended by itself while m_Channel still holds its handle. The mixer no
    // longer matches such a handle, so the stop then does nothing.
    if (AudioAvailable() && m_Channel >= 0)
        Channels().Stop(m_Channel);
}

void SoundNode::FindSound(const std::string& name, const std::string& section)
{
    std::shared_ptr<MediaContext> context = GetMediaContext();
    std::shared_ptr<ResourceManager> resources = context ? context->GetResourceManager() : nullptr;
    // A failed lookup leaves the node without a sound; the earlier one is not kept.
    m_Sound = resources ? resources->GetSound(name, section) : std::shared_ptr<Sound>();
    if (!m_Sound)
        Platform::OutputDebugString("Sound \"" + name + "\" not found in section \"" + section + "\"\n", "SoundNode");
}

void SoundNode::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    // The base class reads its keys first. After that, a key that is absent leaves its field as it
    // was, so properties can be applied on top of earlier ones.
    GameNode::SetProperties(node);

    // A sound is looked up by name within a section, so one key without the other changes nothing.
    if (node->HasProperty(PROP_SOUND) && node->HasProperty(PROP_SECTION))
        FindSound(node->GetPropString(PROP_SOUND), node->GetPropString(PROP_SECTION));
    if (node->HasProperty(PROP_LOOPED))
        m_Looped = AbstractProperty::AsBool(node->GetProp(PROP_LOOPED));
    if (node->HasProperty(PROP_VOLUME))
        m_Volume = AbstractProperty::AsFloat(node->GetProp(PROP_VOLUME));
    if (node->HasProperty(PROP_PANNING))
        m_Pan = AbstractProperty::AsFloat(node->GetProp(PROP_PANNING));
    if (node->HasProperty(PROP_PITCH))
        m_Pitch = AbstractProperty::AsFloat(node->GetProp(PROP_PITCH));
    if (node->HasProperty(PROP_PANNING_PARENT_POSITION_USED))
        m_ScreenPosPanning = AbstractProperty::AsBool(node->GetProp(PROP_PANNING_PARENT_POSITION_USED));
    if (node->HasProperty(PROP_PAN_MIN_X))
        m_PanMinX = AbstractProperty::AsInt(node->GetProp(PROP_PAN_MIN_X));
    if (node->HasProperty(PROP_PAN_MAX_X))
        m_PanMaxX = AbstractProperty::AsInt(node->GetProp(PROP_PAN_MAX_X));
    if (node->HasProperty(PROP_PAN_MIN_VALUE))
        m_PanMinValue = AbstractProperty::AsFloat(node->GetProp(PROP_PAN_MIN_VALUE));
    if (node->HasProperty(PROP_PAN_MAX_VALUE))
        m_PanMaxValue = AbstractProperty::AsFloat(node->GetProp(PROP_PAN_MAX_VALUE));
    if (node->HasProperty(PROP_FORCED_RESTART))
        m_ForcedRestart = AbstractProperty::AsBool(node->GetProp(PROP_FORCED_RESTART));
    if (node->HasProperty(PROP_FORCED_STOP))
        m_ForcedStop = AbstractProperty::AsBool(node->GetProp(PROP_FORCED_STOP));
    if (node->HasProperty(PROP_MAX_USERS))
        m_MaxUsers = AbstractProperty::AsInt(node->GetProp(PROP_MAX_USERS));
    if (node->HasProperty(PROP_MIN_START_INTERVAL))
        m_MinStartInterval = AbstractProperty::AsInt(node->GetProp(PROP_MIN_START_INTERVAL));
}

void SoundNode::Setup(const LuaVar& table)
{
    const LuaVar sound = table.QueryVar(PROP_SOUND);
    if (sound.IsLightUserData())
    {
        void* const address = static_cast<void*>(sound);
        std::shared_ptr<Sound> given = SoundFromScriptObject(address);
        // A null address clears the sound on purpose, while an address that is no longer a live
        // sound keeps the present one and is reported.
        if (given || !address)
            m_Sound = given;
        else
            Platform::OutputDebugString("\"sound\": sound expected, got an address that is no live sound; ignored.\n");
    }
    else if (sound.IsString())
    {
        std::string section;
        if (table.QueryKey(PROP_SECTION, section))
            FindSound(static_cast<std::string>(sound), section);
    }
    table.QueryKey(PROP_LOOPED, m_Looped);
    table.QueryKey(PROP_VOLUME, m_Volume);
    table.QueryKey(PROP_PANNING, m_Pan);
    table.QueryKey(PROP_PITCH, m_Pitch);
    table.QueryKey(PROP_LUA_PANNING_PARENT_POSITION_USED, m_ScreenPosPanning);
    table.QueryKey(PROP_LUA_PAN_MIN_X, m_PanMinX);
    table.QueryKey(PROP_LUA_PAN_MAX_X, m_PanMaxX);
    table.QueryKey(PROP_LUA_PAN_MIN_VALUE, m_PanMinValue);
    table.QueryKey(PROP_LUA_PAN_MAX_VALUE, m_PanMaxValue);
    table.QueryKey(PROP_LUA_FORCED_RESTART, m_ForcedRestart);
    table.QueryKey(PROP_LUA_FORCED_STOP, m_ForcedStop);
    table.QueryKey(PROP_LUA_MAX_USERS, m_MaxUsers);
    table.QueryKey(PROP_LUA_MIN_START_INTERVAL, m_MinStartInterval);
}

int SoundNode::PlaySample(float volume, float pan, float pitch, bool looped, bool forcedRestart)
{
    if (!AudioAvailable() || !m_Sound)
        return -1;
    // The node's own flags can only add to what the caller asks: passing false does not switch off
    // m_ForcedRestart or m_Looped.
    forcedRestart = forcedRestart || m_ForcedRestart;
    looped = looped || m_Looped;
    // The limits count only once m_Users has reached m_MaxUsers. Below that, each play is a new
    // start, however soon it follows the last.
    if (!forcedRestart && m_Users >= m_MaxUsers)
    {
        // At the limit a looped play is just counted, whatever the time since the last start.
        if (looped)
        {
            ++m_Users;
            return m_Channel;
        }
        // Time since the start is worked out from what is left. With a length of 1000 and 900 left
        // it is 100, below an interval of 200, so the play is only counted; with 700 left it is
        // 300 and the sound starts again.
        const int sinceStart = GetSampleLength() - m_TimeLeft;
        if (sinceStart < m_MinStartInterval)
        {
            ++m_Users;
            return m_Channel;
        }
    }
    // A loop left behind untracked would never end.
    if (looped && m_Looped && m_Channel >= 0)
        Channels().Stop(m_Channel);
    // The volume, pan and pitch given here serve this start only; the node's stored values stay as
    // they are.
    m_Channel = Channels().Play(*m_Sound, volume, pan, pitch, looped);
    // Tick reads this to tell a loop, whose users must stay, from a one-shot that ends when its
    // time is up.
    m_Looped = looped;
    m_TimeLeft = GetSampleLength();
    ++m_Users;
    return m_Channel;
}

int SoundNode::PlaySample(bool looped) { return PlaySample(m_Volume, m_Pan, m_Pitch, looped, false); }

int SoundNode::PlaySample(float volume, float pan, bool looped, bool forcedRestart)
{
    // The pitch is fixed at 1 here; the node's m_Pitch is used only by the overload that takes
    // just the loop flag.
    return PlaySample(volume, pan, 1.0f, looped, forcedRestart);
}

bool SoundNode::StopSample(bool forcedStop)
{
    if (!AudioAvailable())
        return false;
    forcedStop = forcedStop || m_ForcedStop;
    if (forcedStop)
        m_Users = 0;
    else if (m_Users <= 0 || --m_Users > 0)
        return false;
    const int channel = m_Channel;
    m_Channel = -1;
    m_Paused = false;
    return channel >= 0 && Channels().Stop(channel);
}

bool SoundNode::PauseSample(bool paused)
{
    if (!AudioAvailable())
        return false;
    SetSuspended(paused);
    m_Paused = paused;
    return m_Channel >= 0 && Channels().SetPaused(m_Channel, paused);
}

void SoundNode::SetVolume(float volume)
{
    if (!AudioAvailable())
        return;
    // The node keeps its own value apart from the sound's factor: a volume of 0.5 with a default
    // of 0.5 reaches the channel as 0.25, which is 63 of 255 after truncation.
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    if (!m_Sound || m_Channel < 0)
        return;
    // Kept within range as the sound keeps a play's volume: a factor above 1 must not wrap the byte.
    const float channelVolume = std::clamp(m_Volume * m_Sound->m_DefaultVolume, 0.0f, 1.0f);
    Channels().SetVolume(m_Channel, static_cast<int>(channelVolume * 255.0f));
}

void SoundNode::SetPan(float pan)
{
    if (!AudioAvailable())
        return;
    // Written out because std::clamp requires the lower limit not to exceed the upper, and
    // SetPanLimits does not check that.
    m_Pan = pan <= m_PanMinValue ? m_PanMinValue : std::min(pan, m_PanMaxValue);
    if (!m_Sound || m_Channel < 0)
        return;
    const float channelPan = std::clamp(m_Pan * m_Sound->m_DefaultPanning, -1.0f, 1.0f);
    // Maps -1 to 1, 0 to 128 and 1 to 255, so the centre lands exactly on the mixer's 128.
    Channels().SetPan(m_Channel, static_cast<int>(channelPan * 127.0f + 128.0f));
}

void SoundNode::SetPitch(float pitch)
{
    if (!AudioAvailable())
        return;
    m_Pitch = pitch <= MIN_PITCH ? MIN_PITCH : std::min(pitch, MAX_PITCH);
    if (!m_Sound || m_Channel < 0)
        return;
    const double frequency = std::trunc(double(m_Sound->m_DefaultPitch) * m_Pitch *
                                        Channels().GetDefaultFrequency(*m_Sound));
    // Clamped while still a double, since converting a value too large for an int is undefined. A
    // default rate of 44100 at pitch 2 gives 88200.
    Channels().SetFrequency(m_Channel, static_cast<int>(std::clamp(frequency, MIN_FREQUENCY, MAX_FREQUENCY)));
}

void SoundNode::SetPanLimits(float minValue, float maxValue)
{
    if (!AudioAvailable())
        return;
    // The current pan is not adjusted; new limits apply from the next SetPan.
    m_PanMinValue = std::max(minValue, -1.0f);
    m_PanMaxValue = std::min(maxValue, 1.0f);
}

void SoundNode::SetPanArea(int minX, int maxX)
{
    if (!AudioAvailable())
        return;
    m_PanMinX = std::max(minX, 0);
    std::shared_ptr<MediaContext> context = GetMediaContext();
    std::shared_ptr<const GameWindow> window = context ? context->GetGameWindow() : nullptr;
    m_PanMaxX = window ? std::min(maxX, window->GetWidth()) : maxX;
}

float SoundNode::ConvertScreenPosToPan(float x)
{
    std::shared_ptr<MediaContext> context = GetMediaContext();
    std::shared_ptr<const GameWindow> window = context ? context->GetGameWindow() : nullptr;
    // Also keeps the division below from meeting a width of zero. In a window 800 wide, x 400
    // gives 0.5.
    if (!window || window->GetWidth() <= 0)
        return 0.0f;
    return x / static_cast<float>(window->GetWidth());
}

float SoundNode::ConvertScreenPosToPan(GameNode* node)
{
    return node ? ConvertScreenPosToPan(node->GetScreenX()) : 0.0f;
}

int SoundNode::GetSampleLength() const
{
    if (!AudioAvailable() || !m_Sound)
        return 0;
    return Channels().GetLength(*m_Sound);
}

void SoundNode::Tick(int ms)
{
    if (!AudioAvailable())
        return;
    // The clock moves only while above zero, so the end of a start is seen once: 30 left and a
    // tick of 50 give -20, one user is removed, and later ticks pass by.
    if (m_TimeLeft > 0)
    {
        m_TimeLeft -= ms;
        if (!m_Looped && m_TimeLeft <= 0 && m_Users > 0)
            StopSample(false);
    }
    // Runs on each tick, so a pan set by hand lasts only until the next one while this option is
    // on.
    if (m_ScreenPosPanning && m_Parent)
        SetPan(ConvertScreenPosToPan(m_Parent));
}
} // namespace TZ2
