#pragma once

// Sound nodes and sound steps on two back ends: a recording stand-in for the
// mixer's channel calls (SoundNodeFakeFixture), and the real mixer on its
// offline device with the generated test sounds in a resource section
// (SoundNodeMixerFixture).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "sound/SoundNode.h"
#include "sound/SoundNodeChannels.h"
#include "media/AudioTestSupport.h"
#include "modifier/ModifierSound.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "resources/ResourceSound.h"
#include "scene/AnimFixture.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"

// Records every call as a line of text; new channels are numbered from 1.
class RecordingChannels : public TZ2::SoundNodeChannels
{
public:
    int Play(TZ2::Sound&, float volume, float pan, float pitch, bool looped) override
    {
        if (refusePlays)
        {
            calls.push_back("play refused");
            return -1;
        }
        const int channel = ++lastChannel;
        calls.push_back("play " + std::to_string(channel) + " v" + Number(volume) + " p" + Number(pan) + " f" +
                        Number(pitch) + (looped ? " looped" : ""));
        playing.insert(channel);
        return channel;
    }
    int GetLength(const TZ2::Sound& sound) override
    {
        auto found = lengths.find(&sound);
        return found == lengths.end() ? 1000 : found->second;
    }
    bool Stop(int channel) override
    {
        calls.push_back("stop " + std::to_string(channel));
        return playing.erase(channel) > 0;
    }
    bool SetPaused(int channel, bool paused) override
    {
        calls.push_back("pause " + std::to_string(channel) + (paused ? " on" : " off"));
        return playing.count(channel) > 0;
    }
    bool SetVolume(int channel, int volume) override { return Set("volume", channel, volume); }
    bool SetPan(int channel, int pan) override { return Set("pan", channel, pan); }
    bool SetFrequency(int channel, int frequency) override { return Set("frequency", channel, frequency); }
    int GetDefaultFrequency(const TZ2::Sound&) override { return 44100; }

    // The calls since the last Take, one per line.
    std::string Take()
    {
        std::string text;
        for (const std::string& call : calls)
            text += call + "\n";
        calls.clear();
        return text;
    }

    std::vector<std::string> calls;
    std::set<int> playing;
    std::map<const TZ2::Sound*, int> lengths;
    int lastChannel = 0;
    bool refusePlays = false;

private:
    bool Set(const char* what, int channel, int value)
    {
        calls.push_back(std::string(what) + " " + std::to_string(channel) + " " + std::to_string(value));
        return playing.count(channel) > 0;
    }
    static std::string Number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value);
        return text;
    }
};

// Audio counts as available; no mixer runs.
class SoundNodeFakeFixture : public AnimFixture
{
protected:
    void SetUp() override
    {
        AnimFixture::SetUp();
        m_WasAvailable = TZ2::SoundManager::g_AudioAvailable.load();
        TZ2::SoundManager::g_AudioAvailable = true;
        TZ2::SoundNodeChannels::Install(&m_Channels);
    }

    void TearDown() override
    {
        // Nodes and steps still alive stop their channels through the stand-in.
        AnimFixture::TearDown();
        TZ2::SoundNodeChannels::Install(nullptr);
        TZ2::SoundManager::g_AudioAvailable = m_WasAvailable;
    }

    // A sound of length ms with the given factors.
    std::shared_ptr<TZ2::Sound> MakeSound(int ms = 1000, float volume = 1, float pan = 1, float pitch = 1)
    {
        auto sound = std::make_shared<TZ2::Sound>(volume, pan, pitch);
        m_Channels.lengths[sound.get()] = ms;
        return sound;
    }

    // A node in the tree, so that frames tick it.
    TZ2::SoundNode* AddNode(const std::shared_ptr<TZ2::Sound>& sound)
    {
        auto* node = new TZ2::SoundNode(sound);
        m_Root->AddChild(node);
        return node;
    }

    RecordingChannels m_Channels;
    bool m_WasAvailable = false;
};

// The real mixer, mixed by hand; section "sounds" holds "blip" (an Ogg file of
// 500 ms) and "tone" (a WAV file of exactly 1000 ms).
class SoundNodeMixerFixture : public AnimFixture
{
protected:
    static constexpr int RATE = 44100;

    void SetUp() override
    {
        AnimFixture::SetUp();
        namespace fs = std::filesystem;
        const std::string dir = MakeDataCopy();
        for (const char* file : {"blip.ogg", "tone1000.wav"})
            fs::copy_file(std::string(QUARRIX_TEST_SOUND_DIR) + "/" + file, dir + "/" + file,
                          fs::copy_options::overwrite_existing);
        std::ofstream(dir + "/sounds.xml") << R"(<?xml version="1.0" encoding="utf-8" ?>
<root>
	<Vector id="Sections">
		<Section name="sounds">
			<Sound id="blip" file="blip.ogg" />
			<Sound id="tone" file="tone1000.wav" />
		</Section>
	</Vector>
</root>)";
        UseDataDir(dir);

        TZ2::GetAudioMixer().SetDevice(std::make_unique<TZ2::OfflineAudioDevice>());
        m_Manager = std::make_shared<TZ2::SoundManager>(m_Lua, RATE, 32);
        ASSERT_TRUE(TZ2::SoundManager::g_AudioAvailable);

        TZ2::ObjectFactory& factory = *TZ2::g_App->m_ObjectFactory;
        factory.SetSharedFactory("Section", TZ2::ResourceSection::Factory());
        factory.SetSharedFactory("Sound", TZ2::ResourceSound::Factory());
        factory.SetFactory("SoundNode", TZ2::SoundNode::Factory());
        m_Resources = std::make_shared<TZ2::ResourceManager>(m_Lua);
        TZ2::g_App->m_ResourceManager = m_Resources;
        m_Resources->GetListFiles().push_back("sounds.xml");
        m_Resources->ParseResourceFiles();
    }

    void TearDown() override
    {
        // Nodes stop and sounds free their samples while the mixer is still open.
        if (m_Root)
            TZ2::GameTree::ReleaseChildren(m_Root.get());
        if (m_Resources)
            m_Resources->Stop();
        if (TZ2::g_App)
            TZ2::g_App->m_ResourceManager.reset();
        m_Resources.reset();
        m_Manager.reset();
        TZ2::GetAudioMixer().SetDevice(nullptr);
        AnimFixture::TearDown();
    }

    std::shared_ptr<TZ2::Sound> NamedSound(const std::string& name) { return m_Resources->GetSound(name, "sounds"); }

    // RMS of the left side over the next ms of the mix.
    static double Loudness(int ms)
    {
        const int frames = RATE * ms / 1000;
        return AudioTest::Rms(AudioTest::MixFrames(TZ2::GetAudioMixer(), frames), 0, 0, frames);
    }

    std::shared_ptr<TZ2::SoundManager> m_Manager;
    std::shared_ptr<TZ2::ResourceManager> m_Resources;
};
