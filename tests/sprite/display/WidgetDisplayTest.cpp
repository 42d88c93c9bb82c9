#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "graphics/BitmapFont.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "io/DataManager.h"
#include "resources/ResourceManager.h"
#include "scene/InputRecorderNode.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "sprite/LabelStyle.h"
#include "sprite/WidgetFixture.h"
#include "sprite/display/DisplayFixture.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// The generated button strip's frames.
const Rgb NORMAL{0x40, 0x60, 0x80};
const Rgb HOVER{0x50, 0xA0, 0xF0};
const Rgb PRESSED{0x20, 0x50, 0xA0};
const Rgb DISABLED{0x80, 0x80, 0x80};

// The widget fixture on one SDL window and renderer for the suite, with the
// real mixer (SDL's dummy audio driver in the tests).
class WidgetDisplayTest : public WidgetDisplayFixture<WidgetFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix widgets"); }

    void SetUp() override
    {
        WidgetFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(UseDisplay());
        // Sounds are loaded once the mixer runs, so that they hold samples.
        m_Sounds = std::make_shared<SoundManager>(m_Lua, 44100, 32);
        g_App->m_SoundManager = m_Sounds;
        UseWidgetResources(SuiteWindow::s_Renderer);
        m_Ui = m_Resources->GetFont("ui", "widgets");
        ASSERT_TRUE(m_Ui);
    }

    void TearDown() override
    {
        if (g_App)
            g_App->m_SoundManager.reset();
        // The resources free their samples while the mixer still runs.
        WidgetDisplayFixture::TearDown();
        m_Sounds.reset();
    }

    // Black, then the tree through the frame driver's render step.
    void Draw()
    {
        DrawTree(m_Driver, Color::Black);
    }

    std::shared_ptr<SoundManager> m_Sounds;
    std::shared_ptr<BitmapFont> m_Ui;
};

// The label's line boxes on screen: each line's box of the character height,
// from the label's drawing origin.
struct Box
{
    int left, top, right, bottom;
};

std::vector<Box> LineBoxes(const Label& label)
{
    std::vector<Box> boxes;
    const float height = label.GetFont()->GetCharHeight();
    for (const FontLine& line : label.GetLines())
    {
        const float x = label.GetDestX() + line.m_Position.x;
        const float y = label.GetDestY() + line.m_Position.y;
        boxes.push_back(Box{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
                            static_cast<int>(std::ceil(x + line.m_Width)), static_cast<int>(std::ceil(y + height))});
    }
    return boxes;
}
} // namespace

TEST_F(WidgetDisplayTest, ADemoSceneFromAStoreTakesInputAndDraws)
{
    ASSERT_TRUE(SoundManager::g_AudioAvailable);
    g_App->m_DataManager->AddFile(TestSupport::SourceDir() + "/tests/sprite/data/widgets-demo.xml");
    g_App->m_DataManager->Reload();
    // A listener behind the scene gets what the button lets through.
    InputRecorderNode::Log log;
    SmartPtr<InputRecorderNode> behind(new InputRecorderNode(log, "behind"));
    m_Root->AddChild(behind.get());
    SmartPtr<GameNode> scene = g_App->m_DataManager->ConstructScene("SCENE_WIDGETS");
    ASSERT_TRUE(scene);
    m_Root->AddChild(scene.get());
    Button* button = dynamic_cast<Button*>(scene->GetChild("button", true));
    Label* label = dynamic_cast<Label*>(scene->GetChild("label", true));
    ASSERT_TRUE(button && label);
    Expose("button", button);
    ASSERT_TRUE(Run("clicks = 0; button.onClick = function() clicks = clicks + 1 end"));

    const int cx = 248;
    const int cy = 170;
    Draw();
    EXPECT_TRUE(Near(Shot().At(cx, cy), NORMAL)) << "normal";

    // Over the button: the hover frame, the pointing hand, "over" from the real mixer.
    m_Input->MouseMove(cx, cy);
    Frame();
    Draw();
    EXPECT_TRUE(Near(Shot().At(cx, cy), HOVER)) << "hover";
    EXPECT_EQ(CursorType(), 2);
    const std::vector<Play> plays = TakePlays();
    ASSERT_EQ(plays.size(), 1);
    EXPECT_EQ(plays[0].sound, m_Resources->GetSound("over", "widgets").get());
    EXPECT_NE(plays[0].sound->GetSample(), nullptr) << "a sample the mixer plays";

    m_Input->LeftDown(cx, cy);
    Frame();
    Draw();
    EXPECT_TRUE(Near(Shot().At(cx, cy), PRESSED)) << "pressed";
    EXPECT_EQ(TakePlayedNames(), std::vector<std::string>{"click"});

    // Dragged out and back, released: one click.
    m_Input->MouseMove(20, 20, MOUSE_FLAG_LEFT);
    m_Input->MouseMove(cx, cy, MOUSE_FLAG_LEFT);
    m_Input->LeftUp(cx, cy);
    Frame();
    EXPECT_EQ(Show("clicks"), "1");

    // The fire key: key-down, typed and key-up of a plain "a", one click.
    m_Input->PressKey('a');
    Frame();
    EXPECT_EQ(Show("clicks"), "2");

    // Disabled: its colour, and a press reaches the listener behind.
    button->SetEnabled(false);
    log.clear();
    m_Input->LeftDown(cx, cy);
    m_Input->LeftUp(cx, cy);
    Frame();
    Draw();
    const Shot shot;
    shot.Save("WidgetDemo");
    EXPECT_TRUE(Near(shot.At(cx, cy), DISABLED)) << "disabled";
    EXPECT_EQ(Show("clicks"), "2");
    EXPECT_NE(std::find(log.begin(), log.end(), "behind:leftdown"), log.end());

    // The label: word-wrapped and centred, lit only inside its line boxes.
    const std::vector<Box> boxes = LineBoxes(*label);
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_LE(label->GetWidth(), 300);
    for (size_t i = 1; i < boxes.size(); ++i)
        EXPECT_LE(std::abs((boxes[i].left + boxes[i].right) - (boxes[0].left + boxes[0].right)), 2) << "centred";
    std::vector<int> lit(boxes.size(), 0);
    int stray = 0;
    for (int y = 60; y < 340; ++y)
        for (int x = 440; x < 860; ++x)
        {
            if (shot.IsBlack(x, y))
                continue;
            bool inside = false;
            for (size_t i = 0; i < boxes.size(); ++i)
                if (x >= boxes[i].left && x < boxes[i].right && y >= boxes[i].top && y < boxes[i].bottom)
                {
                    inside = true;
                    ++lit[i];
                }
            if (!inside && ++stray <= 5)
                ADD_FAILURE() << "lit outside the line boxes at (" << x << ", " << y << ")";
        }
    EXPECT_EQ(stray, 0);
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_GT(lit[i], 20) << "line " << i << " is drawn";
}

TEST_F(WidgetDisplayTest, ABufferedLabelLooksLikeADirectOne)
{
    SmartPtr<Label> label(new Label(m_Ui, 100, 100, 300, 100, WRAP_WORD));
    label->SetAlignH(ALIGN_H_CENTER);
    label->SetText("Buffered and direct text alike");
    m_Root->AddChild(label.get());

    Draw();
    const Shot direct;
    label->SetUseBuffering(true);
    Draw();
    const Shot buffered;
    ASSERT_TRUE(label->GetImage());
    EXPECT_FALSE(label->IsBufferDirty());

    int lit = 0;
    int worst = 0;
    for (int y = 80; y < 220; ++y)
        for (int x = 80; x < 420; ++x)
        {
            const Rgb a = direct.At(x, y);
            const Rgb b = buffered.At(x, y);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            lit += !direct.IsBlack(x, y);
        }
    EXPECT_GT(lit, 200);
    EXPECT_LE(worst, 16) << "the frames are in " << direct.Save("LabelDirect") << " and "
                         << buffered.Save("LabelBuffered");

    // The same text keeps the buffer; another one makes it dirty until the next draw.
    label->SetText("Buffered and direct text alike");
    EXPECT_FALSE(label->IsBufferDirty());
    label->SetText("Changed");
    EXPECT_TRUE(label->IsBufferDirty());
    Draw();
    EXPECT_FALSE(label->IsBufferDirty());

    // Without a renderer to make a buffer it draws directly and stays dirty.
    label->SetText("Buffered and direct text alike");
    g_App->m_Renderer.reset();
    Draw();
    g_App->m_Renderer = SuiteWindow::s_Renderer;
    const Shot fallback;
    EXPECT_TRUE(label->IsBufferDirty());
    EXPECT_EQ(label->GetImage(), nullptr);
    int differing = 0;
    for (int y = 80; y < 220; ++y)
        for (int x = 80; x < 420; ++x)
        {
            const Rgb a = direct.At(x, y);
            const Rgb b = fallback.At(x, y);
            differing += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    EXPECT_EQ(differing, 0);

    // Buffering off drops the buffer.
    Draw();
    EXPECT_TRUE(label->GetImage());
    label->SetUseBuffering(false);
    EXPECT_EQ(label->GetImage(), nullptr);
}

TEST_F(WidgetDisplayTest, BufferSizes)
{
    std::shared_ptr<BitmapFont> box = m_Resources->GetFont("box", "widgets");
    ASSERT_TRUE(box);
    // 187 box characters measure 1500; three lines are 40 high.
    SmartPtr<Label> wide(new Label(box, 0, 300, 0, 0, WRAP_AUTO_WIDTH));
    wide->SetText(std::string(187, 'x') + "\nx\nx");
    ASSERT_EQ(wide->GetWidth(), 1500);
    ASSERT_EQ(wide->GetHeight(), 40);
    wide->SetUseBuffering(true);
    m_Root->AddChild(wide.get());

    // Wrapping with a max width of 0 keeps the label 0 wide: no buffer, nothing drawn.
    SmartPtr<Label> empty(new Label(box, 0, 500, 0, 0, WRAP_WORD));
    empty->SetText("abc");
    empty->SetUseBuffering(true);
    m_Root->AddChild(empty.get());

    Draw();
    const Shot shot;
    ASSERT_TRUE(wide->GetImage());
    const std::shared_ptr<ImageData>& data = wide->GetImage()->GetFrame(0)->GetImageData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetImageWidth(), 1024);
    EXPECT_EQ(data->GetImageHeight(), 40);
    EXPECT_FALSE(wide->IsBufferDirty());
    EXPECT_FALSE(shot.IsBlack(5, 305)) << "the first glyph box of the wide label";

    EXPECT_EQ(empty->GetImage(), nullptr);
    EXPECT_FALSE(empty->IsBufferDirty());
    for (int y = 490; y < 540; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_TRUE(shot.IsBlack(x, y)) << x << ", " << y;
}

TEST_F(WidgetDisplayTest, AStyledLabelDrawsItsColouredWordAndImage)
{
    g_App->m_DataManager->AddFile(TestSupport::SourceDir() + "/tests/sprite/data/styled.xml");
    g_App->m_DataManager->Reload();
    SmartPtr<GameNode> scene = g_App->m_DataManager->ConstructScene("SCENE_STYLED");
    ASSERT_TRUE(scene);
    m_Root->AddChild(scene.get());
    LabelStyle* styled = dynamic_cast<LabelStyle*>(scene->GetChild("styled", true));
    ASSERT_TRUE(styled);
    ASSERT_EQ(styled->GetInlineImages().size(), 1u);

    // Screen boxes of the red word and of the icon (the scene is at the origin).
    auto screenBox = [styled](float x, float y, float width, float height) {
        const int left = static_cast<int>(styled->GetX() + x);
        const int top = static_cast<int>(styled->GetY() + y);
        return Box{left, top, left + static_cast<int>(width), top + static_cast<int>(height)};
    };
    Box red{0, 0, 0, 0};
    for (const std::shared_ptr<TextLine>& line : styled->GetLines())
        for (const SmartPtr<Label>& word : line->m_Labels)
            if (word->GetText() == "red")
                red = screenBox(word->GetX(), word->GetY(), word->GetWidth(), word->GetLineHeight());
    ASSERT_GT(red.right, red.left);
    const Sprite& icon = *styled->GetInlineImages()[0];
    const Box image = screenBox(icon.GetX(), icon.GetY(), icon.GetWidth(), icon.GetHeight());

    Draw();
    const Shot shot;
    auto inside = [](const Box& b, int x, int y) { return x >= b.left && x < b.right && y >= b.top && y < b.bottom; };
    int redInside = 0;
    int redOutside = 0;
    int white = 0;
    int green = 0;
    for (int y = 380; y < 460; ++y)
        for (int x = 80; x < 520; ++x)
        {
            const Rgb c = shot.At(x, y);
            if (Near(c, Rgb{255, 0, 0}))
                ++(inside(red, x, y) ? redInside : redOutside);
            else if (Near(c, Rgb{255, 255, 255}))
                white += !inside(red, x, y) && !inside(image, x, y);
            else if (Near(c, Rgb{0, 255, 0}) && inside(image, x, y))
                ++green;
        }
    // Three 12 by 16 glyph boxes in red, the other words in white, the whole icon.
    EXPECT_EQ(redInside, 3 * 12 * 16) << "the frame is in " << shot.Save("StyledLabel");
    EXPECT_EQ(redOutside, 0);
    EXPECT_EQ(white, (5 + 4 + 3) * 12 * 16);
    EXPECT_EQ(green, 16 * 16);
}
