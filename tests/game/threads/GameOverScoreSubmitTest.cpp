// A quick-play game over records the score: locally always, online only when
// a score service is configured, online scores are on and the player shares.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogHighScore.h"
#include "foundation/threads/TestHttpServer.h"
#include "game/OptionsFixture.h"
#include "io/HighScoreManager.h"
#include "io/HighScoreTable.h"
#include "main/BlockSprite.h"
#include "scenes/SceneGameBase.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// The play scene's score end without boards.
class ScoreScene : public SceneGameBase
{
public:
    void SetScore(int score) { m_Score = score; }
    void ShowRetryDialog() override { ++m_Retries; }
    int m_Retries = 0;
};

class GameOverScoreSubmitTest : public OptionsFixture
{
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        // The test server is local; a proxy from the environment must not intercept it.
        static const bool noProxy = setenv("no_proxy", "127.0.0.1", 1) == 0 && setenv("NO_PROXY", "127.0.0.1", 1) == 0;
        ASSERT_TRUE(noProxy);
        StartDialogs();
        // The submission runs on its worker in real time.
        m_Clock->SetSleepsAdvance(false);
        AddPlayer("Zoë");
        m_Game = new ScoreScene();
        m_Game->SetMode(eGameMode::CLASSIC);
        m_Game->m_Level = 6;
        m_Game->SetScore(4321);
    }
    void TearDown() override
    {
        m_Game.reset();
        OptionsFixture::TearDown();
    }

    std::shared_ptr<HighScoreTable> Classic() { return g_App->m_HighScoreManager->GetHighScoreTable("classic"); }

    SmartPtr<ScoreScene> m_Game;
};

TEST_F(GameOverScoreSubmitTest, ASharedScoreGoesOutWithNameScoreAndLevelAndIsKeptLocally)
{
    TestHttpServer server({TestHttpServer::Body(200, "ok")});
    UseOnlineScores(server.Url("scores.php"));
    Settings().SetShareOnline(true);
    m_Game->SetHighScores(true);
    ASSERT_TRUE(server.WaitForRequests(1, 5000));
    const std::string line = server.RequestLines()[0];
    EXPECT_EQ(QueryValue(line, "s"), "4321") << line;
    EXPECT_EQ(QueryValue(line, "level"), "6") << line;
    EXPECT_NE(line.find("Zo"), std::string::npos) << line;
    ASSERT_TRUE(Classic());
    EXPECT_EQ(Classic()->GetEntries().size(), 1u);
    auto* scores = dynamic_cast<DialogHighScore*>(m_Game->GetDialog("DIALOG_HIGHSCORES"));
    ASSERT_TRUE(scores);
    EXPECT_TRUE(scores->m_ShowOnline);
}

TEST_F(GameOverScoreSubmitTest, WithoutSharingTheQuestionComesOnceAndNothingIsSent)
{
    TestHttpServer server({TestHttpServer::Body(200, "ok")});
    UseOnlineScores(server.Url("scores.php"));
    Settings().SetShareOnline(false);
    m_Game->SetHighScores(true);
    EXPECT_TRUE(m_Game->GetDialog("DIALOG_SHARE_ONLINE_SCORE"));
    EXPECT_FALSE(m_Game->GetDialog("DIALOG_HIGHSCORES")) << "the score waits for the answer";
    // The answer "no" comes back as the command.
    m_Game->RemoveDialog("DIALOG_SHARE_ONLINE_SCORE");
    m_Game->HandleCommand("SET_HIGHSCORES", nullptr);
    m_Game->SetHighScores(true);
    EXPECT_FALSE(m_Game->GetDialog("DIALOG_SHARE_ONLINE_SCORE")) << "asked once per scene";
    // The score panel may ask the service for its totals, without a name;
    // the score itself never goes out.
    server.WaitForRequests(3, 300);
    for (const std::string& line : server.RequestLines())
    {
        EXPECT_EQ(line.find("4321"), std::string::npos) << line;
        EXPECT_EQ(QueryValue(line, "name"), "") << line;
    }
    auto* scores = dynamic_cast<DialogHighScore*>(m_Game->GetDialog("DIALOG_HIGHSCORES"));
    ASSERT_TRUE(scores);
    EXPECT_FALSE(scores->m_ShowOnline);
    ASSERT_TRUE(Classic());
    EXPECT_EQ(Classic()->GetEntries().size(), 2u);
}

TEST_F(GameOverScoreSubmitTest, WithOnlineScoresOffNoQuestionIsAskedAndNoConnectionMade)
{
    TestHttpServer server({TestHttpServer::Body(200, "ok")});
    UseOnlineScores(server.Url("scores.php"));
    Settings().Set("onlinescores", false);
    for (bool share : {false, true})
    {
        Settings().SetShareOnline(share);
        m_Game->SetHighScores(true);
        EXPECT_FALSE(m_Game->GetDialog("DIALOG_SHARE_ONLINE_SCORE"));
    }
    EXPECT_FALSE(server.WaitForRequests(1, 300));
    EXPECT_EQ(server.Connections(), 0);
    ASSERT_TRUE(Classic());
    EXPECT_EQ(Classic()->GetEntries().size(), 2u);
    auto* scores = dynamic_cast<DialogHighScore*>(m_Game->GetDialog("DIALOG_HIGHSCORES"));
    ASSERT_TRUE(scores);
    EXPECT_FALSE(scores->m_ShowOnline);
    EXPECT_EQ(scores->m_GameMode, eGameMode::CLASSIC);
}
} // namespace
