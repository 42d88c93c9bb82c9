/*
 * Draws a scene built from a store through the real renderer and compares single pixels of the
 * back buffer with expected colours. SetUp builds the scene and hangs it under the root; each test
 * changes sprites by name, calls Draw, takes a Shot and hands it to a Golden. The Shot copies the
 * buffer as it is at that moment, so every new Draw needs a new Shot. A Golden collects its
 * mismatches and saves the picture when it goes out of scope.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "graphics/Graphics.h"
#include "io/DataManager.h"
#include "scene/TestFrameDriver.h"
#include "sprite/SpriteFixture.h"
#include "sprite/display/DisplayFixture.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// The last four are the strip's frames 0 to 3, in that order.
const Rgb BLACK{0, 0, 0};
const Rgb RED{255, 0, 0};
const Rgb GREEN{0, 255, 0};
const Rgb BLUE{0, 0, 255};
const Rgb YELLOW{255, 255, 0};

// Expected colours at points, within a tolerance per channel.
class Golden
{
public:
    Golden(const Shot& shot, std::string name) : m_Shot(shot), m_Name(std::move(name)) {}
    // Saves the picture once, after all points have been checked, and only if one differed. It
    // still reads the Shot here, so the Shot must be declared before its Golden.
    ~Golden()
    {
        if (m_Failures > 0)
            ADD_FAILURE() << m_Failures << " pixels differ; the frame is in " << m_Shot.Save(m_Name);
    }

    void Expect(const char* what, int x, int y, const Rgb& expected)
    {
        const ::testing::AssertionResult near = Near(m_Shot.At(x, y), expected);
        if (near)
            return;
        // The failure is not fatal, so one run reports every wrong point.
        ++m_Failures;
        ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << near.message();
    }

private:
    const Shot& m_Shot;
    std::string m_Name;
    int m_Failures = 0;
};

// One window and renderer for the suite; the tree comes from the store
// "sprites.xml" and its images from the generated strip.
class SpriteDisplayTest : public DisplayFixture<SpriteFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix sprites"); }

    void SetUp() override
    {
        SpriteFixture::SetUp();
        // A fatal failure in a helper only leaves that helper; this wrapper also ends SetUp, so
        // nothing below runs without a renderer.
        ASSERT_NO_FATAL_FAILURE(UseDisplay());
        UseStripResources(SuiteWindow::s_Renderer);
        g_App->m_DataManager->AddFile(TestSupport::SourceDir() + "/tests/sprite/data/sprites.xml");
        g_App->m_DataManager->Reload();
        m_Scene = g_App->m_DataManager->ConstructScene("SCENE_SPRITES");
        ASSERT_TRUE(m_Scene);
        m_Root->AddChild(m_Scene.get());
    }

    void TearDown() override
    {
        // Drops the test's own reference to the scene before the base fixtures take down the
        // renderer and the application.
        m_Scene.reset();
        DisplayFixture::TearDown();
    }

    // Null both when no node has the name and when the node is not a Sprite.
    Sprite* Named(const std::string& name) { return dynamic_cast<Sprite*>(m_Scene->GetChild(name, true)); }

    // Black, then the tree as the render task draws it.
    void Draw()
    {
        DrawTree(m_Driver, Color::Black, [](Graphics& g) {
            // Runs after the traversal but before the batch ends, while the stacks still show what
            // the traversal left on them.
            EXPECT_TRUE(g.GetTransformationStack().size() <= 1 && g.GetColorStack().size() <= 1)
                << "the traversal pops what it pushes";
        });
    }

    SmartPtr<GameNode> m_Scene;
    TestFrameDriver m_Driver;
};
} // namespace

TEST_F(SpriteDisplayTest, ATreeFromAStoreIsDrawnWhereItsSpritesAre)
{
    // The clip rectangle is given in the parent's coordinates (the scene's).
    Sprite* clipper = Named("clipper");
    ASSERT_NE(clipper, nullptr);
    // With the scene at (10, 20), the clip covers x 710 to 774 and y 220 to 284 on screen. So
    // (740, 250) is inside, (800, 250) is to its right and (740, 310) is below it.
    clipper->SetClipRect(Rectangle_t<float>(700, 200, 64, 64));
    Draw();

    const Shot shot;
    Golden golden(shot, "SpriteTree");
    // Screen = scene + (10, 20).
    golden.Expect("plain", 76, 86, RED);
    golden.Expect("right of plain", 95, 86, BLACK);
    golden.Expect("scaled, far corner", 220, 130, BLUE);
    golden.Expect("right of scaled", 228, 80, BLACK);
    golden.Expect("centred on its position", 310, 120, GREEN);
    golden.Expect("centred, upper left", 297, 107, GREEN);
    golden.Expect("left of centred", 290, 120, BLACK);
    golden.Expect("turned, centre", 426, 86, YELLOW);
    // Turning pushes a corner above the old top edge and empties the old corners: 20 pixels
    // straight above the centre is covered, 15 left and 15 up is not.
    golden.Expect("turned, above the square's top", 426, 66, YELLOW);
    golden.Expect("turned, the square's old corner", 411, 71, BLACK);
    golden.Expect("skewed, sheared right", 542, 100, RED);
    golden.Expect("skewed, where the square was", 512, 100, BLACK);
    // Half of 255 is 127.5, so the blend with black may round either way; the tolerance of 3
    // accepts both.
    golden.Expect("faded", 626, 86, Rgb{0, 128, 0});
    golden.Expect("unflipped, left", 170, 236, RED);
    golden.Expect("unflipped, right", 214, 236, GREEN);
    golden.Expect("flipped, left", 70, 336, GREEN);
    golden.Expect("flipped, right", 114, 336, RED);
    golden.Expect("flipped both, left", 170, 336, GREEN);
    golden.Expect("flipped both, right", 214, 336, RED);
    golden.Expect("child of a doubled, half-transparent parent", 388, 398, Rgb{128, 0, 0});
    golden.Expect("outside that child", 326, 398, BLACK);
    golden.Expect("clipped, inside", 740, 250, BLUE);
    golden.Expect("clipped on the right", 800, 250, BLACK);
    golden.Expect("clipped below", 740, 310, BLACK);
}

TEST_F(SpriteDisplayTest, AClipRectangleStaysOnScreenWhenItsSpriteMoves)
{
    Sprite* clipper = Named("clipper");
    ASSERT_NE(clipper, nullptr);
    clipper->SetClipRect(Rectangle_t<float>(700, 200, 64, 64));
    // The sprite now starts at x 760 on screen while the clip still ends at 774. Only the strip
    // between shows: 740 lies in the clip but left of the sprite, 768 in both, 790 past the clip.
    clipper->SetLocation(750, 200);
    Draw();

    const Shot shot;
    Golden golden(shot, "MovedClip");
    golden.Expect("left of the moved child", 740, 250, BLACK);
    golden.Expect("the child, inside the clip", 768, 250, BLUE);
    golden.Expect("the child, outside the clip", 790, 250, BLACK);

    // Without the clip the whole child shows.
    clipper->ClearClip();
    Draw();
    const Shot unclipped;
    Golden all(unclipped, "NoClip");
    all.Expect("the child, no longer clipped", 790, 250, BLUE);
    all.Expect("the child, far corner", 885, 345, BLUE);
}

TEST_F(SpriteDisplayTest, FramesChangeWhatIsDrawn)
{
    Sprite* plain = Named("plain");
    ASSERT_NE(plain, nullptr);
    const Rgb colours[] = {RED, GREEN, BLUE, YELLOW};
    for (int frame = 0; frame < 4; ++frame)
    {
        plain->SetCurrentFrame(frame);
        Draw();
        const Shot shot;
        // Shot and Golden live for one pass of the loop, so each frame reports its own failures
        // and saves under its own name, Frame0 to Frame3.
        Golden golden(shot, "Frame" + std::to_string(frame));
        golden.Expect("plain", 76, 86, colours[frame]);
    }
    // Hidden nodes are skipped with their subtree.
    Named("holder")->SetVisible(false);
    plain->SetVisible(false);
    Draw();
    const Shot hidden;
    Golden golden(hidden, "Hidden");
    // Both points had a colour while visible: yellow here after the last frame above, and dark red
    // at (388, 398) in the first test.
    golden.Expect("hidden sprite", 76, 86, BLACK);
    golden.Expect("child of a hidden sprite", 388, 398, BLACK);
}
