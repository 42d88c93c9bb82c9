/*
 * Tests that one call, FileArchive::LoadFile, reads plain files, zip entries and scrambled data.
 * The mask given with a load picks the source: 0 is a plain file, 2 an entry of the application's
 * archive, 4 a scrambled file whose name on disk ends in ".!", and 6 a scrambled entry. The
 * fixture makes a real zip for each test and installs it in g_App. Tests that damage the zip drop
 * the archive first, rewrite the file and then install a new FileArchive on it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "FileArchiveFixture.h"
#include "framework/Application.h"
#include "io/FileArchive.h"
#include "io/FileUtils.h"

using namespace TZ2;
using namespace FileFixture;

namespace
{
std::string AsText(const MemoryBuffer_t<unsigned char>& buffer)
{
    // Goes by the size and not by a terminator, so zero bytes inside the data are kept.
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), static_cast<size_t>(buffer.GetSize()));
}

// Patches a little-endian 32-bit field in both headers of the named entry.
void PatchUncompressedSize(const std::string& archive, const std::string& entry, uint32_t size)
{
    // A zip holds the size twice, in the local header before the data and in the central
    // directory. Both are changed so that they agree.
    std::string bytes = ReadBytes(archive);
    auto put = [&bytes](size_t at, uint32_t value) {
        // Lowest byte first: 0x80000000 is written as 00 00 00 80.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const std::string local("PK\x03\x04", 4), central("PK\x01\x02", 4);
    // In a local header the name starts 30 bytes after the signature and the size is at 22; in the
    // central directory these are 46 and 24. Comparing the name skips the other entries, and also
    // signature bytes that merely occur inside data.
    for (size_t at = bytes.find(local); at != std::string::npos; at = bytes.find(local, at + 1))
        if (bytes.compare(at + 30, entry.size(), entry) == 0)
            put(at + 22, size);
    for (size_t at = bytes.find(central); at != std::string::npos; at = bytes.find(central, at + 1))
        if (bytes.compare(at + 46, entry.size(), entry) == 0)
            put(at + 24, size);
    WriteBytes(archive, bytes);
}
} // namespace

class FileArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ctest runs each test on its own, in parallel: every test gets its own folders.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Two scratch names give two folders, so files that a test writes cannot mix with the
        // archive and its contents.
        m_Folder = TestSupport::MakeScratchDir("FileArchiveTest." + test);
        m_ArchivePath = MakeTestArchive("FileArchiveTest.zip." + test);
        // The path is empty when zip failed. A fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_FALSE(m_ArchivePath.empty());
        // The application's data archive is the one LoadFile reads entries from.
        g_App = std::make_shared<Application>("properties/application.xml");
        SetArchive(std::make_shared<FileArchive>(m_ArchivePath, ARCHIVETYPE_ZIP));
    }
    void TearDown() override { g_App.reset(); }

    void SetArchive(std::shared_ptr<FileArchive> archive)
    {
        // Both pointers change together, so passing null leaves neither the fixture nor the
        // application holding the old archive.
        m_Archive = archive;
        g_App->m_FileArchive = archive;
    }

    bool Load(const std::string& name, MemoryBuffer_t<unsigned char>& buffer, ArchiveFlags flags)
    {
        return FileArchive::LoadFile(name, buffer, flags);
    }

    std::string m_Folder;
    std::string m_ArchivePath;
    std::shared_ptr<FileArchive> m_Archive;
};

TEST_F(FileArchiveTest, LoadFileReadsEverySource)
{
    WriteBytes(m_Folder + "/plain.txt", "plain text");
    WriteBytes(m_Folder + "/hidden.txt.!", Scrambled("hidden text"));
    struct Case
    {
        int flags;
        std::string name;
        std::string expected;
    };
    // Entry names match in any case and with either slash: "data\\deflated.txt" finds
    // data/Deflated.TXT. With 6 the ".!" is added as well, so "Data/Secret.XML" finds
    // data/secret.xml.!.
    const Case cases[] = {
        {0, m_Folder + "/plain.txt", "plain text"},
        {2, "DATA/stored.TXT", kStoredText},
        {2, "data\\deflated.txt", DeflatedText()},
        {4, m_Folder + "/hidden.txt", "hidden text"},
        {6, "Data/Secret.XML", kScrambledEntryText},
    };
    for (const Case& c : cases)
    {
        MemoryBuffer_t<unsigned char> buffer;
        ASSERT_TRUE(Load(c.name, buffer, c.flags)) << "flags " << c.flags << " " << c.name;
        EXPECT_EQ(AsText(buffer), c.expected) << "flags " << c.flags;
        // Loaded text can be handed on as a terminated string.
        EXPECT_EQ(buffer.GetData()[buffer.GetSize()], 0);
    }
}

TEST_F(FileArchiveTest, CurrentTypeComesFromTheApplicationsArchive)
{
    // The type is static and outlives the test, so it is put back at the end. ARCHIVETYPE_CURRENT
    // stands for it: after the call with 6, the load below finds the scrambled entry.
    ArchiveFlags saved = FileArchive::g_CurrentArchiveType;
    FileArchive::SetArchiveType(6);
    MemoryBuffer_t<unsigned char> buffer;
    ASSERT_TRUE(Load("data/secret.xml", buffer, ARCHIVETYPE_CURRENT));
    EXPECT_EQ(AsText(buffer), kScrambledEntryText);

    // Without an archive the type stays as it was.
    SetArchive(nullptr);
    FileArchive::SetArchiveType(0);
    EXPECT_EQ(FileArchive::g_CurrentArchiveType.GetMask(), 6u);
    FileArchive::g_CurrentArchiveType = saved;
}

TEST_F(FileArchiveTest, ArchiveReportsEntryDetails)
{
    ASSERT_TRUE(m_Archive->SeekFile("data/STORED.txt"));
    // The seek ignores case, but the info gives the name as the zip spells it.
    EXPECT_EQ(m_Archive->GetCurrentFileInfo().name, "data/Stored.txt");
    // Method 0 is stored and 8 is deflate, matching the levels 0 and 9 used to make the zip.
    EXPECT_EQ(m_Archive->GetCurrentFileInfo().compressionMethod, 0u);
    EXPECT_EQ(m_Archive->GetCurrentFileInfo().uncompressedSize, kStoredText.size());
    ASSERT_TRUE(m_Archive->SeekFile("data/deflated.txt"));
    EXPECT_EQ(m_Archive->GetCurrentFileInfo().compressionMethod, 8u);

    int entries = 0;
    // SeekFirstFile starts over from the first entry, whatever was sought before.
    for (bool more = m_Archive->SeekFirstFile(); more; more = m_Archive->SeekNextFile())
        ++entries;
    EXPECT_EQ(entries, 3);
}

TEST_F(FileArchiveTest, FailedLoadsReportNothingAndFail)
{
    WriteBytes(m_Folder + "/empty.txt", "");
    // The capture spans all five loads, so a message from any one of them would fail the test.
    testing::internal::CaptureStderr();
    MemoryBuffer_t<unsigned char> buffer;
    // An empty file counts as a failed load, just like a missing one.
    EXPECT_FALSE(Load(m_Folder + "/empty.txt", buffer, 0));
    EXPECT_FALSE(Load(m_Folder + "/missing.txt", buffer, 0));
    EXPECT_FALSE(Load(m_Folder + "/plain.txt", buffer, 4));
    EXPECT_FALSE(Load("data/missing.txt", buffer, 2));
    SetArchive(nullptr);
    EXPECT_FALSE(Load("data/Stored.txt", buffer, 2));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(FileArchiveTest, MissingArchiveFailsEveryLookupUntilClosed)
{
    FileArchive missing(m_Folder + "/nothing.zip", ARCHIVETYPE_ZIP);
    EXPECT_FALSE(missing.SeekFile("data/Stored.txt"));
    // Open here means that opening was tried, not that it worked. The archive keeps that state, so
    // only CloseArchive makes a later lookup try again.
    EXPECT_TRUE(missing.IsArchiveOpen());
    MemoryBuffer_t<unsigned char> buffer;
    EXPECT_FALSE(FileArchive::LoadFileFrom(&missing, "data/Stored.txt", buffer, 2));

    // Once the file is there, closing lets the next lookup open it.
    std::rename(m_ArchivePath.c_str(), (m_Folder + "/nothing.zip").c_str());
    missing.CloseArchive();
    EXPECT_TRUE(FileArchive::LoadFileFrom(&missing, "data/Stored.txt", buffer, 2));
}

TEST_F(FileArchiveTest, CorruptEntryFailsAndTheArchiveRecovers)
{
    // Flip one byte of the stored entry's data: every byte arrives, the CRC does not match.
    SetArchive(nullptr);
    std::string bytes = ReadBytes(m_ArchivePath);
    // The entry is stored uncompressed, so its text stands readable in the zip's bytes.
    size_t at = bytes.find(kStoredText);
    ASSERT_NE(at, std::string::npos);
    // Changes one bit, turning the first "s" into "S"; the length stays the same.
    bytes[at] ^= 0x20;
    WriteBytes(m_ArchivePath, bytes);
    SetArchive(std::make_shared<FileArchive>(m_ArchivePath, ARCHIVETYPE_ZIP));

    MemoryBuffer_t<unsigned char> buffer;
    EXPECT_FALSE(Load("data/Stored.txt", buffer, 2));
    // The next load reopens the archive and works.
    ASSERT_TRUE(Load("data/Deflated.TXT", buffer, 2));
    EXPECT_EQ(AsText(buffer), DeflatedText());
}

TEST_F(FileArchiveTest, EntryLargerThanAnIntFailsWithoutAllocating)
{
    SetArchive(nullptr);
    // 2147483648, one more than the largest 32-bit int.
    PatchUncompressedSize(m_ArchivePath, "data/Stored.txt", 0x80000000u);
    SetArchive(std::make_shared<FileArchive>(m_ArchivePath, ARCHIVETYPE_ZIP));

    MemoryBuffer_t<unsigned char> buffer;
    EXPECT_FALSE(Load("data/Stored.txt", buffer, 2));
    // Still zero, so the size was refused before any memory was taken for it.
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_TRUE(Load("data/Deflated.TXT", buffer, 2));
}

TEST(FileArchive, EmptyNameFindsDataDatBesideTheWorkingFolder)
{
    std::string folder = TestSupport::MakeScratchDir("FileArchiveDataDat");
    // The working folder belongs to the whole process, so it is restored at the end.
    std::string before = GetWorkPath();
    ASSERT_TRUE(SetWorkPath(folder));
    {
        FileArchive none("", 0);
        EXPECT_EQ(none.GetArchiveName(), "");
        EXPECT_EQ(none.GetArchiveType().GetMask(), 0u);
    }
    WriteBytes(folder + "/data.dat", "");
    {
        // The file is empty, so its presence alone decides. The archive bit joins the given type,
        // which makes the mask 6.
        FileArchive found("", ARCHIVETYPE_ENCRYPTED);
        EXPECT_EQ(found.GetArchiveName(), "data.dat");
        EXPECT_EQ(found.GetArchiveType().GetMask(), 6u);
    }
    SetWorkPath(before);
}
