/*
 * Builds and takes down the world that board tests run in. SetUp starts the engine, adds a
 * headless window, message bus and input handler where UsesInput() asks for them, seeds the random
 * generator, loads a generated resource list and enters a recording scene. Most objects are shared
 * between the fixture and g_App, so TearDown has to release both holders, in a fixed order. Tests
 * then add boards to the scene and advance time through Run or the frame driver.
 */
#include "game/BoardFixture.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "graphics/RendererOpenGL.h"
#include "main/BlockCover.h"
#include "math/Random.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceSection.h"
#include "support/TestSupport.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
// The section as the game's data names it, on the test pictures.
std::string ResourceList()
{
    // All nine palettes point at the same two pictures, differing only in id: palette 3 yields
    // GAME_BLOCK_3 and GAME_BLOCK_3_SMALL. Tests can therefore tell palettes apart by resource id
    // but not by pixels.
    std::string list = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root><Vector id=\"Sections\">"
                       "<Section name=\"scenegamebase\" ondemand=\"true\">";
    for (int palette = 0; palette <= 8; ++palette)
    {
        const std::string id = "GAME_BLOCK_" + std::to_string(palette);
        list += "<Image id=\"" + id + "\" file=\"game/block.png\" columncount=\"16\" rowcount=\"12\"/>";
        list += "<Image id=\"" + id + "_SMALL\" file=\"game/block_small.png\" columncount=\"16\" rowcount=\"12\"/>";
    }
    list += "<Image id=\"GAME_BLOCK_SCRAMBLE_OVERLAY_STRIP\" file=\"game/overlay8.png\" columncount=\"8\"/>"
            "<Image id=\"GAME_BLOCK_GRAVITY_OVERLAY_STRIP\" file=\"game/overlay8.png\" columncount=\"8\"/>"
            "<Image id=\"GAME_BLOCK_WARP_OVERLAY_STRIP\" file=\"game/overlay8.png\" columncount=\"8\"/>"
            "<Image id=\"GAME_BLOCK_SLIME_OVERLAY_STRIP\" file=\"game/slime24.png\" columncount=\"24\"/>"
            "<Image id=\"GAME_BLOCK_ICE_OVERLAY\" file=\"game/ice.png\"/>"
            "<Image id=\"IMAGE_FUSE_STR\" file=\"game/fuse.png\" columncount=\"8\"/>"
            "</Section></Vector></root>\n";
    return list;
}
} // namespace

void BoardFixture::SetUp()
{
    EngineFixture::SetUp();
    if (UsesInput())
    {
        // Set back here and again in TearDown, so that a position left by one test does not carry
        // over into the next.
        TestSupport::Headless().SetMousePosition(0, 0);
        m_Bus = std::make_shared<MessageSender>();
        g_App->m_MessageBus = m_Bus;
        m_Window = std::make_shared<GameWindowHeadless>(m_Bus);
        m_Window->SetSize(1024, 768);
        g_App->m_GameWindow = m_Window;
        m_InputHandler = std::make_shared<InputHandler>(m_Window, m_Root.get());
        g_App->m_InputHandler = m_InputHandler;
        m_Bus->AddMessageListener(m_InputHandler);
        m_Input = std::make_unique<SyntheticInput>(m_Bus, m_Window);
    }
    // The fixed seed makes random choices repeat from run to run; it has to come before any board
    // is made.
    Random::CreateInstance(1);

    // Virtual, and called before the scene manager exists, so an override cannot use m_Manager or
    // m_Scene.
    SetUpResources();

    m_Manager = std::make_shared<SceneManager>(SmartPtr<GameNode>(m_Root.get()), m_AnimTree, m_Lua,
                                               g_App->m_DataManager, g_App->m_ObjectFactory);
    g_App->m_SceneManager = m_Manager;
    m_Scene = new RecordingHostScene();
    m_Manager->AddScene("play", SmartPtr<Scene>(m_Scene.get()));
    m_Manager->GotoScene(m_Scene.get());
    // A zero-length update after GotoScene, so the manager has handled the change before the test
    // body makes boards, without any time passing.
    m_Manager->OnUpdate(0);
}

void BoardFixture::SetUpResources()
{
    const std::string dir = MakeDataCopy();
    fs::copy(QUARRIX_TEST_GAME_PICTURE_DIR, dir + "/game", fs::copy_options::recursive);
    // The sprite's class script as well as the node's.
    fs::copy(TestSupport::SourceDir() + "/data/engine", dir + "/engine",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The temporary stream closes at the end of this statement, so the list is completely on disk
    // before ParseResourceFiles reads it.
    std::ofstream(dir + "/board.xml") << ResourceList();
    UseDataDir(dir);

    // Image data without a GL context: textures are never made headless.
    m_Renderer = std::make_shared<RendererOpenGL>(nullptr, nullptr);
    // Both factories must be registered before parsing, which creates objects for the Section and
    // Image elements.
    g_App->m_ObjectFactory->SetSharedFactory("Section", ResourceSection::Factory());
    g_App->m_ObjectFactory->SetSharedFactory("Image", ResourceImage::Factory(m_Renderer.get()));
    m_Resources = std::make_shared<ResourceManager>(nullptr);
    g_App->m_ResourceManager = m_Resources;
    m_Resources->GetListFiles().push_back("board.xml");
    m_Resources->ParseResourceFiles();
}

void BoardFixture::TearDown()
{
    m_Scene.reset();
    if (g_App)
    {
        g_App->m_SceneManager.reset();
        g_App->m_ResourceManager.reset();
    }
    m_Manager.reset();
    m_Resources.reset();
    m_Input.reset();
    // The handler holds the root; it goes first, while the application still exists.
    if (g_App)
        g_App->m_InputHandler.reset();
    m_InputHandler.reset();
    EngineFixture::TearDown();
    m_Window.reset();
    m_Bus.reset();
    // The image factory was given a raw pointer to the renderer, so the renderer is kept until the
    // base teardown is over.
    m_Renderer.reset();
    if (UsesInput())
        TestSupport::Headless().SetMousePosition(0, 0);
}

void BoardFixture::Run(int total, int frame)
{
    // Only whole frames are run, so the time is rounded up: a total of 25 with frames of 10 runs
    // three frames, 30 ms. The frame length must be above zero or the loop never ends.
    for (int done = 0; done < total; done += frame)
        m_Driver.Frame(frame);
}

void BoardFixture::ExpectSingleBoardCovers(GameBoardBase* board, bool ai)
{
    SmartPtr<BlockCover> bottom(new BlockCover());
    SmartPtr<BlockCover> top(new BlockCover());
    m_Scene->AddChild(bottom.get());
    m_Scene->AddChild(top.get());
    // Both covers start in the opposite visibility to the one expected, so the checks pass only if
    // AssignBlockCovers really changes them.
    bottom->SetVisible(false);
    top->SetVisible(true);
    board->SetAI(ai);
    board->AssignBlockCovers(bottom.get(), top.get());
    EXPECT_TRUE(bottom->IsVisible());
    EXPECT_EQ(bottom->IsEnabled(), !ai);
    EXPECT_FALSE(top->IsVisible());
    EXPECT_FALSE(top->IsEnabled());
    board->AssignBlockCovers(nullptr, nullptr);
}
