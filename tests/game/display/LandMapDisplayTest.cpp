// Land 1 on the game's own data and art, drawn in the suite's window: the
// land's picture fills the screen behind the coin plate, which shows the
// profile's coins. The picture is kept with the test pictures.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/SceneManager.h"
#include "game/display/GameDataBoardFixture.h"
#include "io/DataManager.h"
#include "io/PlayerManager.h"
#include "main/QuarrixApp.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceSection.h"
#include "scenes/SceneLandMap.h"
#include "sprite/Sprite.h"
#include "utils/GameConstants.h"

using namespace TZ2;

namespace
{
class LandDataFixture : public GameDataBoardFixture
{
protected:
    void SetUpResources() override
    {
        UseGameClassesAndResources();
        g_App->m_DataManager->AddFile("properties/scenelandmap.xml");
        g_App->m_DataManager->Reload();
    }

    void Load(const char* section)
    {
        m_Resources->WaitingFor(section, true);
        m_Resources->WaitForLoadingComplete(10);
    }
};

class LandMapDisplay : public DisplayFixture<LandDataFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix land map"); }

    void Frame()
    {
        m_Driver.Frame(20);
        m_Manager->OnUpdate(20);
        DrawTree(m_Driver, Color(0xFF000000u));
    }
};
} // namespace

TEST_F(LandMapDisplay, LandOneShowsItsPictureAndTheCoins)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    for (const char* section : {"default", "scenelandmap", "avatarsmall", "scenelandjungle"})
        Load(section);
    g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
    auto profile = std::make_shared<QuarrixPlayer>("Ann");
    profile->m_CurrentLand = 1;
    profile->m_Coins = 4321;
    profile->SetSeenLandIntro(1);
    g_App->m_PlayerManager->AddPlayer(profile);

    // The game's application names the land sections; this suite's does not.
    const TZVector<UTF8String> sections = g_vLandMapResourceSectionNames;
    g_vLandMapResourceSectionNames.clear();
    for (const char* name : {"scenelandjungle", "scenelandunderwater", "scenelandcity", "scenelandsnow",
                             "scenelandgarden", "scenelanddesert", "scenelandbomb", "scenelandalien"})
        g_vLandMapResourceSectionNames.push_back(UTF8String(name));
    struct Restore
    {
        const TZVector<UTF8String>& saved;
        ~Restore() { g_vLandMapResourceSectionNames = saved; }
    } restore{sections};

    auto* map = dynamic_cast<SceneLandMap*>(m_Manager->CreateScene("SCENE_LAND_1"));
    ASSERT_TRUE(map);
    map->SetMapNumber(1);
    m_Manager->GotoScene(map);
    for (int i = 0; i < 5; ++i)
        Frame();
    ASSERT_EQ(m_Manager->GetCurrentScene(), map);
    const Shot shot;
    // Kept with the game's other screenshots.
    const std::string saved = shot.Save("game-land-1");
    std::filesystem::create_directories(QUARRIX_BINARY_DIR "/tests/artefacts");
    std::filesystem::copy_file(saved, QUARRIX_BINARY_DIR "/tests/artefacts/game-land-1.png",
                               std::filesystem::copy_options::overwrite_existing);

    // The land's first screen fills the view, away from the plate and the button.
    ASSERT_TRUE(m_Resources->GetImage("MAP_SCREEN_0_0", "scenelandjungle"));
    int greener = 0, samples = 0;
    for (int y = 120; y < 680; y += 40)
        for (int x = 40; x < 820; x += 40)
        {
            const Rgb c = shot.At(x, y);
            ++samples;
            greener += c.g > c.r && c.g > c.b;
        }
    EXPECT_GT(greener, samples * 3 / 4) << "the jungle's green fills the screen";

    // The coin plate with its digits in white.
    Sprite* plate = dynamic_cast<Sprite*>(map->GetChild("COINS", true));
    ASSERT_TRUE(plate);
    const int px = static_cast<int>(plate->GetScreenX()), py = static_cast<int>(plate->GetScreenY());
    int white = 0;
    for (int y = py + 8; y < py + 52; ++y)
        for (int x = px + 60; x < px + 190; ++x)
        {
            const Rgb c = shot.At(x, y);
            white += c.r > 220 && c.g > 220 && c.b > 220;
        }
    EXPECT_GT(white, 60) << "the coins are written on the plate";
}
