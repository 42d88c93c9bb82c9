#pragma once

// A sound manager on the real mixer with the offline device: tests mix by
// hand and step OnUpdate themselves, so every result is the same on each run.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "script/LuaState.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sound/SoundStream.h"
#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"

class SoundFixture : public ::testing::Test
{
protected:
    // Frames of one 20 ms frame at 44.1 kHz.
    static constexpr int FRAME = 882;

    // ctest runs each test in a process of its own: every test makes its files.
    void SetUp() override
    {
        m_Dir = AudioTest::ScratchDir();
        m_Wav = AudioTest::Tone(m_Dir, "tone", 1, 440);
        m_Ogg = AudioTest::Ogg(m_Wav);
        m_OtherOgg = AudioTest::Ogg(AudioTest::Tone(m_Dir, "other", 1, 660));
        TZ2::GetAudioMixer().SetDevice(std::make_unique<TZ2::OfflineAudioDevice>());
        m_Lua = TZ2::LuaState::Create();
        m_Manager = std::make_shared<TZ2::SoundManager>(m_Lua, 44100, 32);
        ASSERT_TRUE(TZ2::SoundManager::g_AudioAvailable);
    }

    void TearDown() override
    {
        m_Manager.reset();
        TZ2::GetAudioMixer().SetDevice(nullptr);
    }

    static TZ2::AudioMixer& Mixer() { return TZ2::GetAudioMixer(); }

    static std::shared_ptr<TZ2::SoundStream> Stream(const std::string& file)
    {
        auto stream = std::make_shared<TZ2::SoundStream>();
        stream->m_FileName = file;
        return stream;
    }

    std::shared_ptr<TZ2::Sound> LoadedSound(float volume = 1, float panning = 1, float pitch = 1)
    {
        auto sound = std::make_shared<TZ2::Sound>(volume, panning, pitch);
        TZ2::ArchiveFlags flags;
        EXPECT_EQ(sound->LoadSample(m_Wav, flags, 1), 0);
        return sound;
    }

    // Mixes frames 20 ms frames, stepping the manager after each.
    void Frames(int frames, int ms = 20)
    {
        for (int i = 0; i < frames; ++i)
        {
            AudioTest::MixFrames(Mixer(), FRAME);
            m_Manager->OnUpdate(ms);
        }
    }

    // Steps frames until done() holds; the number of frames, or -1 after limit.
    template <class F>
    int FramesUntil(F done, int limit = 500)
    {
        for (int frames = 1; frames <= limit; ++frames)
        {
            Frames(1);
            if (done())
                return frames;
        }
        return -1;
    }

    static int Volume(const std::shared_ptr<TZ2::SoundStream>& stream) { return Mixer().GetVolume(stream->m_Channel); }
    static int Position(const std::shared_ptr<TZ2::SoundStream>& stream)
    {
        return Mixer().GetStreamPosition(stream->m_Stream);
    }
    // RMS of the left side over the next frames of the mix.
    static double Loudness(int frames = 4410) { return AudioTest::Rms(AudioTest::MixFrames(Mixer(), frames), 0, 0, frames); }

    std::string m_Dir;
    std::string m_Wav;
    std::string m_Ogg;
    std::string m_OtherOgg;

    std::shared_ptr<TZ2::LuaState> m_Lua;
    std::shared_ptr<TZ2::SoundManager> m_Manager;
};
