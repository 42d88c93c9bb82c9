/*
 * Drives a tooltip with synthetic mouse moves and frames of known length, and checks when it
 * shows, where it stands and which text its renderer gets. The fixture registers the tooltip as a
 * frame task and an input listener; Move then delivers a mouse position without letting time pass,
 * and Wait lets time pass without moving the mouse, so the delays can be checked to the frame. The
 * later tests build tooltips from XML and Lua data, follow the renderer's lifetime and measure the
 * label that draws the text.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/BitmapFont.h"
#include "io/PropertyStore.h"
#include "resources/ResourceManager.h"
#include "sprite/Tooltip.h"
#include "sprite/DialogFixture.h"

using namespace TZ2;

namespace
{
// A renderer of a fixed size that remembers the text it was given.
class FixedRenderer : public Sprite
{
public:
    // The placement numbers in the tests below rest on this size of 100 by 20.
    FixedRenderer() : Sprite(0, 0, 100, 20) {}
    void SetToolTipText(const std::string& text) override { shown = text; }
    std::string shown;
};

// Owns at most one started tooltip. Tests that only build a tooltip and never start it leave
// m_Tooltip empty, and TearDown allows for that.
class TooltipTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: the resources, the object factory and the root node used
        // below come from it.
        DialogFixture::SetUp();
        m_Box = m_Resources->GetFont("box", "widgets");
        ASSERT_TRUE(m_Box);
        g_App->m_ObjectFactory->SetFactory("ToolTipLabel", ToolTipLabel::Factory());
        // The factory is given the root because a tooltip built from data links its renderer under
        // that node.
        g_App->m_ObjectFactory->SetSharedFactory("Tooltip", Tooltip::Factory(SmartPtr<GameNode>(m_Root.get())));
    }

    void TearDown() override
    {
        if (m_Tooltip)
        {
            // Start handed raw pointers to the driver and the input handler, so both must let go
            // of the tooltip before the last reference to it is dropped. The base teardown comes
            // last because the handler is still needed here.
            m_Driver.DetachTask(m_Tooltip.get());
            m_InputHandler->RemoveCustomListener(m_Tooltip.get());
        }
        m_Tooltip.reset();
        DialogFixture::TearDown();
    }

    // The tooltip as its creator sets it up: a task and a custom listener.
    void Start(const std::shared_ptr<Tooltip>& tooltip)
    {
        m_Tooltip = tooltip;
        m_InputHandler->AddCustomListener(m_Tooltip.get(), false);
        m_Driver.AttachTask(m_Tooltip.get());
    }

    // The tooltip takes over the renderer, so the returned reference is good only until the
    // renderer is replaced or the test ends.
    FixedRenderer& StartWithFixedRenderer(int showDelay = 1000)
    {
        FixedRenderer* renderer = new FixedRenderer();
        Start(std::make_shared<Tooltip>(m_Root.get(), showDelay, 10000, renderer));
        return *renderer;
    }

    // Callers may ignore the result: the parent keeps the sprite alive. Without a parent the
    // sprite goes under the root, and a later one is drawn in front of an earlier one.
    SmartPtr<Sprite> AddTipped(float x, float y, const std::string& text, GameNode* parent = nullptr)
    {
        SmartPtr<Sprite> sprite(new Sprite(x, y, 50, 50));
        sprite->SetToolTipText(text);
        (parent ? parent : m_Root.get())->AddChild(sprite.get());
        return sprite;
    }

    void Move(float x, float y)
    {
        // The move reaches the tooltip only in a frame's input step. A frame of 0 ms runs that
        // step without using up any of the delay, so a Wait that follows counts from exactly this
        // position.
        m_Input->MouseMove(x, y);
        Frame(0);
    }

    // Frames of the given length until ms have passed.
    void Wait(int ms, int step = 100)
    {
        // The time is rounded up to whole steps: Wait(250) with steps of 100 runs three frames,
        // 300 ms in all.
        for (int passed = 0; passed < ms; passed += step)
            Frame(step);
    }

    void Frame(int ms) { m_Driver.Frame(ms); }

    Sprite* Renderer() const { return m_Tooltip->GetRenderer(); }
    // Needs a renderer: a test of a tooltip without one must look at Renderer() instead.
    bool Shown() const { return Renderer()->IsVisible(); }

    std::shared_ptr<BitmapFont> m_Box;
    std::shared_ptr<Tooltip> m_Tooltip;
};
} // namespace

TEST_F(TooltipTest, ShowsAfterTheDelayAndHidesAfterTheDisplayTime)
{
    FixedRenderer& renderer = StartWithFixedRenderer();
    EXPECT_EQ(renderer.GetParent(), m_Root.get()) << "linked when the task starts";
    EXPECT_FALSE(Shown());
    AddTipped(100, 100, "Hint");

    Move(120, 130);
    // Nine frames of 100 ms stay just under the delay of 1000; the tenth, in the next Wait,
    // reaches it.
    Wait(900);
    EXPECT_FALSE(Shown());
    Wait(100);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(renderer.shown, "Hint");
    EXPECT_EQ(renderer.GetX(), 120);
    // The renderer stands 24 below the mouse: 130 + 24 = 154. Its x is the mouse's own.
    EXPECT_EQ(renderer.GetY(), 154);

    // The display time counts from the moment of showing: 9900 ms is still inside the 10000, and
    // one more frame ends it.
    Wait(9900);
    EXPECT_TRUE(Shown());
    Wait(100);
    EXPECT_FALSE(Shown());
    Wait(3000);
    EXPECT_FALSE(Shown()) << "the mouse stayed";

    // Off and back on: the wait starts again.
    Move(500, 500);
    Move(125, 125);
    Wait(900);
    EXPECT_FALSE(Shown());
    Wait(100);
    EXPECT_TRUE(Shown());
}

TEST_F(TooltipTest, AnotherSpriteRestartsTheWaitWithItsText)
{
    FixedRenderer& renderer = StartWithFixedRenderer();
    AddTipped(100, 100, "first");
    AddTipped(200, 100, "second");
    Move(120, 120);
    Wait(600);
    Move(220, 120);
    // The renderer has the new text as soon as the mouse changes sprites, long before it is shown.
    EXPECT_EQ(renderer.shown, "second");
    // 600 ms on the first sprite and 900 on the second make 1500, more than the delay, yet nothing
    // shows: the time on the first sprite doesn't count.
    Wait(900);
    EXPECT_FALSE(Shown());
    Wait(100);
    EXPECT_TRUE(Shown());

    // The front-most of two overlapping sprites wins.
    AddTipped(210, 110, "front");
    // The point 230, 130 lies in both sprites, 200 to 250 and 210 to 260 across. The one added
    // later is in front.
    Move(230, 130);
    EXPECT_EQ(renderer.shown, "front");
}

TEST_F(TooltipTest, HiddenSpritesNeverShowOne)
{
    StartWithFixedRenderer();
    SmartPtr<Sprite> hidden = AddTipped(100, 100, "hidden");
    hidden->SetVisible(false);
    // The child's own visible flag stays set here, so this covers a sprite that is hidden only
    // through its parent.
    SmartPtr<GameNode> parent(new GameNode("parent"));
    parent->SetVisible(false);
    m_Root->AddChild(parent.get());
    AddTipped(300, 100, "inside a hidden parent", parent.get());
    for (const float x : {120.0f, 320.0f})
    {
        Move(x, 120);
        Wait(2000);
        EXPECT_FALSE(Shown()) << x;
        EXPECT_FALSE(m_Tooltip->GetCurrentSprite());
    }
}

TEST_F(TooltipTest, AnOpenDialogHidesWhatIsBehindIt)
{
    FixedRenderer& renderer = StartWithFixedRenderer();
    // In the scene, before the dialog in drawing order.
    AddTipped(100, 100, "behind", m_Scene.get());
    SmartPtr<Dialog> dialog = BuildDialog(
        "<Dialog id=\"d\" x=\"400\" y=\"100\" width=\"300\" height=\"200\"><Vector id=\"components\">"
        "<Button name=\"ok\" x=\"20\" y=\"20\" image=\"button\" section=\"widgets\" tooltip=\"TIP_PLAY\" />"
        "</Vector></Dialog>");
    ASSERT_TRUE(dialog);
    m_Scene->ActivateDialog(dialog.get());

    // Not covered by the dialog, but drawn before it.
    Move(120, 120);
    Wait(2000);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(m_Tooltip->GetCurrentSprite());

    // A button of the dialog shows its tooltip.
    Move(430, 130);
    Wait(1000);
    EXPECT_TRUE(Shown());
    // The attribute holds a text key, and the renderer gets the text found for it.
    EXPECT_EQ(renderer.shown, "Start a new game");

    // Closed: the sprite behind has its tooltip again.
    m_Scene->RemoveDialog(dialog.get());
    // Gives the driver a frame to finish the removal before the mouse moves again.
    Frame(0);
    Move(120, 120);
    Wait(1000);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(renderer.shown, "behind");
}

TEST_F(TooltipTest, NoDelayShowsAtOnceWhereTheRendererWas)
{
    FixedRenderer& renderer = StartWithFixedRenderer(0);
    // A place no mouse position would lead to, which shows that without a delay the tooltip leaves
    // the renderer where it is.
    renderer.SetLocation(7, 8);
    AddTipped(100, 100, "now");
    Move(120, 120);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(renderer.GetX(), 7);
    EXPECT_EQ(renderer.GetY(), 8);
}

TEST_F(TooltipTest, PlacementStaysInsideTheWindow)
{
    struct Case
    {
        float mx, my;
        float x, y;
    };
    // The window is 1024 by 768. At 1000, 300 the renderer would end at 1100, so x becomes 1024 -
    // 100 - 3 = 921. At 500, 750 there is no room below, so y becomes 768 - 20 - 3 = 745 and x
    // moves aside to 500 + 16 = 516. At 1000, 750 the right side is full too, so x becomes 1000 -
    // 100 - 5 = 895.
    const Case cases[] = {
        {500, 300, 500, 324},  // below the cursor
        {1000, 300, 921, 324}, // against the right edge
        {500, 750, 516, 745},  // beside the cursor, lifted off the bottom
        {1000, 750, 895, 745}, // beside, then to the left of the cursor
    };
    FixedRenderer& renderer = StartWithFixedRenderer();
    SmartPtr<Sprite> everywhere(new Sprite(0, 0, 1024, 768));
    everywhere->SetToolTipText("everywhere");
    m_Root->AddChild(everywhere.get());
    for (const Case& c : cases)
    {
        Move(c.mx, c.my);
        Wait(1000);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(renderer.GetX(), c.x) << c.mx << ", " << c.my;
        EXPECT_EQ(renderer.GetY(), c.y) << c.mx << ", " << c.my;
        // The sprite fills the window, so only a point outside the window leaves it and lets the
        // next case begin with a fresh wait.
        Move(-10, -10);
    }
}

TEST_F(TooltipTest, WithoutARendererNothingHappens)
{
    Start(std::make_shared<Tooltip>(SmartPtr<GameNode>(m_Root.get())));
    EXPECT_EQ(m_Tooltip->GetShowDelay(), 1000);
    EXPECT_EQ(m_Tooltip->GetRemoveDelay(), 10000);
    AddTipped(100, 100, "Hint");
    Move(120, 120);
    Wait(2000);
    EXPECT_EQ(Renderer(), nullptr);
    // Without a renderer the tooltip doesn't even keep track of the sprite under the mouse.
    EXPECT_FALSE(m_Tooltip->GetCurrentSprite());
}

TEST_F(TooltipTest, DataFormsAndRendererOwnership)
{
    PropertyStore store;
    ASSERT_TRUE(store.ParseFromBuffer(
        "<root><Node id=\"t\" showdelay=\"250\" removedelay=\"4000\">"
        "<ToolTipLabel id=\"renderer\" font=\"box\" section=\"widgets\" backgroundcolor=\"0x102030\" "
        "bordercolor=\"0x405060\" padding=\"5\" maxwidth=\"200\" />"
        "</Node></root>"));
    std::shared_ptr<Tooltip> tooltip =
        std::dynamic_pointer_cast<Tooltip>(g_App->m_ObjectFactory->CreateSharedObject("Tooltip", store.GetNode("t").get()));
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(tooltip->GetShowDelay(), 250);
    EXPECT_EQ(tooltip->GetRemoveDelay(), 4000);
    ToolTipLabel* label = dynamic_cast<ToolTipLabel*>(tooltip->GetRenderer());
    ASSERT_TRUE(label);
    // The data gives no alpha, and the colour comes out opaque: 0x102030 becomes 0xFF102030.
    EXPECT_EQ(label->GetBoxColor().packed, 0xFF102030u);
    EXPECT_EQ(label->GetBorderColor().packed, 0xFF405060u);
    EXPECT_EQ(label->GetPadding(), 5);
    EXPECT_EQ(label->GetTipMaxWidth(), 200);
    EXPECT_EQ(label->GetParent(), m_Root.get()) << "linked under the factory's root";
    EXPECT_FALSE(label->IsVisible());

    // Replacing or destroying marks the renderer obsolete.
    SmartPtr<Sprite> keep(label);
    tooltip->SetRenderer(new Sprite());
    EXPECT_TRUE(keep->IsObsolete());
    SmartPtr<Sprite> second(tooltip->GetRenderer());
    tooltip.reset();
    EXPECT_TRUE(second->IsObsolete());

    // Lua: the renderer table and both spellings; a renderer that is no sprite leaves none.
    std::shared_ptr<Tooltip> lua = std::dynamic_pointer_cast<Tooltip>(g_App->m_ObjectFactory->CreateSharedObject(
        "Tooltip", Eval("{renderer = {class = 'ToolTipLabel', font = 'box', section = 'widgets', maxWidth = 120,"
                        " backgroundColor = 0x00FF00, borderColor = {r = 0, g = 0, b = 1}}, showDelay = 10,"
                        " removedelay = 20}")));
    ASSERT_TRUE(lua);
    EXPECT_EQ(lua->GetShowDelay(), 10);
    EXPECT_EQ(lua->GetRemoveDelay(), 20);
    ToolTipLabel* luaLabel = dynamic_cast<ToolTipLabel*>(lua->GetRenderer());
    ASSERT_TRUE(luaLabel);
    EXPECT_EQ(luaLabel->GetBoxColor().packed, 0xFF00FF00u);
    EXPECT_EQ(luaLabel->GetBorderColor().packed, 0xFF0000FFu);
    // A maximum width above 0, here 120, makes the label wrap by words.
    EXPECT_EQ(luaLabel->GetWrapStyle(), WRAP_WORD);

    std::shared_ptr<Tooltip> none = std::dynamic_pointer_cast<Tooltip>(
        g_App->m_ObjectFactory->CreateSharedObject("Tooltip", Eval("{renderer = {class = 'GameNode'}}")));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetRenderer(), nullptr);
}

TEST_F(TooltipTest, TheLabelFitsItsBoxToTheText)
{
    ToolTipLabel fresh;
    // The mask drops the alpha, so only the red, green and blue of the default are checked.
    EXPECT_EQ(fresh.GetBoxColor().packed & 0xFFFFFFu, 0xFFFFE1u) << "pale yellow";
    EXPECT_EQ(fresh.GetBorderColor().packed, Color::Black.packed);
    EXPECT_EQ(fresh.GetPadding(), 3);
    EXPECT_EQ(fresh.GetPaddingStyle(), PADDING_NONE);

    // Max width 200 and a short text: the label shrinks to the text.
    SmartPtr<ToolTipLabel> label(new ToolTipLabel());
    label->Setup(Eval("{width = 300, maxWidth = 200}"));
    label->SetFont(m_Box);
    EXPECT_EQ(label->GetWrapStyle(), WRAP_WORD);
    label->SetToolTipText("short");
    // A text of n box glyphs measures 8n + 4, so "short" takes 44. Both the width of 300 and the
    // limit of 200 give way to it.
    EXPECT_EQ(label->GetMaxWidth(), 8 * 5 + 4);
    EXPECT_EQ(label->GetWidth(), 8 * 5 + 4);
    label->SetToolTipText("a much longer text that wraps");
    // On one line the 29 characters would take 8 * 29 + 4 = 236, more than the 200 allowed, so the
    // text has to break.
    EXPECT_GT(label->GetLines().size(), 1u);
    EXPECT_LE(label->GetWidth(), 200);
    EXPECT_FALSE(label->HasToolTip()) << "the text is shown, not the label's own tooltip";

    // Max width 0: no wrapping at all.
    SmartPtr<ToolTipLabel> wide(new ToolTipLabel());
    wide->SetFont(m_Box);
    wide->SetToolTipText("a much longer text that does not wrap");
    EXPECT_EQ(wide->GetWrapStyle(), WRAP_AUTO_WIDTH);
    EXPECT_EQ(wide->GetLines().size(), 1u);
}
