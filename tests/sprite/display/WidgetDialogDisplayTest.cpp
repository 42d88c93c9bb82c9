#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "graphics/Graphics.h"
#include "io/DataManager.h"
#include "platform/sdl/SdlPlatform.h"
#include "sprite/ButtonText.h"
#include "sprite/DialogFixture.h"
#include "sprite/ScrollPanel.h"
#include "sprite/Slider.h"
#include "sprite/Switch.h"
#include "sprite/display/DisplayFixture.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// Colours of the generated pictures.
const Rgb TRACK{0x30, 0x30, 0x30};
const Rgb THUMB_HOVER{0xFF, 0xFF, 0x80};
const Rgb SWITCH_OFF{0x80, 0x00, 0x00};
const Rgb SWITCH_ON{0x00, 0x80, 0x00};
const Rgb BANDS[] = {{0xFF, 0x40, 0x40}, {0x40, 0xFF, 0x40}, {0x40, 0x40, 0xFF},
                     {0xFF, 0xFF, 0x40}, {0x40, 0xFF, 0xFF}, {0xFF, 0x40, 0xFF}};
// The text button's caption colours in the store.
const Rgb CAPTION_TEXT{0xFF, 0xFF, 0xFF};
const Rgb CAPTION_HIGHLIGHT{0xFF, 0xC0, 0x00};
const Rgb CAPTION_PRESSED{0x00, 0xC0, 0xFF};

// SDL's back end with the browser replaced by a record of the addresses.
class RecordingSdlPlatform : public Platform::SdlPlatform
{
public:
    void OpenURL(const std::string& url) override { Opened().push_back(url); }
    static std::vector<std::string>& Opened()
    {
        static std::vector<std::string> opened;
        return opened;
    }
};

// The dialog fixture on one SDL window and renderer for the suite.
class WidgetDialogDisplayTest : public WidgetDisplayFixture<DialogFixture>
{
protected:
    static void SetUpTestSuite()
    {
        SuiteWindow::Open("Quarrix widget dialog", nullptr, std::make_unique<RecordingSdlPlatform>());
    }

    void SetUp() override
    {
        WidgetFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(UseDisplay());
        SetUpDialogs(SuiteWindow::s_Renderer);
        RecordingSdlPlatform::Opened().clear();
    }

    void Draw()
    {
        DrawTree(m_Driver, Color::Black);
    }

    // One frame of input, then a drawing read back.
    Shot FrameAndShot()
    {
        Frame();
        Draw();
        return Shot();
    }

};

// The panel's visible part on screen: (500, 100) to (780, 340); below and
// beside it nothing of the content may show.
bool NothingOutsideThePanel(const Shot& shot, int& stray)
{
    stray = 0;
    for (int y = 341; y < HEIGHT; ++y)
        for (int x = 500; x < 780; ++x)
            stray += !shot.IsBlack(x, y);
    for (int y = 100; y < 340; ++y)
        for (int x = 830; x < WIDTH; ++x)
            stray += !shot.IsBlack(x, y);
    return stray == 0;
}
} // namespace

TEST_F(WidgetDialogDisplayTest, TheWidgetDemoDialogTakesInputAndDraws)
{
    g_App->m_DataManager->AddFile(TestSupport::SourceDir() + "/tests/sprite/data/widgets-dialog.xml");
    g_App->m_DataManager->Reload();
    Dialog* dialog = m_Scene->ConstructDialog("DIALOG_WIDGETS");
    ASSERT_TRUE(dialog);
    m_Scene->ActivateDialog(dialog);
    auto* play = dynamic_cast<ButtonText*>(dialog->GetChild("BUTTON_PLAY", true));
    auto* windowed = dynamic_cast<Switch*>(dialog->GetChild("RADIO_WINDOW", true));
    auto* fullscreen = dynamic_cast<Switch*>(dialog->GetChild("RADIO_FULLSCREEN", true));
    auto* hints = dynamic_cast<Switch*>(dialog->GetChild("CHECK_HINTS", true));
    auto* volume = dynamic_cast<Slider*>(dialog->GetChild("SLIDER_VOLUME", true));
    auto* help = dynamic_cast<ScrollPanel*>(dialog->GetChild("PANEL_HELP", true));
    ASSERT_TRUE(play && windowed && fullscreen && hints && volume && help && help->GetVerticalBar());
    ASSERT_TRUE(play->GetLabel());
    EXPECT_EQ(hints->GetImage()->GetFrameCount(), 6);

    int stray = 0;
    const Shot first = FrameAndShot();
    EXPECT_TRUE(NothingOutsideThePanel(first, stray)) << stray << " stray pixels";
    // The caption is read inside the outline, where only the label draws.
    EXPECT_TRUE(Near(first.Dominant(104, 104, 296, 136), CAPTION_TEXT)) << "caption, normal";
    EXPECT_TRUE(Near(first.At(116, 316), SWITCH_ON)) << "the first radio switch starts checked";
    EXPECT_TRUE(Near(first.At(166, 316), SWITCH_OFF));
    EXPECT_TRUE(Near(first.At(600, 190), BANDS[0])) << "the content's first band";

    // The text button: hover, press, release.
    m_Input->MouseMove(200, 120);
    const Shot hovered = FrameAndShot();
    EXPECT_TRUE(Near(hovered.Dominant(104, 104, 296, 136), CAPTION_HIGHLIGHT)) << "caption, hovered";
    m_Input->LeftDown(200, 120);
    const Shot pressed = FrameAndShot();
    EXPECT_TRUE(Near(pressed.Dominant(104, 104, 296, 136), CAPTION_PRESSED)) << "caption, pressed";
    m_Input->LeftUp(200, 120);
    const Shot released = FrameAndShot();
    EXPECT_TRUE(Near(released.Dominant(104, 104, 296, 136), CAPTION_TEXT)) << "caption after the click";

    // The second radio switch: checked; the first unchecked.
    m_Input->Click(166, 316);
    const Shot radio = FrameAndShot();
    EXPECT_TRUE(fullscreen->IsChecked());
    EXPECT_FALSE(windowed->IsChecked());
    EXPECT_TRUE(Near(radio.At(166, 316), SWITCH_ON)) << "its frame changes";
    EXPECT_TRUE(Near(radio.At(116, 316), SWITCH_OFF)) << "the first is unchecked";

    // A press on the slider's track: the thumb jumps to the nearest point of the segment.
    EXPECT_TRUE(Near(radio.At(250, 410), TRACK));
    m_Input->MouseMove(250, 415);
    m_Input->LeftDown(250, 415);
    m_Input->LeftUp(250, 415);
    const Shot slid = FrameAndShot();
    EXPECT_TRUE(Near(slid.At(250, 410), THUMB_HOVER)) << "the thumb under the pointer";
    EXPECT_TRUE(Near(slid.At(110, 410), TRACK)) << "the thumb left its start";
    EXPECT_NEAR(volume->GetValue(), (150.0f - 10) / 180, 1e-4f);

    // Wheel messages over the panel: the content scrolls by a tenth of its overhang each.
    m_Input->MouseMove(600, 200);
    m_Input->Wheel(false);
    m_Input->Wheel(false);
    const Shot scrolled = FrameAndShot();
    EXPECT_FLOAT_EQ(help->GetScrollArea()->GetY(), -72);
    EXPECT_TRUE(Near(scrolled.At(600, 190), BANDS[1])) << "the second band moved up";
    EXPECT_TRUE(NothingOutsideThePanel(scrolled, stray)) << stray << " stray pixels after scrolling";
    help->SetScrollProgressY(1);
    const Shot end = FrameAndShot();
    EXPECT_TRUE(Near(end.At(600, 330), BANDS[5])) << "the last band at the bottom of the view";
    EXPECT_TRUE(NothingOutsideThePanel(end, stray)) << stray << " stray pixels at the end";

    // The link button, bound by the dialog, hands its address to the platform.
    m_Input->Click(120, 220);
    const Shot last = FrameAndShot();
    EXPECT_EQ(RecordingSdlPlatform::Opened(), std::vector<std::string>{"https://example.org/quarrix"});
    last.Save("WidgetDialogDemo");
}
