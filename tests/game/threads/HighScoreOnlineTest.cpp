/*
 * Runs the high-score dialog against a local HTTP server with scripted replies, and checks both
 * what the dialog shows and what it asked for. Showing the dialog with online scores in use sends
 * an info request, whose count becomes the online total; the GLOBAL_LOCAL command then switches to
 * the global view and sends a range request, whose entries fill the rows. The scripted replies
 * therefore stand in that order, info first. Requests finish in real time while the dialog
 * advances only by frames, so a test has to let real time pass and still run a frame before it
 * sees a result.
 */
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogHighScore.h"
#include "dialogs/DialogShareOnlineScore.h"
#include "foundation/threads/TestHttpServer.h"
#include "game/OptionsFixture.h"
#include "io/HighScoreManager.h"
#include "io/HighScoreTable.h"
#include "modifier/ModifierBlink.h"
#include "io/OnlineHighscoreRange.h"
#include "sprite/Label.h"
#include "sprite/Switch.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// The count of 25 is more than one page of ten, so the global view has something to scroll down
// to.
const char* const INFO_REPLY = "<info><Integer id=\"count\" value=\"25\"/><Integer id=\"place\" value=\"3\"/></info>";

// Ten entries from the first place; the fourth is this run's score of "Zoë".
std::string RangeReply(int uid)
{
    std::string text = "<highscores>";
    for (int i = 0; i < 10; ++i)
    {
        // For i = 0 the entry is uid 100, "N1", score 10000, level 2; for i = 3 it is the given
        // uid, "Zoë", score 9700, level 5. Scores fall by 100 a step, so the entries are already
        // in order of place.
        const bool own = i == 3;
        text += "<Entry uid=\"" + std::to_string(own ? uid : 100 + i) + "\" name=\"" +
                (own ? std::string("Zoë") : "N" + std::to_string(i + 1)) + "\" score=\"" +
                std::to_string(10000 - i * 100) + "\" level=\"" + std::to_string(i + 2) + "\"/>";
    }
    return text + "</highscores>";
}

class HighScoreOnlineTest : public OptionsFixture
{
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        // The test server is local; a proxy from the environment must not intercept it.
        static const bool noProxy = setenv("no_proxy", "127.0.0.1", 1) == 0 && setenv("NO_PROXY", "127.0.0.1", 1) == 0;
        ASSERT_TRUE(noProxy);
    }

    // The score table with online scores at the server; the info request is
    // waited for in real time, so the main thread's sleeps must block.
    DialogHighScore* OpenOnline(TestHttpServer& server, bool online = true)
    {
        StartDialogs();
        m_Clock->SetSleepsAdvance(false);
        UseOnlineScores(server.Url("scores.php"));
        // The service stays configured and only the setting is turned off, so the setting alone
        // has to keep the dialog from connecting.
        if (!online)
            Settings().Set("onlinescores", false);
        // Opened last, because showing the dialog already sends the info request.
        return Open<DialogHighScore>("DIALOG_HIGHSCORES");
    }

    // Frames until the dialog has dealt with its range reply; bounded in real time.
    bool WaitForReply(DialogHighScore* dialog, int ms = 8000)
    {
        const auto start = std::chrono::steady_clock::now();
        // The dialog lets go of a finished request during a frame, so a null request means the
        // reply has been handled. With no request pending, as in the local view, this returns true
        // at once.
        while (dialog->GetOnlineRequest())
        {
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(ms))
                return false;
            // The real sleep gives the request time to progress; the frame after it lets the
            // dialog notice the end.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frame(20);
        }
        return true;
    }

    static std::string Cell(DialogHighScore* dialog, int row, DialogHighScore::eColumn column)
    {
        return static_cast<std::string>(dialog->GetCell(row, column)->GetText());
    }

    static std::string Message(DialogHighScore* dialog)
    {
        return static_cast<std::string>(dialog->GetMessageLabel()->GetText());
    }

    int ShareQuestions() const
    {
        // Counted rather than looked up by name, so that a question shown twice would be noticed.
        int count = 0;
        for (const auto& dialog : m_Scene->GetDialogs())
            count += dialog->GetName() == DialogShareOnlineScore::NAME;
        return count;
    }
};
} // namespace

TEST_F(HighScoreOnlineTest, TheGlobalViewFillsTheRowsWithPlacesAndAsksForThePageShown)
{
    StartDialogs();
    // The range reply names this run's id, known only now.
    TestHttpServer ranged({TestHttpServer::Body(200, INFO_REPLY),
                           TestHttpServer::Body(200, RangeReply(g_App->m_HighScoreManager->GetUid()))});
    m_Clock->SetSleepsAdvance(false);
    UseOnlineScores(ranged.Url("scores.php"));
    // The profile and the sharing setting must be in place before the dialog opens: the info
    // request sent on show already carries the name.
    AddPlayer("Zoë");
    Settings().SetShareOnline(true);
    auto* dialog = Open<DialogHighScore>("DIALOG_HIGHSCORES");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->GetOnlineTotal(), 25) << "from the info request, waited for on show";
    EXPECT_TRUE(dialog->GetChild("GLOBAL_BUTTONHOME", true)->IsVisible());

    dialog->HandleCommand("GLOBAL_LOCAL", nullptr);
    EXPECT_TRUE(dialog->IsGlobalView());
    EXPECT_EQ(Message(dialog), "Updating");
    ASSERT_TRUE(WaitForReply(dialog));
    EXPECT_EQ(Message(dialog), "");
    EXPECT_TRUE(dialog->GetChild("HEADER_GLOBAL", true)->IsVisible());
    EXPECT_FALSE(dialog->GetChild("HEADER_LOCAL", true)->IsVisible());
    for (int row = 0; row < DialogHighScore::ROW_COUNT; ++row)
        EXPECT_EQ(Cell(dialog, row, DialogHighScore::COLUMN_PLACE), std::to_string(row + 1));
    EXPECT_EQ(Cell(dialog, 0, DialogHighScore::COLUMN_NAME), "N1");
    EXPECT_EQ(Cell(dialog, 0, DialogHighScore::COLUMN_SCORE), "10,000");
    EXPECT_EQ(Cell(dialog, 0, DialogHighScore::COLUMN_LEVEL), "2");
    EXPECT_EQ(Cell(dialog, 3, DialogHighScore::COLUMN_NAME), "Zoë");
    ASSERT_TRUE(dialog->GetHighlight()) << "this run's own score pulses";
    EXPECT_EQ(dialog->GetHighlight()->GetClientCount(), 4);
    // The first page has nothing above it.
    EXPECT_FALSE(dialog->GetUpButton()->IsEnabled());
    EXPECT_TRUE(dialog->GetDownButton()->IsEnabled()) << "25 online";
    EXPECT_FALSE(dynamic_cast<Button*>(dialog->GetChild("BUTTON_CLEAR", true))->IsEnabled());

    const std::vector<std::string> lines = ranged.RequestLines();
    // Exactly one info and one range request; the check also guards the indexing below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(QueryValue(lines[0], "action"), "info");
    // The value is compared as sent, still percent-encoded: ë is the two UTF-8 bytes C3 AB.
    EXPECT_EQ(QueryValue(lines[0], "name"), "Zo%C3%AB") << "the player shares: the name goes out";
    EXPECT_EQ(QueryValue(lines[0], "uid"), std::to_string(g_App->m_HighScoreManager->GetUid()));
    EXPECT_EQ(QueryValue(lines[1], "action"), "range");
    EXPECT_EQ(QueryValue(lines[1], "mode"), "0");
    // The request counts from 0 while the rows show places from 1, so start 0 is place 1.
    EXPECT_EQ(QueryValue(lines[1], "start"), "0");
    EXPECT_EQ(QueryValue(lines[1], "count"), "10");
}

TEST_F(HighScoreOnlineTest, AFailedOrUnreadableReplyShowsDashesAndTheError)
{
    struct Case
    {
        const char* name;
        TestHttpServer::Reply reply;
    };
    // Each case fails in one way only: the first has well-formed XML under an error status, the
    // second a good status with XML cut off in the middle of a tag.
    const Case cases[] = {
        {"500", TestHttpServer::Body(500, "<highscores/>")},
        {"malformed", TestHttpServer::Body(200, "<highscores><Entry")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestHttpServer server({TestHttpServer::Body(200, INFO_REPLY), c.reply});
        DialogHighScore* dialog = OpenOnline(server);
        ASSERT_TRUE(dialog);
        dialog->HandleCommand("GLOBAL_LOCAL", nullptr);
        ASSERT_TRUE(WaitForReply(dialog));
        for (int row = 0; row < DialogHighScore::ROW_COUNT; ++row)
            EXPECT_EQ(Cell(dialog, row, DialogHighScore::COLUMN_NAME), "-");
        EXPECT_EQ(Message(dialog), "The online scores could not be fetched.");
        EXPECT_TRUE(dialog->GetMessageLabel()->IsVisible());
        // Ends the application while this case's server still exists, and lets the next case open
        // a fresh dialog. The dialog pointer must not be used after this.
        EndApp();
    }
}

TEST_F(HighScoreOnlineTest, AStalledRequestShowsGrowingDotsUntilItsTimeOutThenTheError)
{
    TestHttpServer server({TestHttpServer::Body(200, INFO_REPLY), TestHttpServer::Stall()});
    DialogHighScore* dialog = OpenOnline(server);
    ASSERT_TRUE(dialog);
    dialog->HandleCommand("GLOBAL_LOCAL", nullptr);
    // The first sample is taken before any frame has run, so it is the bare text without dots.
    std::vector<std::string> shown{Message(dialog)};
    for (int second = 0; second < 4; ++second)
    {
        // Fifty frames of 20 ms make one second, and each second adds a dot; after three dots the
        // fourth second starts again with none.
        for (int i = 0; i < 50; ++i)
            Frame(20);
        shown.push_back(Message(dialog));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Updating", "Updating.", "Updating..", "Updating...", "Updating"}));
    // The limit leaves 4 s beyond the request's time-out, so a slow machine does not fail the
    // test.
    ASSERT_TRUE(WaitForReply(dialog, 9000)) << "the request's own 5 s time-out ends it";
    EXPECT_EQ(Message(dialog), "The online scores could not be fetched.");
}

TEST_F(HighScoreOnlineTest, TheNameGoesOutOnlyWhileThePlayerSharesAndTheQuestionComesOncePerShowing)
{
    struct Case
    {
        const char* name;
        bool profile;
        bool shares;
    };
    // Each case lacks one of the two conditions for sending a name: the first has a profile but no
    // consent, the second consent but no profile.
    for (const Case& c : {Case{"a profile that does not share", true, false}, Case{"no profile", false, true}})
    {
        SCOPED_TRACE(c.name);
        TestHttpServer server({TestHttpServer::Body(200, INFO_REPLY), TestHttpServer::Body(200, "<highscores/>")});
        StartDialogs();
        m_Clock->SetSleepsAdvance(false);
        UseOnlineScores(server.Url("scores.php"));
        if (c.profile)
            AddPlayer("Zoë");
        Settings().SetShareOnline(c.shares);
        auto* dialog = Open<DialogHighScore>("DIALOG_HIGHSCORES");
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(server.WaitForRequests(1, 2000));
        EXPECT_EQ(QueryValue(server.RequestLines()[0], "action"), "info");
        EXPECT_EQ(QueryValue(server.RequestLines()[0], "name"), "");

        // Toggles 0 and 2 enter the global view, 1 and 3 return to the local one, so the second
        // entry shows whether the question would come again.
        for (int toggle = 0; toggle < 4; ++toggle)
        {
            dialog->HandleCommand("GLOBAL_LOCAL", nullptr);
            ASSERT_TRUE(WaitForReply(dialog));
            // Offered on the first switch to the global view only.
            EXPECT_EQ(ShareQuestions(), !c.shares && toggle == 0 ? 1 : 0) << "toggle " << toggle;
            // Removed after each count, so that a question found at a later toggle could only be a
            // new one.
            m_Scene->RemoveDialog(DialogShareOnlineScore::NAME);
        }
        EndApp();
    }
}

TEST_F(HighScoreOnlineTest, WithoutOnlineScoresInUseNothingIsAskedOfTheService)
{
    TestHttpServer server({TestHttpServer::Body(200, INFO_REPLY)});
    DialogHighScore* dialog = OpenOnline(server, false);
    ASSERT_TRUE(dialog);
    AddPlayer("Zoë");
    // Half a second of frames, ten of 50 ms, gives a late request the chance to show itself.
    for (int i = 0; i < 10; ++i)
        Frame(50);
    EXPECT_FALSE(dialog->GetChild("GLOBAL_BUTTONHOME", true)->IsVisible());
    EXPECT_EQ(dialog->GetOnlineTotal(), 0);
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(HighScoreOnlineTest, AReplyForAViewNoLongerShownIsDroppedUnshown)
{
    StartDialogs();
    TestHttpServer ranged({TestHttpServer::Body(200, INFO_REPLY),
                           TestHttpServer::Body(200, RangeReply(g_App->m_HighScoreManager->GetUid()))});
    m_Clock->SetSleepsAdvance(false);
    UseOnlineScores(ranged.Url("scores.php"));
    std::shared_ptr<HighScoreTable> table = DialogHighScore::GetHighScoreTable("classic");
    // A known local row, to tell the local table from the reply's entries afterwards.
    table->AddScore(std::make_shared<QuarrixScoreEntry>(1, "Local", 50, 1, false));
    auto* dialog = Open<DialogHighScore>("DIALOG_HIGHSCORES");
    ASSERT_TRUE(dialog);

    dialog->HandleCommand("GLOBAL_LOCAL", nullptr);
    // Held here as well, so that the request can still be examined after the dialog releases it.
    std::shared_ptr<OnlineHighscoreRange> request = dialog->GetOnlineRequest();
    ASSERT_TRUE(request);
    // Back to the local view without running a frame, so the request is still the dialog's when
    // its view is gone.
    dialog->HandleCommand("GLOBAL_LOCAL", nullptr);
    EXPECT_FALSE(dialog->IsGlobalView());
    // Only sleeps and no frames: the dialog cannot handle the reply before the checks below. The
    // wait is bounded at about 5 s, 1000 sleeps of 5 ms.
    for (int i = 0; i < 1000 && !request->IsDone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(request->IsDone());
    // The reply has to be a good one, or the unchanged rows would prove nothing about dropping it.
    ASSERT_FALSE(request->IsFailed());
    Frame(20);
    EXPECT_FALSE(dialog->GetOnlineRequest()) << "released";
    // Had the reply been shown, these two rows would read "N1" and "N2".
    EXPECT_EQ(Cell(dialog, 0, DialogHighScore::COLUMN_NAME), "Local");
    EXPECT_EQ(Cell(dialog, 1, DialogHighScore::COLUMN_NAME), "-");
    EXPECT_TRUE(dialog->GetChild("HEADER_LOCAL", true)->IsVisible());
}
