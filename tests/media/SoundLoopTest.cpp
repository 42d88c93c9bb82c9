#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResourceTestKinds.h"
#include "SoundFixture.h"
#include "framework/Application.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "script/LuaTableRef.h"

using namespace TZ2;

namespace
{
// Stands in for the sound resource kind: loads its file into a Sound.
class SoundResource : public ResourceObject
{
public:
    // The path is kept as it is: resource file names are relative to the data folder.
    explicit SoundResource(const std::string& path) : m_Path(path) {}

    void Load(ResourceManager*) override
    {
        m_Sound = std::make_shared<Sound>(1.0f, 1.0f, 1.0f);
        ArchiveFlags flags;
        if (m_Sound->LoadSample(m_Path, flags, 1) != 0)
            SetError(RESOURCE_ERROR_FILE_NOT_FOUND);
        SetFinished();
    }

    std::shared_ptr<BaseObject> GetResource() override { return m_Sound; }

private:
    std::string m_Path;
    std::shared_ptr<Sound> m_Sound;
};

std::vector<std::string> g_Diagnostics;
void RecordDiagnostic(const std::string& text) { g_Diagnostics.push_back(text); }

// Named loops as scripts use them: the functions in "tzn", sounds from the resource manager.
class SoundLoopTest : public SoundFixture
{
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        g_App = std::make_shared<Application>("");
        g_App->m_ResourceManager = std::make_shared<ResourceManager>(m_Lua);
        for (const char* name : {"sfx", "other"})
        {
            auto section = std::make_shared<ResourceSection>(name, true);
            section->InsertResource("CLICK", std::make_shared<SoundResource>(m_Wav));
            section->InsertResource("NOT_A_SOUND", std::make_shared<ResourceTestKinds::CountingResource>());
            g_App->m_ResourceManager->AddSection(section);
        }
        g_Diagnostics.clear();
        Platform::SetOutputDebugStringCallback(&RecordDiagnostic);
    }

    void TearDown() override
    {
        Platform::SetOutputDebugStringCallback(nullptr);
        g_App.reset();
        SoundFixture::TearDown();
    }

    void Run(const std::string& code) { m_Lua->RunFromString(code, LuaState::NOT_RELOADABLE); }

    static int Playing() { return Mixer().GetChannelsPlaying(); }
};
} // namespace

TEST_F(SoundLoopTest, ScriptsStartAndStopOneLoopPerText)
{
    Run("tzn.loopSound('CLICK:sfx')");
    ASSERT_EQ(Playing(), 1);
    AudioTest::MixFrames(Mixer(), 2 * 44100);
    EXPECT_EQ(Playing(), 1) << "it loops";
    EXPECT_GT(AudioTest::Rms(AudioTest::MixFrames(Mixer(), 4410), 0, 0, 4410), 0.0);

    // Asked again while it plays: still the one loop, and the stop ends it.
    Run("tzn.loopSound('CLICK:sfx')");
    EXPECT_EQ(Playing(), 1);
    Run("tzn.stopLoop('CLICK:sfx')");
    EXPECT_EQ(Playing(), 0);
    Run("tzn.stopLoop('CLICK:sfx')");

    // A loop that ended another way starts again.
    Run("tzn.loopSound('CLICK:sfx')");
    m_Manager->StopAllSamples();
    Run("tzn.loopSound('CLICK:sfx')");
    EXPECT_EQ(Playing(), 1);
    EXPECT_TRUE(g_Diagnostics.empty());
}

TEST_F(SoundLoopTest, StopAllLoopsEndsAndForgetsEveryLoop)
{
    Run("tzn.loopSound('CLICK:sfx') tzn.loopSound('CLICK:other')");
    EXPECT_EQ(Playing(), 2);
    Run("tzn.stopAllLoops()");
    EXPECT_EQ(Playing(), 0);

    // Another sound on a free channel is not the old loop's to stop.
    auto sound = LoadedSound();
    const int channel = sound->PlaySample(1, 0, 1, true);
    Run("tzn.stopLoop('CLICK:sfx') tzn.stopLoop('CLICK:other')");
    EXPECT_TRUE(Mixer().IsPlaying(channel));
    Run("tzn.loopSound('CLICK:sfx')");
    EXPECT_EQ(Playing(), 2) << "starts afresh";
}

TEST_F(SoundLoopTest, TextsThatNameNoSoundAreReportedAndNotStored)
{
    const char* texts[] = {"CLICK", "", "MISSING:sfx", "CLICK:nosection", "NOT_A_SOUND:sfx", ":sfx", "CLICK:"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        g_Diagnostics.clear();
        m_Manager->LoopSound(text);
        EXPECT_EQ(Playing(), 0);
        ASSERT_EQ(g_Diagnostics.size(), 1u);
        EXPECT_NE(g_Diagnostics[0].find("loopSound"), std::string::npos) << g_Diagnostics[0];
    }
    // The text is split at its first colon.
    g_Diagnostics.clear();
    m_Manager->LoopSound("CLICK:sfx:more");
    ASSERT_EQ(g_Diagnostics.size(), 1u);
    EXPECT_NE(g_Diagnostics[0].find("\"sfx:more\""), std::string::npos) << g_Diagnostics[0];
}

TEST_F(SoundLoopTest, ScriptFunctionsOutlivingTheManagerDoNothing)
{
    Run("tzn.loopSound('CLICK:sfx')");
    m_Manager.reset();
    Run("tzn.loopSound('CLICK:sfx') tzn.stopLoop('CLICK:sfx') tzn.stopAllLoops()");
    EXPECT_EQ(Playing(), 0);
}
