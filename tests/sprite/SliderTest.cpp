/*
 * Drives a Slider through direct calls, simulated mouse input, XML and Lua data, and checks where
 * its thumb ends up, what value it holds and what it reports. Value reports from the native
 * callback gather in the global g_Reports, while input the slider does not consume lands in a
 * recorder node linked into the root before it. Tests act, run Frame() where mouse input is
 * involved, then take and clear the two logs, so an expectation covers just what happened since
 * the previous take. The thumb never moves by itself: its holder carries the position, which is
 * why positions are read from the holder.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "io/PropertyStore.h"
#include "resources/ResourceManager.h"
#include "scene/InputRecorderNode.h"
#include "script/LuaTableRef.h"
#include "sprite/Button.h"
#include "sprite/Slider.h"
#include "sprite/WidgetFixture.h"

using namespace TZ2;

namespace
{
// The values the native callback saw.
std::vector<float> g_Reports;
// Matches the native callback signature and ignores the first argument. A sender that is not a
// Slider records NAN, which compares unequal even to itself, so an expected list of values can
// never match it.
void Report(BaseObject*, BaseObject* sender)
{
    Slider* slider = dynamic_cast<Slider*>(sender);
    g_Reports.push_back(slider ? slider->GetValue() : NAN);
}

// Shares one scene among the tests: m_Root holds the recorder first and then whatever slider a
// test adds. The helpers build sliders from code or XML and drain the two logs.
class SliderTest : public WidgetFixture
{
protected:
    // The base fixture must be set up first because m_Root is used here. g_Reports is a global
    // that outlives a single test, so it is cleared to keep reports from leaking into the next
    // one.
    void SetUp() override
    {
        WidgetFixture::SetUp();
        UseWidgetResources();
        g_Reports.clear();
        m_Behind.reset(new InputRecorderNode(m_Recorded, "behind"));
        m_Root->AddChild(m_Behind.get());
    }

    // A track of 100 by 50 at (200, 300) with a 10 by 10 thumb on the
    // segment (0, 10)-(100, 10), range 0..1, reporting natively.
    SmartPtr<Slider> AddSlider()
    {
        SmartPtr<Slider> slider(new Slider(200, 300, MakeImage(1, 100, 50), MakeImage(4, 10, 10), nullptr, &Report));
        slider->SetMinPoint(Point_t<float>(0, 10));
        slider->SetMaxPoint(Point_t<float>(100, 10));
        // A thumb made by this constructor keeps its own input; the slider
        // drives it alone, as it does a thumb installed from data.
        slider->GetThumb()->SetInputListenerActive(false);
        // The points were set after construction, so the holder is placed again from the current
        // value before the slider joins the scene.
        slider->UpdateButtonPosByValue();
        m_Root->AddChild(slider.get());
        return slider;
    }

    // The XML is wrapped in a root element and the slider is looked up by its id, so the markup
    // passed in must use id "s". A parse failure is reported with the XML text, but the method
    // still goes on to create the object.
    SmartPtr<Slider> FromStore(const std::string& xml)
    {
        PropertyStore store;
        EXPECT_TRUE(store.ParseFromBuffer(("<root>" + xml + "</root>").c_str())) << xml;
        return safe_dynamic_cast<Slider>(g_App->m_ObjectFactory->CreateObject(store.GetNode("s").get()));
    }

    static Point_t<float> Holder(const Slider& slider) { return slider.GetThumbHolder()->GetLocation(); }
    // Compares with a tolerance of 1e-4 because dragged positions come out of float arithmetic. On
    // failure the message gives the real position, which a plain boolean would lose.
    static ::testing::AssertionResult At(const Slider& slider, float x, float y)
    {
        const Point_t<float> p = Holder(slider);
        if (std::fabs(p.x - x) < 1e-4f && std::fabs(p.y - y) < 1e-4f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the holder is at (" << p.x << ", " << p.y << ")";
    }

    // Swapping with an empty vector returns the reports and leaves g_Reports empty in one step.
    // Calls that ignore the result use it to discard reports caused by preparation.
    std::vector<float> TakeReports()
    {
        std::vector<float> reports;
        reports.swap(g_Reports);
        return reports;
    }

    // Tick entries are left out because their number depends on how many frames ran, not on the
    // input. The clear drops them from the record as well.
    InputRecorderNode::Log TakeBehind()
    {
        InputRecorderNode::Log log;
        for (const std::string& entry : m_Recorded)
            if (entry != "behind:tick")
                log.push_back(entry);
        m_Recorded.clear();
        return log;
    }

    InputRecorderNode::Log m_Recorded;
    SmartPtr<InputRecorderNode> m_Behind;
};

// The ids "incbutton" and "decbutton" are what make the slider take these as its step buttons, as
// the StepButtons test confirms through its getters.
const std::string STEP_BUTTONS = "<Button id=\"incbutton\" image=\"step\" section=\"widgets\" />"
                                 "<Button id=\"decbutton\" image=\"step\" section=\"widgets\" />";
} // namespace

TEST_F(SliderTest, TheValuePlacesTheThumb)
{
    SmartPtr<Slider> slider = AddSlider();
    struct Case
    {
        float value;
        float x;
    };
    // Outside the range the value is kept, and the fraction's absolute value is used.
    const Case cases[] = {{0.5f, 50}, {1.5f, 150}, {-0.5f, 50}, {0, 0}, {1, 100}};
    // On a segment 100 long with the range 0..1, x is the absolute fraction times 100: 1.5 gives
    // 150, past the end point, and -0.5 gives 50, the same place as 0.5.
    for (const Case& c : cases)
    {
        slider->SetValue(c.value);
        EXPECT_EQ(slider->GetValue(), c.value);
        EXPECT_FLOAT_EQ(Holder(*slider).x, c.x) << c.value;
        EXPECT_FLOAT_EQ(Holder(*slider).y, 10) << c.value;
    }
    // Neighbouring cases differ in value, so all five calls report. The last one leaves the value
    // at 1, which the next SetValue(1) relies on.
    EXPECT_EQ(TakeReports(), (std::vector<float>{0.5f, 1.5f, -0.5f, 0, 1}));
    slider->SetValue(1);
    EXPECT_TRUE(TakeReports().empty()) << "the current value reports nothing";
    EXPECT_EQ(slider->GetThumb()->GetParent(), slider->GetThumbHolder());
    EXPECT_EQ(slider->GetThumb()->GetLocation(), Point_t<float>(0, 0)) << "only the holder moves";

    // A Lua "valueChanged" takes the report instead of the native callback.
    Expose("slider", slider.get());
    ASSERT_TRUE(Run("seen = {}; slider.valueChanged = function(self) seen[#seen + 1] = 1 end"));
    slider->SetValue(0.25f);
    EXPECT_EQ(Show("#seen"), "1");
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(SliderTest, AnEmptyRangeOrSegmentGivesTheMinimum)
{
    SmartPtr<Slider> slider = AddSlider();
    slider->SetMinValue(2);
    slider->SetMaxValue(2);
    // The range 2..2 has zero width, so (5 - 2) / 0 has no usable result and the holder must fall
    // back to the minimum point.
    slider->SetValue(5);
    EXPECT_EQ(Holder(*slider), Point_t<float>(0, 10)) << "no fraction: the minimum point";

    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    // Now the range is valid but both points are (0, 10), so projecting the press onto the segment
    // would divide by a zero length. The press at (260, 340) is local (60, 40), inside the track,
    // and must yield the minimum value 0.
    slider->SetMaxPoint(Point_t<float>(0, 10));
    // Drops the report made by SetValue(5), so that the press alone accounts for the single 0
    // expected below.
    TakeReports();
    m_Input->LeftDown(260, 340);
    Frame();
    EXPECT_EQ(Holder(*slider), Point_t<float>(0, 10));
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(TakeReports(), std::vector<float>{0});
    EXPECT_FALSE(std::isnan(slider->GetThumbHolder()->GetX()));
}

TEST_F(SliderTest, PressingAndDragging)
{
    SmartPtr<Slider> slider = AddSlider();
    // The track at local (30, 40): the thumb jumps to the nearest point.
    m_Input->LeftDown(230, 340);
    // The segment runs along y = 10, so the nearest point to (30, 40) is (30, 10), and 30 of 100
    // gives the value 0.3.
    Frame();
    EXPECT_TRUE(At(*slider, 30, 10));
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.3f);
    EXPECT_EQ(TakeReports().size(), 1u);
    EXPECT_TRUE(slider->GetThumb()->HasState(BUTTON_PRESSED));
    EXPECT_EQ(slider->GetThumb()->GetCurrentFrame(), 2);

    // Dragged beyond the maximum point, even outside the slider: held at the end.
    m_Input->MouseMove(900, 500, MOUSE_FLAG_LEFT);
    Frame();
    EXPECT_TRUE(At(*slider, 100, 10));
    EXPECT_FLOAT_EQ(slider->GetValue(), 1);
    m_Input->LeftUp(900, 500);
    Frame();
    EXPECT_FALSE(slider->GetThumb()->HasState(BUTTON_PRESSED));
    EXPECT_EQ(TakeBehind(), (InputRecorderNode::Log{"behind:move", "behind:leftup"}))
        << "the press is consumed; a release outside is not";
    TakeReports();

    // On the thumb (at holder (100, 10), 10 by 10): nothing moves, the value is still reported.
    m_Input->LeftDown(305, 315);
    Frame();
    EXPECT_TRUE(At(*slider, 100, 10));
    EXPECT_EQ(TakeReports(), std::vector<float>{1});
    // The grip is kept while dragging: 20 to the left moves the thumb by 20.
    m_Input->MouseMove(285, 315, MOUSE_FLAG_LEFT);
    Frame();
    EXPECT_TRUE(At(*slider, 80, 10));
    m_Input->LeftUp(285, 315);
    Frame();
    EXPECT_EQ(TakeBehind(), (InputRecorderNode::Log{"behind:move"})) << "a release on the thumb is consumed";
    EXPECT_TRUE(slider->GetThumb()->HasState(BUTTON_HOVER));
    // Leaving the thumb clears its hover state. The recorder sees this move too, and it is the
    // "behind:move" expected together with the later press.
    m_Input->MouseMove(10, 10);
    Frame();
    EXPECT_FALSE(slider->GetThumb()->HasState(BUTTON_HOVER));

    // A press outside the slider and the thumb is left to others.
    m_Input->LeftDown(10, 10);
    Frame();
    EXPECT_EQ(TakeBehind(), (InputRecorderNode::Log{"behind:move", "behind:leftdown"}));
}

TEST_F(SliderTest, StepButtons)
{
    SmartPtr<Slider> slider = FromStore(
        "<Slider id=\"s\" x=\"100\" y=\"100\" image=\"track\" section=\"widgets\">"
        "<Button id=\"button\" image=\"thumb\" section=\"widgets\" anchorpoint=\"center\" />" +
        STEP_BUTTONS + "</Slider>");
    ASSERT_TRUE(slider && slider->GetThumb() && slider->GetIncreaseButton() && slider->GetDecreaseButton());
    slider->SetFunction(&Report);
    m_Root->AddChild(slider.get());
    // The automatic segment of a 200 by 20 track and a 20 by 20 thumb.
    EXPECT_EQ(slider->GetMinPoint(), Point_t<float>(10, 10));
    EXPECT_EQ(slider->GetMaxPoint(), Point_t<float>(190, 10));
    EXPECT_FALSE(slider->GetThumb()->IsInputListenerActive());
    EXPECT_TRUE(slider->GetIncreaseButton()->IsInputListenerActive());
    // The step buttons sit outside the track, with their anchors facing it. The total width is
    // therefore 20 + 200 + 20 = 240, while the height stays that of the track.
    slider->PositionScrollBarButtons();
    EXPECT_EQ(slider->GetDecreaseButton()->GetLocation(), Point_t<float>(0, 10));
    EXPECT_EQ(slider->GetDecreaseButton()->GetAnchorPoint().type, ANCHOR_RIGHT);
    EXPECT_EQ(slider->GetIncreaseButton()->GetLocation(), Point_t<float>(200, 10));
    EXPECT_EQ(slider->GetIncreaseButton()->GetAnchorPoint().type, ANCHOR_LEFT);
    EXPECT_EQ(slider->GetTotalWidth(), 240);
    EXPECT_EQ(slider->GetTotalHeight(), 20);

    // The increase button (right of the track, screen 300..320) from 0.95: 1, then 1 again unreported.
    slider->SetValue(0.95f);
    TakeReports();
    m_Input->Click(310, 110);
    Frame();
    EXPECT_EQ(slider->GetValue(), 1);
    EXPECT_EQ(TakeReports(), std::vector<float>{1});
    m_Input->Click(310, 110);
    Frame();
    EXPECT_EQ(slider->GetValue(), 1);
    EXPECT_TRUE(TakeReports().empty());
    // The decrease button (left of the track, screen 80..100).
    m_Input->Click(90, 110);
    Frame();
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.9f);
    slider->SetValue(0.05f);
    // The click handler is called directly with a null second argument; it works from the slider
    // passed first. From 0.05 a step of 0.1 would give -0.05, which is held at 0.
    Slider::OnDecreaseButtonClick(slider.get(), nullptr);
    EXPECT_EQ(slider->GetValue(), 0) << "not below the minimum";

    // Disabled: nothing is consumed, and every part shows its disabled frame.
    slider->SetEnabled(false);
    for (Button* part : {slider->GetThumb(), slider->GetIncreaseButton(), slider->GetDecreaseButton()})
        EXPECT_EQ(part->GetCurrentFrame(), 3);
    TakeBehind();
    TakeReports();
    // The three positions hit the track, the increase button and the decrease button. Three events
    // at each make the nine entries expected from the recorder.
    for (float x : {150.0f, 310.0f, 90.0f})
    {
        m_Input->LeftDown(x, 110);
        m_Input->MouseMove(x + 5, 110, MOUSE_FLAG_LEFT);
        m_Input->LeftUp(x + 5, 110);
    }
    Frame();
    EXPECT_EQ(TakeBehind().size(), 9u) << "presses, moves and releases all fall through";
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(slider->GetValue(), 0);
}

// The same layout rules turned by 90 degrees: on a 20 by 200 track the segment runs from y = 10 to
// y = 190, and the step buttons add their heights to make 240.
TEST_F(SliderTest, VerticalLayout)
{
    SmartPtr<Slider> slider = FromStore(
        "<Slider id=\"s\" image=\"vtrack\" section=\"widgets\" vertical=\"true\">"
        "<Button id=\"button\" image=\"thumb\" section=\"widgets\" />" +
        STEP_BUTTONS + "</Slider>");
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->GetMinPoint(), Point_t<float>(10, 10));
    EXPECT_EQ(slider->GetMaxPoint(), Point_t<float>(10, 190));
    slider->PositionScrollBarButtons();
    EXPECT_EQ(slider->GetDecreaseButton()->GetLocation(), Point_t<float>(10, 0));
    EXPECT_EQ(slider->GetDecreaseButton()->GetAnchorPoint().type, ANCHOR_BOTTOM);
    EXPECT_EQ(slider->GetIncreaseButton()->GetLocation(), Point_t<float>(10, 200));
    EXPECT_EQ(slider->GetIncreaseButton()->GetAnchorPoint().type, ANCHOR_TOP);
    EXPECT_EQ(slider->GetTotalHeight(), 240);
    EXPECT_EQ(slider->GetTotalWidth(), 20);
}

TEST_F(SliderTest, DataForms)
{
    // Given points are kept; no automatic segment.
    SmartPtr<Slider> given = FromStore(
        "<Slider id=\"s\" image=\"track\" section=\"widgets\" minvalue=\"10\" maxvalue=\"20\" enabled=\"false\" "
        "minx=\"5\" maxx=\"150\" maxy=\"3\"><Button id=\"button\" image=\"thumb\" section=\"widgets\" /></Slider>");
    ASSERT_TRUE(given && given->GetThumb());
    EXPECT_EQ(given->GetMinPoint(), Point_t<float>(5, 0));
    EXPECT_EQ(given->GetMaxPoint(), Point_t<float>(150, 3));
    EXPECT_FALSE(given->IsEnabled());
    EXPECT_EQ(given->GetMinValue(), 10);
    EXPECT_EQ(given->GetMaxValue(), 20);
    EXPECT_EQ(given->GetThumbHolder()->GetParent(), given.get());

    // Saving writes what differs from the defaults. minY is still 0 and vertical still false, so
    // both keys must be absent from the table.
    LuaVar saved(m_Lua);
    given->SetValue(15);
    given->Save(saved);
    const std::pair<const char*, double> keys[] = {{"minX", 5},       {"maxX", 150},    {"maxY", 3},
                                                   {"minValue", 10}, {"maxValue", 20}, {"value", 15}};
    for (const auto& key : keys)
        EXPECT_EQ(static_cast<double>(saved.QueryVar(key.first)), key.second) << key.first;
    EXPECT_FALSE(static_cast<bool>(saved.QueryVar("enabled")));
    EXPECT_TRUE(saved.QueryVar("minY").IsNil());
    EXPECT_TRUE(saved.QueryVar("vertical").IsNil());

    // A fresh slider writes none of its own keys.
    SmartPtr<Slider> fresh(new Slider());
    LuaVar plain(m_Lua);
    fresh->Save(plain);
    for (const char* key : {"enabled", "vertical", "minX", "minY", "maxX", "maxY", "minValue", "maxValue", "value"})
        EXPECT_TRUE(plain.QueryVar(key).IsNil()) << key;

    // From Lua: a thumb described by a table, points and range, then the value.
    ASSERT_TRUE(Run("made = { class = 'Slider', minX = 0, minY = 10, maxx = 100, maxY = 10, minValue = 0,"
                    " maxvalue = 2, value = 1, vertical = true,"
                    " button = { class = 'Button', image = 'thumb', section = 'widgets' } }"));
    SmartPtr<Slider> made = safe_dynamic_cast<Slider>(g_App->m_ObjectFactory->CreateObject(Eval("made")));
    ASSERT_TRUE(made && made->GetThumb());
    EXPECT_TRUE(made->IsVertical());
    EXPECT_EQ(made->GetValue(), 1);
    EXPECT_EQ(Holder(*made), Point_t<float>(50, 10));
    EXPECT_FALSE(made->GetThumb()->IsInputListenerActive());

    // A thumb given as an existing button object replaces the old one.
    SmartPtr<Button> thumb(new Button(0, 0, MakeImage(4, 6, 6)));
    Expose("thumb", thumb.get());
    Expose("made", made.get());
    Button* old = made->GetThumb();
    // The table carries nothing but the button, so Setup acts as an update of a slider that
    // already has a thumb.
    ASSERT_TRUE(Run("made2 = { button = thumb }"));
    made->Setup(Eval("made2"));
    EXPECT_EQ(made->GetThumb(), thumb.get());
    EXPECT_TRUE(old->IsObsolete());
    EXPECT_EQ(thumb->GetParent(), made->GetThumbHolder());

    // Reset: defaults, parts gone, the holder stays.
    made->Reset();
    EXPECT_EQ(made->GetThumb(), nullptr);
    EXPECT_TRUE(thumb->IsObsolete());
    EXPECT_EQ(made->GetValue(), 0);
    EXPECT_EQ(made->GetMaxValue(), 1);
    EXPECT_FALSE(made->IsVertical());
    EXPECT_EQ(made->GetThumbHolder()->GetParent(), made.get());

    // Without a thumb the mouse changes nothing.
    m_Root->AddChild(made.get());
    m_Input->LeftDown(1, 1);
    Frame();
    EXPECT_EQ(TakeBehind(), InputRecorderNode::Log{"behind:leftdown"});
}
