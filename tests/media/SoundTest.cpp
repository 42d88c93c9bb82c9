/*
 * Checks what a single sound or stream object does: how volume, panning and pitch become channel
 * settings, how files are loaded and replaced, and how sync points are read. Most tests run a
 * table of cases, load the sound or points for each row and compare the mixer's or the object's
 * state with it. The manager from the fixture is needed throughout the sample tests, since it
 * brings up the mixer that plays them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "SoundFixture.h"
#include "io/Cipher.h"

using namespace TZ2;

namespace
{
class SoundTest : public SoundFixture
{
};
} // namespace

TEST_F(SoundTest, PlaySetsVolumePanAndFrequencyOnlyWhenTheyDiffer)
{
    struct Case
    {
        const char* what;
        float defaults[3]; // volume, panning, pitch of the sound
        float play[3];     // volume, panning, pitch of the play
        int volume, pan, frequency;
    };
    // Defaults and play values are multiplied, then clamped. Panning maps to 128 + 127 * pan, so
    // -1, 0 and 1 give 1, 128 and 255. Frequency is 44100 * pitch, held between 100 and 705600,
    // which is 16 times 44100: pitch 20 would give 882000 and 0.001 only 44. In the nearly plain
    // row 0.9995 * 255 would truncate to 254, so 255 shows that no volume was set.
    const Case cases[] = {
        {"plain", {1, 1, 1}, {1, 0, 1}, 255, 128, 44100},
        // Within 0.001 of a plain play: the channel keeps its full defaults.
        {"nearly plain", {1, 1, 1}, {0.9995f, 0.0005f, 1.0005f}, 255, 128, 44100},
        {"pitch 2", {1, 1, 1}, {1, 0, 2}, 255, 128, 88200},
        {"pitch held at the top", {1, 1, 1}, {1, 0, 20}, 255, 128, 705600},
        {"pitch raised to 100 Hz", {1, 1, 1}, {1, 0, 0.001f}, 255, 128, 100},
        {"left", {1, 1, 1}, {1, -1, 1}, 255, 1, 44100},
        {"right", {1, 1, 1}, {1, 1, 1}, 255, 255, 44100},
        {"half volume, centre", {1, 1, 1}, {0.5f, 0, 1}, 127, 128, 44100},
        {"clamped", {1, 1, 1}, {3, -4, 1}, 255, 1, 44100},
        {"defaults multiply", {0.5f, -1, 2}, {1, 1, 1}, 127, 1, 88200},
        {"a panning default of 0 centres every play", {1, 0, 1}, {0.5f, 1, 1}, 127, 128, 44100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto sound = LoadedSound(c.defaults[0], c.defaults[1], c.defaults[2]);
        const int channel = sound->PlaySample(c.play[0], c.play[1], c.play[2], false);
        ASSERT_GE(channel, 0);
        EXPECT_EQ(Mixer().GetVolume(channel), c.volume);
        EXPECT_EQ(Mixer().GetPan(channel), c.pan);
        EXPECT_EQ(Mixer().GetFrequency(channel), c.frequency);
        EXPECT_FALSE(Mixer().GetPaused(channel));
        m_Manager->StopAllSamples();
    }
}

TEST_F(SoundTest, PlaysAreHeardAtThePitchAskedFor)
{
    auto sound = LoadedSound();
    ASSERT_GE(sound->PlaySample(1, 0, 2, false), 0);
    // At pitch 2 the sound of one second lasts half a second, which these 22050 frames cover. The
    // tone doubles to 880 Hz.
    const std::vector<int16_t> out = AudioTest::MixFrames(Mixer(), 22050);
    EXPECT_NEAR(AudioTest::Frequency(out, 0, 0, 22050), 880, 2);
}

TEST_F(SoundTest, LoopModeBelongsToThePlay)
{
    auto sound = LoadedSound();
    const int looping = sound->PlaySample(1, 0, 1, true);
    const int once = sound->PlaySample(0.5f, 0, 1, false);
    // The sound is 1000 ms or 44100 frames long. The 2048 extra frames take the mix past its end,
    // where only the looping play goes on.
    AudioTest::MixFrames(Mixer(), 44100 + 2048);
    EXPECT_TRUE(Mixer().IsPlaying(looping));
    EXPECT_FALSE(Mixer().IsPlaying(once));
    EXPECT_EQ(sound->GetLength(), 1000);
}

TEST_F(SoundTest, LoadsPlainAndScrambledFilesAndReportsMissingOnes)
{
    // A scrambled file is read into memory first and decoded from there.
    std::string bytes;
    {
        std::ifstream in(m_Wav, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Works in place on the buffer, so bytes holds the scrambled file from here on.
    Cipher(reinterpret_cast<unsigned char*>(&bytes[0]), 0, static_cast<int64_t>(bytes.size()));
    const std::string hidden = m_Dir + "/hidden.wav";
    // The cases ask for the name without the ending: with ARCHIVETYPE_ENCRYPTED the loader adds it
    // itself. The temporary stream closes at the end of this statement, so the file is complete
    // before it is read.
    std::ofstream(hidden + ".!", std::ios::binary) << bytes;

    struct Case
    {
        std::string file;
        int flags;
        int result;
    };
    const Case cases[] = {
        {m_Wav, 0, 0},
        {m_Ogg, 0, 0},
        {hidden, ARCHIVETYPE_ENCRYPTED, 0},
        {m_Dir + "/missing.wav", 0, -1},
        {m_Dir + "/missing.wav", ARCHIVETYPE_ENCRYPTED, -1},
        {hidden + ".!", 0, -1}, // scrambled bytes read plainly are no sound
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file + " flags " + std::to_string(c.flags));
        Sound sound(1, 1, 1);
        ArchiveFlags flags(c.flags);
        EXPECT_EQ(sound.LoadSample(c.file, flags, 1), c.result);
        EXPECT_EQ(sound.GetSample() != nullptr, c.result == 0);
        if (c.result == 0)
        {
            EXPECT_EQ(sound.GetLength(), 1000);
            EXPECT_GE(sound.PlaySample(1, 0, 1, false), 0);
        }
    }
}

TEST_F(SoundTest, ALoadThatReplacesASampleFreesTheFirst)
{
    Sound sound(1, 1, 1);
    ArchiveFlags flags;
    ASSERT_EQ(sound.LoadSample(m_Wav, flags, 1), 0);
    AudioSample* first = sound.GetSample();
    // Looped, so that the channel can end only through the reload and not by reaching the end of
    // the sound.
    const int channel = sound.PlaySample(1, 0, 1, true);
    ASSERT_EQ(sound.LoadSample(m_Ogg, flags, 1), 0);
    EXPECT_NE(sound.GetSample(), first);
    EXPECT_FALSE(Mixer().IsPlaying(channel)) << "the first sample's channel ended with it";
    // The old pointer now serves only as a key, and the mixer answers 0 for a sample it no longer
    // has.
    EXPECT_EQ(Mixer().GetSampleLength(first), 0);
}

TEST_F(SoundTest, SyncPointsComeFromTheStoreInFileOrder)
{
    const std::string file = m_Dir + "/sync.xml";
    // The points keep the order of the document, 22050 before 100, and are not sorted. A Node
    // without a value and an element of another type are passed over.
    std::ofstream(file) << "<root><Vector id=\"SyncPoints\">"
                           "<Node value=\"22050\"/><Node other=\"1\"/><Node value=\"100\"/>"
                           "<Integer id=\"x\">7</Integer></Vector></root>";
    struct Case
    {
        std::string file;
        std::vector<int> points;
    };
    const Case cases[] = {
        {file, {22050, 100}},
        // The generated music's sync points: its two bar lines.
        {TestSupport::BinaryDir() + "/data/music/loop_sync.xml", {0, 88200}},
        {m_Dir + "/missing.xml", {}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        SoundStream stream;
        stream.m_SyncPointsFileName = c.file;
        // True for a missing file as well: having no sync points is not an error, the list just
        // stays empty.
        EXPECT_TRUE(stream.ParseSyncPoints());
        EXPECT_EQ(std::vector<int>(stream.m_SyncPoints.begin(), stream.m_SyncPoints.end()), c.points);
    }
}
