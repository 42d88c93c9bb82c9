/*
 * Builds the surroundings a sprite test needs and takes them down again. SetUp prepares the
 * application's object factory and string table; a test that needs pictures then calls
 * UseStripResources, which fills a scratch directory, makes it the data directory and parses the
 * resource list there. TearDown compares the message boxes shown since SetUp with the number the
 * test expects, then releases resources before the renderer and the engine.
 */
#include "sprite/SpriteFixture.h"

#include <filesystem>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/ImageFrame.h"
#include "graphics/Mask.h"
#include "graphics/RendererOpenGL.h"
#include "io/BasicProperties.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "script/LuaTableRef.h"
#include "support/TestSupport.h"

using namespace TZ2;

void SpriteFixture::SetUp()
{
    EngineFixture::SetUp();
    // The baseline is taken here so that TearDown judges the difference: with 2 boxes before the
    // test and 3 after it, the test showed 1.
    m_Boxes = MessageBoxCount();
    UseDataDir(TestSupport::SourceDir() + "/data");
    g_App->m_ObjectFactory->SetFactory("Sprite", Sprite::Factory());
    g_App->m_BasicProperties = std::make_shared<BasicProperties>();
    g_App->m_BasicProperties->m_StringProperties["TIP_PLAY"] = "Start a new game";
}

int SpriteFixture::MessageBoxCount()
{
    Platform::HeadlessPlatform* headless = Platform::GetHeadlessBackend();
    return headless ? headless->GetMessageBoxCount() : 0;
}

void SpriteFixture::TearDown()
{
    // A failing class script or an unknown class shows a message box.
    if (Platform::HeadlessPlatform* headless = Platform::GetHeadlessBackend())
    {
        EXPECT_EQ(headless->GetMessageBoxCount() - m_Boxes, m_ExpectedBoxes) << headless->GetLastMessageBox();
    }
    // Stop comes while the manager is still whole. The application and the fixture share it, so
    // both references must go before the renderer does.
    if (m_Resources)
        m_Resources->Stop();
    if (g_App)
        g_App->m_ResourceManager.reset();
    m_Resources.reset();
    m_Renderer.reset();
    EngineFixture::TearDown();
}

void SpriteFixture::UseStripResources(const std::shared_ptr<Renderer>& renderer)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name make up the directory name, so two tests do not overwrite each other's
    // files.
    const std::string dir =
        TestSupport::MakeScratchDir(std::string("sprite-") + test->test_suite_name() + "-" + test->name());
    namespace fs = std::filesystem;
    fs::copy_file(QUARRIX_TEST_STRIP, dir + "/strip.png", fs::copy_options::overwrite_existing);
    for (const char* picture : {"halfalpha.png", "bitmask.png", "alphamask.png"})
        fs::copy_file(std::string(QUARRIX_TEST_MASK_DIR) + "/" + picture, dir + "/" + picture,
                      fs::copy_options::overwrite_existing);
    fs::copy_file(TestSupport::SourceDir() + "/tests/sprite/data/resources.xml", dir + "/resources.xml",
                  fs::copy_options::overwrite_existing);
    // Resources and class scripts are both found from the working directory.
    fs::copy(TestSupport::SourceDir() + "/data/engine", dir + "/engine",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    UseDataDir(dir);

    m_Renderer = renderer ? renderer : std::make_shared<RendererOpenGL>(nullptr, nullptr);
    g_App->m_ObjectFactory->SetSharedFactory("Section", ResourceSection::Factory());
    // The image factory gets a raw pointer, so m_Renderer has to outlive the resources built
    // through it.
    g_App->m_ObjectFactory->SetSharedFactory("Image", ResourceImage::Factory(m_Renderer.get()));
    g_App->m_ObjectFactory->SetSharedFactory("Mask", Mask::Factory());
    m_Resources = std::make_shared<ResourceManager>(nullptr);
    g_App->m_ResourceManager = m_Resources;
    // The name is relative, which is why the data directory is switched before parsing.
    m_Resources->GetListFiles().push_back("resources.xml");
    m_Resources->ParseResourceFiles();
}

std::shared_ptr<Image> SpriteFixture::MakeImage(int count, int width, int height, float offsetX, float offsetY)
{
    Image::Frames frames;
    // Frame i starts at x = i * width: four frames of width 32 start at 0, 32, 64 and 96.
    for (int i = 0; i < count; ++i)
        frames.push_back(std::make_shared<ImageFrame>(std::shared_ptr<ImageData>(),
                                                      Rectangle_t<int>(i * width, 0, width, height),
                                                      Point_t<float>(offsetX, offsetY)));
    return std::make_shared<Image>(frames);
}

SmartPtr<Sprite> SpriteFixture::MakeSprite(float x, float y, float width, float height)
{
    return SmartPtr<Sprite>(new Sprite(x, y, width, height));
}

void SpriteFixture::Expose(const std::string& name, GameNode* node)
{
    (*m_Lua)[name.c_str()] = node->GetLuaTable();
}
