/*
 * Runs the scramble program through the shell and checks its output twice: against the bytes the
 * test helper makes and by loading it with the engine's property store. The file is then restored
 * and compared with the original.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FileArchiveFixture.h"
#include "io/PropertyStore.h"

using namespace FileFixture;

namespace
{
int Scramble(const std::string& arguments)
{
    // The single quotes keep a path with spaces in one piece. The result is 0 only when the
    // program ran and succeeded.
    return std::system(("'" + std::string(QUARRIX_SCRAMBLE) + "' " + arguments).c_str());
}
} // namespace

TEST(ScrambleTool, RoundTripsAFileTheEngineCanRead)
{
    std::string folder = TestSupport::MakeScratchDir("ScrambleTool");
    std::string original = ReadBytes(TestSupport::SourceDir() + "/tests/foundation/fixtures/ExampleStore.xml");
    WriteBytes(folder + "/store.xml", original);

    ASSERT_EQ(Scramble("'" + folder + "/store.xml'"), 0);
    EXPECT_EQ(ReadBytes(folder + "/store.xml.!"), Scrambled(original));
    TZ2::PropertyStore store;
    store.SetArchiveType(TZ2::ARCHIVETYPE_ENCRYPTED);
    ASSERT_TRUE(store.Load(folder + "/store.xml"));
    EXPECT_TRUE(store.HasProperty("ok"));

    // With the plain file gone, the comparison below can pass only if the restore wrote it again.
    std::remove((folder + "/store.xml").c_str());
    ASSERT_EQ(Scramble("--restore '" + folder + "/store.xml.!'"), 0);
    EXPECT_EQ(ReadBytes(folder + "/store.xml"), original);
    std::remove((folder + "/store.xml").c_str());
    // Restoring also accepts the name without the ".!" suffix.
    ASSERT_EQ(Scramble("--restore '" + folder + "/store.xml'"), 0);
    EXPECT_EQ(ReadBytes(folder + "/store.xml"), original);

    EXPECT_NE(Scramble("'" + folder + "/missing.xml' 2>/dev/null"), 0);
    EXPECT_NE(Scramble("2>/dev/null"), 0);
}
