/*
 * Draws dialogs in a real window through OpenGL and compares pixels read back from it with the
 * generated frame pieces' colours. One window serves the whole suite, while each test gets fresh
 * dialogs, resources and recorders. The tests compare the two ways of painting a frame, measure
 * the cover behind a dialog, take a dialog from a data file through clicks, dragging and closing,
 * and check a frame that is painted into a render target. Positions are window pixels counted from
 * the top left.
 */
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/WeakPtr.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageDataBufferOpenGL.h"
#include "graphics/ImageFrame.h"
#include "graphics/OpenGL.h"
#include "io/DataManager.h"
#include "sprite/Button.h"
#include "sprite/DialogFixture.h"
#include "sprite/display/DisplayFixture.h"

using namespace TZ2;

namespace
{
// The generated pieces' colours, 0xRRGGBB.
const uint32_t P_TL = 0xC02020, P_T = 0x20C020, P_BR = 0x8020E0, P_L = 0xC0C020, P_C = 0x404040;

// Global because the dialogs that write to it are made by a factory, out of the test's reach.
// SetUp empties it.
std::vector<std::string> g_Commands;

// Records what reaches the native command handling.
class RecordingDialog : public Dialog
{
public:
    using Dialog::Dialog;
    // Doesn't call the base, so a command ends here once it is recorded.
    void HandleCommand(const std::string& command, BaseObject*) override
    {
        g_Commands.push_back("native " + command);
    }
};

// Takes the place of the normal dialog factory, so that dialogs built from data record their
// commands. Both overloads must make the recording kind, since data may come as a property node or
// as a Lua table.
class RecordingDialogFactory : public TZ2::Factory
{
public:
    explicit RecordingDialogFactory(std::shared_ptr<SceneManager> manager) : m_Manager(std::move(manager)) {}
    SmartPtr<GameNode> CreateObject(AbstractProperty* property) override
    {
        SmartPtr<Dialog> dialog(new RecordingDialog(m_Manager));
        dialog->SetProperties(StaticGetPropertyNode(property));
        return dialog;
    }
    SmartPtr<GameNode> CreateObject(const LuaVar& table) override
    {
        SmartPtr<Dialog> dialog(new RecordingDialog(m_Manager));
        dialog->Setup(table);
        return dialog;
    }

private:
    std::shared_ptr<SceneManager> m_Manager;
};

// The button takes a plain function, which can't carry a test's state, so the count is global and
// SetUp resets it.
int g_BehindClicks = 0;
void CountBehind(BaseObject*, BaseObject*) { ++g_BehindClicks; }

// Whether two 0x..RRGGBB colours are within a few steps per channel.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 3)
{
    // The shifts 0, 8 and 16 pick blue, green and red. The top byte is skipped, so a caller that
    // cares about alpha has to compare it separately.
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << (actual & 0xFFFFFF) << " is not near 0x"
                                                 << expected;
    }
    return ::testing::AssertionSuccess();
}

// The dialog fixture on one SDL window and OpenGL renderer for the suite.
class DialogDisplayTest : public WidgetDisplayFixture<DialogFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix dialogs"); }

    void SetUp() override
    {
        // Calls the widget set-up rather than the dialog fixture's own, because the display has to
        // be ready in between and SetUpDialogs needs the suite's renderer.
        WidgetFixture::SetUp();
        // A fatal failure in there ends SetUp at this line, so no dialogs are set up without a
        // display.
        ASSERT_NO_FATAL_FAILURE(UseDisplay());
        SetUpDialogs(SuiteWindow::s_Renderer);
        g_Commands.clear();
        g_BehindClicks = 0;
    }

    // White, then the tree through the frame driver's render step.
    void Draw()
    {
        DrawTree(m_Driver, Color::White);
    }

    std::shared_ptr<DialogPainter> NinePiecePainter(const std::string& setup)
    {
        auto painter = std::dynamic_pointer_cast<DialogPainter>(g_App->m_ObjectFactory->CreateSharedObject(
            "DialogPainter", Eval("{ section = 'frames', images = { 'frame_tl', 'frame_t', 'frame_tr', 'frame_l', "
                                  "'frame_c', 'frame_r', 'frame_bl', 'frame_b', 'frame_br' } }")));
        // Applied on top of the nine pieces above: "{}" keeps them as they are, and a setup with
        // its own images replaces them.
        painter->Setup(Eval(setup));
        return painter;
    }

    // The picture of a render target as 0xAARRGGBB, rows from the top.
    static std::vector<uint32_t> ReadTarget(ImageDataBufferOpenGL& data)
    {
        const int tw = data.GetTextureWidth();
        const int th = data.GetTextureHeight();
        // Sized by the texture, not the picture: OpenGL hands back the whole texture, which may be
        // larger than the image in it.
        std::vector<uint32_t> texture(static_cast<size_t>(tw) * th);
        data.BindTexture();
        // Blue, green, red, alpha in reversed packing gives 0xAARRGGBB in each uint32_t whatever
        // the byte order, the same form as the software pixels.
        glGetTexImage(GL_TEXTURE_RECTANGLE_ARB, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texture.data());
        const int w = data.GetImageWidth();
        const int h = data.GetImageHeight();
        std::vector<uint32_t> picture(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture[static_cast<size_t>(y) * w + x] =
                    texture[static_cast<size_t>(data.IsTextureBottomUp() ? th - 1 - y : y) * tw + x];
        return picture;
    }

};
} // namespace

TEST_F(DialogDisplayTest, HardwareAndSoftwarePathsPaintTheSameFrame)
{
    const int W = 100;
    const int H = 80;
    const char* setups[] = {
        "{}",
        // A see-through centre colour under the edges, and centred tiles.
        "{ images = { 'frame_tl', 'frame_t', 'frame_tr', 'frame_l', '', 'frame_r', 'frame_bl', 'frame_b', "
        "  'frame_br' }, centerColor = 0x3366CC, centerAlpha = 0.5, centerImages = true }",
        // Offsets move the centre under the edges.
        "{ bounds = { offsetLeft = 4, offsetRight = 4, offsetTop = 4, offsetBottom = 4 }, clearColor = 0x102030 }",
    };
    for (const char* setup : setups)
    {
        // Each path gets a painter of its own, so neither can profit from what the other has
        // painted already.
        std::shared_ptr<DialogPainter> software = NinePiecePainter(setup);
        std::shared_ptr<DialogPainter> hardware = NinePiecePainter(setup);
        std::shared_ptr<Image> managed = SuiteWindow::s_Renderer->CreateImageManaged("sw", W, H, 1, 1, false, false);
        std::shared_ptr<Image> target = SuiteWindow::s_Renderer->CreateImageUnmanaged("hw", W, H, true, 1, 1, false);
        ASSERT_TRUE(software->Render(*managed->GetFrame(0))) << setup;
        ASSERT_TRUE(hardware->Render(*target->GetFrame(0))) << setup;
        EXPECT_FALSE(hardware->NeedsRepaint());

        // Makes sure the target really is an OpenGL buffer; otherwise the test would compare the
        // software path with itself.
        auto* data = dynamic_cast<ImageDataBufferOpenGL*>(target->GetFrame(0)->GetImageData().get());
        ASSERT_TRUE(data);
        const std::vector<uint32_t> hw = ReadTarget(*data);
        const uint32_t* sw = managed->GetFrame(0)->GetImageData()->GetPixelData();
        // The pitch is in bytes and a pixel has four, so this is the row length in pixels, which
        // may be more than W.
        const int pitch = managed->GetFrame(0)->GetImageData()->GetPitch() / 4;
        int differing = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const uint32_t a = hw[static_cast<size_t>(y) * W + x];
                const uint32_t b = sw[static_cast<size_t>(y) * pitch + x];
                const bool alphaNear = std::abs(static_cast<int>(a >> 24) - static_cast<int>(b >> 24)) <= 3;
                // The count goes up only for a pixel that differs, and on past five. Only the
                // first five are reported, so a wrong frame doesn't flood the log, while the check
                // below still sees the full number.
                if ((!Near(a, b) || !alphaNear) && ++differing <= 5)
                    ADD_FAILURE() << setup << " at " << x << ", " << y << std::hex << ": hardware 0x" << a
                                  << ", software 0x" << b;
            }
        EXPECT_EQ(differing, 0) << setup;

        // The layout itself, read back from the render target.
        EXPECT_TRUE(Near(hw[0], P_TL)) << setup;
        EXPECT_TRUE(Near(hw[20], P_T)) << setup;
        EXPECT_TRUE(Near(hw[static_cast<size_t>(H - 1) * W + W - 1], P_BR)) << setup;
        EXPECT_TRUE(Near(hw[static_cast<size_t>(40) * W], P_L)) << setup;
    }
}

TEST_F(DialogDisplayTest, TheCoverDarkensTheWholeWindowByTheDialogsOwnAlpha)
{
    struct Case
    {
        float coverAlpha, dialogAlpha;
        uint32_t outside;
    } cases[] = {
        {0, 1, 0xFFFFFF},
        {0.5f, 1, 0x7F7F7F},
        {0.5f, 0.5f, 0xBFBFBF},
    };
    for (const Case& c : cases)
    {
        SmartPtr<Dialog> dialog = BuildDialog("<Dialog x=\"300\" y=\"300\" width=\"50\" height=\"50\" />");
        dialog->SetCoverColor(Color(c.coverAlpha, 0, 0, 0));
        dialog->SetAlpha(c.dialogAlpha);
        m_Scene->ActivateDialog(dialog.get());
        Draw();
        const Shot shot;
        // Both points lie far from the dialog, which covers 300 to 350 each way, near opposite
        // corners of the window.
        EXPECT_TRUE(Near(shot.Hex(5, 5), c.outside, 2)) << c.coverAlpha << " on " << c.dialogAlpha;
        EXPECT_TRUE(Near(shot.Hex(1000, 700), c.outside, 2)) << c.coverAlpha << " on " << c.dialogAlpha;
        m_Scene->RemoveDialog(dialog.get());
        // Lets the driver purge the removed dialog, so that its cover can't darken the next case.
        Frame();
    }
}

TEST_F(DialogDisplayTest, ADemoDialogFromAStore)
{
    // Must happen before the dialog is constructed, since the factory decides which class is
    // built.
    g_App->m_ObjectFactory->SetFactory("Dialog", std::make_shared<RecordingDialogFactory>(m_SceneManager));
    g_App->m_DataManager->AddFile(TestSupport::SourceDir() + "/tests/sprite/data/dialogs.xml");
    g_App->m_DataManager->Reload();

    // A button of the scene, behind where the dialog opens.
    SmartPtr<Button> behind = safe_dynamic_cast<Button>(
        Build("<Button name=\"behind\" x=\"100\" y=\"100\" image=\"button\" section=\"widgets\" />"));
    ASSERT_TRUE(behind);
    behind->SetFunction(&CountBehind);
    m_Scene->AddChild(behind.get());

    Dialog* dialog = m_Scene->ConstructDialog("DIALOG_DEMO");
    ASSERT_TRUE(dialog);
    // Watches the dialog without keeping it alive, so the end of the test can tell whether it is
    // gone.
    WeakPtr<Dialog> watch(dialog);
    Expose("dialog", dialog);
    ASSERT_TRUE(Run("function dialog:handleCommand(command) table.insert(commands, 'script ' .. command) end "
                    "commands = {}"));
    dialog->Setup(Eval("{ coverColor = { a = 0.5, r = 0, g = 0, b = 0.5 } }"));
    m_Scene->ActivateDialog(dialog);
    // 320 by 224, centred.
    ASSERT_EQ(dialog->GetLocation(), Point_t<float>(352, 272));

    Draw();
    {
        const Shot shot;
        EXPECT_TRUE(Near(shot.Hex(352, 272), P_TL));
        // The corner piece reaches at least 15 pixels in: 352 + 15 = 367 and 272 + 15 = 287.
        EXPECT_TRUE(Near(shot.Hex(367, 287), P_TL));
        EXPECT_TRUE(Near(shot.Hex(352 + 100, 272 + 5), P_T));
        EXPECT_TRUE(Near(shot.Hex(352 + 5, 272 + 100), P_L));
        EXPECT_TRUE(Near(shot.Hex(352 + 300, 272 + 100), P_C));
        EXPECT_TRUE(Near(shot.Hex(352 + 319, 272 + 223), P_BR));
        // The cover over the whole window, half of a half-blue black: white
        // becomes 0x7F7FBF, the behind button's 0x406080 becomes 0x203080.
        EXPECT_TRUE(Near(shot.Hex(5, 5), 0x7F7FBF));
        EXPECT_TRUE(Near(shot.Hex(1020, 760), 0x7F7FBF));
        // The middle of the 96 by 40 button at 100, 100, and also the point clicked below.
        EXPECT_TRUE(Near(shot.Hex(148, 120), 0x203080));
    }

    // The button behind the modal dialog gets no click.
    m_Input->Click(148, 120);
    Frame();
    EXPECT_EQ(g_BehindClicks, 0);

    // A component: the script first, then the native handling.
    m_Input->Click(352 + 24 + 48, 272 + 24 + 20);
    Frame();
    EXPECT_EQ(Show("commands[1]"), "script OK");
    EXPECT_EQ(g_Commands, std::vector<std::string>{"native OK"});

    // A press on the frame, a move by squared distance 25 and a release drag it.
    m_Input->LeftDown(652, 422);
    m_Input->MouseMove(655, 426, MOUSE_FLAG_LEFT);
    m_Input->LeftUp(655, 426);
    Frame();
    EXPECT_EQ(dialog->GetLocation(), Point_t<float>(355, 276));
    Draw();
    {
        const Shot shot;
        shot.Save("DialogDemo", true);
        EXPECT_TRUE(Near(shot.Hex(355, 276), P_TL));
        // This pixel belonged to the corner piece before the drag. The dialog now begins at 355,
        // 276, so only the covered background is left here.
        EXPECT_FALSE(Near(shot.Hex(353, 273), P_TL)) << "the corner moved";
        EXPECT_TRUE(Near(shot.Hex(355 + 319, 276 + 223), P_BR));
    }

    // Closing: the scene drops it, the purge unlinks it.
    dialog->CloseDialog();
    // The raw pointer can still be used here, because the dialog isn't purged before the next
    // frame.
    EXPECT_FALSE(m_Scene->HasDialog(dialog));
    Frame();
    EXPECT_TRUE(watch.expired());
}

TEST_F(DialogDisplayTest, AHardwareDialogDrawsTheFramePaintedIntoItsRenderTarget)
{
    g_App->m_DataManager->AddFile(TestSupport::SourceDir() + "/tests/sprite/data/dialogs.xml");
    g_App->m_DataManager->Reload();
    // Asking for software="false" chooses the render target; the cast below checks that the image
    // really has an OpenGL buffer.
    SmartPtr<Dialog> dialog = BuildDialog("<Dialog x=\"40\" y=\"50\" painterid=\"PAINTER_FRAME\" minwidth=\"100\" "
                                          "minheight=\"60\" software=\"false\" />");
    ASSERT_TRUE(dialog);
    m_Scene->ActivateDialog(dialog.get());
    Draw();
    ASSERT_TRUE(dialog->GetImage());
    EXPECT_TRUE(std::dynamic_pointer_cast<ImageDataBufferOpenGL>(dialog->GetImage()->GetFrame(0)->GetImageData()));
    // The frame was painted in the course of Draw, so the painter has nothing left to do.
    EXPECT_FALSE(dialog->GetPainter()->NeedsRepaint());
    // 128 by 64.
    const Shot shot;
    // The minimum of 100 by 60 has grown to 128 by 64, so the last pixel of the dialog is at 40 +
    // 127, 50 + 63.
    EXPECT_TRUE(Near(shot.Hex(40, 50), P_TL));
    EXPECT_TRUE(Near(shot.Hex(40 + 60, 50 + 8), P_T));
    EXPECT_TRUE(Near(shot.Hex(40 + 60, 50 + 30), P_C));
    EXPECT_TRUE(Near(shot.Hex(40 + 127, 50 + 63), P_BR));
    // The dialog's last column is 167 and this is 169. The background is still pure white there,
    // so the frame doesn't spill over and no cover darkens the window.
    EXPECT_TRUE(Near(shot.Hex(40 + 129, 50 + 30), 0xFFFFFF)) << "nothing beyond the dialog";
}
