/*
 * Submits one score through HighScoreManager to a local HTTP server that has a single canned
 * answer, then takes the recorded request line apart to check that the level ends the query. The
 * fixture has to exempt the loopback address from proxies and install the game settings before the
 * submission is started.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/threads/TestHttpServer.h"
#include "game/SaveFixture.h"
#include "io/GameSettings.h"
#include "io/HighScoreManager.h"
#include "io/OnlineHighscoreSubmit.h"
#include "main/QuarrixPlayer.h"

using namespace TZ2;

class ScoreSubmitTest : public SaveFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: the settings below are built from m_Lua and stored through
        // g_App.
        SaveFixture::SetUp();
        // The test server is local; a proxy from the environment must not intercept it.
        static const bool noProxy = setenv("no_proxy", "127.0.0.1", 1) == 0 && setenv("NO_PROXY", "127.0.0.1", 1) == 0;
        ASSERT_TRUE(noProxy);
        g_App->m_GameSettings = std::make_shared<GameSettings>(m_Lua);
    }
};

TEST_F(ScoreSubmitTest, SubmissionSendsTheLevelLast)
{
    TestHttpServer server({TestHttpServer::Body(200, "ok")});
    HighScoreManager manager("quarrix", true, "1.0");
    QuarrixScoreEntry entry(4711, "Zoë", 1234, 7, false);

    auto submit = manager.SubmitScore(server.Url("scores/submit.php"), 3, 99, entry,
                                      OnlineHighscoreSubmit::SUBMITACTION_SUBMIT, false, 5000);
    ASSERT_TRUE(submit->WaitBlocking());
    EXPECT_FALSE(submit->IsFailed());

    std::vector<std::string> lines = server.RequestLines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    // A request line ends with the protocol version, so cutting at the last " HTTP/" leaves the
    // query as the end of the string.
    const std::string query = line.substr(0, line.rfind(" HTTP/"));
    EXPECT_NE(query.find("&s=1234&level=7"), std::string::npos) << line;
    // "&level=7" has eight characters, hence the last eight.
    EXPECT_EQ(query.substr(query.size() - 8), "&level=7") << line;
    EXPECT_EQ(QueryNames(line).back(), "level");
}
