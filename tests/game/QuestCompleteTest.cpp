// The quest's end on a scene description of the test's own: the titles and
// the player's name, the credit lines built from "CREDITS_INFO" and stacked,
// the avatar above the picture, the sequence script's call, the roll and the
// ways to the main menu; and the avatar code of the copy-costume dialog.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogCopyCostume.h"
#include "framework/Application.h"
#include "framework/SceneTransition.h"
#include "game/OptionsFixture.h"
#include "io/BasicProperties.h"
#include "io/PropertyStore.h"
#include "io/PropertyVector.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixPlayer.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneQuestComplete.h"
#include "scenes/SceneTransitionTip.h"
#include "script/LuaState.h"
#include "sprite/Label.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// The guide has no anchor of its own, so the avatar's start is the guide's
// place moved 100 left and 1375 up.
const char* const QUEST_SCENES =
    "<SceneQuestComplete id=\"SCENE_QUEST_COMPLETE\" width=\"1024\" height=\"768\"><Vector id=\"scenecomponents\">"
    "<Label name=\"CONGRATULATIONS_TITLE\" x=\"300\" y=\"80\" width=\"400\" height=\"40\" font=\"title\" "
    "section=\"default\" text=\"Well done\" />"
    "<Label name=\"PLAYER_NAME\" x=\"300\" y=\"130\" width=\"400\" height=\"40\" font=\"title\" section=\"default\" />"
    "<Label name=\"BEAT_GAME_TEXT\" x=\"300\" y=\"180\" width=\"400\" height=\"24\" font=\"ui\" section=\"default\" "
    "text=\"All done\" />"
    "<Label name=\"MESSAGE_START\" x=\"800\" y=\"790\" width=\"0\" height=\"0\" anchorpoint=\"top\" alignh=\"center\" "
    "font=\"ui\" section=\"default\" />"
    "<Label name=\"CREDITS_TITLE\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" font=\"title\" section=\"default\" "
    "charspacing=\"3\" visible=\"false\" />"
    "<Label name=\"CREDITS_NAME\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" font=\"ui\" section=\"default\" "
    "charspacing=\"1\" visible=\"false\" />"
    "<Sprite name=\"AVATAR_GUIDE\" x=\"300\" y=\"650\" width=\"1\" height=\"1\" scalex=\"1.5\" scaley=\"1.5\" "
    "visible=\"false\" />"
    "<GameNode name=\"FOREGROUND_RIGHT\" />"
    "<Button name=\"BUTTON_MENU\" x=\"20\" y=\"700\" width=\"200\" height=\"50\" command=\"BUTTON_MENU\" />"
    "</Vector></SceneQuestComplete>"
    "<StandInSelection id=\"SCENE_SELECTION\" width=\"1024\" height=\"768\" />"
    "<SceneTransitionTip id=\"TRANSITION_TIP_NODELAY\" time=\"0\" />"
    "<SceneTransitionTip id=\"TRANSITION_TIP\" time=\"4000\" />";

// Records every call of the sequence function: how often and the last number.
const char* const RECORDING_SCRIPT = "questCalls = 0\n"
                                     "function SCENEQUESTCOMPLETE_StartSequence(n)\n"
                                     "  questCalls = questCalls + 1\n"
                                     "  questNumber = n\n"
                                     "end\n";

// Puts the quest's final scene on stage with credits chosen by the test. StartQuest does all the
// preparation and enters the scene last, since the scene takes its player, credits and script as
// it is entered; the tests then send it commands and move time on with Frames.
class QuestCompleteTest : public OptionsFixture
{
protected:
    // The dialog fixture with the two faces of the game in "default", the
    // recording script, a profile named Ann and the credits given.
    void StartQuest(const std::vector<std::vector<std::string>>& credits)
    {
        StartDialogs(QUEST_SCENES);
        // The fonts are described in a small store of their own and turned into a section below,
        // because the scene's labels ask for "title" and "ui" in the section "default".
        PropertyStore list;
        ASSERT_TRUE(list.ParseFromBuffer(
            "<root><Section id=\"default\" name=\"default\"><Font id=\"ui\" file=\"fonts/ui/font.xml\"/>"
            "<Font id=\"title\" file=\"fonts/title/font.xml\"/></Section></root>"));
        // The font files must be in the test's data folder before the section is loaded. The
        // parent folder has to exist for the copy, and overwriting is allowed because one test
        // calls StartQuest twice.
        std::filesystem::create_directories(m_Root + "/data/fonts");
        for (const char* face : {"ui", "title"})
            std::filesystem::copy(std::string(QUARRIX_DATA_DIR) + "/fonts/" + face, m_Root + "/data/fonts/" + face,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        auto section = std::make_shared<ResourceSection>();
        section->SetProperties(list.GetNode("default").get());
        g_App->m_ResourceManager->AddSection(section);
        LoadSection("default");
        // The section gets one latched resource and is asked for while the latch is shut; opening
        // it then lets the load finish. The scene thus starts with its fireworks loaded, and the
        // tests can see them unloaded when it is left.
        AddLatchSection(SceneQuestComplete::SECTION_FIREWORKS, 1);
        g_App->m_ResourceManager->WaitingFor(SceneQuestComplete::SECTION_FIREWORKS, true);
        OpenLatch(0);
        LoadSection(SceneQuestComplete::SECTION_FIREWORKS);
        // From here on sleeping no longer moves the test clock, so time passes by the frames a
        // test asks for and the roll's end can be checked to within a few milliseconds.
        m_Clock->SetSleepsAdvance(false);

        // Defined before the scene is entered, because entering calls the function. A script
        // loaded afterwards would miss that call.
        g_App->m_Lua->RunFromString(RECORDING_SCRIPT, LuaState::NOT_RELOADABLE);
        QuarrixPlayer& player = AddPlayer("Ann Ü");
        // Set before entering as well; the avatar is later expected to carry this index.
        player.m_AvatarColorIndex = 5;
        SetCredits(credits);
        m_Quest = dynamic_cast<SceneQuestComplete*>(Enter(SceneQuestComplete::SCENE_QUEST_COMPLETE));
        ASSERT_TRUE(m_Quest);
    }

    // Turns the blocks into the nested vectors the scene reads: {{"Game", "Ann"}} becomes one
    // inner vector with the strings Game and Ann, the first being the block's title. With no
    // blocks the outer vector is still there, but empty.
    void SetCredits(const std::vector<std::vector<std::string>>& blocks)
    {
        std::string text = "<root><Vector id=\"CREDITS_INFO\">";
        for (const auto& block : blocks)
        {
            text += "<Vector>";
            for (const std::string& line : block)
                text += "<String>" + line + "</String>";
            text += "</Vector>";
        }
        // Kept in a member so that the parsed tree stays alive after this method, while the app's
        // properties refer to the vector taken from it. Calling again replaces both.
        m_Store = std::make_shared<PropertyStore>();
        ASSERT_TRUE(m_Store->ParseFromBuffer((text + "</Vector></root>").c_str()));
        g_App->m_BasicProperties->m_VectorProperties[SceneQuestComplete::CREDITS_INFO] =
            std::dynamic_pointer_cast<PropertyVector>(m_Store->GetProperty(SceneQuestComplete::CREDITS_INFO));
    }

    // Null when there is no child of that name and also when it is not a label.
    Label* LabelNamed(const char* name) { return dynamic_cast<Label*>(m_Quest->GetChild(name, true)); }

    // Frames of step ms; the roll's long stretches take big steps.
    void Frames(int ms, int step = 10)
    {
        // Runs whole steps, so a time that is no multiple of the step is rounded up: 980 ms at 10
        // is 98 frames, and 84000 ms at 50 is 1680.
        for (int t = 0; t < ms; t += step)
            Frame(step);
    }

    // The main menu has been built to go to.
    bool LeftForTheMainMenu() { return Manager().GetScene("SCENE_SELECTION") != nullptr; }

    std::shared_ptr<PropertyStore> m_Store;
    SceneQuestComplete* m_Quest = nullptr;
};
} // namespace

TEST_F(QuestCompleteTest, TwoCreditBlocksGiveFiveHiddenLinesStackedFromTheStartInTheirTemplatesFaces)
{
    StartQuest({{"Game", "Ann", "Bob"}, {"Art", "Cy"}});
    const auto& lines = m_Quest->GetCreditLabels();
    ASSERT_EQ(lines.size(), 5u);
    const char* texts[] = {"Game", "Ann", "Bob", "Art", "Cy"};
    Label* title = LabelNamed("CREDITS_TITLE");
    Label* name = LabelNamed("CREDITS_NAME");
    Label* start = LabelNamed("MESSAGE_START");
    ASSERT_TRUE(title && name && start);
    // Follows the stack down: it begins at the start label's y and grows by each line's height, so
    // a gap or an overlap between two lines shows up at the line where it occurs.
    float y = start->GetY();
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE(texts[i]);
        const Label& line = *lines[i];
        // The blocks are flattened into one list, so the titles are at 0 and, after "Game" and its
        // two names, at 3.
        const bool isTitle = i == 0 || i == 3;
        EXPECT_EQ(std::string(line.GetText()), texts[i]);
        EXPECT_EQ(line.GetFont(), (isTitle ? title : name)->GetFont());
        EXPECT_EQ(line.GetExtraCharSpacing(), (isTitle ? title : name)->GetExtraCharSpacing());
        EXPECT_FALSE(line.IsVisible());
        EXPECT_FLOAT_EQ(line.GetX(), start->GetX());
        EXPECT_FLOAT_EQ(line.GetY(), y) << "directly under the line before";
        EXPECT_GT(line.GetHeight(), 0.0f);
        y += line.GetHeight();
    }
    // Drawn just behind the foreground, in reading order.
    GameNode* foreground = m_Quest->GetChild("FOREGROUND_RIGHT", true);
    // The sibling is the next node in drawing order. The last line must be followed directly by
    // the foreground and every other line by its successor, which leaves no room for a node in
    // between.
    ASSERT_TRUE(foreground);
    EXPECT_EQ(lines.back()->GetSibling(), foreground);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i]->GetSibling(), lines[i + 1].get());
}

TEST_F(QuestCompleteTest, TheTitlesWaitHiddenTheNameIsTheProfilesAndTheAvatarStandsAboveThePicture)
{
    StartQuest({{"Game", "Ann"}});
    for (const char* title : {"CONGRATULATIONS_TITLE", "BEAT_GAME_TEXT", "PLAYER_NAME"})
        EXPECT_FALSE(LabelNamed(title)->IsVisible()) << title;
    EXPECT_EQ(std::string(LabelNamed("PLAYER_NAME")->GetText()), "Ann Ü");

    AvatarSprite* avatar = m_Quest->GetAvatar();
    ASSERT_TRUE(avatar);
    EXPECT_EQ(m_Quest->GetChild("AVATAR", true), avatar);
    EXPECT_TRUE(avatar->IsLarge());
    EXPECT_FALSE(avatar->IsMannequin());
    // The guide stands at 300, 650, which gives 300 - 100 = 200 here and 650 - 1375 = -725 for y,
    // well above the visible picture.
    EXPECT_FLOAT_EQ(avatar->GetX(), 200.0f);
    EXPECT_FLOAT_EQ(avatar->GetY(), 650.0f - 1375.0f);
    EXPECT_FLOAT_EQ(avatar->GetScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(avatar->GetScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(avatar->GetRestScale(), 1.5f) << "the scale its animations return to";
    EXPECT_EQ(avatar->GetColorIndex(), 5) << "the profile's colour";
    EXPECT_EQ(m_Quest->GetChild("AVATAR_GUIDE", true)->GetSibling(), avatar) << "drawn just after its guide";

    // The script was started once, with the avatar's y + 1000 - 26.
    EXPECT_EQ(int(g_App->GetLua("questCalls")), 1);
    // With the avatar at -725 this is -725 + 1000 - 26 = 249.
    EXPECT_FLOAT_EQ(float(g_App->GetLua("questNumber")), 650.0f - 1375.0f + 1000.0f - 26.0f);
    // Ten more frames, to show that the call belongs to entering the scene and is not repeated by
    // its updates.
    Frames(100);
    EXPECT_EQ(int(g_App->GetLua("questCalls")), 1) << "once a visit";
}

TEST_F(QuestCompleteTest, TheRollShowsEveryLineMovesThemUpTogetherAndLeavesForTheMenuAt85010)
{
    StartQuest({{"Game", "Ann", "Bob"}, {"Art", "Cy"}});
    const auto& lines = m_Quest->GetCreditLabels();
    ASSERT_EQ(lines.size(), 5u);
    // Noted before the roll begins, since the labels themselves are moved.
    std::vector<float> starts;
    for (const auto& line : lines)
        starts.push_back(line->GetY());
    // The whole stack travels as far as its last line needs to end 140 above the top edge, beyond
    // its own height. With a last line at y 1000 and 20 high the distance is 1160, and that line
    // ends at 1000 - 1160 = -160.
    const float distance = lines.back()->GetY() + lines.back()->GetHeight() + 140.0f;

    m_Quest->HandleCommand("ROLL_CREDITS", nullptr);
    Frame(20);
    for (const auto& line : lines)
        EXPECT_TRUE(line->IsVisible());
    // Together with the first frame this makes 20 + 84000 + 980 = 85000 ms. The long middle takes
    // coarse steps to save frames; the last second is fine-grained, so that the end of the
    // movement is met closely.
    Frames(85000 - 20 - 980, 50);
    Frames(980);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_NEAR(lines[i]->GetY(), starts[i] - distance, 0.5f) << i;
    EXPECT_NEAR(lines.back()->GetY(), -(lines.back()->GetHeight() + 140.0f), 0.5f);
    EXPECT_FALSE(LeftForTheMainMenu()) << "not before 85010 ms";
    // Still loaded at 85000 ms: unloading belongs to leaving the scene, not to the end of the
    // movement.
    EXPECT_TRUE(g_App->m_ResourceManager->GetSection(SceneQuestComplete::SECTION_FIREWORKS)->IsLoaded());
    // Brings the time to 85020, just past the 85010 at which the scene leaves.
    Frames(20);
    EXPECT_TRUE(LeftForTheMainMenu());
    EXPECT_FALSE(g_App->m_ResourceManager->GetSection(SceneQuestComplete::SECTION_FIREWORKS)->IsLoaded());
}

TEST_F(QuestCompleteTest, TheMenuButtonLeavesAtOnceAndEmptyCreditsStillLeaveAfterTheRoll)
{
    StartQuest({{"Game", "Ann"}});
    // No frame runs between the command and the checks, so the main menu must be built and the
    // transition set within the command itself.
    m_Quest->HandleCommand("BUTTON_MENU", nullptr);
    EXPECT_TRUE(LeftForTheMainMenu());
    auto* tip = dynamic_cast<SceneTransitionTip*>(Manager().GetSceneTransition());
    ASSERT_TRUE(tip);
    // Tells the two tip transitions of the scene description apart: the other one would have 4000
    // ms left.
    EXPECT_EQ(tip->GetTimeLeft(), 0) << "\"TRANSITION_TIP_NODELAY\"";
    ASSERT_TRUE(Manager().GetNextScene());
    EXPECT_EQ(Manager().GetNextScene()->GetName(), "SCENE_SELECTION");
    EXPECT_FALSE(g_App->m_ResourceManager->GetSection(SceneQuestComplete::SECTION_FIREWORKS)->IsLoaded())
        << "the fireworks are unloaded";
    // The first app has to end before StartQuest builds the second one. After this call m_Quest
    // points to nothing usable until it is set again.
    EndApp();

    StartQuest({});
    EXPECT_TRUE(m_Quest->GetCreditLabels().empty());
    // With no lines there is nothing to move, so the departure must come from the roll's own time
    // and not from a label reaching its goal. The same bounds apply as with credits: still here at
    // 85000 ms, gone at 85020.
    m_Quest->HandleCommand("ROLL_CREDITS", nullptr);
    Frames(85000 - 1000, 50);
    Frames(1000);
    EXPECT_FALSE(LeftForTheMainMenu());
    Frames(20);
    EXPECT_TRUE(LeftForTheMainMenu());
}

TEST_F(QuestCompleteTest, SquishFlattensTheAvatarWhereItIsAndReturnsToItsScale)
{
    StartQuest({{"Game", "Ann"}});
    AvatarSprite* avatar = m_Quest->GetAvatar();
    ASSERT_TRUE(avatar);
    const float x = avatar->GetX();
    const float y = avatar->GetY();
    // The avatar's own squash: pressed wide and low and 6 lower at 200 ms,
    // then back on its feet 200 ms later.
    m_Quest->HandleCommand("SQUISH_AVATAR", nullptr);
    // The group's name shows that the avatar's own animation is running, and not one made by the
    // scene.
    EXPECT_TRUE(Animate::GetGroup("AvatarSprite::AnimateSquish"));
    Frames(200);
    // The bounds are relative to the rest scale of 1.5: wider than 1.635 and lower than 1.365. An
    // animation that ignored the rest scale and worked around 1 would fail the first.
    EXPECT_GT(avatar->GetScaleX(), 1.09f * 1.5f);
    EXPECT_LT(avatar->GetScaleY(), 0.91f * 1.5f);
    EXPECT_FLOAT_EQ(avatar->GetY(), y + 6.0f);
    Frames(200);
    EXPECT_FLOAT_EQ(avatar->GetScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(avatar->GetScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(avatar->GetX(), x);
    EXPECT_FLOAT_EQ(avatar->GetY(), y);
    // A second squish mid-way ends at the rest scale too, not a squashed one.
    m_Quest->HandleCommand("SQUISH_AVATAR", nullptr);
    // Half-way to the squashed pose, so the second squish starts from a distorted scale. If it
    // took that as the scale to return to, the avatar would stay deformed. The 600 ms below
    // outlast the 400 ms of a full squish.
    Frames(100);
    m_Quest->HandleCommand("SQUISH_AVATAR", nullptr);
    Frames(600);
    EXPECT_FLOAT_EQ(avatar->GetScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(avatar->GetScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(avatar->GetX(), x);
}

TEST(AvatarCodeTest, OutfitNamesAndTheColourMakeTheCode)
{
    struct Case
    {
        const char* head;
        const char* face;
        const char* body;
        int color;
        const char* code;
    };
    // The code is head, face and body joined by colons, with the colour index last. Placeholders
    // become 0_0_1, 0_0_2 and 0_0_3 by slot, and the prefixes SPN, FBK and MBL become 9, 10 and
    // 11. The replacement works on plain text, so "FBKMBL_2_2" turns into "1011_2_2".
    const Case cases[] = {
        // No outfits.
        {"OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY", 1, "0_0_1:0_0_2:0_0_3:1"},
        // The special sets become numbered sets.
        {"SPN_1_1", "FBK_1_2", "SPN_1_3", 16, "9_1_1:10_1_2:9_1_3:16"},
        {"MBL_1_1", "OUTFIT_NAKED_FACE", "4_2_3", 7, "11_1_1:0_0_2:4_2_3:7"},
        // Land sets pass through as they are.
        {"3_1_1", "8_2_2", "OUTFIT_NAKED_BODY", 12, "3_1_1:8_2_2:0_0_3:12"},
        // A placeholder counts only in its own slot.
        {"OUTFIT_NAKED_FACE", "OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_BODY", 2,
         "OUTFIT_NAKED_FACE:OUTFIT_NAKED_HEAD:0_0_3:2"},
        // Every occurrence is replaced, in the order SPN, FBK, MBL.
        {"SPNSPN_1_1", "FBKMBL_2_2", "SPN_FBK_3", 9, "99_1_1:1011_2_2:9_10_3:9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogCopyCostume::AvatarCode(c.head, c.face, c.body, c.color), c.code) << c.code;
}

TEST_F(QuestCompleteTest, TheCopyCostumeDialogShowsTheProfilesCodeAndCopiesTheLabelsText)
{
    StartDialogs();
    QuarrixPlayer& player = AddPlayer("Ann");
    // Cleared so that exactly these three names remain, in the order head, face, body that the
    // code is built in.
    player.m_AvatarNames.clear();
    for (const char* name : {"SPN_1_1", "OUTFIT_NAKED_FACE", "2_1_3"})
        player.m_AvatarNames.push_back(UTF8String(name));
    player.m_AvatarColorIndex = 11;
    Platform::SetTextOnClipboard(nullptr, "before");

    auto* dialog = Open<DialogCopyCostume>("DIALOG_COPY_COSTUME");
    ASSERT_TRUE(dialog);
    auto* code = dynamic_cast<Label*>(dialog->GetChild("AVATAR_CODE", true));
    ASSERT_TRUE(code);
    // The three cases meet in one code: SPN becomes 9, the face placeholder becomes 0_0_2, and the
    // land set 2_1_3 stays as it is.
    EXPECT_EQ(std::string(code->GetText()), "9_1_1:0_0_2:2_1_3:11");
    ASSERT_TRUE(dialog->GetAvatar());
    EXPECT_EQ(dialog->GetAvatar()->GetColorIndex(), 11);
    EXPECT_EQ(dialog->GetAvatar()->GetParent(), dialog->GetChild("AVATAR_PANEL", true));

    // The label's text is what goes, copy after copy; the dialog stays.
    code->SetText("shown");
    for (int copy = 0; copy < 2; ++copy)
    {
        // Emptied before each copy; otherwise the second pass would find the text left by the
        // first and prove nothing.
        Platform::SetTextOnClipboard(nullptr, "");
        dialog->HandleCommand("BUTTON_COPY_COSTUME", nullptr);
        EXPECT_EQ(std::string(Platform::GetTextFromClipboard(nullptr)), "shown");
    }
    EXPECT_TRUE(HasDialog("DIALOG_COPY_COSTUME"));
    dialog->HandleCommand("SOMETHING_ELSE", nullptr);
    dialog->HandleCommand("BUTTON_OK", nullptr);
    // Closing is given time to play out, so the dialog is looked for after two seconds of frames
    // and not right after the command.
    Frames(2000);
    EXPECT_FALSE(HasDialog("DIALOG_COPY_COSTUME"));
}
