/*
 * Runs score submissions, range queries and info queries against a local HTTP server that hands
 * out prepared replies, and checks both the query strings sent and the way each request ends. A
 * request runs on a worker thread, so the tests wait with WaitBlocking or poll with WaitFor before
 * they read results. Requests are made directly or through HighScoreManager, whose queue starts
 * them one at a time from OnUpdate. Most time limits here pass in real time; the queue test moves
 * a manual clock instead.
 */
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/EncodedScoreFormat.h"
#include "foundation/ScoreFixture.h"
#include "foundation/threads/TestHttpServer.h"
#include "io/BufferDataWriter.h"
#include "io/HighScoreManager.h"
#include "io/OnlineHighscoreInfo.h"
#include "io/OnlineHighscoreRange.h"
#include "io/OnlineHighscoreSubmit.h"
#include "io/URLConnection.h"
#include "platform/ThreadControl.h"

using namespace TZ2;

namespace
{
// The entries carry no place of their own; it follows from the start the request asked for.
const char* const RANGE_REPLY = "<highscores>\n"
                                "<Entry uid=\"42\" name=\"Zoë\" score=\"1200\" level=\"4\"/>\n"
                                "<Entry uid=\"7\" name=\"Bob\" score=\"900\" level=\"2\"/>\n"
                                "</highscores>\n";
const char* const INFO_REPLY = "<info><Integer id=\"count\" value=\"12\"/><Integer id=\"place\" value=\"3\"/></info>";

typedef std::chrono::steady_clock Clock;

long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Polls with real sleeps; the manual clock would keep a Join waiting.
bool WaitFor(const std::function<bool()>& condition, int ms)
{
    const auto start = Clock::now();
    while (!condition())
    {
        if (MillisecondsSince(start) > ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
} // namespace

class OnlineScoreTest : public ScoreFixture
{
protected:
    void SetUp() override
    {
        ScoreFixture::SetUp();
        // The test server is local; a proxy from the environment must not intercept it.
        // Set once: workers of earlier tests may still read the environment.
        static const bool noProxy = setenv("no_proxy", "127.0.0.1", 1) == 0 && setenv("NO_PROXY", "127.0.0.1", 1) == 0;
        ASSERT_TRUE(noProxy);
    }

    // Every request of these tests runs to its end (or is terminated) within the test.
    static void ExpectFailedAndEnded(OnlineHighscoreTask& request)
    {
        EXPECT_TRUE(WaitFor([&] { return request.IsDone(); }, 8000));
        EXPECT_TRUE(request.IsFailed());
        EXPECT_FALSE(request.IsRunning());
    }
};

TEST_F(OnlineScoreTest, SubmitRangeAndInfoSucceedWithParametersInWireOrder)
{
    // Each request is waited for before the next is made, so the four replies meet the requests in
    // this order.
    TestHttpServer server({TestHttpServer::Body(200, "ok"), TestHttpServer::Body(200, ""),
                           TestHttpServer::Body(200, RANGE_REPLY), TestHttpServer::Body(200, INFO_REPLY)});
    HighScoreManager manager("quarrix", true, "1.0");
    StandIn::QuarrixScoreEntry entry(4711, "Zoë K", 1234, 7);

    // The two submissions differ in the action and in the flag after it; noresponse is in the
    // query of the first alone.
    auto submit = manager.SubmitScore(server.Url("scores/submit.php"), 3, 99, entry,
                                      OnlineHighscoreSubmit::SUBMITACTION_SUBMIT, false, 5000);
    EXPECT_TRUE(submit->WaitBlocking());
    EXPECT_TRUE(submit->IsDone());
    EXPECT_FALSE(submit->IsFailed());
    // No reply wanted: an empty body is still a success.
    auto nodup = manager.SubmitScore(server.Url("scores/submit.php"), 3, 99, entry,
                                     OnlineHighscoreSubmit::SUBMITACTION_NODUP, true, 5000);
    EXPECT_TRUE(nodup->WaitBlocking());
    EXPECT_FALSE(nodup->IsFailed());

    auto range = manager.UpdateRange(server.Url("scores/range.php"), 3, 10, 2, StandIn::QuarrixScoreEntry::Factory(),
                                     5000);
    EXPECT_TRUE(range->WaitBlocking());
    ASSERT_FALSE(range->IsFailed());
    // Entries are looked up by place, not by index: with start 10 the two entries fill places 10
    // and 11, and 12 stays empty.
    auto first = range->GetEntry<StandIn::QuarrixScoreEntry>(10);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::string(first->GetName()), "Zoë");
    EXPECT_EQ(first->GetScore(), 1200);
    EXPECT_EQ(first->GetUid(), 42);
    EXPECT_EQ(first->m_Level, 4);
    EXPECT_EQ(first->GetPlace(), 10);
    EXPECT_TRUE(range->HasEntry(11));
    EXPECT_FALSE(range->HasEntry(12));
    EXPECT_FALSE(range->GetEntry<OnlineHighscoreRange>(10)) << "not of that class";

    auto info = manager.UpdateInfo(server.Url("scores/info.php"), 3, "Zoë K", 4711, 5000);
    EXPECT_TRUE(info->WaitBlocking());
    ASSERT_FALSE(info->IsFailed());
    EXPECT_EQ(info->GetCount(), 12);
    EXPECT_EQ(info->GetPlace(), 3);

    std::vector<std::string> lines = server.RequestLines();
    // The checks below index up to lines[3], so the test must stop here if a request is missing.
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("GET /scores/", 0), 0u) << line;
    typedef std::vector<std::string> Names;
    // Whole lists are compared in order, so a parameter added, dropped or moved fails the test.
    EXPECT_EQ(QueryNames(lines[0]), (Names{"game", "mode", "action", "score", "noresponse", "name", "uid", "s", "level"}));
    EXPECT_EQ(QueryNames(lines[1]), (Names{"game", "mode", "action", "score", "name", "uid", "s", "level"}));
    EXPECT_EQ(QueryNames(lines[2]), (Names{"game", "mode", "action", "start", "count"}));
    EXPECT_EQ(QueryNames(lines[3]), (Names{"game", "mode", "action", "name", "uid"}));

    EXPECT_EQ(QueryValue(lines[0], "game"), "quarrix");
    EXPECT_EQ(QueryValue(lines[0], "mode"), "3");
    EXPECT_EQ(QueryValue(lines[0], "action"), "submit");
    // The encoded score is checked for its form alone; the plain 1234 travels as s.
    EXPECT_TRUE(IsEncodedScore(QueryValue(lines[0], "score"), "%2D")) << QueryValue(lines[0], "score");
    EXPECT_EQ(QueryValue(lines[0], "noresponse"), "true");
    // The ë is two bytes in UTF-8, C3 AB, each escaped by itself, and the blank becomes %20, not a
    // plus sign.
    EXPECT_EQ(QueryValue(lines[0], "name"), "Zo%C3%AB%20K");
    // The uid is the entry's 4711, not the 99 handed to SubmitScore.
    EXPECT_EQ(QueryValue(lines[0], "uid"), "4711");
    EXPECT_EQ(QueryValue(lines[0], "s"), "1234");
    EXPECT_EQ(QueryValue(lines[0], "level"), "7");
    EXPECT_EQ(QueryValue(lines[1], "action"), "nodup");
    EXPECT_EQ(QueryValue(lines[2], "action"), "range");
    EXPECT_EQ(QueryValue(lines[2], "start"), "10");
    EXPECT_EQ(QueryValue(lines[2], "count"), "2");
    EXPECT_EQ(QueryValue(lines[3], "action"), "info");
    EXPECT_EQ(QueryValue(lines[3], "uid"), "4711");
}

TEST_F(OnlineScoreTest, FailedRepliesEndTheRequestAsFailed)
{
    // The 404 and 500 replies carry a body that would parse, so only the status can fail them. The
    // redirect's reason is a prefix that fits any 3xx status. The announced body is a single byte
    // over the cap, which pins the limit itself.
    struct Case
    {
        const char* what;
        TestHttpServer::Reply reply;
        // Part of the reason the request keeps; every failure has one.
        const char* reason;
    } cases[] = {
        {"404", TestHttpServer::Body(404, INFO_REPLY), "HTTP status 404"},
        {"500", TestHttpServer::Body(500, INFO_REPLY), "HTTP status 500"},
        {"redirect", TestHttpServer::Redirect(), "HTTP status 3"},
        {"body over the cap, announced", TestHttpServer::Large(URLConnection::MAX_REPLY_SIZE + 1, true), ""},
        {"body over the cap, unannounced", TestHttpServer::Large(4 * URLConnection::MAX_REPLY_SIZE, false), ""},
        {"empty body", TestHttpServer::Body(200, ""), "empty reply"},
        {"no XML", TestHttpServer::Body(200, "<info><Integer id=\"count\" value=\"12\"/>"), "the reply could not be read"},
        {"no count", TestHttpServer::Body(200, "<info><Integer id=\"place\" value=\"3\"/></info>"),
         "the reply could not be read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new server for each case keeps the request count below to that case; a followed
        // redirect would make it 2.
        TestHttpServer server({c.reply});
        OnlineHighscoreInfo info("quarrix", 0, server.Url("info.php"), "Anna", 1, 5000);
        // True means that the request ended, not that it succeeded: these requests fail and still
        // return it.
        EXPECT_TRUE(info.WaitBlocking());
        ExpectFailedAndEnded(info);
        EXPECT_EQ(info.GetCount(), -1);
        EXPECT_EQ(server.RequestLines().size(), 1u) << "a redirect is not followed";
        EXPECT_FALSE(info.GetFailureText().empty());
        EXPECT_NE(info.GetFailureText().find(c.reason), std::string::npos) << info.GetFailureText();
    }

    // An entry without attributes fails the whole reply, and no entry is left in the list.
    TestHttpServer server({TestHttpServer::Body(200, "<highscores><Entry/></highscores>")});
    OnlineHighscoreRange range("quarrix", 0, server.Url("range.php"), 0, 5, StandIn::QuarrixScoreEntry::Factory(),
                               5000);
    EXPECT_TRUE(range.WaitBlocking());
    ExpectFailedAndEnded(range);
    EXPECT_TRUE(range.GetEntries().empty());

    TestHttpServer failing({TestHttpServer::Body(500, "")});
    HighScoreEntry entry(1, "Anna", 5, false);
    OnlineHighscoreSubmit submit("quarrix", 0, 1, failing.Url("submit.php"), entry, 0, true, 5000);
    EXPECT_TRUE(submit.WaitBlocking());
    ExpectFailedAndEnded(submit);
}

TEST_F(OnlineScoreTest, ReplyTextStopsAtAZeroByte)
{
    std::string body = INFO_REPLY;
    // The length is given because building from the bare literal would stop at the zero byte and
    // add nothing: 1 + 9 = 10 bytes. If the parser read past the zero, the unclosed tag would
    // spoil the reply.
    body += std::string("\0<unclosed", 10);
    TestHttpServer server({TestHttpServer::Body(200, body)});
    OnlineHighscoreInfo info("quarrix", 0, server.Url("info.php"), "Anna", 1, 5000);
    EXPECT_TRUE(info.WaitBlocking());
    EXPECT_FALSE(info.IsFailed());
    EXPECT_EQ(info.GetCount(), 12);
}

TEST_F(OnlineScoreTest, StalledServerTimesOutAndTheWorkerEnds)
{
    TestHttpServer server({TestHttpServer::Stall()});
    OnlineHighscoreInfo info("quarrix", 0, server.Url("info.php"), "Anna", 1, 500);
    const auto start = Clock::now();
    // Nothing calls WaitBlocking here, so the request has to end by its own limit of 500 ms; the
    // 8000 ms below only bound the test.
    info.Start();
    ASSERT_TRUE(WaitFor([&] { return !info.IsRunning(); }, 8000));
    // The transfer's own time-out ended it: well before the server gives up at 10 s.
    EXPECT_LT(MillisecondsSince(start), 4000);
    EXPECT_TRUE(info.IsDone());
    EXPECT_TRUE(info.IsFailed());
    EXPECT_NE(info.GetFailureText().find("timed out"), std::string::npos) << info.GetFailureText();
    EXPECT_TRUE(server.WaitForClientCloses(1, 2000));
}

TEST_F(OnlineScoreTest, BlockingWaitEndsAtItsTimeOut)
{
    TestHttpServer server({TestHttpServer::Stall()});
    OnlineHighscoreInfo info("quarrix", 0, server.Url("info.php"), "Anna", 1, 300);
    info.WaitBlocking(); // either end comes first: the wait's or the transfer's
    // The result of the wait is not checked, as it depends on which end came first; the state
    // afterwards must be the same for both.
    EXPECT_TRUE(info.IsDone());
    EXPECT_TRUE(info.IsFailed());
    EXPECT_FALSE(info.IsRunning());
    EXPECT_TRUE(server.WaitForClientCloses(1, 3000)) << "a terminated transfer stops";
}

TEST_F(OnlineScoreTest, DestroyingARunningRequestStopsItsTransfer)
{
    TestHttpServer server({TestHttpServer::Stall()});
    for (int i = 0; i < 2; ++i)
    {
        // The limit of 60 seconds is far beyond the 3 seconds waited below, so the closed
        // connections come from the destruction and not from a time-out.
        auto range = std::make_shared<OnlineHighscoreRange>("quarrix", 0, server.Url("range.php"), 0, 5,
                                                            StandIn::QuarrixScoreEntry::Factory(), 60000);
        range->Start();
        // The first is destroyed mid-transfer, the second as soon as it starts.
        if (i == 0)
        {
            ASSERT_TRUE(server.WaitForRequests(1, 5000));
        }
        range.reset();
    }
    // The second request may be gone before it connects, so the number to wait for comes from the
    // server and is not fixed at 2.
    EXPECT_TRUE(server.WaitForClientCloses(server.Connections(), 3000));
}

TEST_F(OnlineScoreTest, NothingLeavesForOtherProtocolsOrWithoutHost)
{
    TestHttpServer server({TestHttpServer::Body(200, INFO_REPLY)});
    // A file that would parse as a good reply if it were read.
    std::string reply = m_Data + "/reply.xml";
    WriteBytes(reply, INFO_REPLY);
    const std::string refused[] = {"file://" + reply, "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/x",
                                   "/info.php", ""};
    for (const std::string& url : refused)
    {
        SCOPED_TRACE(url);
        OnlineHighscoreInfo info("quarrix", 0, url, "Anna", 1, 2000);
        EXPECT_TRUE(info.WaitBlocking());
        ExpectFailedAndEnded(info);
        EXPECT_EQ(info.GetCount(), -1);
    }
    EXPECT_EQ(server.Connections(), 0);

    // Refused requests stay done and failed when started.
    AllowOnlineScores(false);
    // With online scores disallowed, submissions and info requests are refused but range requests
    // are not, so the single request line counted at the end is the range's.
    HighScoreManager manager("quarrix", true, "1.0");
    HighScoreEntry entry(1, "Anna", 5, false);
    auto submit = manager.SubmitScore(server.Url("submit.php"), 0, 1, entry, 0, true, 2000);
    auto info = manager.UpdateInfo(server.Url("info.php"), 0, "Anna", 1, 2000);
    submit->Start();
    EXPECT_TRUE(info->WaitBlocking());
    EXPECT_TRUE(submit->IsFailed() && info->IsFailed());
    auto range = manager.UpdateRange(server.Url("range.php"), 0, 0, 1, StandIn::QuarrixScoreEntry::Factory(), 2000);
    // The server's one reply is an info document, so the range's own outcome is not looked at,
    // only that it was sent.
    range->WaitBlocking();
    EXPECT_EQ(server.RequestLines().size(), 1u) << "only the range request went out";
}

TEST_F(OnlineScoreTest, ConnectionRunsOnce)
{
    TestHttpServer server({TestHttpServer::Body(200, "hello")});
    BufferDataWriter writer(0);
    URL url(server.Url("page.php"));
    url.SetParameter("a", 1);
    URLConnection connection(url, &writer, nullptr);
    EXPECT_TRUE(connection.Execute());
    EXPECT_EQ(connection.GetStatus(), URLConnection::STATUS_DONE);
    EXPECT_EQ(connection.GetResponseCode(), 200);
    EXPECT_EQ(std::string(writer.begin(), writer.end()), "hello");
    // One run uses the connection up: the second call sends nothing, as the single request line
    // below shows, and turns the status from done to failed.
    EXPECT_FALSE(connection.Execute());
    EXPECT_EQ(connection.GetStatus(), URLConnection::STATUS_FAILED);
    EXPECT_EQ(server.RequestLines(), std::vector<std::string>{"GET /page.php?a=1 HTTP/1.1"});
}

TEST_F(OnlineScoreTest, QueueStartsTimesOutAndPausesAfterASubmission)
{
    TestHttpServer server({TestHttpServer::Stall(), TestHttpServer::Body(200, "ok"), TestHttpServer::Body(200, INFO_REPLY)});
    // Time-outs are measured across the wrap of the millisecond count.
    TestSupport::ScopedManualClock clock(0xFFFFFFFFu - 5000);
    // The clock starts 5000 ms short of its largest value, so it wraps during the step of 59999 ms
    // below.
    HighScoreManager manager("quarrix", true, "1.0");
    HighScoreEntry entry(1, "Anna", 5, false);
    // Hardly any real time passes in this test, so the stalled request reaches its 60000 ms by the
    // manual clock, not by its transfer's own limit.
    auto stalled = manager.UpdateInfo(server.Url("info.php"), 0, "Anna", 1, 60000);
    auto submit = manager.SubmitScore(server.Url("submit.php"), 0, 1, entry, 0, true, 60000);
    auto info = manager.UpdateInfo(server.Url("info.php"), 0, "Anna", 1, 60000);

    manager.OnUpdate(16);
    EXPECT_TRUE(stalled->IsRunning());
    EXPECT_FALSE(submit->IsRunning()) << "one at a time";
    // The stalled request holds the server's first reply.
    ASSERT_TRUE(server.WaitForRequests(1, 5000));
    ASSERT_NE(stalled->GetStartTime(), ThreadControl::UNSET_TIME);
    // One millisecond short of the limit the request still runs, and 59999 + 1 = 60000 counts as
    // timed out.
    clock->Advance(59999);
    manager.OnUpdate(16);
    EXPECT_FALSE(stalled->HasTimedOut());
    EXPECT_EQ(manager.GetQueue().size(), 3);

    clock->Advance(1);
    EXPECT_TRUE(stalled->HasTimedOut());
    // A single update ends the stalled request, takes it off the queue and starts the submission.
    manager.OnUpdate(16);
    EXPECT_TRUE(stalled->IsDone() && stalled->IsFailed());
    EXPECT_EQ(manager.GetQueue().size(), 2);
    // A fast reply may already have ended it: started is what counts.
    EXPECT_TRUE(submit->IsRunning() || submit->IsDone()) << "the next one starts in the same step";
    EXPECT_TRUE(server.WaitForClientCloses(1, 3000));

    ASSERT_TRUE(WaitFor([&] { return !submit->IsRunning(); }, 5000));
    EXPECT_FALSE(submit->IsFailed());
    // The update that takes the finished submission off the queue begins the pause and leaves info
    // waiting.
    manager.OnUpdate(16);
    EXPECT_EQ(manager.GetPause(), HighScoreManager::SUBMIT_PAUSE);
    EXPECT_EQ(manager.GetQueue().size(), 1);
    // The pause is used up by the time passed to OnUpdate; the manual clock stands still here.
    // After 7990 + 16 = 8006 ms info is still held, and the update after that starts it.
    manager.OnUpdate(7990);
    manager.OnUpdate(16);
    EXPECT_FALSE(info->IsRunning()) << "paused";
    manager.OnUpdate(16);
    EXPECT_TRUE(info->IsRunning() || info->IsDone());
    ASSERT_TRUE(WaitFor([&] { return !info->IsRunning(); }, 5000));
    EXPECT_EQ(info->GetCount(), 12);
    // A finished request stays in the queue until an update removes it, so one more is needed
    // before the queue is empty.
    manager.OnUpdate(16);
    EXPECT_TRUE(manager.GetQueue().empty());
}
