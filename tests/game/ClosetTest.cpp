// The wardrobe: its geometry as plain arithmetic, then the scene built from
// the game's own description with the game's avatar pieces, pictures and
// sounds, on the real scene and resource managers: the pickers, the commands,
// the way back, the saving, and the colour dialog.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "dialogs/DialogChangeAvatarColor.h"
#include "framework/SceneManager.h"
#include "game/OptionsFixture.h"
#include "input/MouseMessageData.h"
#include "io/GameSettings.h"
#include "main/AvatarSprite.h"
#include "main/ClosetLayout.h"
#include "main/ExpandableButtonSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneCloset.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneSelection.h"
#include "sprite/Switch.h"
#include "support/TestSupport.h"
#include "utils/DeveloperBuild.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// ClosedY drops one pixel for each pixel of height: 63 - 395 = -332. OPEN_Y is 6, so a 395 px
// panel travels 338 px. Opening runs at 650 px/s and closing at 2000 px/s, which gives 520 ms and
// 169 ms. A 57 px panel is closed at 6 as well, so it has no travel and both times are 0.
TEST(ClosetLayoutTest, APanelsTravelAndTimesAreWholeMilliseconds)
{
    struct Case
    {
        float height;
        float closedY;
        int openMs, closeMs;
    };
    // 63 / 650 s = 96.9 ms and 63 / 2000 s = 31.5 ms, both truncated.
    const Case cases[] = {{120, -57, 96, 31}, {395, -332, 520, 169}, {57, 6, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        EXPECT_FLOAT_EQ(ClosetLayout::ClosedY(c.height), c.closedY);
        const float travel = ClosetLayout::OPEN_Y - c.closedY;
        EXPECT_EQ(ClosetLayout::OpenDurationMs(travel), c.openMs);
        // The closing time takes a signed travel, negative because the panel goes up, and still
        // has to come out as a positive time.
        EXPECT_EQ(ClosetLayout::CloseDurationMs(-travel), c.closeMs);
    }
}

// Icons are numbered row by row, five to a row, on an 80 px pitch that starts at (19, 65). The
// point (184, 150) is 165 px and 85 px into the grid, so column 2 of row 1, and 1 * 5 + 2 = 7. The
// left, right and top edges give -1, but there is no lower limit, so a caller must compare the
// result with its own number of icons.
TEST(ClosetLayoutTest, OnlyPointsInsideTheGridHitAnIcon)
{
    struct Case
    {
        float x, y;
        int icon;
    };
    const Case cases[] = {
        {19 + 80 * 2 + 5, 65 + 80 + 5, 7}, // row 1, column 2
        {19, 65, 0},
        {19 + 80 * 5 - 1, 70, 4},          // the fifth column's last pixel
        {424, 70, -1},                      // right of the fifth column
        {10, 70, -1},                       // the left margin
        {100, 64.9f, -1},                   // above the grid
        {100, 65 + 80 * 4 + 1, 21},         // a row past the icons: the caller's count decides
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(ClosetLayout::IconAt(c.x, c.y), c.icon);
    }
}

// A picker moves by the caller's travel if it lies below the caller, plus the closed picker's
// travel if it lies below that one. With the face opening by 260 and the head closing by -338, the
// face itself moves -338 and the body -338 + 260 = -78. A sum of zero also gets a duration of
// zero.
TEST(ClosetLayoutTest, PickersBelowAMovingPanelFollowIt)
{
    struct Expected
    {
        float offset;
        int ms;
        bool arrow;
    };
    struct Case
    {
        const char* situation;
        int caller, ms;
        float travel;
        // The index of the picker that closes because the caller opens, or -1 if none does;
        // closedTravel is then its own negative travel.
        int closed;
        float closedTravel;
        Expected moves[3];
    };
    // Pickers below the one that closes take half the caller's time, 260 of 520 ms, while a picker
    // pushed only by the caller takes all of it. The arrow is reset just for a caller that is
    // itself carried upwards, because its bar then leaves the pointer.
    const Case cases[] = {
        {"entering: the head opens", 0, 520, 338, -1, 0, {{0, 0, false}, {338, 520, false}, {338, 520, false}}},
        {"head open, face opened, same heights", 1, 520, 338, 0, -338,
         {{0, 0, false}, {-338, 260, true}, {0, 0, false}}},
        {"head open, face opened, a shorter face", 1, 400, 260, 0, -338,
         {{0, 0, false}, {-338, 200, true}, {-78, 200, false}}},
        {"face open, head opened", 0, 520, 338, 1, -260,
         {{0, 0, false}, {338, 520, false}, {78, 260, false}}},
        {"the open face closed by its bar", 1, 130, -260, -1, 0,
         {{0, 0, false}, {0, 0, false}, {-260, 130, false}}},
        {"a caller that is no picker", -1, 100, 50, -1, 0, {{0, 0, false}, {0, 0, false}, {0, 0, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.situation);
        const auto moves = ClosetLayout::Restack(c.caller, c.ms, c.travel, c.closed, c.closedTravel);
        for (int j = 0; j < 3; ++j)
        {
            SCOPED_TRACE(j);
            EXPECT_FLOAT_EQ(moves[j].offset, c.moves[j].offset);
            EXPECT_EQ(moves[j].durationMs, c.moves[j].ms);
            EXPECT_EQ(moves[j].resetArrow, c.moves[j].arrow);
        }
    }
}

// Stand-ins for where "DONE" goes: a land map keeps its number.
class TestClosetLandMap : public SceneQuarrix, public iLandMapLaunch
{
public:
    // Keeps the number the wardrobe hands over, so that the test of "DONE" can compare it with the
    // profile's land.
    void SetMapNumber(int land) override { m_Land = land; }
    void SetInformationalDialogCode(int) override {}
    // Starts at -1, so a map that was never given a number cannot pass for the expected land.
    int m_Land = -1;
};

// Returns the text from the first begin marker to the first end marker after it, without the
// markers if inner is true and with both if not. A file that cannot be opened reads as empty text,
// so it ends in the same empty result as a missing marker.
std::string Cut(const std::string& file, const std::string& begin, const std::string& end, bool inner)
{
    std::ifstream in(TestSupport::SourceDir() + "/data/properties/" + file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    size_t from = all.find(begin);
    size_t to = all.find(end, from);
    if (from == std::string::npos || to == std::string::npos)
        return std::string();
    if (inner)
        from += begin.size();
    else
        to += end.size();
    return all.substr(from, to - from);
}

// The height of the icon panel in the game's data. The entering test checks it against the real
// panels, since the expected positions below are worked out from it.
const float PANEL_HEIGHT = 395.0f;
// 6 - (-332) = 338 px, the distance an opening panel pushes the pickers below it.
const float HEAD_TRAVEL = ClosetLayout::OPEN_Y - ClosetLayout::ClosedY(PANEL_HEIGHT);

// Each test calls Start to build the app and the player, then EnterCloset to get a running
// wardrobe. Tests that loop over cases call EndApp at the end of each round, so the next Start
// begins with a fresh player and fresh scenes.
class ClosetTest : public OptionsFixture
{
protected:
    void Start(bool showPromos = false)
    {
        // The wardrobe is cut out with its own tags because it goes in as a scene. The avatar
        // pieces below are cut without their Node wrapper, so that they stand beside the scenes.
        const std::string closet = Cut("scenes.xml", "<SceneCloset id=\"SCENE_CLOSET\"", "</SceneCloset>", false);
        ASSERT_FALSE(closet.empty()) << "the game's data describes the wardrobe";
        const std::string avatar = Cut("avatar.xml", "<Node id=\"scenes\">", "</Node>", true);
        StartDialogs(avatar + closet +
                     "<TestClosetLandMap id=\"SCENE_LAND_4\" width=\"1024\" height=\"768\"/>"
                     "<SceneSelection id=\"SCENE_SELECTION\" width=\"1024\" height=\"768\"/>"
                     "<StandInMap id=\"SCENE_MAP\" width=\"1024\" height=\"768\"/>"
                     "<StandInCasino id=\"SCENE_CASINO\" width=\"1024\" height=\"768\"/>"
                     "<FadeBlackTransition id=\"TRANSITION_TIP\" name=\"TRANSITION_TIP\" wait=\"false\" time=\"100\"/>"
                     "<FadeBlackTransition id=\"TRANSITION_TIP_NODELAY\" name=\"TRANSITION_TIP_NODELAY\" "
                     "wait=\"false\" time=\"100\"/>");
        // The land map's tag is a type known only to this test, so its factory has to be
        // registered before "DONE" asks for that scene.
        Game().m_ObjectFactory->SetFactory("TestClosetLandMap", std::make_shared<NodeFactory<TestClosetLandMap>>());
        UseGameResources();
        for (const char* section : {"default", "avatarlarge", "scenecloset"})
            LoadSection(section);
        g_App->m_GameSettings->Set("showpromos", showPromos, false);
        // A fixed seed makes the random outfit test draw the same sequence on every run.
        Random::CreateInstance(20261218);
        QuarrixPlayer& player = AddPlayer("Ann");
        // Land 2 differs on purpose from the 4 in SCENE_LAND_4, so the "DONE" test can tell which
        // of the two reached the map.
        player.m_CurrentLand = 2;
        // Colour 5 is the starting point that the entering test and the dialog test compare with.
        player.m_AvatarColorIndex = 5;
    }

    QuarrixPlayer& Player() { return *QuarrixPlayer::GetCurrent(); }

    // Creates the wardrobe, sets the way back and lets it run. The pointer is valid only until the
    // wardrobe is left, as the scene manager no longer has the scene after that. Failure is
    // reported with EXPECT and a null return, because ASSERT cannot be used in a function that
    // returns a value.
    SceneCloset* EnterCloset(const std::string& back = "SCENE_LAND_4")
    {
        auto* closet = dynamic_cast<SceneCloset*>(Manager().CreateScene(SceneCloset::NAME));
        EXPECT_TRUE(closet);
        if (!closet)
            return nullptr;
        closet->m_ReturnSceneName = back;
        Manager().GotoScene(closet);
        // 800 ms outlasts the head panel's 520 ms of opening, so tests start with everything at
        // rest.
        Frames(800);
        return closet;
    }

    // Time passes in steps of 20 ms, rounded up: a request for 130 ms would run seven frames, 140
    // ms.
    void Frames(int ms)
    {
        for (int t = 0; t < ms; t += 20)
            Frame(20);
    }

    // A click at a point relative to the picker's panel.
    static bool ClickPanel(ExpandableButtonSprite* picker, float x, float y)
    {
        // The panel's position is relative to its picker, so both are added to get the scene point
        // that the mouse message carries. The panel's Y changes as it slides, and it is read at
        // the moment of the click.
        Sprite* panel = picker->GetIconDropdown();
        return picker->OnMouseLeftDown(
            MouseMessageData(picker->GetX() + panel->GetX() + x, picker->GetY() + panel->GetY() + y));
    }
    // The centre of icon i.
    static bool ClickIcon(ExpandableButtonSprite* picker, int i)
    {
        // Icon 7 is column 2 of row 1: x = 19 + 160 + 40 = 219 and y = 65 + 80 + 40 = 185.
        return ClickPanel(picker, 19 + 80 * (i % 5) + 40, 65 + 80 * (i / 5) + 40);
    }

    // Counts the lock pictures among the panel's direct children; locks nested any deeper would
    // not be found.
    static int Locks(ExpandableButtonSprite* picker)
    {
        int locks = 0;
        for (GameNode* child = picker->GetIconDropdown()->GetFirstChild(); child; child = child->GetSibling())
            locks += child->GetName() == "ICON_LOCK";
        return locks;
    }

    // Loading goes on in the background, so this polls for up to 10000 waits of at least 1 ms
    // before it looks at the section. If loading has still not finished, the check below decides
    // with the state it finds.
    void ExpectSection(const char* name, bool queued)
    {
        for (int i = 0; i < 10000 && !g_App->m_ResourceManager->IsComplete(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto section = g_App->m_ResourceManager->GetSection(name);
        ASSERT_TRUE(section) << name;
        EXPECT_EQ(section->IsLoaded(), queued) << name;
    }
};
} // namespace

TEST_F(ClosetTest, EnteringDropsTheHeadPickerOpenAndSlidesTheOthersDown)
{
    Start();
    SceneCloset* closet = EnterCloset();
    ASSERT_TRUE(closet);
    ExpandableButtonSprite* pickers[3] = {closet->GetPicker(0), closet->GetPicker(1), closet->GetPicker(2)};
    for (int slot = 0; slot < 3; ++slot)
    {
        ASSERT_TRUE(pickers[slot]) << slot;
        EXPECT_EQ(pickers[slot]->m_OutfitSlot, slot);
        // Icon 0 is the look without a costume; icons 1 to 19 stand for the 19 costumes of the
        // slot.
        EXPECT_EQ(pickers[slot]->GetOutfitIcons().size(), 20u);
        ASSERT_FLOAT_EQ(pickers[slot]->GetIconDropdown()->GetHeight(), PANEL_HEIGHT);
    }
    EXPECT_TRUE(pickers[0]->IsExpanded());
    EXPECT_FALSE(pickers[0]->IsAnimating());
    EXPECT_FLOAT_EQ(pickers[0]->GetIconDropdown()->GetY(), ClosetLayout::OPEN_Y);
    EXPECT_FALSE(pickers[1]->IsExpanded());
    EXPECT_FLOAT_EQ(pickers[1]->GetIconDropdown()->GetY(), ClosetLayout::ClosedY(PANEL_HEIGHT));
    // The bars rest at 88 and 152 when nothing above them is open. The head's 338 px of travel
    // puts them at 426 and 490.
    EXPECT_FLOAT_EQ(pickers[1]->GetY(), 88 + HEAD_TRAVEL);
    EXPECT_FLOAT_EQ(pickers[2]->GetY(), 152 + HEAD_TRAVEL);
    EXPECT_EQ(pickers[1]->GetExpandArrow()->GetCurrentFrame(), 0);
    ASSERT_TRUE(closet->GetAvatar());
    EXPECT_FLOAT_EQ(closet->GetAvatar()->GetX(), 187.0f);
    EXPECT_FLOAT_EQ(closet->GetAvatar()->GetY(), 219.0f);
    EXPECT_TRUE(Player().GetBeenToWardrobe());
    EXPECT_EQ(closet->GetAvatar()->GetColorIndex(), 5) << "dressed from the profile";
}

TEST_F(ClosetTest, OpeningAnotherPickerClosesTheOpenOneAndMovesOnlyWhatMustMove)
{
    Start();
    SceneCloset* closet = EnterCloset();
    ASSERT_TRUE(closet);
    ExpandableButtonSprite* head = closet->GetPicker(0);
    ExpandableButtonSprite* face = closet->GetPicker(1);
    ExpandableButtonSprite* body = closet->GetPicker(2);
    // Expand returns the distance the panel will travel, so 0 says that no movement was begun and
    // the pickers below have nothing to follow.
    EXPECT_FLOAT_EQ(head->Expand(true, true, true, true), 0.0f) << "already open: nothing starts";
    EXPECT_FALSE(head->IsAnimating());

    face->HandleCommand("BUTTON_CLICKED", face->GetBar());
    EXPECT_TRUE(face->IsExpanded()) << "set at once";
    // The open state flips at the click, while the panel is still on its way; only IsAnimating
    // tells whether it has arrived.
    EXPECT_FALSE(head->IsExpanded());
    EXPECT_TRUE(face->IsAnimating());
    // A second bar click while the panel moves does nothing.
    ExpandableButtonSprite::HandleCommand_Callback(face, face->GetBar());
    EXPECT_TRUE(face->IsExpanded());
    Frames(800);
    EXPECT_FLOAT_EQ(head->GetIconDropdown()->GetY(), ClosetLayout::ClosedY(PANEL_HEIGHT));
    EXPECT_FLOAT_EQ(face->GetIconDropdown()->GetY(), ClosetLayout::OPEN_Y);
    // 426 - 338 = 88, back at the resting place, because nothing above the face is open now.
    EXPECT_FLOAT_EQ(face->GetY(), 88.0f) << "up by the head's closing travel";
    EXPECT_FLOAT_EQ(body->GetY(), 152 + HEAD_TRAVEL) << "both travels cancel out: no move";
    EXPECT_EQ(face->GetExpandArrow()->GetCurrentFrame(), 2);

    // Closed by its bar, the face lets the body up again.
    face->HandleCommand("BUTTON_CLICKED", face->GetBar());
    // Closing takes 169 ms, so 400 ms is enough for the panel and for the body that follows it
    // from 490 to 152.
    Frames(400);
    EXPECT_FALSE(face->IsExpanded());
    EXPECT_FLOAT_EQ(body->GetY(), 152.0f);
    EXPECT_FLOAT_EQ(face->GetY(), 88.0f);
}

// Frames 0 closed, 1 closed under the pointer, 2 open, 3 open under the
// pointer: every picker's arrow tells its state as soon as it changes,
// whether the pointer moved since or not.
TEST_F(ClosetTest, EachArrowSaysOpenOrClosedAsSoonAsItsPanelDoes)
{
    Start();
    SceneCloset* closet = EnterCloset();
    ASSERT_TRUE(closet);
    ExpandableButtonSprite* pickers[3] = {closet->GetPicker(0), closet->GetPicker(1), closet->GetPicker(2)};
    const auto arrows = [&] {
        std::vector<int> frames;
        for (ExpandableButtonSprite* picker : pickers)
            frames.push_back(picker->GetExpandArrow()->GetCurrentFrame());
        return frames;
    };
    // The same point goes to all three pickers, since each one decides for itself whether its own
    // bar is under the pointer.
    const auto moveTo = [&](float x, float y) {
        for (ExpandableButtonSprite* picker : pickers)
            picker->OnMouseMoved(MouseMessageData(x, y));
    };
    EXPECT_EQ(arrows(), (std::vector<int>{2, 0, 0})) << "the head opened on entering";

    // The pointer onto the face's bar, then its click: the head closes
    // under no pointer.
    Button* faceBar = pickers[1]->GetBar();
    // The middle of the bar in scene coordinates, the picker's position plus the bar's offset in
    // it. The assert makes sure that the later frame numbers rest on a real hit.
    const float x = pickers[1]->GetX() + faceBar->GetX() + faceBar->GetWidth() / 2;
    const float y = pickers[1]->GetY() + faceBar->GetY() + faceBar->GetHeight() / 2;
    ASSERT_TRUE(faceBar->IsInside(x, y));
    moveTo(x, y);
    EXPECT_EQ(arrows(), (std::vector<int>{2, 1, 0}));
    pickers[1]->HandleCommand("BUTTON_CLICKED", faceBar);
    // Frame 2 and not 3: closing the head carries the face 338 px up, which is the case where
    // Restack asks for the arrow to be reset.
    EXPECT_EQ(arrows(), (std::vector<int>{0, 2, 0})) << "the face moves up from under the pointer";
    Frames(800);

    // The face's bar where it came to rest, clicked again: closed, still under the pointer.
    moveTo(pickers[1]->GetX() + faceBar->GetX() + faceBar->GetWidth() / 2,
           pickers[1]->GetY() + faceBar->GetY() + faceBar->GetHeight() / 2);
    EXPECT_EQ(arrows(), (std::vector<int>{0, 3, 0}));
    pickers[1]->HandleCommand("BUTTON_CLICKED", faceBar);
    // Closing by its own bar leaves the face where it is, so the pointer is still on it and the
    // arrow goes to 1 and not to 0.
    EXPECT_EQ(arrows(), (std::vector<int>{0, 1, 0}));
}

TEST_F(ClosetTest, AClickInTheOpenPanelIsConsumedButDressesOnlyForAnOwnedOtherIcon)
{
    Start();
    // Costumes are numbered through all slots, 19 to a slot and from zero, while icons count from
    // one: head outfit 3 is 0 * 19 + 3 - 1 = 2.
    Player().SetHasCostume(0 * 19 + 3 - 1); // head outfit 3
    SceneCloset* closet = EnterCloset();
    ASSERT_TRUE(closet);
    ExpandableButtonSprite* head = closet->GetPicker(0);
    AvatarSprite* avatar = closet->GetAvatar();
    // All start at -1, so an index that was not filled in cannot be taken for outfit 0.
    int h = -1, f = -1, b = -1;
    avatar->GetOutfitIndexes(h, f, b);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(head->GetSelectedIcon(), 0);

    // Takes a scene point, not one relative to the panel: (184, 150) inside the panel is the same
    // icon 7 as in the layout test.
    EXPECT_EQ(head->GetBoardGridLocation(head->GetX() + head->GetIconDropdown()->GetX() + 184,
                                         head->GetY() + head->GetIconDropdown()->GetY() + 150),
              7);
    struct Case
    {
        const char* what;
        float x, y;
        int expected;
    };
    // The order counts, because the figure keeps its outfit from row to row. The owned icon comes
    // last, so that the rows before it can all expect outfit 0.
    const Case cases[] = {
        {"a locked icon", 19 + 80 * 4 + 40, 65 + 40, 0},
        {"the selected icon", 19 + 40, 65 + 40, 0},
        {"the left margin", 10, 70, 0},
        {"right of the fifth column", 424 - 6, 70, 0}, // still inside the 419 px panel
        {"an owned icon", 19 + 80 * 3 + 40, 65 + 40, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The click is reported as taken even when nothing changes, so it does not fall through
        // the open panel.
        EXPECT_TRUE(ClickPanel(head, c.x, c.y));
        avatar->GetOutfitIndexes(h, f, b);
        EXPECT_EQ(h, c.expected);
        EXPECT_EQ(head->GetSelectedIcon(), c.expected);
    }
    EXPECT_FALSE(head->OnMouseLeftDown(MouseMessageData(5, 5))) << "outside the panel";
    EXPECT_FALSE(ClickIcon(closet->GetPicker(1), 0)) << "a closed panel takes no click";

    // -1 means no selection and hides the highlight; choosing a real icon again shows it.
    head->SetSelectedIcon(-1);
    EXPECT_FALSE(head->GetIconHilite()->IsVisible());
    head->SetSelectedIcon(3);
    // 20 is the first index past the last icon, 19.
    head->SetSelectedIcon(20);
    EXPECT_EQ(head->GetSelectedIcon(), 3) << "past the icons nothing changes";
    EXPECT_TRUE(head->GetIconHilite()->IsVisible());
    // The highlight frame starts 8 px to the left of the icon it surrounds.
    EXPECT_FLOAT_EQ(head->GetIconHilite()->GetX(), head->GetOutfitIcons()[3]->GetX() - 8);
}

TEST_F(ClosetTest, LockedIconsCarryALockAndHiddenPromosOnlyWithoutShowPromos)
{
    for (const bool promos : {false, true})
    {
        SCOPED_TRACE(promos ? "showpromos" : "no promos");
        Start(promos);
        // Costume 1 * 19 + 2 - 1 = 20 is the second one of the face slot.
        Player().SetHasCostume(1 * 19 + 2 - 1); // face outfit 2
        SceneCloset* closet = EnterCloset();
        ASSERT_TRUE(closet);
        ExpandableButtonSprite* face = closet->GetPicker(1);
        const auto& icons = face->GetOutfitIcons();
        // Without promos the last two icons are hidden and carry no lock, so the 18 locked ones
        // drop to 16.
        EXPECT_EQ(Locks(face), promos ? 18 : 16) << "icons 1 and 3..19 are locked";
        EXPECT_EQ(icons[18]->IsVisible(), promos);
        EXPECT_EQ(icons[19]->IsVisible(), promos);
        EXPECT_TRUE(icons[17]->IsVisible());
        // Outfit 0 needs no costume and is open to a player who owns none.
        EXPECT_TRUE(face->CostumeIsUnlocked(0));
        EXPECT_TRUE(face->CostumeIsUnlocked(2));
        EXPECT_FALSE(face->CostumeIsUnlocked(3));
        EndApp();
    }
}

TEST_F(ClosetTest, StepAndRandomCommandsDressTheFigureAndKeepThePickersInStep)
{
    Start();
    Player().SetHasCostume(1 * 19 + 5 - 1); // face outfit 5
    Player().SetHasCostume(2 * 19 + 1 - 1); // body outfit 1
    SceneCloset* closet = EnterCloset();
    ASSERT_TRUE(closet);
    AvatarSprite* avatar = closet->GetAvatar();
    // Stepping up from 0 skips the locked outfits 1 to 4 and lands on 5, the only face outfit
    // owned. Stepping down from there skips them again and ends at 0.
    closet->HandleCommand("CHANGE_FACE_UP", nullptr);
    int h = -1, f = -1, b = -1;
    avatar->GetOutfitIndexes(h, f, b);
    EXPECT_EQ(f, 5);
    EXPECT_EQ(closet->GetPicker(1)->GetSelectedIcon(), 5);
    EXPECT_TRUE(closet->GetPicker(1)->IsExpanded()) << "the face picker opens";
    EXPECT_FALSE(closet->GetPicker(0)->IsExpanded());
    // The face's position is read only after its slide has ended; otherwise the comparison below
    // would catch it halfway.
    Frames(800);
    const float faceY = closet->GetPicker(1)->GetY();
    closet->HandleCommand("CHANGE_FACE_DOWN", nullptr);
    avatar->GetOutfitIndexes(h, f, b);
    EXPECT_EQ(f, 0);
    Frames(200);
    EXPECT_FLOAT_EQ(closet->GetPicker(1)->GetY(), faceY) << "already open: nothing moves";

    // A random draw may give the colour already worn, so up to 20 draws are allowed and the loop
    // ends at the first change. Whatever the draw, the pickers must show the outfit of the figure.
    bool changed = false;
    for (int i = 0; i < 20 && !changed; ++i)
    {
        const int before = avatar->GetColorIndex();
        closet->HandleCommand("CHOOSE_RANDOM_OUTFIT", nullptr);
        changed = avatar->GetColorIndex() != before;
        avatar->GetOutfitIndexes(h, f, b);
        EXPECT_EQ(closet->GetPicker(0)->GetSelectedIcon(), h);
        EXPECT_EQ(closet->GetPicker(1)->GetSelectedIcon(), f);
        EXPECT_EQ(closet->GetPicker(2)->GetSelectedIcon(), b);
        EXPECT_TRUE(h == 0) << "no head outfit is owned";
    }
    EXPECT_TRUE(changed) << "the colour changes too";
    // The random command changes the selection in all three pickers but opens none: the face stays
    // open from the step commands.
    EXPECT_TRUE(closet->GetPicker(1)->IsExpanded());
    EXPECT_FALSE(closet->GetPicker(2)->IsExpanded());
}

// Each row gives the return name and the scene expected next. With an empty name or one that no
// scene has, no next scene is set and the wardrobe stays current.
TEST_F(ClosetTest, DoneGoesBackByTheReturnNameAndLeavingSavesTheLook)
{
    struct Case
    {
        const char* back;
        const char* next; // empty: the wardrobe stays
    };
    const Case cases[] = {{"SCENE_LAND_4", "SCENE_LAND_4"}, {"", ""},           {"SCENE_SELECTION", "SCENE_SELECTION"},
                          {"SCENE_MAP", "SCENE_MAP"},       {"SCENE_CASINO", "SCENE_CASINO"}, {"SCENE_NOWHERE", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.back);
        Start();
        Player().SetHasCostume(2 * 19 + 7 - 1); // body outfit 7
        SceneCloset* closet = EnterCloset(c.back);
        ASSERT_TRUE(closet);
        // The new look is put on the figure only; the profile is checked after the scene has been
        // left, which is when it is stored.
        closet->ChangeOutfit(2, 7);
        closet->GetAvatar()->ChangeColor(9);
        closet->HandleCommand("DONE", nullptr);
        Scene* next = Manager().GetNextScene();
        EXPECT_EQ(next ? next->GetName() : std::string(), c.next);
        if (std::string(c.back) == "SCENE_LAND_4")
        {
            auto* map = dynamic_cast<TestClosetLandMap*>(next);
            ASSERT_TRUE(map);
            EXPECT_EQ(map->m_Land, 2) << "the profile's land, not the digit";
            ExpectSection("scenelandmap", true);
            ExpectSection("scenelandunderwater", true);
        }
        if (std::string(c.back) == "SCENE_SELECTION")
        {
            auto* menu = dynamic_cast<SceneSelection*>(next);
            ASSERT_TRUE(menu);
            EXPECT_TRUE(menu->m_ShowExtrasOnInitialize);
        }
        if (*c.next && std::string(c.next) != "SCENE_SELECTION") // the real menu is not shown here
        {
            // Lets the change of scene finish, since the wardrobe saves when it is left and not
            // when "DONE" is handled.
            Frames(600);
            EXPECT_EQ(Manager().GetCurrentScene(), next);
            int h = -1, f = -1, b = -1;
            Player().GetAvatarOutfitIndexes(h, f, b);
            EXPECT_EQ(b, 7) << "saved on leaving";
            EXPECT_EQ(Player().m_AvatarNames[2], UTF8String("4_2_3")) << "outfit 7: land 4's shop costume";
            EXPECT_EQ(Player().m_AvatarColorIndex, 9);
            EXPECT_FALSE(Manager().GetScene(SceneCloset::NAME)) << "a new wardrobe every visit";
        }
        else if (!*c.next)
        {
            EXPECT_EQ(Manager().GetCurrentScene(), closet);
        }
        EndApp();
    }
}

TEST_F(ClosetTest, TheColourDialogRecoloursThePreviewAndOnlyOkStoresIt)
{
    Start();
    SceneCloset* closet = EnterCloset();
    ASSERT_TRUE(closet);
    closet->HandleCommand("SHOW_CHANGE_COLOR_DIALOG", nullptr);
    auto* dialog = dynamic_cast<DialogChangeAvatarColor*>(closet->GetDialog(DialogChangeAvatarColor::NAME));
    ASSERT_TRUE(dialog);
    // The dialog's own figure is looked up only after some frames have run.
    Frames(100);
    ASSERT_TRUE(dialog->GetAvatar());
    // Lists every selector that is on, so comparing it with a single colour also proves that the
    // previous one was switched off.
    auto checked = [&]() {
        std::vector<int> on;
        for (int color = 1; color <= 16; ++color)
            if (Switch* selector = dialog->GetColorSwitch(color); selector && selector->IsChecked())
                on.push_back(color);
        return on;
    };
    EXPECT_EQ(dialog->GetAvatar()->GetColorIndex(), 5);
    EXPECT_EQ(checked(), std::vector<int>{5});

    struct Case
    {
        const char* command;
        int preview;
    };
    // The rows build on each other. The first sets 12, and the next three must leave it alone: a
    // prefix that is not at the start, a colour past the 16 on offer, and no number at all. The
    // last shows that the dialog still takes a good command.
    const Case cases[] = {{"COLOR_SELECTOR_12", 12}, {"xCOLOR_SELECTOR_3", 12}, {"COLOR_SELECTOR_99", 12},
                          {"COLOR_SELECTOR_", 12},   {"COLOR_SELECTOR_7", 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        dialog->HandleCommand(c.command, nullptr);
        EXPECT_EQ(dialog->GetAvatar()->GetColorIndex(), c.preview);
        EXPECT_EQ(checked(), std::vector<int>{c.preview});
        EXPECT_EQ(Player().m_AvatarColorIndex, 5) << "the profile waits for OK";
    }
    // The preview stands at 7 here, so finding 5 in the profile and on the wardrobe's figure
    // proves that cancelling dropped it.
    dialog->HandleCommand("BUTTON_CANCEL", nullptr);
    EXPECT_FALSE(closet->GetDialog(DialogChangeAvatarColor::NAME));
    EXPECT_EQ(Player().m_AvatarColorIndex, 5);
    EXPECT_EQ(closet->GetAvatar()->GetColorIndex(), 5);

    closet->HandleCommand("SHOW_CHANGE_COLOR_DIALOG", nullptr);
    // The first dialog went away with the cancel, so its pointer must be fetched anew before it is
    // used.
    dialog = dynamic_cast<DialogChangeAvatarColor*>(closet->GetDialog(DialogChangeAvatarColor::NAME));
    ASSERT_TRUE(dialog);
    Frames(100);
    dialog->HandleCommand("COLOR_SELECTOR_12", nullptr);
    dialog->HandleCommand("BUTTON_OK", nullptr);
    EXPECT_FALSE(closet->GetDialog(DialogChangeAvatarColor::NAME));
    EXPECT_EQ(Player().m_AvatarColorIndex, 12);
    EXPECT_EQ(closet->GetAvatar()->GetColorIndex(), 12) << "the wardrobe reloads its figure";
}

// The menu button leads to the developer launch scene, which only a developer
// build offers: a release build hides the button and ignores its command.
TEST_F(ClosetTest, OnlyADeveloperBuildKeepsTheMenuButtonToTheLaunchScene)
{
    for (const bool developer : {false, true})
    {
        SCOPED_TRACE(developer ? "developer build" : "release build");
        // Set before Start, so that the whole wardrobe is built under the chosen kind of build.
        DeveloperBuild::SetForTesting(developer ? 1 : 0);
        Start();
        SceneCloset* closet = EnterCloset();
        ASSERT_TRUE(closet);
        GameNode* button = closet->GetChild("BUTTON_MENU", true);
        // A button that is gone and one that is only marked obsolete both count as removed.
        EXPECT_EQ(button && !button->IsObsolete(), developer);
        // Sent straight to the scene, so the command is tested even where there is no button to
        // send it.
        closet->HandleCommand("MENU", nullptr);
        Scene* next = Manager().GetNextScene();
        EXPECT_EQ(next ? next->GetName() : std::string(), developer ? "SCENE_MAP" : "");
        EndApp();
        DeveloperBuild::SetForTesting(-1);
    }
}
