// The wardrobe on the game's own data and art, in the suite's window, as a
// player meets it coming from land 1's menu: the head picker drops open; then
// clicks made by xdotool on the window open the face picker, wear an owned
// face, step the body, and pick colour 12 in the colour dialog; "DONE" goes
// back to land 1 (a stand-in map that keeps its number) with the new look in
// the profile. Screenshots of both looks go to the test artefacts.
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "dialogs/DialogChangeAvatarColor.h"
#include "framework/GameView.h"
#include "framework/SceneManager.h"
#include "game/display/WindowInputFixture.h"
#include "input/InputHandler.h"
#include "io/DataManager.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/ExpandableButtonSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "platform/Platform.h"
#include "scenes/SceneCloset.h"
#include "scenes/SceneGameBase.h"
#include "sprite/Button.h"
#include "sprite/Switch.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
const char* const TITLE = "Quarrix wardrobe";

// Land 1's map, which keeps the number it is given.
class ClosetDisplayLandMap : public SceneQuarrix, public iLandMapLaunch
{
public:
    void SetMapNumber(int land) override { m_Land = land; }
    void SetInformationalDialogCode(int) override {}
    int m_Land = -1;
};

const char* const STAND_INS = R"(<?xml version="1.0" encoding="utf-8" ?>
<root><Node id="scenes">
  <ClosetDisplayLandMap id="SCENE_LAND_1" width="1024" height="768" />
  <FadeBlackTransition id="TRANSITION_TIP_NODELAY" wait="false" />
</Node></root>
)";

class ClosetDisplay : public DisplayFixture<WindowInputFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open(TITLE); }

    void SetUpResources() override
    {
        UseGameClassesAndResources();
        g_App->m_ObjectFactory->SetFactory("ClosetDisplayLandMap",
                                           std::make_shared<NodeFactory<ClosetDisplayLandMap>>());
        const std::string scratch = TestSupport::MakeScratchDir("closet-display");
        std::ofstream(scratch + "/standins.xml") << STAND_INS;
        for (const char* file : {"properties/avatar.xml", "properties/scenes.xml", "properties/dialogs.xml",
                                 "properties/strings.xml"})
            g_App->m_DataManager->AddFile(file);
        g_App->m_DataManager->AddFile(scratch + "/standins.xml");
        g_App->m_DataManager->Reload();
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        m_Profile->m_CurrentLand = 1;
        m_Profile->SetHasCostume(0 * 19 + 1 - 1); // head outfit 1
        m_Profile->SetHasCostume(1 * 19 + 2 - 1); // face outfit 2
        m_Profile->SetHasCostume(2 * 19 + 1 - 1); // body outfit 1
        g_App->m_PlayerManager->AddPlayer(m_Profile);
    }

    void Frame()
    {
        while (Platform::DispatchOneSystemEvent())
        {
        }
        m_Driver.Frame(20);
        m_Manager->OnUpdate(20);
        DrawTree(m_Driver, Color(0xFF000000u));
    }

    // Frames for so much game time.
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += 20)
            Frame();
    }

    ::testing::AssertionResult ClickAt(int x, int y) { return m_Input.Click(x, y); }

    // Frames until done() holds, at most the frames given.
    bool Until(const std::function<bool()>& done, int frames = 150)
    {
        return TestSupport::WaitFor(done, [this] { Frame(); }, frames);
    }

    static std::pair<int, int> Centre(GameNode* node)
    {
        const Point_t<int> at = WindowInputFixture::Centre(node);
        return {at.x, at.y};
    }
};
} // namespace

TEST_F(ClosetDisplay, APlayerDressesTheFigurePicksColourTwelveAndGoesBackToLandOne)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    for (const char* section : {"default", "avatarlarge", "scenecloset"})
        Load(section);
    auto* closet = dynamic_cast<SceneCloset*>(m_Manager->CreateScene(SceneCloset::NAME));
    ASSERT_TRUE(closet);
    closet->m_ReturnSceneName = "SCENE_LAND_1";
    m_Manager->GotoScene(closet);
    Run(900);
    ASSERT_EQ(m_Manager->GetCurrentScene(), closet);
    ASSERT_TRUE(UseWindowInput());
    ExpandableButtonSprite* head = closet->GetPicker(0);
    ExpandableButtonSprite* face = closet->GetPicker(1);
    ASSERT_TRUE(head && face && closet->GetPicker(2));
    EXPECT_TRUE(head->IsExpanded());
    {
        const Shot shot;
        shot.Save("closet-head-picker-open");
        // The open panel is drawn below the head bar: its cells are lit.
        Sprite* cell = head->GetOutfitIcons()[1].get();
        const int x = static_cast<int>(cell->GetScreenX());
        const int y = static_cast<int>(cell->GetScreenY());
        EXPECT_GT(shot.Lit(x + 4, y + 4, x + 60, y + 60), 100) << "the head picker's icons show";
    }

    // The face bar opens the face picker and closes the head one.
    const auto bar = Centre(face->GetBar());
    ASSERT_TRUE(ClickAt(bar.first - 100, bar.second));
    ASSERT_TRUE(Until([&] { return face->IsExpanded(); }))
        << "the click on the face bar was lost";
    Run(900);
    EXPECT_FALSE(head->IsExpanded());

    // An owned face.
    AvatarSprite* avatar = closet->GetAvatar();
    int h = -1, f = -1, b = -1;
    const auto icon = Centre(face->GetOutfitIcons()[2].get());
    ASSERT_TRUE(ClickAt(icon.first, icon.second));
    ASSERT_TRUE(Until([&] {
        avatar->GetOutfitIndexes(h, f, b);
        return f == 2;
    })) << "the click on face 2 was lost";

    // The body's step button: the only owned body outfit.
    const auto step = Centre(closet->GetChild("BUTTON_BODY_UP", true));
    ASSERT_TRUE(ClickAt(step.first, step.second));
    ASSERT_TRUE(Until([&] {
        avatar->GetOutfitIndexes(h, f, b);
        return b == 1;
    })) << "the click on the body step was lost";

    // The colour dialog, colour 12, OK.
    const auto colour = Centre(closet->GetChild("BUTTON_COLOR", true));
    ASSERT_TRUE(ClickAt(colour.first, colour.second));
    ASSERT_TRUE(Until([&] { return closet->GetDialog(DialogChangeAvatarColor::NAME) != nullptr; }));
    auto* dialog = dynamic_cast<DialogChangeAvatarColor*>(closet->GetDialog(DialogChangeAvatarColor::NAME));
    ASSERT_TRUE(dialog);
    // It takes clicks once it has faded in.
    ASSERT_TRUE(Until([&] { return dialog->IsInputListenerActive(); }));
    const auto twelve = Centre(dialog->GetColorSwitch(12));
    ASSERT_TRUE(ClickAt(twelve.first, twelve.second));
    ASSERT_TRUE(Until([&] { return dialog->GetAvatar() && dialog->GetAvatar()->GetColorIndex() == 12; }));
    Run(200);
    Shot().Save("closet-colour-dialog");
    const auto ok = Centre(dialog->GetChild("BUTTON_OK", true));
    ASSERT_TRUE(ClickAt(ok.first, ok.second));
    ASSERT_TRUE(Until([&] { return closet->GetDialog(DialogChangeAvatarColor::NAME) == nullptr; }));
    EXPECT_EQ(avatar->GetColorIndex(), 12);
    Run(300);
    Shot().Save("closet-new-look");

    // Done: back to land 1, the look stored in the profile.
    const auto done = Centre(closet->GetChild("BUTTON_DONE", true));
    ClosetDisplayLandMap* map = nullptr;
    ASSERT_TRUE(ClickAt(done.first, done.second));
    ASSERT_TRUE(Until([&] {
        map = dynamic_cast<ClosetDisplayLandMap*>(m_Manager->GetScene("SCENE_LAND_1"));
        return map != nullptr;
    }));
    EXPECT_TRUE(Until([&] { return m_Manager->GetCurrentScene() == map; }, 200));
    EXPECT_EQ(map->m_Land, 1);
    m_Profile->GetAvatarOutfitIndexes(h, f, b);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(f, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(m_Profile->m_AvatarNames[1], UTF8String("1_1_2"));
    EXPECT_EQ(m_Profile->m_AvatarNames[2], UTF8String("1_2_3"));
    EXPECT_EQ(m_Profile->m_AvatarColorIndex, 12);
}
