/*
 * Checks sound and stream resources: how their keys reach playback, which error each bad input
 * gives and what remains after freeing. Objects come from XML nodes, Lua tables or constructors
 * and then go through the same Load. A loaded sound can be played directly, while a loaded stream
 * holds only its file name, volume, panning and sync points until the sound manager plays it.
 * Failed loads still finish and keep a sound or stream object, so success has to be read from
 * GetError.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ImageFiles.h"
#include "SoundFixture.h"
#include "core/ObjectFactory.h"
#include "io/PropertyStore.h"
#include "resources/ResourceSound.h"
#include "resources/ResourceStream.h"
#include "script/LuaVar.h"

using namespace TZ2;

namespace
{
// Resource files are named relative to the working folder: the fixture's folder.
class ResourceSoundTest : public SoundFixture
{
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        // Entered after the base SetUp and left before the base TearDown, so the two nest and each
        // undoes its own part.
        m_WorkPath = std::make_unique<ImageFiles::ScopedWorkPath>(m_Dir);
    }

    void TearDown() override
    {
        m_WorkPath.reset();
        SoundFixture::TearDown();
    }

    // The first child of an XML text, as a resource list holds it.
    std::shared_ptr<PropertyNode> Node(const std::string& element)
    {
        // The store is a member so that it outlives this call. The next call replaces it, so use a
        // node before asking for another. The element must carry the id "r", by which it is looked
        // up.
        m_Store = std::make_shared<PropertyStore>();
        EXPECT_TRUE(m_Store->ParseFromBuffer(("<root>" + element + "</root>").c_str())) << element;
        return m_Store->GetNode("r");
    }

    LuaVar Table(const std::string& text) { return m_Lua->RunFromString("return " + text, LuaState::NOT_RELOADABLE); }

    static bool EndsWith(const std::string& text, const std::string& end)
    {
        // The size check guards the subtraction: with a text of 2 characters and an end of 3 the
        // unsigned difference would wrap to a huge position, and compare would throw.
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    std::unique_ptr<ImageFiles::ScopedWorkPath> m_WorkPath;
    std::shared_ptr<PropertyStore> m_Store;
};
} // namespace

TEST_F(ResourceSoundTest, KeysBecomeTheDefaultsOfEveryPlay)
{
    struct Case
    {
        const char* what;
        std::shared_ptr<ResourceSound> resource;
        // These are the arguments of PlaySample, not the keys. The keys sit in the resource and
        // are combined with them.
        float volume, panning, pitch; // as played
        int channelVolume, channelPan, channelFrequency;
    };
    std::shared_ptr<SharedFactory> factory = ResourceSound::Factory();
    auto sound = [](const std::shared_ptr<BaseObject>& object) {
        return std::dynamic_pointer_cast<ResourceSound>(object);
    };
    // In the "no keys" row 0.5 * 255 = 127.5 gives volume 127, panning 0.5 lies half way from 128
    // to 255 at 191, and 1.5 * 44100 = 66150. The keyed rows play with volume 1 and pitch 1, so
    // 127 and 88200 = 2 * 44100 come from the keys. Their panning of -1, played with 0.5, ends
    // half way from 128 to 0, at 64.
    const Case cases[] = {
        {"no keys, plain play", sound(factory->CreateObject(Node("<Sound id=\"r\" file=\"tone.wav\"/>").get())), 1,
         0, 1, 255, 128, 44100},
        {"no keys", sound(factory->CreateObject(Node("<Sound id=\"r\" file=\"tone.wav\"/>").get())), 0.5f, 0.5f,
         1.5f, 127, 191, 66150},
        {"keys", sound(factory->CreateObject(
                     Node("<Sound id=\"r\" file=\"tone.wav\" volume=\"0.5\" panning=\"-1\" pitch=\"2\"/>").get())),
         1, 0.5f, 1, 127, 64, 88200},
        {"Lua keys", sound(factory->CreateObject(Table("{file = 'tone.wav', volume = 0.5, panning = -1, pitch = 2}"))),
         1, 0.5f, 1, 127, 64, 88200},
        {"constructor", std::make_shared<ResourceSound>("tone.wav", 0.5f, -1.0f, 2.0f), 1, 0.5f, 1, 127, 64, 88200},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.resource) << c.what;
        c.resource->Load(nullptr);
        ASSERT_EQ(c.resource->GetError(), RESOURCE_ERROR_NONE) << c.what;
        ASSERT_TRUE(c.resource->IsFinished()) << c.what;
        std::shared_ptr<Sound> played = std::dynamic_pointer_cast<Sound>(c.resource->GetResource());
        ASSERT_TRUE(played) << c.what;
        const int channel = played->PlaySample(c.volume, c.panning, c.pitch, false);
        ASSERT_GE(channel, 0) << c.what;
        EXPECT_EQ(Mixer().GetVolume(channel), c.channelVolume) << c.what;
        EXPECT_EQ(Mixer().GetPan(channel), c.channelPan) << c.what;
        EXPECT_EQ(Mixer().GetFrequency(channel), c.channelFrequency) << c.what;
        // Channel settings could be right without any audible output, so the sound itself is
        // measured too. The channel is then stopped to keep it out of the next case's measurement.
        EXPECT_GT(Loudness(), 1000) << c.what;
        Mixer().StopSound(channel);
    }
}

TEST_F(ResourceSoundTest, SoundLoadsAndFailures)
{
    ResourceSound fromList;
    // The default-constructed resource counts 1 unit, the one constructed with a file counts 80,
    // before anything is loaded.
    EXPECT_EQ(fromList.GetUnits(), 1);
    auto tone = std::make_shared<ResourceSound>("tone.ogg", 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(tone->GetUnits(), 80);
    tone->Load(nullptr);
    ASSERT_EQ(tone->GetError(), RESOURCE_ERROR_NONE);
    EXPECT_EQ(tone->GetSound()->GetLength(), 1000);
    EXPECT_TRUE(EndsWith(tone->ToString(), "\"tone.ogg\" Loaded. Object: 1000 ms; Volume: 1.0; ")) << tone->ToString();

    // The files fail at different steps: text.ogg has no known signature, fake.ogg passes for Ogg
    // by its first four letters and then fails as Vorbis, and fake.wav starts like a WAV file but
    // breaks off.
    std::ofstream("text.ogg") << "This is no sound at all.\n";
    std::ofstream("fake.ogg") << "OggS but nothing of a Vorbis stream follows";
    // The explicit count of 16 is needed because the text holds zero bytes, at which << would
    // stop. It covers "RIFF", 4 size bytes and the 8 characters of "WAVEfmt " with its blank.
    std::ofstream("fake.wav").write("RIFF\x04\x00\x00\x00WAVEfmt ", 16);
    struct Case
    {
        const char* file;
        eResourceError error;
        const char* text;
        const char* reason;
    };
    // An empty name gives the same code as a missing file, and both leave the reason empty.
    const Case cases[] = {
        {"missing.wav", RESOURCE_ERROR_FILE_NOT_FOUND, " Error: File not found. [3]", ""},
        {"", RESOURCE_ERROR_FILE_NOT_FOUND, " Error: File not found. [3]", ""},
        {"text.ogg", RESOURCE_ERROR_UNSPECIFIED, " Error: Unspecified. [0]", "not an Ogg Vorbis or WAV file"},
        {"fake.ogg", RESOURCE_ERROR_UNSPECIFIED, " Error: Unspecified. [0]", "Vorbis: not Vorbis data"},
        {"fake.wav", RESOURCE_ERROR_UNSPECIFIED, " Error: Unspecified. [0]",
         "damaged or unsupported WAV file (8- or 16-bit PCM only)"},
    };
    for (const Case& c : cases)
    {
        // The volume is printed with one decimal: 0.25 is an exact tie and comes out as 0.2.
        ResourceSound resource(c.file, 0.25f, 1.0f, 1.0f);
        resource.Load(nullptr);
        EXPECT_TRUE(resource.IsFinished()) << c.file;
        EXPECT_EQ(resource.GetError(), c.error) << c.file;
        EXPECT_EQ(resource.GetErrorReason(), c.reason) << c.file;
        EXPECT_TRUE(EndsWith(resource.ToStringForResource(), c.text)) << resource.ToStringForResource();
        // The sound object stays; it plays nothing.
        ASSERT_TRUE(resource.GetSound()) << c.file;
        EXPECT_EQ(resource.GetSound()->GetLength(), 0) << c.file;
        EXPECT_TRUE(EndsWith(resource.ToString(), " Object: 0 ms; Volume: 0.2; ")) << resource.ToString();
    }

    // Numbers a sound cannot play with fail the resource, naming the key.
    const std::pair<const char*, const char*> absurd[] = {
        {"volume=\"-1\"", "out of range: volume -1"},
        {"volume=\"100\"", "out of range: volume 100"},
        {"panning=\"inf\"", "out of range: panning inf"},
        {"pitch=\"0\"", "out of range: pitch 0"},
        {"pitch=\"nan\"", "out of range: pitch nan"},
    };
    // The file is a valid one here, so the error can come only from the number. The reason repeats
    // the value beside the key.
    for (const auto& c : absurd)
    {
        std::shared_ptr<BaseObject> object = ResourceSound::Factory()->CreateObject(
            Node(std::string("<Sound id=\"r\" file=\"tone.ogg\" ") + c.first + "/>").get());
        auto resource = std::dynamic_pointer_cast<ResourceSound>(object);
        ASSERT_TRUE(resource) << c.first;
        resource->Load(nullptr);
        EXPECT_EQ(resource->GetError(), RESOURCE_ERROR_INVALID_FORMAT) << c.first;
        EXPECT_EQ(resource->GetErrorReason(), c.second) << c.first;
    }

    // From here the sound has a second owner. FreeResource gives up only the resource's own hold,
    // and the volume key stays, which is why it is still printed next to NULL.
    std::shared_ptr<Sound> held = tone->GetSound();
    tone->FreeResource();
    EXPECT_FALSE(tone->IsFinished());
    EXPECT_EQ(tone->GetResource(), nullptr);
    EXPECT_TRUE(EndsWith(tone->ToString(), " Object: NULL; Volume: 1.0; ")) << tone->ToString();
    EXPECT_EQ(held->GetLength(), 1000) << "a holder keeps its sound";
    const int channel = held->PlaySample(1, 0, 1, false);
    EXPECT_GE(channel, 0);
}

TEST_F(ResourceSoundTest, StreamKeysAndSyncPoints)
{
    // The node without a value is skipped and the others keep the order of the file instead of
    // being sorted, so the expected points are 2000, 1000.
    std::ofstream("points.xml") << "<root><Vector id=\"SyncPoints\"><Node value=\"2000\"/><Node name=\"no value\"/>"
                                   "<Node value=\"1000\"/></Vector></root>";
    // Vector and root are left open, so this text cannot be parsed.
    std::ofstream("broken.xml") << "<root><Vector id=\"SyncPoints\"><Node value=\"2000\"/>";
    std::ofstream("negative.xml") << "<root><Vector id=\"SyncPoints\"><Node value=\"2000\"/><Node value=\"-5\"/>"
                                     "</Vector></root>";
    std::ofstream("empty.xml") << "";
    std::shared_ptr<SharedFactory> factory = ResourceStream::Factory();
    auto stream = [](const std::shared_ptr<BaseObject>& object) {
        return std::dynamic_pointer_cast<ResourceStream>(object);
    };
    // Volume and panning are compared only in rows without an error; in the others the 1 and 0
    // just fill the place.
    struct Case
    {
        const char* what;
        std::shared_ptr<ResourceStream> resource;
        eResourceError error;
        std::vector<int> points;
        float volume, panning;
        // A line the load says, when it must say one.
        const char* said = "";
    };
    // A sync file that is missing, empty or unreadable costs only the points, and the stream still
    // loads. A negative point fails the resource and drops the valid 2000 as well. Lua tables may
    // spell the key syncpointsFile or syncpointsfile.
    const Case cases[] = {
        {"points", stream(factory->CreateObject(Node("<Stream id=\"r\" file=\"tone.ogg\" syncpointsfile=\"points.xml\" "
                                                     "volume=\"0.5\" panning=\"-0.25\"/>")
                                                    .get())),
         RESOURCE_ERROR_NONE, {2000, 1000}, 0.5f, -0.25f},
        {"Lua spelling",
         stream(factory->CreateObject(Table("{file = 'tone.ogg', syncpointsFile = 'points.xml', volume = 0.5}"))),
         RESOURCE_ERROR_NONE, {2000, 1000}, 0.5f, 0},
        {"Lua keyword", stream(factory->CreateObject(Table("{file = 'tone.ogg', syncpointsfile = 'points.xml'}"))),
         RESOURCE_ERROR_NONE, {2000, 1000}, 1, 0},
        {"no sync file", std::make_shared<ResourceStream>("tone.ogg", ""), RESOURCE_ERROR_NONE, {}, 1, 0},
        {"missing sync file", std::make_shared<ResourceStream>("tone.ogg", "nowhere.xml"), RESOURCE_ERROR_NONE, {}, 1,
         0, "(file \"tone.ogg\"): its sync points \"nowhere.xml\" are missing; it plays without them\n"},
        {"empty sync file", std::make_shared<ResourceStream>("tone.ogg", "empty.xml"), RESOURCE_ERROR_NONE, {}, 1, 0,
         "(file \"tone.ogg\"): its sync points \"empty.xml\" are empty; it plays without them\n"},
        {"unreadable sync file", std::make_shared<ResourceStream>("tone.ogg", "broken.xml"), RESOURCE_ERROR_NONE, {},
         1, 0},
        {"missing music", std::make_shared<ResourceStream>("missing.ogg", "points.xml"),
         RESOURCE_ERROR_FILE_NOT_FOUND, {}, 1, 0},
        {"no music named", std::make_shared<ResourceStream>("", "points.xml"), RESOURCE_ERROR_FILE_NOT_FOUND, {}, 1, 0},
        {"sync point before the start", std::make_shared<ResourceStream>("tone.ogg", "negative.xml"),
         RESOURCE_ERROR_SUB_RESOURCE, {}, 1, 0},
        {"volume not a number",
         stream(factory->CreateObject(Node("<Stream id=\"r\" file=\"tone.ogg\" volume=\"nan\"/>").get())),
         RESOURCE_ERROR_INVALID_FORMAT, {}, 1, 0},
        {"panning beyond a side",
         stream(factory->CreateObject(Table("{file = 'tone.ogg', panning = 3}"))),
         RESOURCE_ERROR_INVALID_FORMAT, {}, 1, 0},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.resource) << c.what;
        // Limits the captured text to what this Load writes. It must be fetched before the next
        // round, since GoogleTest allows only one stderr capture at a time.
        testing::internal::CaptureStderr();
        c.resource->Load(nullptr);
        const std::string said = testing::internal::GetCapturedStderr();
        if (*c.said)
        {
            EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
        }
        EXPECT_TRUE(c.resource->IsFinished()) << c.what;
        EXPECT_EQ(c.resource->GetError(), c.error) << c.what;
        std::shared_ptr<SoundStream> loaded = std::dynamic_pointer_cast<SoundStream>(c.resource->GetResource());
        ASSERT_TRUE(loaded) << c.what;
        EXPECT_EQ(std::vector<int>(loaded->m_SyncPoints.begin(), loaded->m_SyncPoints.end()), c.points) << c.what;
        EXPECT_EQ(loaded->m_Stream, nullptr) << "opened only when played";
        if (c.error != RESOURCE_ERROR_NONE)
            continue;
        EXPECT_EQ(loaded->m_FileName, "tone.ogg") << c.what;
        EXPECT_EQ(loaded->m_BaseVolume, c.volume) << c.what;
        EXPECT_EQ(loaded->m_Panning, c.panning) << c.what;
    }
    EXPECT_EQ(ResourceStream().GetUnits(), 1);
    EXPECT_EQ(ResourceStream("tone.ogg", "").GetUnits(), 80);
}

TEST_F(ResourceSoundTest, StreamFilesAreLookedForInTheWorkingFolder)
{
    // One object is loaded from both folders, which shows that names are resolved at Load and not
    // in the constructor.
    auto resource = std::make_shared<ResourceStream>("tone.ogg", "points.xml");
    {
        // The same names from the folder above find nothing.
        ImageFiles::ScopedWorkPath above(m_Dir + "/..");
        resource->Load(nullptr);
        EXPECT_EQ(resource->GetError(), RESOURCE_ERROR_FILE_NOT_FOUND);
    }
    // Clears the failed load, so the same resource can be loaded again; the text below then shows
    // neither "Loaded." nor an error.
    resource->FreeResource();
    EXPECT_EQ(resource->GetResource(), nullptr);
    EXPECT_EQ(resource->ToString().substr(resource->ToString().find('"')),
              "\"tone.ogg\" Object: NULL; SyncPoints: \"points.xml\"");
    resource->Load(nullptr);
    EXPECT_EQ(resource->GetError(), RESOURCE_ERROR_NONE);
    EXPECT_EQ(resource->ToString().substr(resource->ToString().find('"')),
              "\"tone.ogg\" Loaded. Object: not 0; SyncPoints: \"points.xml\"");

    // It plays from there through the sound manager.
    std::shared_ptr<SoundStream> stream = resource->GetStream();
    ASSERT_TRUE(m_Manager->PlayStream(stream, false, AudioMixer::MODE_LOOP_NORMAL));
    // Loading leaves this pointer null, so a value here shows that PlayStream opened the file.
    ASSERT_NE(stream->m_Stream, nullptr);
    EXPECT_GT(Loudness(), 1000);
    m_Manager->StopStreams();
}
