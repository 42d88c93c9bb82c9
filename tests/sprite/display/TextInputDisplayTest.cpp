#include <SDL_keyboard.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/Graphics.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "media/RecordingListener.h"
#include "resources/ResourceManager.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "sprite/LabelInput.h"
#include "sprite/Tooltip.h"
#include "sprite/DialogFixture.h"
#include "sprite/display/DisplayFixture.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// The widget fixture on one SDL window and renderer for the suite; the
// clipboard and the modifier keys are SDL's own.
class TextInputDisplayTest : public WidgetDisplayFixture<DialogFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix text input"); }

    void SetUp() override
    {
        WidgetFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(UseDisplay());
        SetUpDialogs(SuiteWindow::s_Renderer);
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
        WidgetDisplayFixture::TearDown();
    }

    // Black, then the tree through the frame driver's render step.
    Shot Draw()
    {
        DrawTree(m_Driver, Color::Black);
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

    std::shared_ptr<RecordingListener> m_Messages;
    std::shared_ptr<Tooltip> m_Tooltip;
};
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
