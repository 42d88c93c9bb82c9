/*
 * Exercises a text button's caption colour, its label and its outline box. Buttons are built
 * directly with the fixture's font, or by the object factory from an XML snippet or a Lua table,
 * and then driven by state bits or by simulated mouse input followed by a frame. The colour is
 * read back from the label's first layer, so a state change counts only once it has reached the
 * label. The box is judged by the vertices a recording renderer collects.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/BitmapFont.h"
#include "graphics/Graphics.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBufferOpenGL.h"
#include "io/PropertyStore.h"
#include "media/RecordingRenderer.h"
#include "resources/ResourceManager.h"
#include "sprite/ButtonText.h"
#include "sprite/Label.h"
#include "sprite/WidgetFixture.h"

using namespace TZ2;

namespace
{
// Expected captions for buttons that are given no colours of their own. The constructor takes
// alpha first, then red, green and blue.
const Color TEXT = Color::Black;
const Color HIGHLIGHT(1, 0, 0.4f, 0.6f);
const Color PRESSED(1, 0, 0.2f, 0.4f);
const Color DISABLED = Color::Grey;

::testing::AssertionResult SameRgb(const Color& actual, const Color& expected)
{
    // Alpha takes no part in the comparison, so a test that cares about it must check it
    // separately. The tolerance absorbs rounding in values such as 0x10 / 255.
    const float e = 1e-6f;
    if (std::fabs(actual.r - expected.r) < e && std::fabs(actual.g - expected.g) < e &&
        std::fabs(actual.b - expected.b) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << "), expected (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ")";
}

class ButtonTextTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        UseWidgetResources();
        m_Box = m_Resources->GetFont("box", "widgets");
        // A fatal failure here makes the test body be skipped, so tests may use the font without
        // checking it again.
        ASSERT_TRUE(m_Box);
    }

    // The caption colour the label draws with.
    static Color Caption(const ButtonText& button)
    {
        // ASSERT macros need a function returning void, so a missing label is recorded as a
        // failure and a transparent black is returned instead of dereferencing null.
        EXPECT_TRUE(button.GetLabel());
        if (!button.GetLabel() || button.GetLabel()->GetLayerColors().empty())
            return Color(0.0f, 0.0f, 0.0f, 0.0f);
        return button.GetLabel()->GetLayerColors()[0];
    }

    // The element must carry id "b", because that is the node looked up below the added root.
    // Callers assert the result before using it.
    SmartPtr<ButtonText> FromStore(const std::string& xml)
    {
        PropertyStore store;
        EXPECT_TRUE(store.ParseFromBuffer(("<root>" + xml + "</root>").c_str())) << xml;
        return safe_dynamic_cast<ButtonText>(g_App->m_ObjectFactory->CreateObject(store.GetNode("b").get()));
    }

    std::shared_ptr<Font> m_Box;
};
} // namespace

TEST_F(ButtonTextTest, TheCaptionColourFollowsTheState)
{
    struct Case
    {
        const char* what;
        unsigned bits;
        Color expected;
    };
    // Disabled wins over the other bits. The pressed colour needs press and hover together; either
    // one alone gives the highlight colour.
    const Case cases[] = {
        {"normal", 0, TEXT},
        {"hovered", BUTTON_HOVER, HIGHLIGHT},
        {"pressed, pointer outside", BUTTON_PRESSED, HIGHLIGHT},
        {"pressed and hovered", BUTTON_HOVER | BUTTON_PRESSED, PRESSED},
        {"disabled", BUTTON_DISABLED, DISABLED},
        {"disabled, hovered and pressed", BUTTON_DISABLED | BUTTON_HOVER | BUTTON_PRESSED, DISABLED},
    };
    for (const Case& c : cases)
    {
        // A fresh button for each case keeps one case's state out of the next.
        SmartPtr<ButtonText> button(new ButtonText(m_Box, 0, 0, 96, 40, "OK"));
        // Bits absent from the case are explicitly set to false. For "pressed and hovered" the
        // button is first hovered, then pressed as well, and the last call changes nothing; only
        // the final colour is compared.
        for (eButtonState bit : {BUTTON_HOVER, BUTTON_PRESSED, BUTTON_DISABLED})
            button->SetState(bit, (c.bits & bit) != 0);
        EXPECT_TRUE(SameRgb(Caption(*button), c.expected)) << c.what;
    }
}

TEST_F(ButtonTextTest, TheCaptionFollowsTheMouse)
{
    // The button covers x 100 to 220 and y 100 to 130, so (150, 110) hits it and (10, 10) misses.
    SmartPtr<ButtonText> button = FromStore(
        "<ButtonText id=\"b\" x=\"100\" y=\"100\" width=\"120\" height=\"30\">"
        "<Label id=\"label\" font=\"box\" section=\"widgets\" text=\"Play\" /></ButtonText>");
    ASSERT_TRUE(button);
    m_Root->AddChild(button.get());
    EXPECT_TRUE(SameRgb(Caption(*button), Color::Black)) << "the label's own colour until the state changes";

    m_Input->MouseMove(150, 110);
    Frame();
    EXPECT_TRUE(SameRgb(Caption(*button), HIGHLIGHT));
    m_Input->LeftDown(150, 110);
    Frame();
    EXPECT_TRUE(SameRgb(Caption(*button), PRESSED));
    // The flag reports the left button as still held during the move, so the press survives while
    // the hover ends: the "pressed, pointer outside" case reached through real input.
    m_Input->MouseMove(10, 10, MOUSE_FLAG_LEFT);
    Frame();
    EXPECT_TRUE(SameRgb(Caption(*button), HIGHLIGHT)) << "pressed, dragged out";
    m_Input->LeftUp(10, 10);
    Frame();
    EXPECT_TRUE(SameRgb(Caption(*button), TEXT));
    EXPECT_EQ(CursorType(), 0);
}

TEST_F(ButtonTextTest, ADataLabelIsCentredAndKeepsItsColourUntilTheFirstChange)
{
    // The label's yellow differs from all four colours of the button, so each check below can tell
    // whose colour is showing.
    SmartPtr<ButtonText> button = FromStore(
        "<ButtonText id=\"b\" x=\"10\" y=\"20\" width=\"120\" height=\"30\" textcolor=\"0x102030\" "
        "highlightcolor=\"0xFF0000\" pressedcolor=\"0x00FF00\" disabledcolor=\"0x0000FF\" drawbox=\"false\">"
        "<Label id=\"label\" font=\"box\" section=\"widgets\" text=\"Go\" color0=\"0xFFFFFF00\" />"
        "</ButtonText>");
    ASSERT_TRUE(button);
    Label* label = button->GetLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetParent(), button.get());
    EXPECT_EQ(label->GetAlignH(), ALIGN_H_CENTER);
    EXPECT_EQ(label->GetAnchorPoint().type, ANCHOR_CENTER);
    // The position is relative to the button and names the label's centre: 120 / 2 = 60 and 30 / 2
    // = 15.
    EXPECT_EQ(label->GetX(), 60);
    EXPECT_EQ(label->GetY(), 15);
    EXPECT_FALSE(button->GetDrawBox());
    EXPECT_TRUE(SameRgb(Caption(*button), Color(1, 1, 1, 0))) << "yellow from the label's description";

    button->SetState(BUTTON_HOVER, true);
    EXPECT_TRUE(SameRgb(Caption(*button), Color(1, 1, 0, 0)));
    button->SetState(BUTTON_PRESSED, true);
    EXPECT_TRUE(SameRgb(Caption(*button), Color(1, 0, 1, 0)));
    // Hover and press are still set at this point, so blue shows that disabling overrides them.
    button->SetEnabled(false);
    EXPECT_TRUE(SameRgb(Caption(*button), Color(1, 0, 0, 1)));
    button->SetEnabled(true);
    button->SetState(BUTTON_PRESSED, false);
    button->SetState(BUTTON_HOVER, false);
    // Back in the normal state the caption takes the button's text colour 0x102030. The label's
    // own yellow does not come back after the first change.
    EXPECT_TRUE(SameRgb(Caption(*button), Color(1, 0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f)));

    // A new label: the old one goes obsolete, the new one keeps its colour too.
    PropertyStore store;
    ASSERT_TRUE(store.ParseFromBuffer("<root><Node id=\"n\"><Label id=\"label\" font=\"box\" section=\"widgets\" "
                                      "text=\"Again\" color0=\"0xFF00FFFF\" /></Node></root>"));
    button->SetProperties(store.GetNode("n").get());
    // The old label is only marked, not destroyed at once; this reads it through the raw pointer
    // taken before the replacement.
    EXPECT_TRUE(label->IsObsolete());
    ASSERT_NE(button->GetLabel(), label);
    EXPECT_TRUE(SameRgb(Caption(*button), Color(1, 0, 1, 1)));

    // A description that makes no label leaves none.
    ASSERT_TRUE(store.ParseFromBuffer("<root><Node id=\"n\"><Sprite id=\"label\" /></Node></root>"));
    // Kept before the call, because afterwards the button no longer gives access to this label.
    // The Sprite has the right id but is no Label, so it cannot take its place.
    Label* second = button->GetLabel();
    button->SetProperties(store.GetNode("n").get());
    EXPECT_TRUE(second->IsObsolete());
    EXPECT_EQ(button->GetLabel(), nullptr);
    // Nothing is compared here: the state change just has to get by without a label to colour.
    button->SetState(BUTTON_HOVER, true);
}

TEST_F(ButtonTextTest, SettersAndLuaKeysTakeRedGreenAndBlueOnly)
{
    SmartPtr<ButtonText> button(new ButtonText(m_Box, 0, 0, 96, 40, "OK"));
    // The alpha of 0.25 passed in is dropped and the stored 1 remains.
    button->SetTextColor(Color(0.25f, 1, 0, 0));
    EXPECT_EQ(button->GetTextColor(), Color(1, 1, 0, 0)) << "the stored alpha stays";
    EXPECT_TRUE(SameRgb(Caption(*button), Color(1, 1, 0, 0))) << "shown at once";

    // Three forms of colour value, with keys in differing case: a packed number whose alpha 0x80
    // is to be ignored, a table of channels, and a string that is not accepted and leaves the
    // default.
    ASSERT_TRUE(Run("made = { class = 'ButtonText', width = 80, height = 20, textColor = 0x80112233,"
                    " highlightcolor = { r = 0, g = 1, b = 0 }, pressedColor = 'red', drawBox = false,"
                    " label = { class = 'Label', text = 'Hi' } }"));
    SmartPtr<ButtonText> made = safe_dynamic_cast<ButtonText>(g_App->m_ObjectFactory->CreateObject(Eval("made")));
    ASSERT_TRUE(made);
    EXPECT_TRUE(SameRgb(made->GetTextColor(), Color(1, 0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f)));
    EXPECT_EQ(made->GetTextColor().a, 1) << "alpha stays";
    EXPECT_TRUE(SameRgb(made->GetHighlightColor(), Color(1, 0, 1, 0)));
    EXPECT_TRUE(SameRgb(made->GetPressedColor(), PRESSED)) << "a string is no colour";
    EXPECT_FALSE(made->GetDrawBox());
    ASSERT_TRUE(made->GetLabel());
    EXPECT_EQ(made->GetLabel()->GetText(), "Hi");

    // Colours, the box flag and the label are neither saved nor reset.
    LuaVar saved(m_Lua);
    made->Save(saved);
    for (const char* key : {"textColor", "highlightColor", "drawBox", "label"})
        EXPECT_TRUE(saved.QueryVar(key).IsNil()) << key;
    // The highlight colour was set from Lua to green, so finding green afterwards shows that Reset
    // does not return to the default.
    made->Reset();
    EXPECT_TRUE(SameRgb(made->GetHighlightColor(), Color(1, 0, 1, 0)));
    EXPECT_TRUE(made->GetLabel());
}

TEST_F(ButtonTextTest, TheBoxIsABlackOutlineAndAWhiteOneInside)
{
    std::shared_ptr<RecordingRenderer> recorder = RecordingRenderer::Create();
    auto draw = [&recorder](ButtonText& button) {
        // Clears the previous recording, so the result holds only what this one Render produced.
        // Drawn() is read after the batch has ended.
        recorder->Reset();
        std::shared_ptr<Graphics> g = recorder->GetBackBufferGraphics();
        EXPECT_TRUE(g->BeginBatch());
        button.Render(*g);
        g->EndBatch();
        return recorder->Drawn();
    };
    SmartPtr<ButtonText> button(new ButtonText(m_Box, 10, 20, 100, 30, "OK"));
    const std::vector<VertexBufferSlice> slices = draw(*button);
    // One slice for each outline; the caption adds none here. The assertion must be fatal because
    // both entries are indexed below.
    ASSERT_EQ(slices.size(), 2u);
    // The cast is unchecked and relies on the recorder using this buffer type. Each slice's start
    // is an index into this one array.
    const Vertex* vertices = static_cast<VertexBufferOpenGL*>(recorder->GetVertexBuffer().get())->GetVertices();
    const uint32_t colours[] = {0xFF000000u, 0xFFFFFFFFu};
    float widths[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(slices[i].m_Kind, VertexBufferSlice::KIND_LINES);
        ASSERT_EQ(slices[i].m_VertexCount, 5) << "a closed strip";
        const Vertex* v = vertices + slices[i].m_VertexStart;
        EXPECT_EQ(v[0].color, colours[i]);
        // Taking the smallest and largest x makes the check independent of the corner the strip
        // starts at and of its direction.
        float left = v[0].x, right = v[0].x;
        for (int k = 1; k < 5; ++k)
        {
            left = std::min(left, v[k].x);
            right = std::max(right, v[k].x);
        }
        widths[i] = right - left;
        EXPECT_GE(left, 10.0f - 0.01f) << "inside the button";
    }
    EXPECT_NEAR(widths[0] - widths[1], 2.0f, 0.01f) << "the white line one unit in on each side";

    button->SetDrawBox(false);
    EXPECT_TRUE(draw(*button).empty());
    // Switched on again so that the zero width alone can be the reason for an empty result.
    button->SetDrawBox(true);
    button->SetDimension(0, 30);
    EXPECT_TRUE(draw(*button).empty()) << "a zero-width shape";
    recorder->Cleanup();
}
