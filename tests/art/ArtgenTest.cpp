// The art tool as the build runs it: the same descriptions give the same
// bytes, and a faulty description stops it with one message naming the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "ArtDescription.h"
#include "ArtTestSupport.h"
#include "support/TestSupport.h"

using namespace ArtTest;

namespace
{
// Puts the running test's name into the folder's name, so that two tests asking for the same
// `what` stay apart. Call it only while a test runs: outside one, current_test_info() is null.
std::string ScratchDir(const std::string& what)
{
    return TestSupport::MakeScratchDir(std::string("artgen-") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + what);
}

// A final newline adds no empty line: "a\nb\n" gives two lines and an empty text gives none. The
// check for exactly one message counts on this.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace

TEST(Artgen, TheSameDescriptionsGiveTheSameBytes)
{
    const std::vector<std::string> descriptions = Descriptions();
    // With no descriptions, both runs would write nothing and the comparisons below would pass
    // without proving anything.
    ASSERT_FALSE(descriptions.empty());
    const std::string first = ScratchDir("first"), second = ScratchDir("second");
    // Two runs side by side, as a parallel build might start them.
    std::string errors[2];
    // Starts as a failure, so a slot that no run has filled cannot pass for success.
    int status[2] = {-1, -1};
    std::vector<std::thread> runs;
    // Each thread writes only its own slot of status and errors, so no lock is needed. The index
    // is captured by value because the loop goes on changing it while the threads run.
    for (int i = 0; i < 2; ++i)
        runs.emplace_back([&, i] {
            std::vector<std::string> args = {"--out", i == 0 ? first : second};
            args.insert(args.end(), descriptions.begin(), descriptions.end());
            status[i] = RunArtgen(args, &errors[i]);
        });
    // Both threads are joined before the first ASSERT. A failed ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the whole process.
    for (std::thread& run : runs)
        run.join();
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(status[i], 0) << errors[i];
        EXPECT_EQ(errors[i], "");
    }

    // What it wrote is exactly what it lists, which is what the build registers.
    std::string command = "'" + std::string(QUARRIX_ARTGEN) + "' --list";
    for (const std::string& description : descriptions)
        command += " '" + description + "'";
    // The list goes beside the output folder, not into it, or FilesBelow would count it among the
    // written files.
    const std::string listFile = first + ".list";
    command += " >'" + listFile + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> listed = Lines(ReadFile(listFile));
    // FilesBelow sorts its names, so the list is sorted too; the order in which the tool prints
    // them does not matter here.
    std::sort(listed.begin(), listed.end());
    const std::vector<std::string> written = FilesBelow(first);
    EXPECT_EQ(written, listed);
    EXPECT_EQ(FilesBelow(second), written);

    for (const std::string& file : written)
    {
        const std::string a = ReadFile(first + "/" + file), b = ReadFile(second + "/" + file);
        EXPECT_FALSE(a.empty()) << file;
        // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print the raw bytes of both
        // files on a failure.
        EXPECT_TRUE(a == b) << file << " differs between two runs";
    }
}

TEST(Artgen, AFaultyDescriptionStopsItWithOneMessageNamingTheFault)
{
    struct Case
    {
        // `what` labels the case in a failure, `xml` is the whole file, and `message` is a
        // fragment that the single error line must contain.
        std::string what, xml, message;
    };
    // Attributes in single quotes keep the cases short.
    const std::string types = "<blocktypes id='t' colours='2' base='FF0000 00FF00' glyphs='circle star'>";
    const std::string icon = "<icon symbol='star' colour='FF0000' />";
    // Left open on purpose: each case that uses it adds the states, the output path and the
    // closing of the element.
    const std::string button = "<button width='10' height='10' colour='FF0000' ";
    const Case cases[] = {
        {"malformed XML", "<art><icons out='a.png' size='8'></art>", ".xml:1: "},
        {"another root", "<pictures />", "the root element must be <art>"},
        {"unknown family", "<art><sprite out='a.png' /></art>", "no family of pictures has this name"},
        {"missing file name", "<art><icons size='8'>" + icon + "</icons></art>", "needs \"out\""},
        {"path leaving the data folder", "<art>" + button + "states='normal' out='../a.png' /></art>",
         "must be a path inside the data folder"},
        {"size out of range", "<art><icons out='a.png' size='0'>" + icon + "</icons></art>",
         "\"size\" = 0 lies outside [8, 512]"},
        {"not a number", "<art><icons out='a.png' size='big'>" + icon + "</icons></art>", "\"size\" is no number"},
        {"unknown symbol", "<art><icons out='a.png' size='16'><icon symbol='kite' colour='FF0000' /></icons></art>",
         "known symbol"},
        {"bad colour", "<art><icons out='a.png' size='16'><icon symbol='star' colour='F00' /></icons></art>",
         "\"colour\" is no RRGGBB or AARRGGBB colour: 'F00'"},
        {"unknown state", "<art>" + button + "states='normal glowing' out='a.png' /></art>",
         "a state is normal, hover, pressed or disabled"},
        {"slime not in four directions",
         "<art><overlay out='a.png' effect='slime' width='8' height='8' frames='10' /></art>", "four directions"},
        {"panel corner too small",
         "<art><panel corner='8' edge='8' margin='6' radius='12' fill='000000' rim='FFFFFF' /></art>",
         "must fit in a corner piece"},
        {"block types overlapping",
         "<art>" + types + "<block type='0' count='2' look='plain' /><block type='2' look='bonus' /></blocktypes>" +
             "<palette id='0' /><blocks out='a.png' types='t' palette='0' size='8' columns='4' rows='2' /></art>",
         "overlaps another block's frames"},
        {"block type past the sheet",
         "<art>" + types + "<block type='6' look='bonus' /></blocktypes><palette id='0' />" +
             "<blocks out='a.png' types='t' palette='0' size='8' columns='2' rows='2' /></art>",
         "\"type\" = 6 lies outside [0, 2]"},
        {"unknown look",
         "<art>" + types + "<block type='0' look='cloud' /></blocktypes><palette id='0' />" +
             "<blocks out='a.png' types='t' palette='0' size='8' columns='2' rows='2' /></art>",
         "no block look is called 'cloud'"},
        {"outline arm", "<art><outline out='a.png' width='12' height='12' arms='up sideways' colour='FFFFFF' /></art>",
         "unknown arm \"sideways\""},
        {"costume piece of no set", "<art><avatar out='a.png' kind='hat' size='small' costume='9_9' /></art>",
         "no <costume id=\"9_9\">"},
        {"costume of no design",
         "<art><costume id='x' design='pirate' colour='FF0000' accent='00FF00' detail='0000FF' />"
         "<avatar out='a.png' kind='hat' costume='x' /></art>",
         "no design is called 'pirate'"},
        {"face of the wrong kind",
         "<art><costume id='x' design='knight' colour='FF0000' accent='00FF00' detail='0000FF' />"
         "<avatar out='a.png' kind='mask' costume='x' /></art>",
         "draws its face as a hood, not a mask"},
        {"missing palette",
         "<art>" + types + "<block type='0' count='2' look='plain' /></blocktypes><palette id='0' />" +
             "<blocks out='a.png' types='t' palette='3' size='8' columns='4' rows='1' /></art>",
         "no <palette id=\"3\">"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string dir = ScratchDir("case");
        const std::string file = dir + "/faulty.xml";
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the tool starts.
        std::ofstream(file) << c.xml;
        const std::string out = dir + "/out";
        std::string errors;
        // Exactly 1, not just any failure: the -1 of a shell that ended abnormally, or another
        // exit code, must not pass for a refused description.
        EXPECT_EQ(RunArtgen({"--out", out, file}, &errors), 1);
        const std::vector<std::string> lines = Lines(errors);
        // Must be an ASSERT, since the checks after it read lines[0].
        ASSERT_EQ(lines.size(), 1u) << errors;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the line begins with the tool's name and the faulty file's path.
        EXPECT_EQ(lines[0].rfind("artgen: " + file, 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        // The output folder may not even exist by now; FilesBelow treats that as empty.
        EXPECT_TRUE(FilesBelow(out).empty()) << "a faulty description must write nothing";
    }
}
