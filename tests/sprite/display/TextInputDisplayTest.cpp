#include <SDL_keyboard.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "framework/GameWindow.h"
#include "framework/MessageSender.h"
#include "graphics/Graphics.h"
#include "graphics/OpenGL.h"
#include "graphics/RendererOpenGL.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "media/RecordingListener.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "resources/ResourceManager.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "sprite/LabelInput.h"
#include "sprite/Tooltip.h"
#include "sprite/DialogFixture.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
const int WIDTH = 1024;
const int HEIGHT = 768;

struct Rgb
{
    int r, g, b;
};

// The back buffer, rows from the top.
class Shot
{
public:
    Shot() : m_Pixels(static_cast<size_t>(WIDTH) * HEIGHT * 4)
    {
        glFinish();
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
    }

    Rgb At(int x, int y) const
    {
        const unsigned char* p = &m_Pixels[(static_cast<size_t>(HEIGHT - 1 - y) * WIDTH + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    bool IsBlack(int x, int y) const
    {
        const Rgb c = At(x, y);
        return c.r == 0 && c.g == 0 && c.b == 0;
    }

    // Pixels that are not black inside the rectangle.
    int Lit(int left, int top, int right, int bottom) const
    {
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                lit += !IsBlack(x, y);
        return lit;
    }

    // Into the build tree's test output.
    std::string Save(const std::string& name) const
    {
        const std::string dir = TestSupport::BinaryDir() + "/test-output";
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + name + ".png";
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        image.width = WIDTH;
        image.height = HEIGHT;
        image.format = PNG_FORMAT_RGBA;
        const size_t row = static_cast<size_t>(WIDTH) * 4;
        std::vector<unsigned char> topDown(m_Pixels.size());
        for (int y = 0; y < HEIGHT; ++y)
            std::memcpy(&topDown[y * row], &m_Pixels[(HEIGHT - 1 - y) * row], row);
        png_image_write_to_file(&image, path.c_str(), 0, topDown.data(), 0, nullptr);
        return path;
    }

private:
    std::vector<unsigned char> m_Pixels;
};

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected)
{
    if (std::abs(actual.r - expected.r) <= 3 && std::abs(actual.g - expected.g) <= 3 &&
        std::abs(actual.b - expected.b) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r << "," << actual.g << "," << actual.b
                                         << "), expected (" << expected.r << "," << expected.g << "," << expected.b
                                         << ")";
}

// The widget fixture on one SDL window and renderer for the suite; the
// clipboard and the modifier keys are SDL's own.
class TextInputDisplayTest : public DialogFixture
{
protected:
    static void SetUpTestSuite()
    {
        auto backend = std::make_unique<Platform::SdlPlatform>();
        if (!backend->IsVideoAvailable())
            return;
        Platform::InstallBackend(std::move(backend));
        s_Bus = std::make_shared<MessageSender>();
        s_Window = GameWindow::Create(s_Bus, "Quarrix text input", WIDTH, HEIGHT, false, nullptr);
        if (!s_Window)
            return;
        s_Renderer = std::make_shared<RendererOpenGL>(nullptr, s_Window);
        s_Ready = s_Renderer->Initialize() == 0;
    }

    static void TearDownTestSuite()
    {
        if (s_Renderer)
            s_Renderer->Cleanup();
        s_Renderer.reset();
        if (s_Window)
            s_Window->RemoveWindow();
        s_Window.reset();
        s_Bus.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
    }

    std::shared_ptr<MessageSender> MakeBus() override { return s_Bus ? s_Bus : WidgetFixture::MakeBus(); }
    std::shared_ptr<GameWindow> MakeWindow(const std::shared_ptr<MessageSender>& bus) override
    {
        return s_Window ? s_Window : WidgetFixture::MakeWindow(bus);
    }

    void SetUp() override
    {
        WidgetFixture::SetUp();
        ASSERT_TRUE(s_Ready) << "these tests need a display (xvfb-run or SDL_VIDEODRIVER=offscreen)";
        ASSERT_TRUE(s_Window->GLMakeCurrent());
        g_App->m_Renderer = s_Renderer;
        SetUpDialogs(s_Renderer);
        g_App->m_ObjectFactory->SetFactory("LabelInput", LabelInput::Factory());
        g_App->m_ObjectFactory->SetFactory("ToolTipLabel", ToolTipLabel::Factory());
        g_App->m_ObjectFactory->SetSharedFactory("Tooltip", Tooltip::Factory(SmartPtr<GameNode>(m_Root.get())));
        // The store's top-level values go to the string table.
        g_App->m_ObjectFactory->SetFactory("String", g_App->m_BasicProperties);
        m_Messages = std::make_shared<RecordingListener>();
        m_Bus->AddMessageListener(m_Messages);
        SDL_SetModState(KMOD_NONE);
    }

    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        if (m_Tooltip)
        {
            m_Driver.DetachTask(m_Tooltip.get());
            m_InputHandler->RemoveCustomListener(m_Tooltip.get());
            m_Tooltip.reset();
        }
        if (m_Bus)
            m_Bus->RemoveMessageListener(m_Messages.get());
        if (g_App)
            g_App->m_Renderer.reset();
        DialogFixture::TearDown();
    }

    // Black, then the tree through the frame driver's render step.
    Shot Draw()
    {
        Graphics& g = *s_Renderer->GetBackBufferGraphics();
        EXPECT_TRUE(g.BeginBatch());
        g.ResetSettings();
        g.SetColorAndAlpha(Color::Black);
        g.Clear();
        m_Driver.Render(g);
        EXPECT_TRUE(g.EndBatch());
        return Shot();
    }

    void Frames(int ms, int step)
    {
        for (int passed = 0; passed < ms; passed += step)
            m_Driver.Frame(step);
    }

    void Control(char letter)
    {
        SDL_SetModState(KMOD_LCTRL);
        m_Input->KeyDown(static_cast<unsigned long>(letter));
        m_Input->KeyUp(static_cast<unsigned long>(letter));
        Frame();
        SDL_SetModState(KMOD_NONE);
    }

    static std::shared_ptr<MessageSender> s_Bus;
    static std::shared_ptr<GameWindow> s_Window;
    static std::shared_ptr<RendererOpenGL> s_Renderer;
    static bool s_Ready;

    std::shared_ptr<RecordingListener> m_Messages;
    std::shared_ptr<Tooltip> m_Tooltip;
};

std::shared_ptr<MessageSender> TextInputDisplayTest::s_Bus;
std::shared_ptr<GameWindow> TextInputDisplayTest::s_Window;
std::shared_ptr<RendererOpenGL> TextInputDisplayTest::s_Renderer;
bool TextInputDisplayTest::s_Ready = false;
} // namespace

TEST_F(TextInputDisplayTest, ADialogWithAFieldAndATooltip)
{
    g_App->m_DataManager->AddFile(TestSupport::SourceDir() + "/tests/sprite/data/textinput-demo.xml");
    g_App->m_DataManager->Reload();
    SmartPtr<Dialog> dialog(dynamic_cast<Dialog*>(g_App->m_DataManager->ConstructDialog("DIALOG_TEXT_INPUT").get()));
    ASSERT_TRUE(dialog);
    m_Scene->ActivateDialog(dialog.get());
    LabelInput* field = dynamic_cast<LabelInput*>(dialog->GetChild("field", true));
    Button* button = dynamic_cast<Button*>(dialog->GetChild("button", true));
    ASSERT_TRUE(field && button);
    ASSERT_TRUE(field->GetLabel() && field->GetCaretSprite());
    ASSERT_TRUE(button->HasToolTip());
    Expose("field", field);
    ASSERT_TRUE(Run("returns = 0; field.onReturn = function() returns = returns + 1 end"));

    // The tooltip as the game would make it: a label renderer on the root,
    // attached as a task and as a custom listener.
    m_Tooltip = std::dynamic_pointer_cast<Tooltip>(g_App->m_ObjectFactory->CreateSharedObject(
        "Tooltip", Eval("{renderer = {class = 'ToolTipLabel', font = 'ui', section = 'widgets',"
                        " color0 = 0xFF000000}}")));
    ASSERT_TRUE(m_Tooltip);
    m_InputHandler->AddCustomListener(m_Tooltip.get(), false);
    m_Driver.AttachTask(m_Tooltip.get());

    // A click into the field: focus, the focus message, the caret.
    const Label* label = field->GetLabel();
    const float fieldX = 200;
    const float fieldY = 200;
    m_Input->Click(fieldX + 40, fieldY + 16);
    Frame();
    EXPECT_TRUE(field->HasFocus());
    EXPECT_EQ(m_Messages->Count(MSG_TEXT_INPUT_FOCUSED), 1);
    Sprite* caret = field->GetCaretSprite();
    EXPECT_TRUE(caret->IsVisible());

    // Typed text is drawn inside the field.
    m_Input->Type("Ada");
    Frame();
    EXPECT_EQ(std::string(field->GetInputText()), "Ada");
    const int textLeft = static_cast<int>(fieldX + label->GetX());
    const int textTop = static_cast<int>(fieldY + label->GetY());
    const int textRight = textLeft + static_cast<int>(std::ceil(label->GetWidth()));
    const int textBottom = textTop + static_cast<int>(std::ceil(label->GetHeight()));
    EXPECT_GT(Draw().Lit(textLeft, textTop, textRight, textBottom), 40) << "text pixels";

    // The caret blinks: its pixels go off and on in steps of 500 ms.
    const Point_t<float> at = caret->GetScreenLocation();
    const int caretX = static_cast<int>(std::floor(at.x));
    const int caretY = static_cast<int>(std::floor(at.y));
    std::string blinks;
    for (int i = 0; i < 4; ++i)
    {
        m_Driver.Frame(500);
        blinks += Draw().Lit(caretX, caretY, caretX + 2, caretY + 16) >= 24 ? '1' : '0';
    }
    EXPECT_TRUE(blinks == "1010" || blinks == "0101") << blinks;

    // Select all, copy, click after the text, paste: through SDL's clipboard.
    Control('a');
    EXPECT_EQ(field->GetSelectionEnd(), 3);
    Shot selected = Draw();
    Control('c');
    m_Input->Click(fieldX + 250, fieldY + 16);
    Frame();
    EXPECT_EQ(field->GetCursorPosition(), 3);
    Control('v');
    EXPECT_EQ(std::string(field->GetInputText()), "AdaAda");

    // Backspace acts on its release.
    m_Input->KeyUp(0, KEY_BACKSPACE);
    Frame();
    EXPECT_EQ(std::string(field->GetInputText()), "AdaAd");

    // Return: the callback once, the focus gone.
    m_Input->KeyDown(0, KEY_RETURN);
    m_Input->KeyUp(0, KEY_RETURN);
    Frame();
    EXPECT_EQ(Show("returns"), "1");
    EXPECT_FALSE(field->HasFocus());
    EXPECT_FALSE(caret->IsVisible());

    // The mouse rests on the button: the pale yellow box below it after a second.
    const float mx = 230;
    const float my = 310;
    m_Input->MouseMove(mx, my);
    Frames(1000, 100);
    Sprite* tip = m_Tooltip->GetRenderer();
    ASSERT_TRUE(tip && tip->IsVisible());
    EXPECT_EQ(tip->GetX(), mx);
    EXPECT_EQ(tip->GetY(), my + 24);
    const Shot shown = Draw();
    shown.Save("TextInputDemo");
    const int boxX = static_cast<int>(mx) - 1;
    const int boxY = static_cast<int>(my) + 24 + static_cast<int>(tip->GetHeight() / 2);
    EXPECT_TRUE(Near(shown.At(boxX, boxY), Rgb{255, 255, 225})) << "inside the box's padding";
    EXPECT_TRUE(Near(shown.At(boxX - 2, boxY), Rgb{0, 0, 0})) << "the border";

    Frames(10000, 100);
    EXPECT_FALSE(tip->IsVisible());
    const Shot gone = Draw();
    EXPECT_TRUE(gone.IsBlack(boxX, boxY)) << "the box is gone";
    selected.Save("TextInputSelection");
}
