// A whole classic quick-play level 1, headless on the manual clock against
// the recording play scene: the blocks enter, a scripted player clicks the
// biggest group every 300 ms, the feed runs to the last line, the empty cells
// fill and the scene's level-complete display is hidden. The same seed plays
// the same game.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/BoardFixture.h"
#include "main/GameBoardClassic.h"
#include "math/Random.h"

using namespace TZ2;

namespace
{
const int FRAME = 20;         // ms
const int CLICK_EVERY = 300;  // ms
const int LIMIT = 600000;     // ms; far beyond any level 1

struct Outcome
{
    int score = 0;
    int clicks = 0;
    int ms = 0;
    bool hidden = false;
    std::vector<std::string> calls;
};

// One fixture per run, so that nothing of one game reaches the next.
class LevelRun : public BoardFixture
{
public:
    void TestBody() override {}

    Outcome Play(uint64_t seed)
    {
        SetUp();
        Random::CreateInstance(seed);
        Outcome outcome;
        GameBoardClassic* board = MakeBoard<GameBoardClassic>();
        board->SetLevel(1);
        board->InitializeNewGame();
        board->StartGame();
        int sinceClick = 0;
        for (outcome.ms = 0; outcome.ms < LIMIT; outcome.ms += FRAME)
        {
            m_Driver.Frame(FRAME);
            // The scene enters play when the blocks are in; the board follows.
            if (m_Scene->m_State == eGameState::PLAYING && board->GetGameState() == eGameState::READY)
                board->ChangeGameState(eGameState::PLAYING);
            if (m_Scene->Count("HideLevelComplete") > 0 || m_Scene->Count("HideGameOver") > 0)
            {
                outcome.hidden = true;
                break;
            }
            sinceClick += FRAME;
            if (sinceClick < CLICK_EVERY || board->GetGameState() != eGameState::PLAYING)
                continue;
            sinceClick = 0;
            Point_t<int> cell;
            if (board->FindBiggestGroup(cell) > 0)
            {
                board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(cell.y, cell.x, true));
                ++outcome.clicks;
            }
        }
        outcome.score = m_Scene->m_Score;
        outcome.calls = m_Scene->Calls();
        TearDown();
        return outcome;
    }
};
} // namespace

TEST(ClassicLevelRunTest, ASeededLevelOnePlaysToItsFillAndRepeatsExactly)
{
    const Outcome first = LevelRun().Play(20261217);
    ASSERT_TRUE(first.hidden) << "the level did not end within " << LIMIT << " ms";
    EXPECT_EQ(std::count(first.calls.begin(), first.calls.end(), "CommunicateGameOver"), 0);
    EXPECT_EQ(std::count(first.calls.begin(), first.calls.end(), "CommunicateLevelComplete false"), 1);
    EXPECT_EQ(std::count(first.calls.begin(), first.calls.end(), "HideLevelComplete"), 1);
    EXPECT_EQ(std::count(first.calls.begin(), first.calls.end(), "BlocksDoneEntering"), 48);
    EXPECT_EQ(std::count(first.calls.begin(), first.calls.end(), "SetLevelSprite 1"), 1);
    int lines = 0;
    for (const std::string& call : first.calls)
        lines += call.rfind("DecrementLinesLeft", 0) == 0;
    EXPECT_EQ(lines, 25);
    EXPECT_GT(first.clicks, 20);
    EXPECT_GT(first.score, 0);
    // The fill comes last: nothing is fed after the level is complete.
    const auto complete = std::find(first.calls.begin(), first.calls.end(), "CommunicateLevelComplete false");
    EXPECT_EQ(std::count(complete, first.calls.end(), "PlaySoundNode SOUND_NEW_BLOCK true"), 0);
    std::cout << "level 1: " << first.ms << " ms simulated, " << first.clicks << " clicks, score " << first.score
              << ", " << first.calls.size() << " scene calls\n";

    const Outcome again = LevelRun().Play(20261217);
    EXPECT_EQ(again.score, first.score);
    EXPECT_EQ(again.ms, first.ms);
    EXPECT_EQ(again.calls, first.calls);

    const Outcome other = LevelRun().Play(7);
    EXPECT_TRUE(other.hidden);
    EXPECT_NE(other.calls, first.calls) << "another seed plays another game";
}
