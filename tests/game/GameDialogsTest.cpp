// The game's dialogs on its own descriptions and default section: the
// drop-in, the question box, the generic dialog, leaving a level, and the
// notices that report back to the scene in front.
#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogExitLevel.h"
#include "dialogs/DialogGeneric.h"
#include "dialogs/DialogHiddenOutfitDescription.h"
#include "dialogs/DialogLevelComplete.h"
#include "dialogs/DialogModeIntro.h"
#include "dialogs/DialogMoving.h"
#include "dialogs/DialogOpeningStory.h"
#include "dialogs/DialogRetry.h"
#include "dialogs/DialogSecondaryObjectiveDescription.h"
#include "dialogs/DialogYesNo.h"
#include "game/DialogFixture.h"
#include "graphics/Image.h"
#include "math/Color.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"
#include "sprite/Label.h"
#include "sprite/Switch.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// Test dialogs: drop-ins at a known place, and a generic dialog with a button.
const char* const TEST_DIALOGS = R"(<Node id="dialogs">
  <DialogMoving id="DROP_300" x="100" y="300" width="256" height="200" />
  <DialogMoving id="DROP_TALL" x="100" y="-40" width="256" height="1000" dodarkenbackground="true" />
  <DialogGeneric id="GENERIC" x="100" y="100" width="300" height="200">
    <Vector id="components">
      <Button name="PRESS_ME" x="20" y="20" image="dialog_button" section="default" command="PRESSED" />
    </Vector>
  </DialogGeneric>
</Node>)";

// A null child and a child of another class both fail the cast, so the caller compares against a
// readable marker instead of reading through a null pointer.
std::string TextOf(GameNode* dialog, const char* child)
{
    auto* label = dynamic_cast<Label*>(dialog->GetChild(child, true));
    return label ? static_cast<std::string>(label->GetText()) : "<no label>";
}

// Packs red, green and blue as 0xRRGGBB so a colour can be compared with a hex literal; alpha is
// dropped. Channels must lie within 0 to 1, since a larger value would spill into the neighbouring
// byte.
uint32_t Rgb(const Color& c)
{
    // The added half rounds to the nearest byte. A channel stored as 174/255 may come back as
    // 173.99999, which plain truncation would turn into 173 instead of 174.
    auto byte = [](float v) { return static_cast<uint32_t>(v * 255.0f + 0.5f); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

using GameDialogsTest = DialogFixture;
} // namespace

// Samples the height at fixed times on the manual clock, for one panel that rests inside the
// window and one whose rest lies above its top edge, so the motion is shown to depend on the rest
// position alone.
TEST_F(GameDialogsTest, ADropInFallsOvershootsSwingsBackAndRestsWithOneLandingSound)
{
    struct Case
    {
        const char* dialog;
        float rest;
        float height;
        bool darkens;
    } cases[] = {{"DROP_300", 300, 200, false}, {"DROP_TALL", -40, 1000, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dialog);
        Start(TEST_DIALOGS);
        auto* dialog = Open<DialogMoving>(c.dialog);
        ASSERT_TRUE(dialog);
        // The start depends on the height and not on the described y: -25 - 200 = -225 for
        // DROP_300 and -25 - 1000 = -1025 for DROP_TALL.
        EXPECT_EQ(dialog->GetY(), -25 - c.height) << "its lower edge 25 units above the window";
        EXPECT_EQ(dialog->GetCoverColor().a > 0, c.darkens) << "the darkening is there before the drop";
        EXPECT_EQ(dialog->GetColor().a, 1.0f) << "no fade";
        EXPECT_TRUE(dialog->IsInputListenerActive()) << "clickable while it moves";
        // Pairs of milliseconds since opening and offset from the rest position. DROP_300 thus
        // stands at 312, 292, 304, 298 and then 300, each swing smaller than the one before; the
        // sample at 1000 ms shows that it stays there.
        const std::pair<int, float> samples[] = {{250, 12}, {350, -8}, {450, 4}, {550, -2}, {650, 0}, {1000, 0}};
        int at = 0;
        for (const auto& sample : samples)
        {
            // The sample times count from the opening while Run takes a step, so only the
            // difference is run: 250 first, then 100 four times, then 350.
            Run(sample.first - at);
            at = sample.first;
            EXPECT_FLOAT_EQ(dialog->GetY(), c.rest + sample.second) << at << " ms";
            EXPECT_EQ(dialog->GetX(), 100.0f) << at << " ms";
            // Asked again at every sample, so a swing that passed the rest position and played the
            // sound a second time would fail here.
            EXPECT_EQ(PlaysOf("SOUND_DIALOG_DROPIN"), 1) << "landed at 250 ms, once; " << at << " ms";
        }
        EXPECT_EQ(PlaysOf("SOUND_DIALOG_SHOW"), 0);
        // Each case counts its own sounds from zero, so the application ends before the next case
        // starts another.
        EndApp();
    }
}

// Brackets the landing from both sides: no sound at 240 ms, one at 260 ms. The samples of the
// previous test begin at 250 ms and could not tell a sound that came too early.
TEST_F(GameDialogsTest, TheLandingSoundComesWhenTheFallEndsNotBefore)
{
    Start(TEST_DIALOGS);
    auto* dialog = Open<DialogMoving>("DROP_300");
    ASSERT_TRUE(dialog);
    Run(240);
    // 312 is the rest position of 300 plus the overshoot of 12, the lowest point of the fall; at
    // 240 ms the panel must still be above it.
    EXPECT_LT(dialog->GetY(), 312.0f);
    EXPECT_EQ(PlaysOf("SOUND_DIALOG_DROPIN"), 0);
    Run(20);
    EXPECT_EQ(PlaysOf("SOUND_DIALOG_DROPIN"), 1);
}

// Measures the described layout on a bare dialog first, then expects every moved child and the
// requested height to have grown by exactly the height of the message. The second half creates two
// questions under one key and expects the scene to keep the later one.
TEST_F(GameDialogsTest, TheQuestionGrowsByItsMessageAndASecondQuestionOfTheKeyReplacesTheFirst)
{
    Start();
    SetString("TEST_SHORT", "Sure?");
    SetString("TEST_LONG", "A question long enough to wrap onto several lines of the message, so that the "
                           "buttons move well down below it and the panel grows to hold it all.");
    SetString("TEST_HEADER", "Question");
    // The described places, before any message.
    SmartPtr<Dialog> bare(m_Scene->ConstructDialog("DIALOG_YESNO"));
    ASSERT_TRUE(bare);
    // At creation the two buttons and their homes move together. A later change of the message
    // moves the buttons alone, which the next test covers.
    const char* moved[] = {"BUTTON_YES", "BUTTON_NO", "BUTTONHOME1", "BUTTONHOME2"};
    std::vector<float> described;
    for (const char* child : moved)
        described.push_back(bare->GetChild(child, true)->GetY());
    const float describedHeight = bare->GetRequestedHeight();
    // Only the copied numbers are needed from here on, so the bare dialog leaves the scene before
    // the questions are made.
    m_Scene->RemoveDialog(bare.get());

    // Zero marks the first pass, so the short key has to come first in the list; the check that
    // the message is higher than 10 keeps a real height from being taken for the mark.
    float shortHeight = 0;
    for (const char* key : {"TEST_SHORT", "TEST_LONG"})
    {
        SCOPED_TRACE(key);
        SmartPtr<DialogYesNo> question = DialogYesNo::CreateYesNoDialog(key, "TEST_HEADER", m_Scene);
        ASSERT_TRUE(question);
        // The message key doubles as the dialog's name, which is what lets a second question with
        // the same key find and replace the first.
        EXPECT_EQ(question->GetName(), key);
        EXPECT_EQ(TextOf(question.get(), "HEADER"), "Question");
        EXPECT_EQ(static_cast<std::string>(question->GetMessageText()), g_App->m_BasicProperties->GetString(key));
        const float m = question->GetMessage()->GetHeight();
        EXPECT_GT(m, 10.0f);
        // With a message 40 units high, a button described at y 60 would be expected at 100, and
        // its home would move by the same 40.
        for (size_t i = 0; i < described.size(); ++i)
            EXPECT_FLOAT_EQ(question->GetChild(moved[i], true)->GetY(), described[i] + m) << moved[i];
        EXPECT_FLOAT_EQ(question->GetRequestedHeight(), describedHeight + m);
        if (shortHeight == 0)
            shortHeight = m;
        else
            EXPECT_GT(m, 2 * shortHeight) << "the long message takes several lines";
    }

    // The reference held here lets the test still ask the first question about its state after the
    // scene has replaced it.
    SmartPtr<DialogYesNo> first = DialogYesNo::CreateYesNoDialog("TEST_SHORT", "TEST_HEADER", m_Scene);
    m_Scene->ActivateDialog(first.get());
    SmartPtr<DialogYesNo> second = DialogYesNo::CreateYesNoDialog("TEST_SHORT", "TEST_HEADER", m_Scene);
    int named = 0;
    // The comparison adds 1 for each dialog of that name, so two questions left side by side would
    // give 2.
    for (const auto& dialog : m_Scene->GetDialogs())
        named += dialog->GetName() == "TEST_SHORT";
    EXPECT_EQ(named, 1);
    EXPECT_EQ(m_Scene->GetDialog("TEST_SHORT"), second.get());
    EXPECT_FALSE(first->IsVisible() && !first->IsObsolete()) << "the old one is hidden and dropped";
}

// Creates the question with a long message, swaps in a short one and compares every position with
// the one after creation. Layout has to follow the difference between the messages, not add the
// new height on top of the old.
TEST_F(GameDialogsTest, ANewMessageMovesTheButtonsButNotTheirHomes)
{
    Start();
    SetString("TEST_LONG", "A question long enough to wrap onto several lines of the message, so that the "
                           "buttons move well down below it and the panel grows to hold it all.");
    SmartPtr<DialogYesNo> question = DialogYesNo::CreateYesNoDialog("TEST_LONG", "TEST_LONG", m_Scene);
    ASSERT_TRUE(question);
    // These baselines already include the shift by the long message, so they must be read before
    // the text is replaced.
    const float before = question->GetMessage()->GetHeight();
    const float yes = question->GetButtonYes()->GetY(), no = question->GetButtonNo()->GetY();
    const float home = question->GetChild("BUTTONHOME1", true)->GetY();
    const float height = question->GetRequestedHeight();
    question->SetMessageText(UTF8String("Short."));
    // Negative, because the new message is shorter. If the height falls from 90 to 20 the change
    // is -70, and both buttons and the requested height must drop by 70.
    const float change = question->GetMessage()->GetHeight() - before;
    EXPECT_LT(change, 0.0f);
    EXPECT_FLOAT_EQ(question->GetButtonYes()->GetY(), yes + change);
    EXPECT_FLOAT_EQ(question->GetButtonNo()->GetY(), no + change);
    EXPECT_FLOAT_EQ(question->GetChild("BUTTONHOME1", true)->GetY(), home) << "homes stay";
    EXPECT_FLOAT_EQ(question->GetRequestedHeight(), height + change);
    EXPECT_EQ(static_cast<std::string>(question->GetMessageText()), "Short.");
    question->SetHeaderText(UTF8String("New header"));
    EXPECT_EQ(static_cast<std::string>(question->GetHeaderText()), "New header");
}

// The message box is the question dialog with its no button hidden and disabled and its yes button
// showing the OK picture, so code that handles the answer still goes through BUTTON_YES.
TEST_F(GameDialogsTest, TheMessageBoxShowsOneCentredOkThatClosesIt)
{
    Start();
    SetString("TEST_NOTE", "Something happened.");
    SmartPtr<DialogYesNo> note = DialogYesNo::CreateMessageDialog("TEST_NOTE", "TEST_NOTE", m_Scene);
    ASSERT_TRUE(note);
    Button* ok = note->GetButtonYes();
    EXPECT_FALSE(note->GetButtonNo()->IsVisible());
    // Hiding alone is not enough for this test: the button must be disabled as well.
    EXPECT_FALSE(note->GetButtonNo()->IsEnabled());
    EXPECT_FALSE(note->GetChild("BUTTONHOME2", true)->IsVisible());
    EXPECT_EQ(ok->GetImage(), g_App->m_ResourceManager->GetImage("BUTTON_OK", "default"));
    EXPECT_FLOAT_EQ(ok->GetX(), note->GetWidth() / 2);
    // Checks the middle in global coordinates too. The left edge plus half the width meets the
    // panel's middle while the button's own x is also that middle, so the button is positioned by
    // its centre.
    EXPECT_FLOAT_EQ(ok->ToGlobal(0, 0).x + ok->GetWidth() / 2, note->ToGlobal(note->GetWidth() / 2, 0).x)
        << "centred";
    auto* home = dynamic_cast<Sprite*>(note->GetChild("BUTTONHOME1", true));
    // The home's x plus its width ends 2 units left of the middle. In a panel 400 wide, a home 60
    // wide would stand at 200 - 60 - 2 = 138.
    EXPECT_FLOAT_EQ(home->GetX(), note->GetWidth() / 2 - home->GetWidth() - 2);

    m_Scene->ActivateDialog(note.get());
    EXPECT_EQ(PlaysOf("SOUND_DIALOG_SHOW"), 1);
    EXPECT_EQ(note->GetColor().a, 0.0f) << "it fades in";
    // Lets the fade-in pass before the click.
    Run(300);
    ClickChild(note.get(), "BUTTON_YES");
    EXPECT_EQ(PlaysOf("SOUND_DIALOG_HIDE"), 1);
    // The hide sound plays at the click, but the dialog remains in the scene until its fade-out
    // has run.
    EXPECT_TRUE(m_Scene->HasDialog(note.get())) << "fading out";
    Run(300);
    EXPECT_FALSE(m_Scene->HasDialog(note.get()));
}

// Sets a tooltip and a Lua reaction for the no button, then clicks it. A reaction set by the
// caller takes the place of the default, so the dialog must run it once and not close by itself.
TEST_F(GameDialogsTest, TheQuestionsTextAndButtonAccessors)
{
    Start();
    SetString("TEST_TIP_YES", "Do it");
    // This test sets no text for the key; none of its checks reads the message or the header.
    SmartPtr<DialogYesNo> question = DialogYesNo::CreateYesNoDialog("TEST_Q", "TEST_Q", m_Scene);
    ASSERT_TRUE(question);
    question->SetYesToolTip("TEST_TIP_YES");
    ASSERT_TRUE(question->GetButtonYes()->GetToolTipText());
    EXPECT_EQ(static_cast<std::string>(*question->GetButtonYes()->GetToolTipText()), "Do it");
    // The function counts its calls in a Lua global, which the test reads back after the click to
    // learn that the reaction ran, and ran once.
    g_App->m_Lua->RunFromString("__answers = 0 function __answer() __answers = __answers + 1 end",
                                LuaState::NOT_RELOADABLE);
    question->SetNo((*g_App->m_Lua)["__answer"]);
    m_Scene->ActivateDialog(question.get());
    Run(300);
    ClickChild(question.get(), "BUTTON_NO");
    EXPECT_EQ(static_cast<int>(LuaVar((*g_App->m_Lua)["__answers"]).AsNumber()), 1);
    // The same wait is enough for the message box of the previous test to fade out and leave the
    // scene, so a closing started by the click would show here.
    Run(300);
    EXPECT_TRUE(m_Scene->HasDialog(question.get())) << "the caller's reaction replaced the closing";
}

// Runs the same two clicks without and with a script handler. The dialog has no reaction of its
// own: without the handler nothing happens, and with it the commands arrive in order while the
// dialog stays open.
TEST_F(GameDialogsTest, AGenericDialogReactsOnlyThroughItsScript)
{
    for (bool scripted : {false, true})
    {
        SCOPED_TRACE(scripted);
        Start(TEST_DIALOGS);
        auto* dialog = Open<DialogGeneric>("GENERIC");
        ASSERT_TRUE(dialog);
        EXPECT_EQ(PlaysOf("SOUND_DIALOG_SHOW"), 1);
        EXPECT_EQ(dialog->GetColor().a, 1.0f) << "there at once";
        // The log is reset to an empty string in each pass, and the semicolons keep the commands
        // apart, so two clicks give PRESSED;PRESSED; and a lost or doubled one is visible.
        g_App->m_Lua->RunFromString("__commands = '' function __handle(self, command, sender) "
                                    "__commands = __commands .. command .. ';' end",
                                    LuaState::NOT_RELOADABLE);
        // Storing the function under handleCommand in the dialog's own Lua table is the only
        // difference between the two passes.
        if (scripted)
            dialog->GetLuaTable()["handleCommand"] = LuaVar((*g_App->m_Lua)["__handle"]);
        ClickChild(dialog, "PRESS_ME");
        ClickChild(dialog, "PRESS_ME");
        EXPECT_EQ(static_cast<std::string>(LuaVar((*g_App->m_Lua)["__commands"]).AsString()),
                  scripted ? "PRESSED;PRESSED;" : "");
        EXPECT_TRUE(m_Scene->HasDialog(dialog));
        // The button's command ends at the dialog and is not handed on to the scene.
        EXPECT_TRUE(m_Scene->m_Received.empty());
        EndApp();
    }
}

// Opens each notice above another dialog, lets it come to rest, and presses one of its buttons.
// The notice must send its command, if it has one, while it is still in the scene, and then leave
// without a fade.
TEST_F(GameDialogsTest, EachNoticeReportsToTheSceneInFrontThenRemovesItself)
{
    struct Case
    {
        const char* dialog;
        bool dropsIn;
        const char* button;
        const char* command; // empty: nothing is sent
        // When false, the command is expected to arrive with a null sender, so a scene that
        // handles it cannot rely on the sender for those notices.
        bool dialogIsSender;
    } cases[] = {
        {"DIALOG_EXIT_LEVEL", false, "BUTTON_EXIT", "EXIT_CONFIRMED", false},
        {"DIALOG_EXIT_LEVEL", false, "BUTTON_CANCEL", "", false},
        {"DIALOG_HIDDEN_OUTFIT_INTRO", true, "BUTTON_CONTINUE", "SECONDARY_OBJECTIVE_INTRO_DIALOG_CLOSED", true},
        {"DIALOG_SECONDARY_INTRO", true, "BUTTON_CONTINUE", "SECONDARY_OBJECTIVE_INTRO_DIALOG_CLOSED", true},
        {"DIALOG_OPENING_STORY", true, "BUTTON_OK", "", false},
        {"DIALOG_MODE_INTRO", true, "BUTTON_OK", "MODE_INTRO_DIALOG_CLOSED", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.button);
        Start();
        // A dialog already open below stays, as the menu stays below the exit question.
        SmartPtr<DialogYesNo> below = DialogYesNo::CreateYesNoDialog("TEST_BELOW", "TEST_BELOW", m_Scene);
        m_Scene->ActivateDialog(below.get());
        // One setup function serves all rows: the casts pick out the two classes that need a goal
        // or a mode index, and the other notices pass through untouched.
        auto* dialog = Open<DialogQuarrix>(c.dialog, [](DialogQuarrix& d) {
            if (auto* bonus = dynamic_cast<DialogSecondaryObjectiveDescription*>(&d))
                bonus->SetSecondaryObjectiveInformation(1, 100);
            if (auto* intro = dynamic_cast<DialogModeIntro*>(&d))
                intro->SetIndex(0);
        });
        ASSERT_TRUE(dialog);
        // A drop-in starts wholly above the window, so a negative y right after opening tells it
        // from a dialog that appears in place.
        EXPECT_EQ(dialog->GetY() < 0, c.dropsIn);
        // The dialog below has already played the show sound once, so a notice that appears in
        // place makes it 2 and a drop-in leaves it at 1.
        EXPECT_EQ(PlaysOf("SOUND_DIALOG_SHOW"), c.dropsIn ? 1 : 2) << "a drop-in plays no show sound";
        // A drop-in has finished swinging by 650 ms, so the button is at rest when it is clicked.
        Run(700);
        const float restY = dialog->GetY();
        EXPECT_GE(restY, 0.0f);
        dialog->HandleCommand("SOMETHING_ELSE", nullptr);
        EXPECT_TRUE(m_Scene->HasDialog(dialog)) << "other commands are ignored";
        // The click removes the notice at once, yet its pointer is compared and looked up
        // afterwards; this reference keeps the object alive until then.
        SmartPtr<DialogQuarrix> keep(dialog);
        ClickChild(dialog, c.button);
        // Reads the first character, which is the terminating zero for an empty command; such a
        // button must close the notice and send nothing.
        if (*c.command)
        {
            ASSERT_EQ(m_Scene->m_Received.size(), 1u);
            EXPECT_EQ(m_Scene->m_Received[0].command, c.command);
            EXPECT_EQ(m_Scene->m_Received[0].sender, c.dialogIsSender ? dialog : nullptr);
            // The scene notes how many dialogs it holds when a command arrives. Two means the
            // notice and the one below it were both still there; a notice removed first would give
            // 1.
            EXPECT_EQ(m_Scene->m_Received[0].dialogs, 2) << "sent before the removal";
        }
        else
            EXPECT_TRUE(m_Scene->m_Received.empty());
        EXPECT_FALSE(m_Scene->HasDialog(dialog)) << "removed at once";
        EXPECT_EQ(PlaysOf("SOUND_DIALOG_HIDE"), 0) << "without a fade-out";
        EXPECT_TRUE(m_Scene->HasDialog(below.get()));
        // Releases the last reference the test holds, so that the notice does not outlive the
        // application that EndApp closes.
        keep.reset();
        EndApp();
    }
}

// Covers how the goal number enters the sentence: thousands are separated by commas and every # is
// replaced, except for type 7, whose sentence is shown as it is written. The icon frame is the
// type minus one, so type 5 shows frame 4.
TEST_F(GameDialogsTest, TheBonusGoalSentenceCarriesTheGoalAndTheIconItsType)
{
    struct Case
    {
        int type;
        int goal;
        const char* text; // the type's string, when the test sets it
        const char* shown;
        int frame;
    } cases[] = {
        {2, 90, nullptr, "Finish this level within 90 seconds.", 1},
        {1, 25000, nullptr, "Score at least 25,000 points in this level.", 0},
        {1, 1234567, "#", "1,234,567", 0},
        {5, 12, "# blocks, # at once", "12 blocks, 12 at once", 4},
        {7, 3, "No # power-ups", "No # power-ups", 6},
        {8, 9, nullptr, "Solve the puzzle in 9 moves or fewer.", 7},
    };
    static const char* const KEYS[] = {"", "TEXT_SECONDARY_SCORE", "TEXT_SECONDARY_TIME", "", "",
                                       "TEXT_SECONDARY_BIGGROUP", "", "TEXT_SECONDARY_NOPOWERUPS", ""};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.goal));
        Start();
        // Rows without a text use the game's own sentence from the string store; the others
        // replace it to control where the # stands. The key is looked up by type, so a new row
        // with a text needs a key at its type's place in KEYS.
        if (c.text)
            SetString(KEYS[c.type], c.text);
        auto* dialog = Open<DialogSecondaryObjectiveDescription>(
            "DIALOG_SECONDARY_INTRO",
            [&](DialogSecondaryObjectiveDescription& d) { d.SetSecondaryObjectiveInformation(c.type, c.goal); });
        ASSERT_TRUE(dialog);
        EXPECT_EQ(TextOf(dialog, "MESSAGE1"), c.shown);
        EXPECT_EQ(TextOf(dialog, "HEADER"), "Bonus goal");
        EXPECT_EQ(dynamic_cast<Sprite*>(dialog->GetChild("BONUS_ICON", true))->GetCurrentFrame(), c.frame);
        EndApp();
    }
}

// Type 9 has no sentence. The dialog must still open with its header, keep the message of its
// description and name the type in the output, so that a wrong map entry can be found.
TEST_F(GameDialogsTest, ABonusGoalOfNoKnownTypeKeepsTheDescriptionsSentence)
{
    Start();
    SmartPtr<Dialog> bare(m_Scene->ConstructDialog("DIALOG_SECONDARY_INTRO"));
    // The expected sentence is read from an unconfigured dialog, so rewording the description does
    // not break the test.
    const std::string described = TextOf(bare.get(), "MESSAGE1");
    m_Scene->RemoveDialog(bare.get());
    auto* dialog = Open<DialogSecondaryObjectiveDescription>(
        "DIALOG_SECONDARY_INTRO",
        [](DialogSecondaryObjectiveDescription& d) { d.SetSecondaryObjectiveInformation(9, 5); });
    ASSERT_TRUE(dialog);
    EXPECT_EQ(TextOf(dialog, "MESSAGE1"), described);
    EXPECT_EQ(TextOf(dialog, "HEADER"), "Bonus goal");
    EXPECT_NE(Output().find("type 9"), std::string::npos) << Output();
}

// Opens the intro for several mode indexes and compares it with the string store, two layer
// colours of the header and an icon frame. Index and frame do not run in step: index 3 shows frame
// 7 and index 8 shows frame 3.
TEST_F(GameDialogsTest, TheModeIntroShowsTheModesNameColoursRulesAndIcon)
{
    struct Case
    {
        int index;
        const char* header;
        const char* message;
        uint32_t layer1, layer2;
        int frame; // -1: the described one
    } cases[] = {
        {0, "TEXT_QUICKPLAY_MODE_CLASSIC", "TEXT_MODE_INTRO_CLASSIC", 0x0046AE, 0x0046AE, 0},
        {3, "TEXT_QUICKPLAY_MODE_CONTINUOUS", "TEXT_MODE_INTRO_CONTINUOUS", 0xCE0000, 0xAE0000, 7},
        {2, "TEXT_QUICKPLAY_MODE_STRATEGY", "TEXT_MODE_INTRO_STRATEGY", 0xFDEA02, 0xD26900, 2},
        {7, "TEXT_QUICKPLAY_MODE_DOUBLE_CONTINUOUS", "TEXT_MODE_INTRO_DOUBLE_CONTINUOUS", 0x0086D7, 0x0046AE, -1},
        {8, "TEXT_PUZZLE", "TEXT_MODE_INTRO_PUZZLE", 0xFF0080, 0xB30035, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        Start();
        SmartPtr<Dialog> bare(m_Scene->ConstructDialog("DIALOG_MODE_INTRO"));
        // Read from an unconfigured dialog as the expected value for a mode that sets no frame,
        // such as index 7.
        const int describedFrame = dynamic_cast<Sprite*>(bare->GetChild("MODE_ICONS_BG", true))->GetCurrentFrame();
        m_Scene->RemoveDialog(bare.get());
        auto* dialog = Open<DialogModeIntro>("DIALOG_MODE_INTRO", [&](DialogModeIntro& d) { d.SetIndex(c.index); });
        ASSERT_TRUE(dialog);
        BasicProperties& strings = *g_App->m_BasicProperties;
        EXPECT_EQ(TextOf(dialog, "HEADER"), strings.GetString(c.header));
        EXPECT_EQ(TextOf(dialog, "MESSAGE"), strings.GetString(c.message));
        // A missing string could make both sides of the comparison above empty and equal; this
        // makes sure there was a text to compare.
        EXPECT_FALSE(strings.GetString(c.message).empty());
        auto* header = dynamic_cast<Label*>(dialog->GetChild("HEADER", true));
        // Indexes 1 and 2 are read next, so fewer than three layers must stop the test here rather
        // than read past the end.
        ASSERT_GE(header->GetLayerColors().size(), 3u);
        EXPECT_EQ(Rgb(header->GetLayerColors()[1]), c.layer1);
        EXPECT_EQ(Rgb(header->GetLayerColors()[2]), c.layer2);
        auto* icon = dynamic_cast<Sprite*>(dialog->GetChild("MODE_ICONS_BG", true));
        EXPECT_TRUE(icon->IsVisible());
        EXPECT_EQ(icon->GetCurrentFrame(), c.frame < 0 ? describedFrame : c.frame);
        EndApp();
    }
}

// The four double modes give the player two boards of their own; no
// computer plays in them, so neither their quick-play texts nor their intros
// may promise one.
TEST_F(GameDialogsTest, TheDoubleModesTextsTellOfTwoBoardsOfThePlayersOwn)
{
    Start();
    BasicProperties& strings = *g_App->m_BasicProperties;
    // Each mode name completes two keys, one for the quick-play description and one for the intro,
    // which makes eight texts to check.
    for (const char* mode : {"DOUBLE_CLASSIC", "DOUBLE_RELAPSE", "DOUBLE_STRATEGY", "DOUBLE_CONTINUOUS"})
        for (const std::string& key :
             {std::string("CTEXT_QUICKPLAY_DESCRIPTION_") + mode, std::string("TEXT_MODE_INTRO_") + mode})
        {
            SCOPED_TRACE(key);
            const std::string text = strings.GetString(key);
            EXPECT_NE(text.find("two boards of your own"), std::string::npos) << text;
            for (const char* promise : {"computer", "opponent"})
                EXPECT_EQ(text.find(promise), std::string::npos) << text;
        }
    EndApp();
}

// A mode's intro, quick-play card and unlock notice tell one story, the one
// its board plays: classic and strategy push rows up from below, on a clock
// or with each move; relapse pushes rows in from both sides and lays a fresh
// start every level; a move on a double strategy board brings a row onto the
// other board.
TEST_F(GameDialogsTest, EachModesTextsTellWhatItsBoardDoes)
{
    Start();
    BasicProperties& strings = *g_App->m_BasicProperties;
    // Every phrase under told must stand in each text of the mode, and no phrase under untrue in
    // any of them. A mode with an unlock notice has three texts, the others two.
    const struct
    {
        const char* mode;
        bool unlockNotice;
        std::vector<const char*> told;
        std::vector<const char*> untrue;
    } cases[] = {
        {"CLASSIC", false, {"from below"}, {"clear lines", "clear the lines", "lines of blocks"}},
        {"RELAPSE", true, {"from above and below"}, {"come back", "rows of the last", "up from below"}},
        {"STRATEGY", true, {"new row"}, {"every click"}},
        {"CONTINUOUS", false, {"never"}, {}},
        {"DOUBLE_STRATEGY", true, {"onto the other"}, {}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> keys = {std::string("CTEXT_QUICKPLAY_DESCRIPTION_") + c.mode,
                                         std::string("TEXT_MODE_INTRO_") + c.mode};
        if (c.unlockNotice)
            keys.push_back(std::string("TEXT_UNLOCK_QP_") + c.mode);
        for (const std::string& key : keys)
        {
            SCOPED_TRACE(key);
            std::string text = strings.GetString(key);
            // Lower-casing lets a phrase match at the start of a sentence too, so the phrases in
            // the table must be written in lower case. The cast to unsigned char is needed because
            // tolower is undefined for negative values, which bytes of accented letters can be.
            for (char& letter : text)
                letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
            for (const char* phrase : c.told)
                EXPECT_NE(text.find(phrase), std::string::npos) << text;
            for (const char* phrase : c.untrue)
                EXPECT_EQ(text.find(phrase), std::string::npos) << text;
        }
    }
    EndApp();
}

// Clicks the switch and then its caption. Both must flip the same flag of the player's profile and
// the switch must follow, so the two clicks together restore the first state.
TEST_F(GameDialogsTest, TheModeIntroSwitchAndItsCaptionFlipTheProfilesFlag)
{
    Start();
    m_Player->SetHideModeIntroDialog(4, false);
    auto* dialog = Open<DialogModeIntro>("DIALOG_MODE_INTRO", [](DialogModeIntro& d) { d.SetIndex(4); });
    ASSERT_TRUE(dialog);
    auto* hide = dynamic_cast<Switch*>(dialog->GetChild("SWITCH_HIDE_INTRO", true));
    ASSERT_TRUE(hide);
    EXPECT_FALSE(hide->IsChecked()) << "opened while the flag is clear";
    Run(700);
    ClickChild(dialog, "SWITCH_HIDE_INTRO");
    EXPECT_TRUE(hide->IsChecked());
    EXPECT_TRUE(m_Player->GetHideModeIntroDialog(4));
    ClickChild(dialog, "MESSAGE_HIDE_INTRO");
    EXPECT_FALSE(hide->IsChecked()) << "the caption counts as the switch";
    EXPECT_FALSE(m_Player->GetHideModeIntroDialog(4)) << "twice: as it was";
    // After both clicks no flag may be left set, neither that of index 4 nor that of another mode.
    for (int other = 0; other < DialogModeIntro::INDEX_COUNT; ++other)
        EXPECT_FALSE(m_Player->GetHideModeIntroDialog(other)) << other;
    EXPECT_TRUE(m_Scene->HasDialog(dialog)) << "the dialog stays open";
    EXPECT_TRUE(m_Scene->m_Received.empty());
}

// Covers the two starting states the previous test does not: a flag that is already set when the
// intro opens, and an intro that is never given an index.
TEST_F(GameDialogsTest, TheModeIntroMirrorsASetFlagAndIgnoresAnUnknownIndex)
{
    Start();
    m_Player->SetHideModeIntroDialog(1, true);
    auto* shown = Open<DialogModeIntro>("DIALOG_MODE_INTRO", [](DialogModeIntro& d) { d.SetIndex(1); });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(dynamic_cast<Switch*>(shown->GetChild("SWITCH_HIDE_INTRO", true))->IsChecked());
    m_Scene->RemoveDialog(shown);

    auto* unknown = Open<DialogModeIntro>("DIALOG_MODE_INTRO");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->GetIndex(), -1);
    EXPECT_FALSE(unknown->GetChild("MODE_ICONS_BG", true)->IsVisible());
    // Without an index there is no flag to flip. The loop below proves that the command wrote
    // nothing, since index 1, set at the start, is still the only one.
    unknown->HandleCommand("TOGGLE_HIDE_INTRO", nullptr);
    for (int index = 0; index < DialogModeIntro::INDEX_COUNT; ++index)
        EXPECT_EQ(m_Player->GetHideModeIntroDialog(index), index == 1) << index;
}

// The panels of a level's end as a player reads them, every row shown: no
// band of the panel stands empty between its rows, or below its buttons.
TEST_F(GameDialogsTest, ThePanelsOfALevelsEndLeaveNoEmptyBand)
{
    // A won level's panel with its results, and its bonus goal of that type.
    const auto won = [](int bonusGoal, bool achieved) {
        // Captures by value, because this function runs later, when the parameters of the outer
        // one no longer exist.
        return [bonusGoal, achieved](DialogQuarrix& d) {
            // A cast to a reference throws when the dialog is of another class, so a wrong
            // description stops the test instead of leaving the panel unfilled.
            auto& panel = dynamic_cast<DialogLevelComplete&>(d);
            panel.m_FinalScore = 1200;
            panel.m_CoinsEarned = 30;
            panel.m_BonusGoalType = bonusGoal;
            panel.m_BonusGoalAchieved = achieved;
            panel.m_Accuracy = 87.5f;
        };
    };
    struct Case
    {
        const char* what;
        const char* dialog;
        // Left empty for a panel that needs no results filled in.
        std::function<void(DialogQuarrix&)> configure;
    } cases[] = {
        {"won without a bonus goal", "DIALOG_COMPLETE_B", won(0, false)},
        {"won, the bonus goal missed", "DIALOG_COMPLETE", won(4, false)},
        {"won with the bonus goal", "DIALOG_COMPLETE", won(1, true)},
        {"lost in quick play", "DIALOG_RETRY", nullptr},
        {"lost in the quest", "DIALOG_QUEST_RETRY",
         [](DialogQuarrix& d) { dynamic_cast<DialogRetry&>(d).SetUnlockCoins(100, true); }},
    };
    // Taller than a row and the air around it.
    const float band = 48.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Start();
        auto* dialog = Open<DialogQuarrix>(c.dialog, c.configure);
        ASSERT_TRUE(dialog);
        dialog->HandleCommand("CONTINUE", nullptr);
        Run(100);
        // What is drawn: a text, or a picture, in a shown branch of the dialog.
        std::vector<std::pair<float, float>> rows;
        // Rows are measured from the dialog's top edge, so the place where the dialog stands on
        // the screen at this moment does not matter.
        const float top = dialog->ToGlobal(0, 0).y;
        // Held in a std::function because it calls itself. A hidden node ends its branch, so
        // children that are visible themselves but sit under a hidden parent are not counted.
        std::function<void(GameNode*)> walk = [&](GameNode* parent) {
            for (GameNode* node = parent->GetFirstChild(); node; node = node->GetSibling())
            {
                if (!node->IsVisible())
                    continue;
                auto* sprite = dynamic_cast<Sprite*>(node);
                auto* label = dynamic_cast<Label*>(node);
                // A label counts by its text and any other sprite by its picture, so an empty
                // label does not fill a gap. Labels are sprites as well, which is why the next
                // lines can use the sprite pointer for both.
                const bool drawn = label ? !label->GetText().empty() : sprite && sprite->GetImage();
                if (drawn && sprite->GetColor().a > 0.0f)
                    rows.emplace_back(sprite->ToGlobal(0, 0).y - top,
                                      sprite->ToGlobal(0, sprite->GetHeight()).y - top);
                walk(node);
            }
        };
        walk(dialog);
        ASSERT_FALSE(rows.empty());
        // Pairs sort by their top edge first, and the sweep below relies on that: it walks down
        // the panel and remembers how far the rows have reached.
        std::sort(rows.begin(), rows.end());
        // Starting at the first row's lower edge leaves the space above that row unjudged.
        float reached = rows.front().second;
        for (const auto& row : rows)
        {
            // With rows reaching down to 100, the next may start at 148 at the latest. An
            // overlapping row gives a negative gap and passes.
            EXPECT_LE(row.first - reached, band) << "nothing from " << reached << " to " << row.first;
            // The maximum matters when a tall picture stands beside short texts: after a picture
            // from 40 to 120, a text from 50 to 70 must not pull the reach back to 70.
            reached = std::max(reached, row.second);
        }
        EXPECT_LE(dialog->GetHeight() - reached, band) << "nothing from " << reached << " to the bottom";
        // Comparing with a std::string compares the characters; two plain pointers would be
        // compared by address.
        if (c.dialog == std::string("DIALOG_RETRY"))
        {
            EXPECT_NE(TextOf(dialog, "MESSAGE"), "") << "the panel says what happened";
        }
        EndApp();
    }
}
