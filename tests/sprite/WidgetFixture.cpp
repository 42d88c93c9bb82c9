/*
 * Sets up and takes down what widget tests need: factories, message bus, window, input handler and
 * a recorder for sound plays. SetUp builds the input path from the bus outwards, and TearDown
 * takes it apart in an order that lets each part release what it holds. Plays pile up in one
 * static list until a test takes them. UseWidgetResources is a separate step that fills the test's
 * scratch folder with files, some copied and some written here, and then parses the resource list
 * that names them.
 */
#include "sprite/WidgetFixture.h"

#include <filesystem>
#include <fstream>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSound.h"
#include "sound/Sound.h"
#include "sprite/Button.h"
#include "sprite/ButtonText.h"
#include "sprite/ButtonURL.h"
#include "sprite/Label.h"
#include "sprite/LabelStyle.h"
#include "sprite/ScrollPanel.h"
#include "sprite/Slider.h"
#include "sprite/Switch.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// TakePlayedNames can only name the sounds listed here; a new sound in the section shows up as "?"
// until its name is added.
const char* const SOUND_NAMES[] = {"click", "over", "denied", "on", "off"};

// Display tests run on SDL's back end, which has no mouse of its own to reset.
void ResetHeadlessMouse()
{
    if (Platform::HeadlessPlatform* headless = Platform::GetHeadlessBackend())
        headless->SetMousePosition(0, 0);
}
} // namespace

// The list is static because the observer captures nothing and so can't reach a fixture object. It
// outlives each test, which is why SetUp empties it.
std::vector<WidgetFixture::Play>& WidgetFixture::Plays()
{
    static std::vector<Play> plays;
    return plays;
}

void WidgetFixture::SetUp()
{
    // The base goes first: the application and the root node used below must exist.
    SpriteFixture::SetUp();
    g_App->m_ObjectFactory->SetFactory("Button", Button::Factory());
    g_App->m_ObjectFactory->SetFactory("Label", Label::Factory());
    g_App->m_ObjectFactory->SetFactory("LabelStyle", LabelStyle::Factory());
    g_App->m_ObjectFactory->SetFactory("ButtonText", ButtonText::Factory());
    g_App->m_ObjectFactory->SetFactory("ButtonURL", ButtonURL::Factory());
    g_App->m_ObjectFactory->SetFactory("Switch", Switch::Factory());
    g_App->m_ObjectFactory->SetFactory("Slider", Slider::Factory());
    g_App->m_ObjectFactory->SetFactory("ScrollPanel", ScrollPanel::Factory());
    Plays().clear();
    Sound::SetPlayObserver([](const Sound& sound, float volume, float panning, float pitch, bool loop) {
        Plays().push_back(Play{&sound, volume, panning, pitch, loop});
    });

    ResetHeadlessMouse();
    // The order matters from here on: the window is built on the bus, the handler on the window
    // and the root, and the synthetic input on both bus and window.
    m_Bus = MakeBus();
    g_App->m_MessageBus = m_Bus;
    m_Window = MakeWindow(m_Bus);
    g_App->m_GameWindow = m_Window;
    m_InputHandler = std::make_shared<InputHandler>(m_Window, m_Root.get());
    g_App->m_InputHandler = m_InputHandler;
    m_Bus->AddMessageListener(m_InputHandler);
    m_Input = std::make_unique<SyntheticInput>(m_Bus, m_Window);
}

void WidgetFixture::TearDown()
{
    // Goes first, so that a sound played while things are taken apart isn't recorded.
    Sound::SetPlayObserver(nullptr);
    m_Input.reset();
    // Either may be missing when the set-up stopped early.
    if (m_Bus && m_InputHandler)
        m_Bus->RemoveMessageListener(m_InputHandler.get());
    // The handler holds the root; it goes first, while the application still exists.
    if (g_App)
    {
        g_App->m_InputHandler.reset();
        // The window may be a suite's: the application's teardown must not destroy it.
        g_App->m_GameWindow.reset();
    }
    // This is the fixture's own reference; the application's went above. Both must go before the
    // base teardown for the handler to release the root in time.
    m_InputHandler.reset();
    SpriteFixture::TearDown();
    m_Window.reset();
    m_Bus.reset();
    ResetHeadlessMouse();
    // Radio groups span the program: a switch left alive would join the next test's groups.
    EXPECT_EQ(Switch::g_GlobalSwitches.size(), 0) << "switches outlived the test";
}

std::shared_ptr<MessageSender> WidgetFixture::MakeBus()
{
    return std::make_shared<MessageSender>();
}

std::shared_ptr<GameWindow> WidgetFixture::MakeWindow(const std::shared_ptr<MessageSender>& bus)
{
    auto window = std::make_shared<GameWindowHeadless>(bus);
    window->SetSize(1024, 768);
    return window;
}

int WidgetFixture::CursorType() const
{
    // Without a window the answer is 0, the same number a window might report for a cursor type.
    return m_Window ? m_Window->GetSelectedCursorType(false) : 0;
}

std::vector<WidgetFixture::Play> WidgetFixture::TakePlays()
{
    std::vector<Play> plays;
    // The swap hands the plays over and leaves the shared list empty, so a second call in a row
    // returns nothing.
    plays.swap(Plays());
    return plays;
}

std::vector<std::string> WidgetFixture::TakePlayedNames()
{
    std::vector<std::string> names;
    for (const Play& play : TakePlays())
    {
        std::string name = "?";
        for (const char* candidate : SOUND_NAMES)
            if (m_Resources && m_Resources->GetSound(candidate, "widgets").get() == play.sound)
                name = candidate;
        names.push_back(name);
    }
    return names;
}

void WidgetFixture::WriteBoxFont(const std::string& dir, bool withEllipsis)
{
    WriteBoxFont(dir, withEllipsis, QUARRIX_TEST_BOX_SHEET, 8, 8, 14, 10, false);
}

void WidgetFixture::WriteBoxFont(const std::string& dir, bool withEllipsis, const std::string& sheet, int glyphWidth,
                                 int glyphHeight, int lineHeight, int baseline, bool mask)
{
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    // The copy always gets the same name, since the font description below refers to the sheet as
    // sheet.png.
    fs::copy_file(sheet, dir + "/sheet.png", fs::copy_options::overwrite_existing);
    // Every glyph draws the sheet's one cell: a box in a 2-pixel border.
    std::string glyphs;
    auto add = [&](unsigned code) {
        char node[160];
        // The code is written in hexadecimal, so 0x21 becomes "#21". The glyph width serves twice,
        // as the advance and as the width of the cell on the sheet.
        std::snprintf(node, sizeof node,
                      "<Node c=\"#%x\" width=\"%d\" sw=\"%d\" sh=\"%d\" bx=\"0\" by=\"0\" sx=\"0\" sy=\"0\" />",
                      code, glyphWidth, glyphWidth, glyphHeight);
        glyphs += node;
    };
    // These are the 94 printable ASCII characters without the space, which has no glyph and takes
    // its width from the spacewidth entry.
    for (unsigned code = 0x21; code <= 0x7E; ++code)
        add(code);
    if (withEllipsis)
        add(0x2026);
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the function returns.
    std::ofstream(dir + "/font.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root><Node id=\"font\">"
                                     << "<Float id=\"spacewidth\">" << glyphWidth << "</Float>"
                                     << "<Float id=\"lineheight\">" << lineHeight << "</Float>"
                                     << "<Float id=\"baseline\">" << baseline << "</Float>"
                                     << "<Vector id=\"chars\">" << glyphs
                                     << "</Vector>"
                                        "<Vector id=\"layers\"><Node "
                                     << (mask ? "mask" : "image")
                                     << "=\"sheet.png\" padding=\"2\" color=\"0xFFFFFFFF\" /></Vector>"
                                        "</Node></root>\n";
}

void WidgetFixture::UseWidgetResources(const std::shared_ptr<Renderer>& renderer)
{
    // Has to come first: the paths below are taken from the working directory it sets.
    UseStripResources(renderer);
    // The strip resources made the working directory a scratch folder of this test.
    namespace fs = std::filesystem;
    const fs::path dir = fs::current_path();
    const auto overwrite = fs::copy_options::overwrite_existing;
    fs::copy_file(QUARRIX_TEST_BUTTON_STRIP, dir / "button.png", overwrite);
    fs::create_directories(dir / "widgets");
    fs::copy(QUARRIX_TEST_WIDGET_DIR, dir / "widgets", fs::copy_options::recursive | overwrite);
    WriteBoxFont((dir / "box").string(), true);
    WriteBoxFont((dir / "boxdots").string(), false);
    WriteBoxFont((dir / "bigbox").string(), true, QUARRIX_TEST_BIG_BOX_SHEET, 12, 16, 24, 16, true);
    fs::copy_file(std::string(QUARRIX_TEST_ICON_DIR) + "/icon.png", dir / "icon.png", overwrite);
    fs::copy_file(std::string(QUARRIX_TEST_ICON_DIR) + "/tall.png", dir / "tall.png", overwrite);
    const std::string data = TestSupport::BinaryDir() + "/data";
    // The recursive copy creates the last folder of its target but not the parents, and copying a
    // single file creates none, so the folders are made beforehand.
    fs::create_directories(dir / "fonts");
    fs::copy(data + "/fonts/ui", dir / "fonts/ui", fs::copy_options::recursive | overwrite);
    fs::create_directories(dir / "sounds");
    fs::copy_file(data + "/sounds/click.wav", dir / "sounds/click.wav", overwrite);
    fs::create_directories(dir / "images");
    fs::copy_file(data + "/images/caret.png", dir / "images/caret.png", overwrite);
    fs::copy_file(TestSupport::SourceDir() + "/tests/sprite/data/widgets.xml", dir / "widgets.xml", overwrite);

    // Both factories must be known before the list is parsed below, or its fonts and sounds
    // couldn't be created.
    g_App->m_ObjectFactory->SetSharedFactory("Font", ResourceFont::Factory(m_Renderer.get()));
    g_App->m_ObjectFactory->SetSharedFactory("Sound", ResourceSound::Factory());
    // The list joins those of the strip resources, and it is added only once the files it names
    // are in place.
    m_Resources->GetListFiles().push_back("widgets.xml");
    m_Resources->ParseResourceFiles();
}
