// The land map's notices on the game's own descriptions and strings: texts
// by land or mode, the layout that grows with the message, and the one button
// that reports to the scene in front and closes the notice.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "dialogs/DialogBossDefeat.h"
#include "dialogs/DialogBossIntro.h"
#include "dialogs/DialogLandIntro.h"
#include "dialogs/DialogMapItemIntro.h"
#include "dialogs/DialogQuickPlayUnlock.h"
#include "dialogs/DialogSupport.h"
#include "game/DialogFixture.h"
#include "graphics/Image.h"
#include "sprite/Label.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// A child that is absent or not a Label gives "<no label>", so a comparison with the expected text
// fails readably instead of reading through null. The dialog itself must not be null.
std::string TextOf(GameNode* dialog, const char* child)
{
    auto* label = dynamic_cast<Label*>(dialog->GetChild(child, true));
    return label ? static_cast<std::string>(label->GetText()) : "<no label>";
}

// Null when the child is absent or of another type; unlike TextOf there is no fallback value.
Sprite* SpriteOf(GameNode* dialog, const char* child) { return dynamic_cast<Sprite*>(dialog->GetChild(child, true)); }

// Expected texts are looked up by key, so a changed wording does not break the tests, only a wrong
// choice of key does.
std::string String(const std::string& key) { return DialogSupport::Text(key); }

using LandNoticeDialogsTest = DialogFixture;
} // namespace

TEST_F(LandNoticeDialogsTest, EachLandHasItsTextsAndTheyFillTheNoticesWhenShown)
{
    Start();
    for (int land = 1; land <= 8; ++land)
    {
        SCOPED_TRACE(land);
        const std::string n = std::to_string(land);
        // Checked before the dialogs are opened, because an empty string on both sides would let
        // the comparisons below pass. For land 3 the first key becomes TEXT_LAND_3.
        for (const char* key : {"TEXT_LAND_", "TEXT_LAND_INTRO_LAND_", "TEXT_BOSS_LAND_", "TEXT_BOSS_INTRO_LAND_",
                                "TEXT_BOSS_DEFEAT_LAND_"})
            EXPECT_FALSE(String(key + n).empty()) << key << n;

        // The land is handed over in Open's callback, not after Open has returned as the casino
        // and quick play tests do.
        auto* intro = Open<DialogLandIntro>("DIALOG_LAND_INTRO", [&](DialogLandIntro& d) { d.SetInformation(land); });
        ASSERT_TRUE(intro);
        EXPECT_EQ(TextOf(intro, "HEADER"), String("TEXT_LAND_" + n));
        EXPECT_EQ(TextOf(intro, "MESSAGE"), String("TEXT_LAND_INTRO_LAND_" + n));

        auto* boss = Open<DialogBossIntro>("DIALOG_BOSS_INTRO", [&](DialogBossIntro& d) { d.SetIndex(land); });
        ASSERT_TRUE(boss);
        EXPECT_EQ(TextOf(boss, "HEADER"), String("TEXT_BOSS_LAND_" + n));
        EXPECT_EQ(TextOf(boss, "MESSAGE"), String("TEXT_BOSS_INTRO_LAND_" + n));

        // The defeat notice shares its header key with the boss intro, TEXT_BOSS_LAND_ and the
        // number; only the message keys differ.
        auto* defeat =
            Open<DialogBossDefeat>("DIALOG_BOSS_DEFEAT", [&](DialogBossDefeat& d) { d.SetInformation(land); });
        ASSERT_TRUE(defeat);
        EXPECT_EQ(TextOf(defeat, "HEADER"), String("TEXT_BOSS_LAND_" + n));
        EXPECT_EQ(TextOf(defeat, "MESSAGE"), String("TEXT_BOSS_DEFEAT_LAND_" + n));
        // The next land opens the same three names again, so this land's dialogs have to be gone
        // by then.
        for (const char* name : {"DIALOG_LAND_INTRO", "DIALOG_BOSS_INTRO", "DIALOG_BOSS_DEFEAT"})
            m_Scene->RemoveDialog(name);
    }
    EndApp();
}

// Each dialog is measured twice, once as its bare description and once filled with a replaced
// message. The difference in message height is what the button's Y and the requested height must
// have gained or lost.
TEST_F(LandNoticeDialogsTest, TheLandIntroAndBossDefeatGrowWithTheirMessageTheBossIntroKeepsItsLayout)
{
    const std::string oneLine = "Short.";
    // One run of 600 characters without a space, expected to make the message more than 40 taller
    // than in the description.
    const std::string manyLines(600, 'x');
    struct Case
    {
        const char* dialog;
        const char* messageKey; // of land 3
        // The child whose Y is compared; the boss intro names its button differently from the
        // other two.
        const char* button;
        // False expects the button and the height exactly where the description puts them, however
        // long the message is.
        bool grows;
    } cases[] = {
        {"DIALOG_LAND_INTRO", "TEXT_LAND_INTRO_LAND_3", "BUTTON_HOME", true},
        {"DIALOG_BOSS_DEFEAT", "TEXT_BOSS_DEFEAT_LAND_3", "BUTTON_HOME", true},
        {"DIALOG_BOSS_INTRO", "TEXT_BOSS_INTRO_LAND_3", "BUTTON_OK", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dialog);
        Start();
        // The description as it is, unfilled: its height, its message's and its button's place.
        SmartPtr<Dialog> bare(m_Scene->ConstructDialog(c.dialog));
        ASSERT_TRUE(bare);
        auto* bareMessage = dynamic_cast<Label*>(bare->GetChild("MESSAGE", true));
        ASSERT_TRUE(bareMessage);
        const float height = bare->GetRequestedHeight();
        ASSERT_GT(height, 0.0f);
        // Kept as plain numbers, to be the baseline for both texts of this case.
        const float messageHeight = bareMessage->GetHeight();
        const float buttonY = SpriteOf(bare.get(), c.button)->GetY();

        struct Text
        {
            std::string text;
            // 1 expects the message taller than the description's, -1 shorter, so shrinking is
            // covered as well as growing.
            int sign; // of the growth
        } texts[] = {{manyLines, 1}, {oneLine, -1}};
        for (const Text& t : texts)
        {
            SCOPED_TRACE(t.text.size());
            // The string is replaced before Open, since the setters in the callback are what bring
            // the text into the dialog.
            SetString(c.messageKey, t.text);
            // Open is given the base type here, so at most one of the casts matches and the other
            // setters are skipped. Land 3 has to agree with the keys in the table.
            auto* dialog = Open<Dialog>(c.dialog, [](Dialog& d) {
                if (auto* a = dynamic_cast<DialogLandIntro*>(&d))
                    a->SetInformation(3);
                if (auto* b = dynamic_cast<DialogBossDefeat*>(&d))
                    b->SetInformation(3);
                if (auto* i = dynamic_cast<DialogBossIntro*>(&d))
                    i->SetIndex(3);
            });
            ASSERT_TRUE(dialog);
            auto* message = dynamic_cast<Label*>(dialog->GetChild("MESSAGE", true));
            const float growth = message->GetHeight() - messageHeight;
            if (c.grows && t.sign > 0)
            {
                EXPECT_GT(growth, 40.0f) << "several lines";
            }
            else if (c.grows && t.sign < 0)
            {
                EXPECT_LT(growth, 0.0f) << "one line is shorter than the description's two";
            }
            // One value serves for both the button and the height. If the message went from 50 to
            // 170, growth would be 120 and both would have to be 120 larger; for the boss intro
            // the expected change stays 0.
            const float expected = c.grows ? growth : 0.0f;
            EXPECT_FLOAT_EQ(SpriteOf(dialog, c.button)->GetY(), buttonY + expected);
            EXPECT_FLOAT_EQ(dialog->GetRequestedHeight(), height + expected);
            EXPECT_GE(dialog->GetHeight(), height + expected) << "the painter may round up, never down";
            m_Scene->RemoveDialog(c.dialog);
        }
        // The reference is dropped while the application that built the dialog is still running.
        bare.reset();
        EndApp();
    }
}

TEST_F(LandNoticeDialogsTest, TheNewCasinoGameShowsTheSlotsForLandTwoAndTheLaterGameOtherwise)
{
    Start();
    auto* dialog = Open<DialogMapItemIntro>("DIALOG_NEW_ARCADE");
    ASSERT_TRUE(dialog);
    Sprite* icon = SpriteOf(dialog, "NEW_ARCADE_DIALOG_ICON");
    ASSERT_TRUE(icon && icon->GetImage());
    // The cases below use frames 0 and 1, so the picture needs at least two.
    EXPECT_GE(icon->GetImage()->GetFrameCount(), 2);
    // -1 stands for no land given yet.
    EXPECT_EQ(dialog->GetArcadeOpenLandNumber(), -1);
    // Called after the dialog is shown, as the land map does.
    struct Case
    {
        int land;
        const char* message;
        int frame;
    } cases[] = {{3, "TEXT_NEW_ARCADE_MESSAGE_2", 1}, {2, "TEXT_NEW_ARCADE_MESSAGE_1", 0}, {7, "TEXT_NEW_ARCADE_MESSAGE_2", 1}};
    // One dialog takes the three lands in turn, so the frame goes 1, 0 and back to 1. Each call
    // must replace what the one before it left behind.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.land);
        dialog->SetArcadeOpenLandNumber(c.land);
        EXPECT_EQ(dialog->GetArcadeOpenLandNumber(), c.land);
        EXPECT_EQ(TextOf(dialog, "MESSAGE"), String(c.message));
        EXPECT_FALSE(String(c.message).empty());
        EXPECT_EQ(icon->GetCurrentFrame(), c.frame);
    }
    EndApp();
}

TEST_F(LandNoticeDialogsTest, TheQuickPlayUnlockShowsTheModesPictureAndLineOrKeepsTheDescriptions)
{
    struct Case
    {
        int mode;
        int frame;            // -1: the description's
        const char* message;  // null: the description's
    } cases[] = {
        {1, 1, "TEXT_UNLOCK_QP_RELAPSE"},          {2, 2, "TEXT_UNLOCK_QP_STRATEGY"},
        {22, 5, "TEXT_UNLOCK_QP_DOUBLE_RELAPSE"},  {23, 6, "TEXT_UNLOCK_QP_DOUBLE_STRATEGY"},
        {0, -1, nullptr},                          {21, -1, nullptr},
        {5, -1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Start();
        auto* dialog = Open<DialogQuickPlayUnlock>("DIALOG_QP_UNLOCK");
        ASSERT_TRUE(dialog);
        Sprite* lock = SpriteOf(dialog, "LOCK_IMAGE");
        ASSERT_TRUE(lock && lock->GetImage());
        // The highest frame in the table is 6, which takes seven frames.
        EXPECT_GE(lock->GetImage()->GetFrameCount(), 7);
        // Frame and message are read before the mode is set, as the modes without an entry of
        // their own must leave both untouched. Mode 22 expects frame 5, while mode 21 expects
        // whatever was read here.
        const int frameBefore = lock->GetCurrentFrame();
        const std::string messageBefore = TextOf(dialog, "MESSAGE");
        EXPECT_FALSE(messageBefore.empty()) << "the description has its own line";
        dialog->SetModeToBeUnlocked(static_cast<eGameMode>(c.mode));
        EXPECT_EQ(lock->GetCurrentFrame(), c.frame < 0 ? frameBefore : c.frame);
        EXPECT_EQ(TextOf(dialog, "MESSAGE"), c.message ? String(c.message) : messageBefore);
        // A null message must not reach String, which builds a std::string from it.
        if (c.message)
        {
            EXPECT_FALSE(String(c.message).empty());
        }
        EndApp();
    }
}

TEST_F(LandNoticeDialogsTest, EachNoticeReportsItsCloseToTheSceneInFrontAndRemovesTheDialogItNames)
{
    struct Case
    {
        const char* dialog;   // built and shown
        const char* command;  // handed to it
        const char* sent;     // empty: nothing, and the dialog stays
        // Names the dialog that has to be gone afterwards, which need not be the one that got the
        // command.
        const char* removed;
    } cases[] = {
        {"DIALOG_LAND_INTRO", "BUTTON_OK", "LAND_INTRO_DIALOG_CLOSE", "DIALOG_LAND_INTRO"},
        {"DIALOG_BOSS_INTRO", "BUTTON_OK", "MODE_INTRO_DIALOG_CLOSED", "DIALOG_BOSS_INTRO"},
        {"DIALOG_BOSS_DEFEAT", "BUTTON_OK", "BOSS_DEFEAT_DIALOG_CLOSE", "DIALOG_BOSS_DEFEAT"},
        {"DIALOG_QP_UNLOCK", "BUTTON_OK", "QUICKPLAY_UNLOCK_DIALOG_CLOSE", "DIALOG_QP_UNLOCK"},
        {"DIALOG_SHOP_OPEN", "BUTTON_OK_SHOP", "SHOP_INTRO_DIALOG_CLOSED", "DIALOG_SHOP_OPEN"},
        {"DIALOG_ARCADE_OPEN", "BUTTON_OK_ARCADE", "ARCADE_INTRO_DIALOG_CLOSED", "DIALOG_ARCADE_OPEN"},
        {"DIALOG_NEW_ARCADE", "BUTTON_OK_ARCADE_INTRO", "ARCADE_INTRO_NEW_GAME_DIALOG_CLOSED", "DIALOG_NEW_ARCADE"},
        // The command alone decides, whichever description the dialog came from.
        {"DIALOG_SHOP_OPEN", "BUTTON_OK_ARCADE_INTRO", "ARCADE_INTRO_NEW_GAME_DIALOG_CLOSED", "DIALOG_NEW_ARCADE"},
        {"DIALOG_SHOP_OPEN", "BUTTON_OK", "", ""},
        {"DIALOG_LAND_INTRO", "BUTTON_OK_SHOP", "", ""},
        {"DIALOG_QP_UNLOCK", "SOMETHING_ELSE", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.command);
        Start();
        auto* dialog = Open<DialogMoving>(c.dialog, [](DialogMoving& d) {
            if (auto* a = dynamic_cast<DialogLandIntro*>(&d))
                a->SetInformation(1);
            if (auto* b = dynamic_cast<DialogBossDefeat*>(&d))
                b->SetInformation(1);
            if (auto* i = dynamic_cast<DialogBossIntro*>(&d))
                i->SetIndex(1);
        });
        ASSERT_TRUE(dialog);
        // The dialog starts above the top edge at a negative Y, and Run(700) has to bring it to 0
        // or lower on the screen.
        EXPECT_LT(dialog->GetY(), 0.0f) << "it drops in";
        Run(700);
        EXPECT_GE(dialog->GetY(), 0.0f);
        // The command may remove the dialog, yet its pointer is still passed to HasDialog below;
        // this reference keeps the object alive until then.
        SmartPtr<DialogMoving> keep(dialog);
        // A notice the command names but that is not open is removed if it is.
        if (*c.removed && std::string(c.removed) != c.dialog)
            Open<DialogMoving>(c.removed);
        dialog->HandleCommand(c.command, nullptr);
        if (*c.sent)
        {
            // Asserted, not just expected, because the next lines index the first entry.
            ASSERT_EQ(m_Scene->m_Received.size(), 1u);
            EXPECT_EQ(m_Scene->m_Received[0].command, c.sent);
            EXPECT_EQ(m_Scene->m_Received[0].sender, nullptr);
            EXPECT_FALSE(m_Scene->GetDialog(c.removed)) << "removed";
            // Usually both names are equal and the dialog must be gone. When the shop notice gets
            // BUTTON_OK_ARCADE_INTRO, DIALOG_NEW_ARCADE is removed and the shop notice has to
            // stay.
            EXPECT_EQ(m_Scene->HasDialog(dialog), std::string(c.removed) != c.dialog);
        }
        else
        {
            EXPECT_TRUE(m_Scene->m_Received.empty());
            EXPECT_TRUE(m_Scene->HasDialog(dialog)) << "other commands are ignored";
        }
        keep.reset();
        EndApp();
    }
}

TEST_F(LandNoticeDialogsTest, ClickingTheButtonClosesTheNotice)
{
    Start();
    auto* dialog = Open<DialogLandIntro>("DIALOG_LAND_INTRO", [](DialogLandIntro& d) { d.SetInformation(2); });
    ASSERT_TRUE(dialog);
    // The notice gets time to drop in first, so that the button is within reach of the click.
    Run(700);
    SmartPtr<DialogLandIntro> keep(dialog);
    // The child is called BUTTON_HOME, while the test above closes this notice with the command
    // BUTTON_OK. A click has to end in the same report and removal.
    ClickChild(dialog, "BUTTON_HOME");
    ASSERT_EQ(m_Scene->m_Received.size(), 1u);
    EXPECT_EQ(m_Scene->m_Received[0].command, "LAND_INTRO_DIALOG_CLOSE");
    EXPECT_FALSE(m_Scene->HasDialog(dialog));
    keep.reset();
    EndApp();
}
