/*
 * Opens the high-score dialog in a test scene and checks its rows, paging, mode switching, pulsing
 * new score, clearing and closing. Tests that open it call StartDialogs first, put entries into
 * the tables with Fill, then call OpenScores, which sets the mode and the after-game flag before
 * activation. Commands and clicks change the view, and the label readers turn the result into
 * strings that are compared with lists built by Run. The score tables live outside the dialog and
 * outlast it, so a test that opens it repeatedly has to clear them itself.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/iGuiMethod.h"
#include "dialogs/DialogHighScore.h"
#include "dialogs/DialogYesNo.h"
#include "game/OptionsFixture.h"
#include "io/HighScoreManager.h"
#include "io/HighScoreTable.h"
#include "modifier/ModifierBlink.h"
#include "sprite/Label.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
class HighScoreDialogTest : public OptionsFixture
{
protected:
    HighScoreManager& Scores() { return *g_App->m_HighScoreManager; }

    // count entries in the mode's table, scores 100 * (count - i) from the top, level i + 1.
    std::shared_ptr<HighScoreTable> Fill(int mode, int count)
    {
        std::shared_ptr<HighScoreTable> table = DialogHighScore::GetHighScoreTable(DialogHighScore::GetTableName(static_cast<eGameMode>(mode)));
        // With a count of 25 the scores run from 25,000 down to 1,000 in steps of 1,000. Place k
        // then holds the name Pk and level k, so one number tells which entry a row shows.
        for (int i = 0; i < count; ++i)
            table->AddScore(std::make_shared<QuarrixScoreEntry>(1, "P" + std::to_string(i + 1), 1000 * (count - i),
                                                                i + 1, false));
        // The last place is reset once the filler entries are in, so that only an entry added
        // after Fill can supply one for the after-game view.
        table->SetLastPlace(-1);
        return table;
    }

    DialogHighScore* OpenScores(bool afterGame = false, int mode = 0)
    {
        auto* dialog = dynamic_cast<DialogHighScore*>(m_Scene->ConstructDialog("DIALOG_HIGHSCORES"));
        EXPECT_TRUE(dialog);
        if (!dialog)
            return nullptr;
        // Both fields are set before activation because the first view depends on them: the tests
        // read the mode index, the rows and the highlight right after this call.
        dialog->m_AfterGame = afterGame;
        dialog->m_GameMode = static_cast<eGameMode>(mode);
        m_Scene->ActivateDialog(dialog);
        return dialog;
    }

    static std::string Cell(DialogHighScore* dialog, int row, DialogHighScore::eColumn column)
    {
        Label* label = dialog->GetCell(row, column);
        return label ? static_cast<std::string>(label->GetText()) : "<none>";
    }

    // The places shown, "-" for an empty row.
    static std::vector<std::string> Places(DialogHighScore* dialog)
    {
        std::vector<std::string> places;
        for (int row = 0; row < DialogHighScore::ROW_COUNT; ++row)
            places.push_back(Cell(dialog, row, DialogHighScore::COLUMN_PLACE));
        return places;
    }

    static std::vector<std::string> Run(int from, int count, int total = DialogHighScore::ROW_COUNT)
    {
        // With ten rows, Run(21, 5) gives "21" to "25" and then five "-", and Run(1, 0) gives
        // nothing but "-".
        std::vector<std::string> places;
        for (int i = 0; i < total; ++i)
            places.push_back(i < count ? std::to_string(from + i) : "-");
        return places;
    }

    static std::string Text(GameNode* node)
    {
        auto* label = dynamic_cast<Label*>(node);
        return label ? static_cast<std::string>(label->GetText()) : "<none>";
    }
};
} // namespace

TEST_F(HighScoreDialogTest, TheModeTableMapsIndexesModesAndTableNames)
{
    // The mode numbers have gaps, so an index cannot be computed from a mode. The first three
    // double modes are their single mode plus 20, but continuous is 5 and its double is 24, which
    // is why 25 stands among the unknown modes below.
    const int modes[] = {0, 1, 2, 5, 21, 22, 23, 24};
    const char* const tables[] = {"classic",       "relapse",       "strategy",       "continuous",
                                  "doubleClassic", "doubleRelapse", "doubleStrategy", "doubleContinuous"};
    for (int index = 0; index < DialogHighScore::MODE_COUNT; ++index)
    {
        const eGameMode mode = static_cast<eGameMode>(modes[index]);
        EXPECT_EQ(static_cast<int>(DialogHighScore::GetModeFromIndex(index)), modes[index]);
        EXPECT_EQ(DialogHighScore::GetIndexFromMode(mode), index);
        EXPECT_EQ(DialogHighScore::GetTableName(mode), tables[index]);
    }
    for (int unknown : {3, 7, 20, 25, -1})
        EXPECT_EQ(DialogHighScore::GetIndexFromMode(static_cast<eGameMode>(unknown)), 0) << unknown;
}

TEST_F(HighScoreDialogTest, TwentyFiveEntriesPageByTenAndTenOrFewerDisableBothButtons)
{
    StartDialogs();
    Fill(0, 25);
    Fill(1, 10);
    DialogHighScore* dialog = OpenScores();
    ASSERT_TRUE(dialog && dialog->GetUpButton() && dialog->GetDownButton());
    EXPECT_FALSE(dialog->IsGlobalView());
    EXPECT_EQ(Text(dialog->GetChild("MODE_NAME", true)), "Classic");
    EXPECT_EQ(Text(dialog->GetChild("EXTRAS", true)), "Level");
    EXPECT_EQ(Places(dialog), Run(1, 10));
    EXPECT_EQ(Cell(dialog, 0, DialogHighScore::COLUMN_NAME), "P1");
    EXPECT_EQ(Cell(dialog, 0, DialogHighScore::COLUMN_SCORE), "25,000") << "grouped by the data's symbol";
    EXPECT_EQ(Cell(dialog, 0, DialogHighScore::COLUMN_LEVEL), "1");

    struct Step
    {
        const char* command;
        int first;
        int count;
        bool up;
        bool down;
    };
    // 25 entries make pages starting at 1, 11 and 21. A third scroll down stays at 21 and does not
    // go on to 31, and a scroll up on the first page stays at 1. The null command stands for the
    // state right after opening.
    const Step steps[] = {
        {nullptr, 1, 10, false, true},     {"SCROLL_DOWN", 11, 10, true, true}, {"SCROLL_DOWN", 21, 5, true, false},
        {"SCROLL_DOWN", 21, 5, true, false}, {"SCROLL_UP", 11, 10, true, true}, {"SCROLL_UP", 1, 10, false, true},
        {"SCROLL_UP", 1, 10, false, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.command ? step.command : "opened");
        if (step.command)
            dialog->HandleCommand(step.command, nullptr);
        EXPECT_EQ(Places(dialog), Run(step.first, step.count));
        // At either end the button is disabled but not hidden, so visibility and enabling are
        // checked apart.
        EXPECT_TRUE(dialog->GetUpButton()->IsVisible() && dialog->GetDownButton()->IsVisible());
        EXPECT_EQ(dialog->GetUpButton()->IsEnabled(), step.up);
        EXPECT_EQ(dialog->GetDownButton()->IsEnabled(), step.down);
    }
    EXPECT_EQ(Cell(dialog, 4, DialogHighScore::COLUMN_NAME), "P5");

    // Relapse has ten: both buttons off; strategy has none: every cell "-".
    Click(dynamic_cast<Button*>(dialog->GetChild("BUTTON_NEXT", true)));
    EXPECT_EQ(Text(dialog->GetChild("MODE_NAME", true)), "Relapse");
    EXPECT_EQ(Places(dialog), Run(1, 10));
    EXPECT_FALSE(dialog->GetUpButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetDownButton()->IsEnabled());
    Click(dynamic_cast<Button*>(dialog->GetChild("BUTTON_NEXT", true)));
    // Nothing was filled for this mode, so a row that still shows a number would be left over from
    // the mode before.
    EXPECT_EQ(Places(dialog), Run(1, 0));
    for (auto column : {DialogHighScore::COLUMN_NAME, DialogHighScore::COLUMN_SCORE, DialogHighScore::COLUMN_LEVEL})
        EXPECT_EQ(Cell(dialog, 9, column), "-");
}

TEST_F(HighScoreDialogTest, PreviousAndNextWrapAroundTheEightModes)
{
    StartDialogs();
    DialogHighScore* dialog = OpenScores();
    ASSERT_TRUE(dialog);
    Button* prev = dynamic_cast<Button*>(dialog->GetChild("BUTTON_PREV", true));
    Button* next = dynamic_cast<Button*>(dialog->GetChild("BUTTON_NEXT", true));
    Click(prev);
    EXPECT_EQ(dialog->GetModeIndex(), 7);
    EXPECT_EQ(Text(dialog->GetChild("MODE_NAME", true)), "Double continuous");
    EXPECT_EQ(Text(dialog->GetChild("EXTRAS", true)), "Lines");
    Click(next);
    EXPECT_EQ(dialog->GetModeIndex(), 0);
    EXPECT_EQ(Text(dialog->GetChild("MODE_NAME", true)), "Classic");
}

TEST_F(HighScoreDialogTest, AfterAGameTheListOpensAtTheNewScoreAndThatRowPulses)
{
    StartDialogs();
    struct Case
    {
        const char* name;
        int mode;
        int score;
        int firstPlace;
        bool pulses;
    };
    // Strategy (mode 2) holds a full table, 50,000 down to 1,000.
    const Case cases[] = {
        {"place 15", 2, 36500, 15, true},
        {"not in the table", 2, 5, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The tables outlast the dialog, so without this the second case would start with Ann's
        // score from the first.
        Scores().ClearAllTables();
        std::shared_ptr<HighScoreTable> table = Fill(2, DialogHighScore::LOCAL_TABLE_SIZE);
        // 36,500 comes after the 14 scores from 50,000 to 37,000, hence place 15. A score of 5 is
        // below the lowest entry, 1,000, and the table is already full, so it gets no place and
        // nothing pulses.
        table->AddScore(std::make_shared<QuarrixScoreEntry>(Scores().GetUid(), "Ann", c.score, 9, false));
        DialogHighScore* dialog = OpenScores(true, c.mode);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->GetModeIndex(), 2);
        // The list starts at the new score's own place, 15, and not at 11, where paging by ten
        // from the top would put it.
        EXPECT_EQ(Cell(dialog, 0, DialogHighScore::COLUMN_PLACE), std::to_string(c.firstPlace));
        ASSERT_EQ(dialog->GetHighlight() != nullptr, c.pulses);
        if (c.pulses)
        {
            EXPECT_EQ(Cell(dialog, 0, DialogHighScore::COLUMN_NAME), "Ann");
            EXPECT_EQ(dialog->GetHighlight()->GetClientCount(), 4);
            // The extremes start the wrong way round so that the first samples replace both.
            float lowest = 1.0f;
            float highest = 0.0f;
            // 40 frames of 20 ms are 800 ms, within which the alpha has to reach both ends of its
            // swing.
            for (int i = 0; i < 40; ++i)
            {
                Frame(20);
                const float alpha = dialog->GetCell(0, DialogHighScore::COLUMN_SCORE)->GetColor().a;
                lowest = std::min(lowest, alpha);
                highest = std::max(highest, alpha);
            }
            EXPECT_NEAR(lowest, 0.5f, 0.05f);
            EXPECT_NEAR(highest, 1.0f, 0.05f);
            EXPECT_FLOAT_EQ(dialog->GetCell(1, DialogHighScore::COLUMN_SCORE)->GetColor().a, 1.0f) << "only that row";
        }
        m_Scene->RemoveDialog(dialog);
    }
}

TEST_F(HighScoreDialogTest, ClearingAsksThenEmptiesEveryModesTableAndStopsThePulse)
{
    StartDialogs();
    for (int mode : {0, 1, 24})
        Fill(mode, 12);
    std::shared_ptr<HighScoreTable> classic = DialogHighScore::GetHighScoreTable("classic");
    // 999,999 beats the best filler score of 12,000, so the dialog opens with a highlight that the
    // clearing can be seen to remove.
    classic->AddScore(std::make_shared<QuarrixScoreEntry>(Scores().GetUid(), "Ann", 999999, 3, false));
    DialogHighScore* dialog = OpenScores(true, 0);
    ASSERT_TRUE(dialog && dialog->GetHighlight());
    std::shared_ptr<ModifierBlink> pulse(dialog->GetHighlight(), [](ModifierBlink*) {});

    dialog->HandleCommand("CLEAR_SCORES", nullptr);
    auto* question = dynamic_cast<DialogYesNo*>(m_Scene->GetDialog("TEXT_HIGH_SCORE_CLEAR_SCORES"));
    ASSERT_TRUE(question && question->GetButtonYes());
    EXPECT_EQ(DialogHighScore::GetHighScoreTable("relapse")->GetEntries().size(), 12u) << "nothing before yes";
    Button* yes = question->GetButtonYes();
    // Runs the handler stored in the button's Lua table directly, with the button as its argument,
    // so no pointer position or press is involved.
    iGuiMethod().TryExecuteMethod(yes->GetLuaTable().QueryVar("onClick"), yes);

    for (const char* name : {"classic", "relapse", "doubleContinuous"})
        EXPECT_TRUE(DialogHighScore::GetHighScoreTable(name)->GetEntries().empty()) << name;
    EXPECT_EQ(dialog->GetHighlight(), nullptr);
    EXPECT_EQ(Places(dialog), Run(1, 0));
    EXPECT_FALSE(dialog->GetUpButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetDownButton()->IsEnabled());
    // Closing may take some frames. The loop waits at most 500 ms and stops as soon as the
    // question is gone, and the check after it decides.
    for (int i = 0; i < 10 && m_Scene->GetDialog("TEXT_HIGH_SCORE_CLEAR_SCORES"); ++i)
        Frame(50);
    EXPECT_FALSE(m_Scene->GetDialog("TEXT_HIGH_SCORE_CLEAR_SCORES")) << "the question closes";
    EXPECT_TRUE(HasDialog("DIALOG_HIGHSCORES"));
}

TEST_F(HighScoreDialogTest, WithoutOnlineScoresOnlyTheLocalViewIsReachableAndOkReportsTheClose)
{
    StartDialogs();
    // The setting alone is not enough: the data names no service.
    Settings().Set("onlinescores", true);
    DialogHighScore* dialog = OpenScores(true, 0);
    ASSERT_TRUE(dialog);
    // The dialog is already active here. Asking for the online view must still leave IsGlobalView
    // false and the local header showing.
    dialog->m_ShowOnline = true;
    EXPECT_FALSE(dialog->GetChild("GLOBAL_BUTTONHOME", true)->IsVisible());
    EXPECT_FALSE(dialog->IsGlobalView());
    EXPECT_TRUE(dialog->GetChild("HEADER_LOCAL", true)->IsVisible());
    EXPECT_FALSE(dialog->GetChild("HEADER_GLOBAL", true)->IsVisible());

    Click(dynamic_cast<Button*>(dialog->GetChild("BUTTON_OK", true)));
    // The whole list is compared, so a second command sent by the same click would fail too.
    EXPECT_EQ(m_Scene->m_Commands, std::vector<std::string>{"ON_HIGHSCORES_CLOSE"});
    for (int i = 0; i < 10 && HasDialog("DIALOG_HIGHSCORES"); ++i)
        Frame(50);
    EXPECT_FALSE(HasDialog("DIALOG_HIGHSCORES"));
}
