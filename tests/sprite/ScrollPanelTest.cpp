/*
 * Builds scroll panels from XML or Lua and checks where their bars sit, how far the content moves
 * and who gets the mouse wheel. AddPanel() writes the XML, has the object factory build it and
 * links the panel after an input recorder. The panel thus lies in front, and a wheel turn reaches
 * the recorder only if the panel does not consume it. Expected positions follow from one rule:
 * progress times the overhang, which is the scroll area's size minus the visible size, taken as a
 * negative offset.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "io/PropertyStore.h"
#include "math/Fans.h"
#include "resources/ResourceManager.h"
#include "scene/InputRecorderNode.h"
#include "script/LuaTableRef.h"
#include "sprite/Button.h"
#include "sprite/ScrollPanel.h"
#include "sprite/Slider.h"
#include "sprite/WidgetFixture.h"

using namespace TZ2;

namespace
{
const std::string CONTENT =
    "<Vector id=\"components\"><Sprite name=\"content\" image=\"content\" section=\"widgets\" /></Vector>";
// Both bars share these parts, so this string has to stand before them: strings at namespace scope
// are initialized in the order in which they are written in the file.
const std::string PARTS = "<Button id=\"button\" image=\"thumb\" section=\"widgets\" anchorpoint=\"center\" />"
                          "<Button id=\"incbutton\" image=\"step\" section=\"widgets\" />"
                          "<Button id=\"decbutton\" image=\"step\" section=\"widgets\" />";
const std::string VERTICAL_BAR = "<Slider id=\"scrollbar_vertical\" image=\"vtrack\" section=\"widgets\" "
                                 "vertical=\"true\">" + PARTS + "</Slider>";
const std::string HORIZONTAL_BAR =
    "<Slider id=\"scrollbar_horizontal\" image=\"track\" section=\"widgets\">" + PARTS + "</Slider>";

class ScrollPanelTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // The images named in the XML have to be available before a panel is built.
        UseWidgetResources();
        m_Behind.reset(new InputRecorderNode(m_Recorded, "behind"));
        // Linked before any panel, so that panels added later come in front of it and get the
        // input first.
        m_Root->AddChild(m_Behind.get());
    }

    // A panel at (100, 100) of the given size with the 260 by 600 content
    // picture and the given bars, linked in front of the recorder.
    SmartPtr<ScrollPanel> AddPanel(float width, float height, const std::string& bars)
    {
        PropertyStore store;
        const std::string text = "<root><ScrollPanel id=\"p\" x=\"100\" y=\"100\" width=\"" + std::to_string(width) +
                                 "\" height=\"" + std::to_string(height) + "\">" + CONTENT + bars +
                                 "</ScrollPanel></root>";
        // These checks are not fatal because the function returns a value. After a failure the
        // caller gets a null pointer.
        EXPECT_TRUE(store.ParseFromBuffer(text.c_str())) << text;
        SmartPtr<ScrollPanel> panel =
            safe_dynamic_cast<ScrollPanel>(g_App->m_ObjectFactory->CreateObject(store.GetNode("p").get()));
        EXPECT_TRUE(panel);
        if (panel)
            m_Root->AddChild(panel.get());
        return panel;
    }

    // The scroll area's clip rectangle.
    static Rectangle_t<float> Clip(const ScrollPanel& panel)
    {
        const ClipShapePtr& clip = panel.GetScrollArea()->GetClipShape();
        // A missing clip fails the test here, and the empty rectangle keeps the comparison in the
        // caller from reading a null pointer.
        EXPECT_TRUE(clip && clip->box);
        return clip && clip->box ? *clip->box : Rectangle_t<float>();
    }

    void Wheel(bool toStart)
    {
        // The wheel turn is queued first and the frame then delivers it, so the effects can be
        // checked as soon as this returns.
        m_Input->Wheel(toStart);
        Frame();
    }

    InputRecorderNode::Log TakeBehind()
    {
        // Ticks are left out, as they come whether or not there is input. The log is emptied so
        // that the next call sees only newer events.
        InputRecorderNode::Log log;
        for (const std::string& entry : m_Recorded)
            if (entry != "behind:tick")
                log.push_back(entry);
        m_Recorded.clear();
        return log;
    }

    // Declared before the recorder that writes to it. Members are destroyed in reverse order, so
    // the recorder's pointer is released while the log still exists.
    InputRecorderNode::Log m_Recorded;
    SmartPtr<InputRecorderNode> m_Behind;
};
} // namespace

TEST_F(ScrollPanelTest, WithoutBars)
{
    SmartPtr<ScrollPanel> panel = AddPanel(300, 200, "");
    Sprite* area = panel->GetScrollArea();
    EXPECT_EQ(area->GetName(), "Scroll Area");
    EXPECT_EQ(panel->GetVisibleWidth(), 300);
    EXPECT_EQ(panel->GetVisibleHeight(), 200);
    EXPECT_EQ(area->GetWidth(), 300) << "at least the visible width";
    EXPECT_EQ(area->GetHeight(), 600) << "grown by the content";
    EXPECT_EQ(Clip(*panel), Rectangle_t<float>(0, 0, 300, 200));
    ASSERT_TRUE(panel->GetChild("content", true));
    EXPECT_EQ(panel->GetChild("content", true)->GetParent(), area);

    // The wheel is not consumed.
    Wheel(false);
    EXPECT_EQ(TakeBehind(), InputRecorderNode::Log{"behind:scroll down"});

    // Content that fits does not move; taller content scrolls by its overhang.
    panel->SetScrollProgressX(1);
    // The area is as wide as the visible part, 300, since the picture has only 260. The overhang
    // is 0 and full progress moves nothing. In height 600 - 200 leaves 400 to scroll, and half the
    // progress gives -200.
    EXPECT_EQ(area->GetX(), 0);
    panel->SetScrollProgressY(1);
    EXPECT_EQ(area->GetY(), -400);
    panel->SetScrollProgressY(0.5f);
    EXPECT_EQ(area->GetY(), -200);
    EXPECT_EQ(Clip(*panel), Rectangle_t<float>(0, 0, 300, 200)) << "the clip stays while the area moves";

    // 500 wide content in a visible width of 300.
    panel->SetScrollAreaWidth(500);
    panel->SetScrollProgressX(1);
    EXPECT_EQ(area->GetX(), -200);
    panel->SetScrollProgressX(0);
    EXPECT_EQ(area->GetX(), 0);
}

TEST_F(ScrollPanelTest, ComponentsGrowTheAreaFromTheirTopLeft)
{
    SmartPtr<ScrollPanel> panel = AddPanel(100, 100, "");
    // With its anchor in the centre the sprite covers 380 to 420 across and 280 to 320 down. The
    // area widens from 260 to 420, while its height of 600 is already enough.
    SmartPtr<Sprite> centred(new Sprite(400, 300, 40, 40));
    centred->SetAnchorPoint(ANCHOR_CENTER);
    panel->AddComponent(centred.get());
    EXPECT_EQ(panel->GetScrollArea()->GetWidth(), 420);
    EXPECT_EQ(panel->GetScrollArea()->GetHeight(), 600) << "never shrinks";
    SmartPtr<GameNode> plain(new GameNode("plain"));
    plain->SetX(900);
    panel->AddComponent(plain.get());
    EXPECT_EQ(plain->GetParent(), panel->GetScrollArea());
    EXPECT_EQ(panel->GetScrollArea()->GetWidth(), 420) << "only sprites have a size";

    // A null component is reported and skipped instead of being linked.
    panel->AddComponent(nullptr);
    EXPECT_NE(AllDiagnostics().find("missing component"), std::string::npos);
}

TEST_F(ScrollPanelTest, BarsSitAlongTheEdges)
{
    SmartPtr<ScrollPanel> panel = AddPanel(300, 300, VERTICAL_BAR + HORIZONTAL_BAR);
    Slider* vertical = panel->GetVerticalBar();
    Slider* horizontal = panel->GetHorizontalBar();
    ASSERT_TRUE(vertical && horizontal);
    EXPECT_EQ(vertical->GetParent(), panel.get());
    EXPECT_EQ(vertical->GetLocation(), Point_t<float>(280, 20)) << "right edge, below its decrease button";
    EXPECT_EQ(horizontal->GetLocation(), Point_t<float>(20, 280)) << "bottom edge, after its decrease button";
    // Each bar takes 20 from the side it stands on, so 300 becomes 280 in both directions, and the
    // clip has that same size.
    EXPECT_EQ(panel->GetVisibleWidth(), 280);
    EXPECT_EQ(panel->GetVisibleHeight(), 280);
    EXPECT_EQ(Clip(*panel), Rectangle_t<float>(0, 0, 280, 280));

    // Too narrow for the horizontal bar with its buttons: exactly its total width.
    panel->SetWidth(100);
    // The smallest size is the 200 long track plus a step button of 20 at each end. The vertical
    // bar moves along to 240 - 20 = 220.
    EXPECT_EQ(panel->GetWidth(), 240);
    EXPECT_EQ(vertical->GetX(), 220);
    panel->SetHeight(10);
    EXPECT_EQ(panel->GetHeight(), 240) << "the vertical bar with its buttons";
    EXPECT_EQ(horizontal->GetY(), 220);
    panel->SetVisibleWidth(300);
    // The visible width does not include the bar, so 20 is added to the 300 asked for.
    EXPECT_EQ(panel->GetWidth(), 320);
    EXPECT_EQ(Clip(*panel), Rectangle_t<float>(0, 0, 300, 220));
}

TEST_F(ScrollPanelTest, TheBarsScrollTheContent)
{
    SmartPtr<ScrollPanel> panel = AddPanel(300, 300, VERTICAL_BAR);
    Slider* bar = panel->GetVerticalBar();
    Sprite* area = panel->GetScrollArea();
    ASSERT_TRUE(bar);
    // Visible 280 by 300; the content overhangs by 300.
    bar->SetValue(1);
    EXPECT_EQ(area->GetY(), -300);

    // The wheel presses a step button: toward the end the increase button.
    bar->SetValue(0.5f);
    // One wheel turn is one press of a step button and changes the value by 0.1. With an overhang
    // of 300, the value 0.6 puts the area at -180.
    Wheel(false);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.6f);
    EXPECT_FLOAT_EQ(area->GetY(), -180);
    Wheel(true);
    Wheel(true);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.4f);
    EXPECT_FLOAT_EQ(area->GetY(), -120);
    EXPECT_TRUE(TakeBehind().empty()) << "consumed";

    // Scrolling by code moves the bar's thumb, once.
    panel->SetScrollProgressY(0);
    EXPECT_EQ(bar->GetValue(), 0);
    EXPECT_EQ(area->GetY(), 0);
    EXPECT_EQ(bar->GetThumbHolder()->GetLocation(), bar->GetMinPoint());

    // Dragging the thumb (a press on the track's end) scrolls to the end.
    const Point_t<float> end = bar->ToGlobal(10, 199);
    m_Input->LeftDown(end.x, end.y);
    m_Input->LeftUp(end.x, end.y);
    Frame();
    EXPECT_FLOAT_EQ(bar->GetValue(), 1);
    EXPECT_FLOAT_EQ(area->GetY(), -300);
}

TEST_F(ScrollPanelTest, WithBothBarsTheWheelMovesTheHorizontalOne)
{
    SmartPtr<ScrollPanel> panel = AddPanel(300, 300, VERTICAL_BAR + HORIZONTAL_BAR);
    Wheel(false);
    // The content is 260 wide and fits into the visible 280, so the area would show no movement.
    // That is why the values of the bars are compared.
    EXPECT_FLOAT_EQ(panel->GetHorizontalBar()->GetValue(), 0.1f);
    EXPECT_EQ(panel->GetVerticalBar()->GetValue(), 0);
}

TEST_F(ScrollPanelTest, AScriptCanTakeTheWheel)
{
    SmartPtr<ScrollPanel> panel = AddPanel(300, 300, VERTICAL_BAR);
    Expose("panel", panel.get());
    Expose("bar", panel->GetVerticalBar());
    // The handler replaces the usual scrolling. It returns nothing, and the wheel still counts as
    // consumed.
    ASSERT_TRUE(Run("calls = 0; panel.onScroll = function(self, target)"
                    " calls = calls + 1; sameSelf = self == panel; sameTarget = target == bar end"));
    Wheel(false);
    EXPECT_EQ(Show("calls"), "1");
    EXPECT_EQ(Show("sameSelf"), "true");
    EXPECT_EQ(Show("sameTarget"), "true") << "the step button's callback target";
    EXPECT_EQ(panel->GetVerticalBar()->GetValue(), 0) << "nothing moves by itself";
    EXPECT_EQ(panel->GetScrollArea()->GetY(), 0);
    EXPECT_TRUE(TakeBehind().empty()) << "still consumed";
}

TEST_F(ScrollPanelTest, FromLuaAndBadEntries)
{
    ASSERT_TRUE(Run("made = { class = 'ScrollPanel', width = 200, height = 260,"
                    " components = { { class = 'Sprite', name = 'a', width = 50, height = 400 }, 42 },"
                    " scrollbarVertical = { class = 'Slider', image = 'vtrack', section = 'widgets', vertical = true,"
                    "   button = { class = 'Button', image = 'thumb', section = 'widgets' } } }"));
    // The entry 42 is no table and is reported, but the sprite before it is still added and sets
    // the area's height to 400. The bar stands at 200 - 20 = 180.
    SmartPtr<ScrollPanel> made = safe_dynamic_cast<ScrollPanel>(g_App->m_ObjectFactory->CreateObject(Eval("made")));
    ASSERT_TRUE(made && made->GetVerticalBar());
    EXPECT_EQ(made->GetScrollArea()->GetHeight(), 400);
    EXPECT_EQ(made->GetVerticalBar()->GetMaxPoint(), Point_t<float>(10, 190)) << "its automatic segment";
    EXPECT_EQ(made->GetVerticalBar()->GetX(), 180);
    EXPECT_NE(AllDiagnostics().find("no table"), std::string::npos);

    // A bar entry that makes no slider is reported and not linked; the old bar goes.
    Slider* old = made->GetVerticalBar();
    PropertyStore store;
    ASSERT_TRUE(store.ParseFromBuffer("<root><Node id=\"n\"><Button id=\"scrollbar_vertical\" image=\"step\" "
                                      "section=\"widgets\" /></Node></root>"));
    // Applying new properties to a finished panel replaces its bar. The button given here is no
    // slider, so the panel ends up without a vertical bar and the full width of 200 is visible
    // again.
    made->SetProperties(store.GetNode("n").get());
    EXPECT_TRUE(old->IsObsolete());
    EXPECT_EQ(made->GetVerticalBar(), nullptr);
    int buttons = 0;
    // Walks the direct children to make sure that the rejected button was not linked to the panel
    // either.
    for (GameNode* child = made->GetFirstChild(); child; child = child->GetSibling())
        buttons += dynamic_cast<Button*>(child) != nullptr;
    EXPECT_EQ(buttons, 0);
    EXPECT_NE(AllDiagnostics().find("vertical scroll bar is no slider"), std::string::npos);
    EXPECT_EQ(made->GetVisibleWidth(), 200);
}
