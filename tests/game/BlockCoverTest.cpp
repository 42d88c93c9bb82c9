// The feed-row cover pressed through the real input handler.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/BoardFixture.h"
#include "main/BlockCover.h"

using namespace TZ2;

namespace
{
// Stores the flag of each press instead of acting on it, so a test can check both how many presses
// arrived and which cover sent them: false for the bottom one, true for the top one.
class CoverBoard : public GameBoardBase
{
public:
    void BlockCoverMouseDown(bool top) override { m_Presses.push_back(top); }
    std::vector<bool> m_Presses;
};

// A cover that records the sounds the button would play.
class ListeningCover : public BlockCover
{
public:
    void PlaySound(const std::string& id) const override { m_Sounds.push_back(id); }
    // Mutable because PlaySound is const and still has to add to the list.
    mutable std::vector<std::string> m_Sounds;
};

class BlockCoverTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        m_Board = MakeBoard<CoverBoard>(0, 100, 50);
        m_Bottom = AddCover(100, 600);
        m_Top = AddCover(100, 10);
        m_Board->AssignBlockCovers(m_Bottom, m_Top);
        // The board tells its second cover that it is the top one.
        m_Board->Initialize(0);
    }

    // The local pointer ends with the function, so the returned raw pointer relies on the scene
    // holding the cover as its child.
    ListeningCover* AddCover(float x, float y)
    {
        SmartPtr<ListeningCover> cover(new ListeningCover());
        cover->SetLocation(x, y);
        // The bottom cover spans x 100 to 484 and y 600 to 630, the top one the same x and y 10 to
        // 40; the press points in the tests are chosen against these edges.
        cover->SetDimension(384, 30);
        m_Scene->AddChild(cover.get());
        return cover.get();
    }

    void Press(float x, float y)
    {
        m_Input->MouseMove(x, y);
        m_Input->LeftDown(x, y);
        m_Driver.Frame(10);
    }
    void Release(float x, float y)
    {
        m_Input->LeftUp(x, y);
        m_Driver.Frame(10);
    }

    CoverBoard* m_Board = nullptr;
    ListeningCover* m_Bottom = nullptr;
    ListeningCover* m_Top = nullptr;
};
} // namespace

TEST_F(BlockCoverTest, APressOnAnEnabledCoverTellsTheBoardWhichCoverAndNothingElse)
{
    EXPECT_EQ(m_Bottom->GetHitMaskThreshold(), 0.05f);
    Press(200, 615);
    Press(300, 20);
    EXPECT_EQ(m_Board->m_Presses, (std::vector<bool>{false, true}));
    for (ListeningCover* cover : {m_Bottom, m_Top})
    {
        EXPECT_EQ(std::count(cover->m_Sounds.begin(), cover->m_Sounds.end(), "click"), 0)
            << ::testing::PrintToString(cover->m_Sounds);
        EXPECT_FALSE(cover->HasState(BUTTON_PRESSED)) << "no pressed look";
    }

    // The release over the cover is swallowed: no click, the board hears nothing more.
    static int clicks = 0;
    // The lambda captures nothing, so it can count only through the static variable.
    m_Bottom->SetFunction([](BaseObject*, BaseObject*) { ++clicks; });
    Press(200, 615);
    Release(200, 615);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(std::count(m_Bottom->m_Sounds.begin(), m_Bottom->m_Sounds.end(), "click"), 0);
    // Two presses from the first half and one from here; the release adds none.
    EXPECT_EQ(m_Board->m_Presses.size(), 3u);
}

TEST_F(BlockCoverTest, ADisabledCoverOrAPressOutsideIsTheButtonsOwn)
{
    m_Bottom->SetEnabled(false);
    Press(200, 615);
    EXPECT_TRUE(m_Board->m_Presses.empty());
    EXPECT_EQ(std::count(m_Bottom->m_Sounds.begin(), m_Bottom->m_Sounds.end(), "disabled"), 1);

    // Drops earlier sounds so the last check sees only what the two outside presses cause.
    m_Top->m_Sounds.clear();
    // 600 is right of the cover's edge at 484, and in the next press 45 is just below its edge at
    // 40.
    Press(600, 20);
    Press(200, 45);
    EXPECT_TRUE(m_Board->m_Presses.empty());
    EXPECT_TRUE(m_Top->m_Sounds.empty());
}
