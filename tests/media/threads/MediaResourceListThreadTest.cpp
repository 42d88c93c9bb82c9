/*
 * Loads sections of a resource list on the manager's loader thread and then uses what came out,
 * with real files, a mixer on an offline device and a recording particle renderer. The fixture
 * writes the files, registers a factory for the element types and parses the list; a test queues a
 * section, polls until it is complete, fetches the products and puts them to work. One test
 * repeats this after an unload and checks that products fetched earlier still work. The other
 * loads a section whose files are missing and follows the error from the diagnostic text to the
 * getters. Nothing is mixed until a test asks for frames, so playback positions are exact.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../AudioTestSupport.h"
#include "../FontTestSupport.h"
#include "../ImageFiles.h"
#include "../ParticleTestSupport.h"
#include "core/ObjectFactory.h"
#include "core/TZException.h"
#include "framework/Application.h"
#include "graphics/BitmapFont.h"
#include "graphics/Image.h"
#include "graphics/Mask.h"
#include "graphics/RendererOpenGL.h"
#include "particles/ParticleLibrary.h"
#include "platform/Platform.h"
#include "particles/ParticleManager.h"
#include "particles/kit/EmitterInstance.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceParticle.h"
#include "resources/ResourceScript.h"
#include "resources/ResourceSection.h"
#include "resources/ResourceSound.h"
#include "resources/ResourceStream.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sound/SoundStream.h"
#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
// Both sections use the same ids, so a fetch has to name its section. "loop" and "music" read the
// same file, once as a sound and once as a stream. In "broken" the font's own file exists and only
// one of its layer images is gone; the other four entries name files that are never written.
const char* kList = R"(<root>
  <Vector id="Sections">
    <Section name="media">
      <Image id="picture" file="strip.png"/>
      <Mask id="mask" alphamask="mask.png"/>
      <Font id="ui" file="fonts/ui/font.xml"/>
      <Sound id="pop" file="sounds/pop.wav"/>
      <Sound id="loop" file="music/loop.ogg" volume="0.5"/>
      <Stream id="music" file="music/loop.ogg" syncpointsfile="music/loop_sync.xml"/>
      <Particle id="sparkle" file="particles/sparkle.xml"/>
      <Script id="hello" file="scripts/hello.lua"/>
    </Section>
    <Section name="broken">
      <Image id="picture" file="missing.png"/>
      <Font id="ui" file="fonts/broken/font.xml"/>
      <Sound id="pop" file="sounds/missing.wav"/>
      <Stream id="music" file="music/missing.ogg"/>
      <Particle id="sparkle" file="particles/missing.xml"/>
    </Section>
  </Vector>
</root>
)";

// Frames of the generated music and of the pop (the sound list's recipes).
const int LOOP_FRAMES = 176400;
// At 44100 frames a second the pop lasts 3969 * 1000 / 44100 = 90 ms and the music 176400 * 1000 /
// 44100 = 4000 ms.
const int POP_FRAMES = 3969;

// Guards the text while the loader thread may be adding to it. The test reads it without the lock,
// which holds only because loading has ended and the callback has been taken out by then.
std::mutex g_DiagnosticsMutex;
std::string g_Diagnostics;
void RecordDiagnostic(const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_DiagnosticsMutex);
    g_Diagnostics += text;
}

// Needs no mutex, unlike the diagnostics: the callback runs inside OnUpdate, which the tests call
// on their own thread. The pointers are only compared, not followed.
std::vector<BaseObject*> g_SyncSenders;
void RecordSync(BaseObject*, BaseObject* sender) { g_SyncSenders.push_back(sender); }

// The parent folder is made first because fs::copy does not create it. The recursive option takes
// a whole folder such as fonts/ui as well as a single file. Without an overwrite option, a file
// already present at the target makes the copy throw.
void CopyGenerated(const std::string& from, const std::string& to)
{
    fs::create_directories(fs::path(to).parent_path());
    fs::copy(TestSupport::BinaryDir() + "/data/" + from, to, fs::copy_options::recursive);
}

// Every kind of the resource lists in one section, loaded on the loader
// thread from files the build generated.
class MediaResourceList : public ::testing::Test
{
protected:
    // The order matters: work path first, since the files below are written under relative names,
    // then the mixer device, the application with its factories, and the parse at the end. A
    // failed ASSERT leaves only this method; the test body is then skipped, but TearDown still
    // runs.
    void SetUp() override
    {
        m_WorkPath.reset(new ImageFiles::ScopedWorkPath(ImageFiles::ScratchDirOfThisTest("MediaResourceList")));
        std::ofstream("list.xml") << kList;
        CopyGenerated("fonts/ui", "fonts/ui");
        CopyGenerated("fonts/ui", "fonts/broken");
        // Takes away the image of the font's second layer, so that "broken" has a font which loads
        // in part.
        fs::remove("fonts/broken/outline.png");
        CopyGenerated("sounds/pop.wav", "sounds/pop.wav");
        CopyGenerated("music/loop.ogg", "music/loop.ogg");
        CopyGenerated("music/loop_sync.xml", "music/loop_sync.xml");
        CopyGenerated("particles/sparkle.xml", "particles/sparkle.xml");
        fs::create_directories("scripts");
        std::ofstream("scripts/hello.lua") << "return 'hello', 'second'\n";
        // 16 * 8 = 128 pixels of one colour; the width of 16 is what ExpectWorking looks for in
        // the mask.
        ImageFiles::WriteFile("strip.png", ImageFiles::EncodeArgb(16, 8, std::vector<uint32_t>(128, 0xFF336699)));
        ImageFiles::WriteFile("mask.png", ImageFiles::EncodeArgb(16, 8, std::vector<uint32_t>(128, 0xFFFFFFFF)));

        // The device goes in before the SoundManager is made, and the assertion on
        // g_AudioAvailable depends on it.
        GetAudioMixer().SetDevice(std::make_unique<OfflineAudioDevice>());
        m_Lua = LuaState::Create();
        m_Sounds = std::make_shared<SoundManager>(m_Lua, 44100, 32);
        ASSERT_TRUE(SoundManager::g_AudioAvailable);
        m_Renderer = std::make_shared<RendererOpenGL>(nullptr, nullptr);
        m_ParticleRenderer = RecordingRenderer::Create<ParticleRenderer>();

        g_App = std::make_shared<Application>("properties/application.xml");
        g_App->m_ParticleManager = std::make_shared<ParticleManager>();
        ASSERT_TRUE(g_App->m_ParticleManager->Initialize(m_ParticleRenderer));
        g_App->m_ObjectFactory = std::make_shared<ObjectFactory>();
        ObjectFactory& factory = *g_App->m_ObjectFactory;
        // The names are the element names of kList. They have to be registered before
        // ParseResourceFiles, which builds the objects from the elements. The image and font
        // factories get a plain pointer to the renderer, so m_Renderer must outlive what they
        // make.
        factory.SetSharedFactory("Section", ResourceSection::Factory());
        factory.SetSharedFactory("Image", ResourceImage::Factory(m_Renderer.get()));
        factory.SetSharedFactory("Font", ResourceFont::Factory(m_Renderer.get()));
        factory.SetSharedFactory("Mask", Mask::Factory());
        factory.SetSharedFactory("Sound", ResourceSound::Factory());
        factory.SetSharedFactory("Stream", ResourceStream::Factory());
        factory.SetSharedFactory("Particle", ResourceParticle::Factory());
        factory.SetSharedFactory("Script", ResourceScript::Factory(m_Lua));
        m_Manager = std::make_shared<ResourceManager>(m_Lua);
        g_App->m_ResourceManager = m_Manager;
        m_Manager->GetListFiles().push_back("list.xml");
        m_Manager->ParseResourceFiles();
    }

    // Stops the manager before releasing the application and the sounds, and releases the sounds
    // before the device is taken from the mixer. The null checks serve a SetUp that ended early
    // and the test that has already dropped the manager.
    void TearDown() override
    {
        if (m_Manager)
            m_Manager->Stop();
        m_Manager.reset();
        g_App.reset();
        m_Sounds.reset();
        GetAudioMixer().SetDevice(nullptr);
        if (m_ParticleRenderer)
            m_ParticleRenderer->Cleanup();
        m_WorkPath.reset();
    }

    // Queues the section and waits for the loader thread to finish it.
    void LoadOnTheLoaderThread(const std::string& section)
    {
        // True means that there is something to load, so this also fails for a section that is
        // already loaded.
        ASSERT_TRUE(m_Manager->WaitingFor(section, true));
        // The limit turns a loader that hangs into a failed assertion. An ASSERT in this helper
        // ends the helper only, and the calling test goes on.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!m_Manager->IsComplete() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(m_Manager->IsComplete());
        // Every resource was loaded there: the fetches below load nothing.
        for (const auto& entry : m_Manager->GetSection(section)->GetObjects())
            EXPECT_TRUE(entry.second->IsFinished()) << entry.first;
    }

    // Reaches the resource through its section instead of a typed getter, so that its state can be
    // read when it is unloaded or has failed. Both lookups are dereferenced unchecked: the name
    // and the section must be in kList.
    ResourceObject& ResourceOf(const std::string& name, const std::string& section)
    {
        return *m_Manager->GetSection(section)->GetResource(name);
    }

    // What every product must do; checked on first load, after the reload
    // and on the products kept from before the reload.
    struct Products
    {
        // Shared pointers, so a Products held by a test keeps its objects alive across
        // UnloadSection.
        std::shared_ptr<Image> picture;
        std::shared_ptr<Mask> mask;
        std::shared_ptr<BitmapFont> font;
        std::shared_ptr<Sound> pop;
        std::shared_ptr<Sound> loop;
        std::shared_ptr<SoundStream> music;
        std::shared_ptr<ParticleLibrary> sparkle;
        std::shared_ptr<ResourceScript> hello;
    };

    // Uses both spellings the getters accept, name and section apart or joined as "media:loop". A
    // null result is not noticed here but by the first assertion of ExpectWorking.
    Products Fetch()
    {
        Products p;
        p.picture = m_Manager->GetImage("picture", "media");
        p.mask = m_Manager->GetMask("mask", "media");
        p.font = m_Manager->GetFont("ui", "media");
        p.pop = m_Manager->GetSound("pop", "media");
        p.loop = m_Manager->GetSound("media:loop");
        p.music = m_Manager->GetStream("music", "media");
        p.sparkle = m_Manager->GetParticleLibrary("media:sparkle");
        p.hello = m_Manager->GetScript("hello", "media");
        return p;
    }

    // The text in "when" tells apart the three rounds of the first test, which run the same
    // checks.
    void ExpectWorking(const Products& p, const std::string& when)
    {
        ASSERT_TRUE(p.picture && p.mask && p.font && p.pop && p.loop && p.music && p.sparkle && p.hello) << when;
        EXPECT_EQ(p.picture->GetFrameCount(), 1) << when;
        EXPECT_EQ(p.mask->GetWidth(), 16) << when;

        // The same font loaded directly, without the resource manager, gives the width to compare
        // with, so no measured number has to be kept here.
        std::shared_ptr<BitmapFont> reference = FontTest::LoadFont(m_Renderer.get(), FontTest::GeneratedFontDir("ui"));
        ASSERT_TRUE(reference);
        EXPECT_FLOAT_EQ(p.font->GetStringWidth("Hello", 0, FONT_WIDTH_ADVANCE),
                        reference->GetStringWidth("Hello", 0, FONT_WIDTH_ADVANCE))
            << when;
        EXPECT_EQ(p.font->GetLayerCount(), 2) << when;

        // Without keys a sound plays as asked; "volume" halves every play.
        EXPECT_EQ(p.pop->GetLength(), POP_FRAMES * 1000 / 44100) << when;
        EXPECT_EQ(p.loop->GetLength(), LOOP_FRAMES * 1000 / 44100) << when;
        const int pop = p.pop->PlaySample(1, 0, 1, false);
        const int loop = p.loop->PlaySample(1, 0, 1, false);
        // The results serve as channel numbers in the mixer queries below, so a negative one has
        // to end the checks here.
        ASSERT_GE(pop, 0) << when;
        ASSERT_GE(loop, 0) << when;
        EXPECT_EQ(GetAudioMixer().GetVolume(pop), 255) << when;
        EXPECT_EQ(GetAudioMixer().GetPan(pop), 128) << when;
        EXPECT_EQ(GetAudioMixer().GetFrequency(pop), 44100) << when;
        // Half of the full 255 is 127.5, which arrives as the whole number 127.
        EXPECT_EQ(GetAudioMixer().GetVolume(loop), 127) << when;
        // Mixing happens on this thread, inside the call. A level above 100 shows that the two
        // sounds reach the output and not just the channel settings.
        EXPECT_GT(AudioTest::Rms(AudioTest::MixFrames(GetAudioMixer(), 2048), 0, 0, 2048), 100) << when;
        // Leaves no channel playing, so that the next mix, for the music or for another round,
        // starts from silence.
        GetAudioMixer().StopSound(AudioMixer::ALL_CHANNELS);

        // The points are in frames: 0 is the start and 88200 / 44100 is two seconds in.
        EXPECT_EQ(std::vector<int>(p.music->m_SyncPoints.begin(), p.music->m_SyncPoints.end()),
                  (std::vector<int>{0, 88200}))
            << when;
        EXPECT_TRUE(p.sparkle->CreateEmitter("sparkle")) << when;

        // The script returns 'hello' and 'second'; the first value is the one expected here.
        LuaVar result = p.hello->Run();
        ASSERT_TRUE(result.IsString()) << when;
        EXPECT_EQ(static_cast<std::string>(result), "hello") << when;
    }

    // Plays the music through the sound manager until its second sync point
    // (two seconds in) has reached the update.
    void PlayToTheSecondSyncPoint(const std::shared_ptr<SoundStream>& music)
    {
        // Senders left from an earlier call would satisfy the waits below before anything had
        // played.
        g_SyncSenders.clear();
        // Two callbacks in a row: the stream's crossings go to SoundManager::OnSyncPointCrossed,
        // and the manager's update then calls RecordSync with the stream as the sender.
        m_Sounds->m_SyncCallback = iGuiMethod(nullptr, &RecordSync);
        ASSERT_TRUE(m_Sounds->PlayStream(music, false, AudioMixer::MODE_LOOP_NORMAL));
        m_Sounds->SetSyncCallback(&SoundManager::OnSyncPointCrossed);
        // One second of sound crosses the point at 0 and stays short of 88200.
        AudioTest::MixFrames(GetAudioMixer(), 44100);
        EXPECT_EQ(WaitForSyncCalls(1), 1u) << "the point at the start";
        // Brings the total to 44100 + 48510 = 92610 frames, 4410 past the second point and well
        // before the loop's end at 176400, so the point at 0 is not crossed again.
        AudioTest::MixFrames(GetAudioMixer(), 44100 + 4410);
        EXPECT_EQ(WaitForSyncCalls(2), 2u) << "the point at 88200 frames";
        for (BaseObject* sender : g_SyncSenders)
            EXPECT_EQ(sender, music.get());
        m_Sounds->StopStreams();
    }

    // The crossings arrive from the stream's thread; the update runs them here.
    size_t WaitForSyncCalls(size_t count)
    {
        // Keeps updating until enough calls have come in or ten seconds have passed, then returns
        // the number really seen. It can differ from the one asked for, which is why callers
        // compare for equality.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (g_SyncSenders.size() < count && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            m_Sounds->OnUpdate(0);
        }
        return g_SyncSenders.size();
    }

    std::unique_ptr<ImageFiles::ScopedWorkPath> m_WorkPath;
    std::shared_ptr<LuaState> m_Lua;
    std::shared_ptr<SoundManager> m_Sounds;
    // TearDown does not reset this or m_Lua; unless a test drops them, they last as long as the
    // fixture and so outlive g_App.
    std::shared_ptr<RendererOpenGL> m_Renderer;
    std::shared_ptr<ParticleRenderer> m_ParticleRenderer;
    std::shared_ptr<ResourceManager> m_Manager;
};
} // namespace

TEST_F(MediaResourceList, EveryKindLoadsOnTheLoaderThreadAndReloadsAfterAnUnload)
{
    // Kept to compare with the fetch after the load, which must give the very same object.
    std::shared_ptr<ResourceScript> early = m_Manager->GetScript("media:hello");
    ASSERT_TRUE(early) << "a script needs no load";
    LoadOnTheLoaderThread("media");
    Products first = Fetch();
    ExpectWorking(first, "first load");
    EXPECT_EQ(first.hello, early);
    PlayToTheSecondSyncPoint(first.music);

    // A fetch of the wrong kind gives nothing.
    EXPECT_FALSE(m_Manager->GetFont("pop", "media"));
    // The ids exist in "media" but belong to other kinds; only the last check, "nothing", asks for
    // an id the section lacks.
    EXPECT_FALSE(m_Manager->GetSound("ui", "media"));
    EXPECT_FALSE(m_Manager->GetSound("music", "media"));
    EXPECT_FALSE(m_Manager->GetStream("pop", "media"));
    EXPECT_FALSE(m_Manager->GetParticleLibrary("hello", "media"));
    EXPECT_FALSE(m_Manager->GetScript("sparkle", "media"));
    EXPECT_FALSE(m_Manager->GetImage("ui", "media"));
    EXPECT_FALSE(m_Manager->GetMask("picture", "media"));
    EXPECT_FALSE(m_Manager->GetFont("media:nothing"));

    // The objects in "first" are still held, yet the section's resources must count as not
    // finished. ResourceOf is used for the look because it leaves them unloaded.
    m_Manager->UnloadSection("media");
    for (const char* name : {"picture", "mask", "ui", "pop", "loop", "music", "sparkle", "hello"})
        EXPECT_FALSE(ResourceOf(name, "media").IsFinished()) << name;
    LoadOnTheLoaderThread("media");
    Products second = Fetch();
    ExpectWorking(second, "reload");
    // Since "first" still holds the old objects, a new one cannot have been given the same
    // address, so different pointers prove that the products were made anew.
    EXPECT_NE(second.font, first.font);
    EXPECT_NE(second.pop, first.pop);
    EXPECT_NE(second.music, first.music);
    EXPECT_NE(second.sparkle, first.sparkle);
    EXPECT_EQ(second.hello, first.hello) << "a script is its own product";
    PlayToTheSecondSyncPoint(second.music);
    // What was fetched before the unload still works for its holder.
    ExpectWorking(first, "kept from before");
    // The older stream plays again after its successor has played and been stopped.
    PlayToTheSecondSyncPoint(first.music);
}

TEST_F(MediaResourceList, FailedResourcesAreNotHandedOutAndSayWhyOnce)
{
    // Set only around the load, so that the text holds what loading reported and nothing from the
    // fetches further down.
    Platform::SetOutputDebugStringCallback(&RecordDiagnostic);
    LoadOnTheLoaderThread("broken");
    Platform::SetOutputDebugStringCallback(nullptr);
    for (const char* name : {"picture", "ui", "pop", "music", "sparkle"})
    {
        // Counts the lines by their common beginning, up to the file name. Searching on from at +
        // 1 finds a repeated message, which would make the count 2.
        const std::string line = std::string("Resource \"") + name + "\" (file ";
        size_t count = 0;
        for (size_t at = g_Diagnostics.find(line); at != std::string::npos; at = g_Diagnostics.find(line, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << name << " in:\n" << g_Diagnostics;
    }
    // The resources count as finished, which let LoadOnTheLoaderThread pass, but the getters must
    // still return nothing for them.
    EXPECT_FALSE(m_Manager->GetImage("picture", "broken"));
    EXPECT_FALSE(m_Manager->GetFont("ui", "broken"));
    EXPECT_FALSE(m_Manager->GetSound("pop", "broken"));
    EXPECT_FALSE(m_Manager->GetStream("music", "broken"));
    EXPECT_FALSE(m_Manager->GetParticleLibrary("sparkle", "broken"));
    const eResourceError missing = RESOURCE_ERROR_FILE_NOT_FOUND;
    for (const char* name : {"picture", "ui", "pop", "music", "sparkle"})
        EXPECT_EQ(ResourceOf(name, "broken").GetError(), missing) << name;
    // The font was built from what loaded, and is kept back all the same.
    auto& font = static_cast<ResourceFont&>(ResourceOf("ui", "broken"));
    // The cast above relies on "ui" being declared as a Font in kList. Asking the resource itself
    // gets past the manager's refusal to hand out a failed one.
    ASSERT_TRUE(font.GetFont());
    EXPECT_TRUE(font.GetFont()->GetLayers()[0]->GetImage());
    EXPECT_FALSE(font.GetFont()->GetLayers()[1]->GetImage());
    EXPECT_NE(ResourceOf("pop", "broken").ToString().find(" Error: File not found. [3] Object: 0 ms; "),
              std::string::npos)
        << ResourceOf("pop", "broken").ToString();

    // A script whose interpreter is gone cannot run.
    std::shared_ptr<ResourceScript> script = m_Manager->GetScript("hello", "media");
    ASSERT_TRUE(script);
    // Drops the holders of the interpreter one by one: the manager, of which the application has a
    // share too, the sounds, the fixture's own pointer and the factory that was given m_Lua for
    // scripts. The script object itself stays alive through the local pointer, so Run is still a
    // valid call.
    m_Manager->Stop();
    m_Manager.reset();
    g_App->m_ResourceManager.reset();
    m_Sounds.reset();
    m_Lua.reset();
    g_App->m_ObjectFactory.reset();
    EXPECT_THROW(script->Run(), TZException);
}
