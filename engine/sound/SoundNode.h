#pragma once

#include <memory>

#include "node/GameNode.h"

namespace TZ2
{
class Sound;

// A node that owns one sound and plays it with play limits: plays that come
// in while max users are running, or within the min start interval of the last
// start, are counted as users instead of starting the sound again; a stop ends
// the sound only when the last user stops, unless it is forced. The pan can
// follow the parent's horizontal screen position.
//
// The node tracks the channel of its last start. A new looped start stops the
// tracked channel first when that one loops, so no loop is left playing
// untracked; an earlier one-shot plays out. The node's destruction stops the
// tracked channel.
//
// Without audio every play returns -1 and nothing touches a channel. A node
// without a sound plays nothing either, but stores volume, pan and pitch.
class SoundNode : public GameNode
{
public:
    SoundNode();
    explicit SoundNode(std::shared_ptr<Sound> sound);
    ~SoundNode() override;

    SoundNode(const SoundNode&) = delete;
    SoundNode& operator=(const SoundNode&) = delete;

    static std::shared_ptr<TZ2::Factory> Factory();

    // The node's keys, then the sound's keys.
    void SetProperties(PropertyNode* node) override;
    // Only the sound's keys.
    void Setup(const LuaVar& table) override;
    // Counts the last start down; a one-shot that has ended removes one user.
    void Tick(int ms) override;

    // The channel of the start, or the running one when the play was counted
    // as a user; -1 when nothing plays.
    int PlaySample(float volume, float pan, float pitch, bool looped, bool forcedRestart);
    // With the node's own volume, pan and pitch, without forced restart.
    int PlaySample(bool looped);
    int PlaySample(float volume, float pan, bool looped, bool forcedRestart);
    // Whether a channel was stopped.
    bool StopSample(bool forcedStop);
    // Also suspends the node, so that its time stands still while paused.
    bool PauseSample(bool paused);

    // 0 to 1.
    void SetVolume(float volume);
    // -1 (left) to 1 (right), kept within the pan limits.
    void SetPan(float pan);
    // A frequency factor, 0.0001 to 7056.
    void SetPitch(float pitch);
    void SetPanLimits(float minValue, float maxValue);
    // Stored only: the automatic pan uses the whole window width.
    void SetPanArea(int minX, int maxX);

    // The screen x as a part of the window's width; 0 without a window.
    static float ConvertScreenPosToPan(float x);
    static float ConvertScreenPosToPan(GameNode* node);

    // Milliseconds; 0 without audio or without a sound.
    int GetSampleLength() const;

    const std::shared_ptr<Sound>& GetSound() const { return m_Sound; }
    int GetChannel() const { return m_Channel; }
    bool IsPaused() const { return m_Paused; }
    int GetUsers() const { return m_Users; }
    int GetTimeLeft() const { return m_TimeLeft; }
    float GetVolume() const { return m_Volume; }
    float GetPan() const { return m_Pan; }
    float GetPitch() const { return m_Pitch; }
    int GetPanMinX() const { return m_PanMinX; }
    int GetPanMaxX() const { return m_PanMaxX; }
    float GetPanMinValue() const { return m_PanMinValue; }
    float GetPanMaxValue() const { return m_PanMaxValue; }

    // Plays loop; also the default of plays that do not ask for a loop.
    bool m_Looped = false;
    // The pan follows the parent's screen x every tick.
    bool m_ScreenPosPanning = false;
    // Every play starts the sound, ignoring the limits.
    bool m_ForcedRestart = false;
    // Every stop stops the sound, ignoring the users.
    bool m_ForcedStop = false;
    int m_MaxUsers = 1;
    // Milliseconds after a start in which a further play does not restart.
    int m_MinStartInterval = 200;

private:
    // Sets the sound named in section; a diagnostic when there is none.
    void FindSound(const std::string& name, const std::string& section);

    std::shared_ptr<Sound> m_Sound;
    int m_Channel = -1;
    bool m_Paused = false;
    int m_Users = 0;
    float m_Volume = 1.0f;
    float m_Pan = 0.0f;
    float m_Pitch = 1.0f;
    int m_PanMinX = -1;
    int m_PanMaxX = -1;
    float m_PanMinValue = -1.0f;
    float m_PanMaxValue = 1.0f;
    int m_TimeLeft = 0;
};
} // namespace TZ2
