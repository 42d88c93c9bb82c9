/*
 * Checks how URL splits text into protocol, host and page and composes it back, how URLConnection
 * reports failure, and how CurlLibrary chooses a library to load. Most tests walk a table of
 * cases. The URL tests build on each other's pieces: what splitting yields is what composing joins
 * again, with encoded parameters behind it. The connection tests need no server, and the library
 * tests read the lines that loading sends to the platform's debug output.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/CurlLibrary.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "io/URL.h"
#include "io/URLConnection.h"
#include "platform/Platform.h"

using namespace TZ2;

TEST(URLTest, TextSplitsIntoProtocolHostAndPage)
{
    struct Case
    {
        const char* text;
        const char* protocol;
        const char* host;
        const char* page;
    } cases[] = {
        {"http://scores.example.com/a/b.php", "http://", "scores.example.com", "a/b.php"},
        {"https:///scores.example.com/", "https:///", "scores.example.com", ""},
        {"scores.example.com/a/b.php?x=1", "", "scores.example.com", "a/b.php?x=1"},
        {"scores.example.com", "", "scores.example.com", ""},
        {"http://127.0.0.1:8080/s.php", "http://", "127.0.0.1:8080", "s.php"},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        URL url(c.text);
        EXPECT_EQ(URL::ExtractProtocol(c.text), c.protocol);
        EXPECT_EQ(url.GetHost(), c.host);
        EXPECT_EQ(url.GetPage(), c.page);
        EXPECT_EQ(url.GetProtocol(), *c.protocol ? c.protocol : "http://");
    }
    // The result is the index just behind the separator: 4 letters plus "://" make 7.
    EXPECT_EQ(URL::FindProtocolEnd("no separator"), -1);
    EXPECT_EQ(URL::FindProtocolEnd("http://h"), 7);
}

TEST(URLTest, ComposeEncodesParametersInTheOrderSet)
{
    URL url("http://scores.example.com/a/b.php");
    EXPECT_EQ(url.ComposeURL(), "http://scores.example.com/a/b.php");
    url.SetParameter("game", "g 1");
    url.SetParameter("mode", 3);
    EXPECT_EQ(url.ComposeURL(), "http://scores.example.com/a/b.php?game=g%201&mode=3");

    // A port in the text stays in the host; none is added twice.
    EXPECT_EQ(URL("http://127.0.0.1:8080/s.php").ComposeURL(), "http://127.0.0.1:8080/s.php");
    // With the port passed on its own, GetHost's text need not carry it; ComposeURL puts it
    // between host and page.
    URL withPort("127.0.0.1", "s.php", "", 8080);
    EXPECT_EQ(withPort.GetPort(), "8080");
    EXPECT_EQ(withPort.ComposeURL(), "http://127.0.0.1:8080/s.php");

    // Copies own their parameters.
    URL copy(url);
    // The added parameter must not show up in url, while the assignment below must carry all three
    // over.
    copy.SetParameter("extra", 1);
    EXPECT_EQ(url.ComposeEncodedParameters(), "game=g%201&mode=3");
    URL assigned;
    assigned = copy;
    EXPECT_EQ(assigned.ComposeURL(), "http://scores.example.com/a/b.php?game=g%201&mode=3&extra=1");

    // SetParameters replaces the three parameters assigned already had. The order is that of
    // insertion, b before a, and the child node adds nothing.
    PropertyNode node("", "");
    node.InsertProperty(std::make_shared<PropertyValue>("b", 2, true));
    node.InsertProperty(std::make_shared<PropertyValue>("a", "x&y=z", true));
    node.InsertNode("skipped", "Node");
    assigned.SetParameters(&node);
    EXPECT_EQ(assigned.ComposeEncodedParameters(), "b=2&a=x%26y%3Dz");
}

TEST(URLTest, EncodeKeepsOnlyLettersDigitsUnderscoreAndDot)
{
    // Encoding works byte by byte with uppercase hex digits, so a two-byte character becomes two
    // escapes.
    EXPECT_EQ(URL::Encode("aZ09_."), "aZ09_.");
    EXPECT_EQ(URL::Encode("-"), "%2D");
    EXPECT_EQ(URL::Encode(" ~/?#"), "%20%7E%2F%3F%23");
    EXPECT_EQ(URL::Encode("\xC3\xA9"), "%C3%A9");
    // The length is given because a C string would end at the zero byte.
    EXPECT_EQ(URL::Encode(std::string("a\0b", 3)), "a%00b");
}

TEST(URLTest, ConnectionWithoutHostFailsAtOnceAndRunsOnce)
{
    // The text starts with a slash, so the host is empty.
    URLConnection connection(URL("/page.php"), nullptr, nullptr);
    EXPECT_FALSE(connection.Execute());
    EXPECT_EQ(connection.GetStatus(), URLConnection::STATUS_FAILED);
    EXPECT_FALSE(connection.Execute());

    // SetupConnection has to come before PerformConnection. Calling them the wrong way round fails
    // the connection for good, so the later setup is refused too.
    URLConnection steps(URL("http://127.0.0.1:9/"), nullptr, nullptr);
    EXPECT_FALSE(steps.PerformConnection()) << "not set up";
    EXPECT_EQ(steps.GetStatus(), URLConnection::STATUS_FAILED);
    EXPECT_FALSE(steps.SetupConnection()) << "a connection runs once";
}

TEST(CurlLibraryTest, TheBuildsSonameComesFirstThenDebiansOpenSslFlavourThenGnuTlsEachOnce)
{
    // The built name leads, then the two fixed names follow, leaving out whichever equals it: two
    // entries for the first rows, three for the last.
    struct Case
    {
        const char* built;
        std::vector<std::string> names;
    } cases[] = {
        {"libcurl.so.4", {"libcurl.so.4", "libcurl-gnutls.so.4"}},
        {"libcurl-gnutls.so.4", {"libcurl-gnutls.so.4", "libcurl.so.4"}},
        {"libcurl-nss.so.4", {"libcurl-nss.so.4", "libcurl.so.4", "libcurl-gnutls.so.4"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurlLibrary::Candidates(c.built), c.names) << "built with " << c.built;
    const std::vector<std::string> names = CurlLibrary::Candidates();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names, CurlLibrary::Candidates(QUARRIX_CURL_SONAME));
    // The build found it, so this machine has it.
    std::unique_ptr<CurlLibrary> library = CurlLibrary::Load({names.front()});
    ASSERT_TRUE(library) << names.front();
    EXPECT_EQ(library->name, names.front());
}

TEST(CurlLibraryTest, WithoutAUsableLibraryOnlineRequestsAreOffAndSaySoOnce)
{
    // Static, because a lambda without captures can't reach an ordinary local.
    static std::vector<std::string>* sink;
    std::vector<std::string> lines;
    sink = &lines;
    Platform::SetOutputDebugStringCallback([](const std::string& text) { sink->push_back(text); });
    // Declared after lines and so destroyed before it, also when an ASSERT returns early;
    // otherwise the callback would outlive the vector it writes to.
    struct Restore
    {
        ~Restore() { Platform::SetOutputDebugStringCallback(nullptr); }
    } restore;
    const std::string missing = "libquarrix-no-such-curl.so.4";
    struct Case
    {
        std::vector<std::string> names;
        std::string opened;              // empty: none
        std::vector<std::string> words;  // of the one line said, when none opened
    };
    const std::vector<Case> cases = {
        {{missing}, "", {"Online requests are off: no libcurl could be loaded (", missing}},
        // A library that is there but is no libcurl.
        {{"libz.so.1"}, "", {"Online requests are off: ", "libz.so.1 lacks curl_global_init"}},
        {{missing, "libz.so.1"}, "", {missing, "; libz.so.1 lacks curl_global_init"}},
        {{}, "", {"Online requests are off: no libcurl could be loaded (none to try)"}},
        // The next one is tried.
        {{missing, "libz.so.1", CurlLibrary::Candidates().front()}, CurlLibrary::Candidates().front(), {}},
    };
    for (const Case& c : cases)
    {
        lines.clear();
        std::unique_ptr<CurlLibrary> library = CurlLibrary::Load(c.names);
        const std::string tried = c.names.empty() ? "nothing" : c.names.back();
        if (!c.opened.empty())
        {
            ASSERT_TRUE(library) << tried;
            EXPECT_EQ(library->name, c.opened);
            // A transfer can be made only if the library really works, not just opens; each one
            // made is handed back to EndTransfer.
            void* transfer = library->NewTransfer();
            EXPECT_TRUE(transfer) << tried;
            if (transfer)
                library->EndTransfer(transfer);
            // The message is evaluated only on failure, so front() isn't called on an empty
            // vector.
            EXPECT_TRUE(lines.empty()) << tried << ": " << lines.front();
            continue;
        }
        EXPECT_FALSE(library) << tried;
        // Several failed names still give one line, their reasons joined by "; ". The check is an
        // ASSERT because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << tried;
        for (const std::string& word : c.words)
            EXPECT_NE(lines[0].find(word), std::string::npos) << "\"" << word << "\" not in: " << lines[0];
    }
}
