// The stand-in play scene's own flows, which the board tests rely on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/BoardFixture.h"

namespace
{
// Replaces the real fill with a record, one entry per call, so the vector shows both the flag and
// how often it came.
class FinishingBoard : public GameBoardBase
{
public:
    void FillInEmptySpacesOnLevelComplete(bool flag) override { m_Fills.push_back(flag); }
    std::vector<bool> m_Fills;
};

using RecordingPlaySceneTest = BoardFixture;
} // namespace

TEST_F(RecordingPlaySceneTest, LinesCountDownExceptInTheContinuousModes)
{
    // The board's own count, lines, is passed by reference and changed; shown is the number the
    // scene displays. Each moves from its own value: in the second row 1 becomes 0 while 3 becomes
    // 2. Modes 5 and 24 count up instead.
    struct Case
    {
        int mode, lines, shown, linesAfter, shownAfter;
    };
    const Case cases[] = {{0, 10, 10, 9, 9}, {1, 1, 3, 0, 2}, {5, 4, 4, 5, 5}, {24, 0, 0, 1, 1}};
    GameBoardBase* board = MakeBoard();
    for (const Case& c : cases)
    {
        m_Scene->SetMode(static_cast<eGameMode>(c.mode));
        m_Scene->SetLinesLeftSprite(c.shown);
        int lines = c.lines;
        m_Scene->DecrementLinesLeft(lines, board);
        EXPECT_EQ(lines, c.linesAfter) << c.mode;
        EXPECT_EQ(m_Scene->GetLinesLeft(), c.shownAfter) << c.mode;
    }
    // The call is recorded with the count before it changes, 10 and not 9.
    EXPECT_EQ(m_Scene->CallsStartingWith("DecrementLinesLeft").front(), "DecrementLinesLeft 10 0");
}

TEST_F(RecordingPlaySceneTest, LevelCompleteFillsEveryBoardOnceAndGameOverEndsPlay)
{
    FinishingBoard* first = MakeBoard<FinishingBoard>();
    FinishingBoard* second = MakeBoard<FinishingBoard>(0, 600, 50);
    m_Scene->m_State = eGameState::PLAYING;
    m_Scene->CommunicateLevelComplete(true);
    // Ignored because the level is already complete; otherwise each m_Fills would end as true,
    // false.
    m_Scene->CommunicateLevelComplete(false);
    EXPECT_EQ(m_Scene->m_State, eGameState::LEVEL_COMPLETE);
    EXPECT_EQ(first->m_Fills, std::vector<bool>{true});
    EXPECT_EQ(second->m_Fills, std::vector<bool>{true});

    m_Scene->AddBoardFinishing();
    m_Scene->AddBoardFinishing();
    // Each of the two hides takes one from the count: 2, 1, 0.
    m_Scene->HideLevelComplete();
    EXPECT_EQ(m_Scene->m_BoardsFinishing, 1);
    m_Scene->HideGameOver();
    EXPECT_EQ(m_Scene->m_BoardsFinishing, 0);

    m_Scene->CommunicateGameOver();
    EXPECT_EQ(m_Scene->m_State, eGameState::GAME_OVER);
    m_Scene->IncreaseScore(12);
    m_Scene->IncreaseScore(30);
    EXPECT_EQ(m_Scene->m_Score, 42);
    // Replaces the score of 12 + 30 = 42 and does not add to it.
    m_Scene->SetScoreSprite(5);
    EXPECT_EQ(m_Scene->m_Score, 5);
    EXPECT_EQ(m_Scene->Count("IncreaseScore 12"), 1);
}

TEST_F(RecordingPlaySceneTest, APushGoesToTheLastOtherBoard)
{
    GameBoardBase* alone = MakeBoard();
    std::vector<GameBoardBase*> pushed;
    m_Scene->m_OnPushOtherBoard = [&pushed](GameBoardBase* board) { pushed.push_back(board); };
    // With a single board there is no other, so it is pushed itself. With three, the first board's
    // push goes to the third, and the third's to the second, the last one that is not itself.
    m_Scene->CheckForPushingUpOtherBoard(alone);
    GameBoardBase* second = MakeBoard(0, 600, 50);
    GameBoardBase* third = MakeBoard(0, 600, 400);
    m_Scene->CheckForPushingUpOtherBoard(alone);
    m_Scene->CheckForPushingUpOtherBoard(third);
    EXPECT_EQ(pushed, (std::vector<GameBoardBase*>{alone, third, second}));
    EXPECT_EQ(m_Scene->CallsStartingWith("push board"),
              (std::vector<std::string>{"push board 0", "push board 2", "push board 1"}));
}
