/*
 * Checks the plain text label: which setters lay the text out again, how its layer colours grow,
 * and what a property node, a Lua table or a script call does to it. A subclass counts layouts
 * through the virtual method the setters reach, so a count of 1 after two equal calls shows that
 * the second was skipped. Error lines are read by capturing the standard error stream around one
 * call. XML and Lua share many keys but not their rules: an unknown keyword is stored as -1 by one
 * and ignored by the other, and the sprite's width becomes the max width in XML alone.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/BitmapFont.h"
#include "io/DescriptionContext.h"
#include "io/PropertyStore.h"
#include "resources/ResourceManager.h"
#include "sprite/Label.h"
#include "sprite/WidgetFixture.h"

using namespace TZ2;

namespace
{
// Counts the layouts its setters cause.
class CountingLabel : public Label
{
public:
    using Label::Label;
    // Counts first and then lets the base class do the work, so the label behaves as usual. A call
    // made from the base class constructor would not get here, because the derived object does not
    // exist yet; counting therefore starts at 0 after construction.
    void UpdateTextPositions() override
    {
        ++layouts;
        Label::UpdateTextPositions();
    }
    int layouts = 0;
};

class LabelTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        UseWidgetResources();
        m_Box = m_Resources->GetFont("box", "widgets");
        ASSERT_TRUE(m_Box);
    }

    // The attributes go into the text as they are, so a caller has to write valid XML and leave
    // out the id, which is already used to find the node.
    SmartPtr<Label> FromXml(const std::string& attributes)
    {
        PropertyStore store;
        const std::string text = "<root><Label id=\"l\" " + attributes + " /></root>";
        EXPECT_TRUE(store.ParseFromBuffer(text.c_str())) << text;
        return safe_dynamic_cast<Label>(g_App->m_ObjectFactory->CreateObject(store.GetNode("l").get()));
    }

    // The source is evaluated in the fixture's Lua state, so a table can use globals that a test
    // has put there.
    SmartPtr<Label> FromLua(const std::string& table)
    {
        return safe_dynamic_cast<Label>(g_App->m_ObjectFactory->CreateObject(Eval(table)));
    }

    // Kept so that a test can tell whether a label got this very font object and not another one.
    std::shared_ptr<BitmapFont> m_Box;
};
} // namespace

// The value in a row has to differ from what the label starts with, or the first call would lay
// out nothing and the count would stay 0. For example, 40 differs from both the width of 100 and
// the height of 30.
TEST_F(LabelTest, SettersLayOutOnlyOnARealChange)
{
    struct Case
    {
        const char* what;
        std::function<void(Label&)> set;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"text", [](Label& l) { l.SetText("abc"); }},
        {"max width", [](Label& l) { l.SetMaxWidth(40); }},
        {"max height", [](Label& l) { l.SetMaxHeight(40); }},
        {"wrap style", [](Label& l) { l.SetWrapStyle(WRAP_TRUNCATE); }},
        {"alignment", [](Label& l) { l.SetAlignH(ALIGN_H_RIGHT); }},
        {"padding style", [](Label& l) { l.SetPaddingStyle(PADDING_NONE); }},
        {"auto-fit height", [](Label& l) { l.SetAutoFitHeight(false); }},
        {"line height", [](Label& l) { l.SetLineHeight(20); }},
        {"extra spacing", [](Label& l) { l.SetExtraCharSpacing(1.5f); }},
        {"layer colour", [](Label& l) { l.SetLayerColor(Color(1.0f, 0.0f, 0.0f), 0); }},
        {"anchor type", [](Label& l) { l.SetAnchorPoint(ANCHOR_CENTER); }},
        {"anchor point", [](Label& l) { l.SetAnchorPoint(AnchorPoint(3, 4)); }},
        {"free anchor", [](Label& l) { l.SetAnchorPoint(5.0f, 6.0f); }},
    };
    for (const Case& c : cases)
    {
        SmartPtr<CountingLabel> label(new CountingLabel(m_Box, 0, 0, 100, 30, WRAP_WORD));
        label->SetText("Hello world");
        // Setting the text has already caused a layout, so the count starts over before the setter
        // under trial.
        label->layouts = 0;
        c.set(*label);
        EXPECT_EQ(label->layouts, 1) << c.what;
        c.set(*label);
        EXPECT_EQ(label->layouts, 1) << c.what << ", set again";
    }

    SmartPtr<CountingLabel> label(new CountingLabel(m_Box, 0, 0, 100, 30, WRAP_WORD));
    // The font lays out every time; a NaN is never equal; colours and buffering need none.
    label->SetFont(m_Box);
    label->SetFont(m_Box);
    EXPECT_EQ(label->layouts, 2);
    // NaN compares unequal even to itself, so the setter sees a change both times and the count
    // goes from 2 to 4.
    label->SetMaxWidth(nan);
    label->SetMaxWidth(nan);
    EXPECT_EQ(label->layouts, 4);
    label->ReserveNumColors(3);
    label->SetUseBuffering(true);
    EXPECT_EQ(label->layouts, 4);
}

TEST_F(LabelTest, ABackslashAndNIsALineBreak)
{
    SmartPtr<CountingLabel> label(new CountingLabel(m_Box, 0, 0, 0, 0, WRAP_AUTO_WIDTH));
    // The two characters have to be replaced before the new text is compared with the stored one.
    // Otherwise the repeated call below would look like a change, and the count would pass 1.
    label->SetText("one\\ntwo");
    EXPECT_EQ(label->GetText(), "one\ntwo");
    ASSERT_EQ(label->GetLines().size(), 2);
    EXPECT_EQ(label->GetLines()[1].m_Text, "two");
    label->SetText("one\\ntwo");
    label->SetText("one\ntwo");
    EXPECT_EQ(label->layouts, 1);
}

TEST_F(LabelTest, LayerColours)
{
    SmartPtr<CountingLabel> label(new CountingLabel(m_Box, 0, 0, 0, 0, WRAP_AUTO_WIDTH));
    // With four arguments alpha comes first, so 0.8 is the value that is dropped. Setting layer 3
    // on a label without colours makes four entries, and those below it are filled with black.
    label->SetLayerColor(Color(0.8f, 0.2f, 0.4f, 0.6f), 3);
    ASSERT_EQ(label->GetLayerColors().size(), 4);
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_EQ(label->GetLayerColors()[layer], Color::Black) << layer;
    // Only the channels are taken; the layer keeps the alpha of its black.
    EXPECT_EQ(label->GetLayerColors()[3], Color(1.0f, 0.2f, 0.4f, 0.6f));
    // The packed form has to agree with the channels after they have been changed without the
    // alpha.
    EXPECT_EQ(label->GetLayerColors()[3].packed, Color(1.0f, 0.2f, 0.4f, 0.6f).packed);

    // A colour that differs in alpha alone lays out, and changes nothing.
    label->layouts = 0;
    // The given alpha of 0.5 is compared with the stored 1, so the colour counts as different
    // although its other channels are equal.
    label->SetLayerColor(Color(0.5f, 0.2f, 0.4f, 0.6f), 3);
    EXPECT_EQ(label->layouts, 1);
    EXPECT_EQ(label->GetLayerColors()[3], Color(1.0f, 0.2f, 0.4f, 0.6f));

    // A negative layer is turned away before any layout, so the count stays at 1.
    label->SetLayerColor(Color::White, -1);
    EXPECT_EQ(label->layouts, 1);
    EXPECT_EQ(label->GetLayerColors().size(), 4);

    // A label holds colours for at most MAX_LAYER_COLORS layers: a layer
    // beyond is refused with a line, and nothing grows or overflows.
    for (int layer : {Label::MAX_LAYER_COLORS, 2147483646, 2147483647})
    {
        // At 2147483647 a list size of layer + 1 would overflow an int, so the limit has to be
        // checked before the list grows.
        testing::internal::CaptureStderr();
        label->SetLayerColor(Color::White, layer);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(label->GetLayerColors().size(), 4) << layer;
        EXPECT_NE(said.find(std::to_string(layer)), std::string::npos) << said;
    }
    // The limit is a number of layers, so the highest index accepted is one less, and using it
    // fills the list to its full size.
    label->SetLayerColor(Color::White, Label::MAX_LAYER_COLORS - 1);
    EXPECT_EQ(label->GetLayerColors().size(), Label::MAX_LAYER_COLORS);
}

TEST_F(LabelTest, QueriesWithAndWithoutAFont)
{
    // A line height of -1 means that the label has none of its own: it comes back as it is without
    // a font, and as the font's 14 with one. A height set by hand wins until it is set to -1
    // again.
    SmartPtr<Label> label(new Label(nullptr, 0, 0, 0, 0, WRAP_AUTO_WIDTH));
    EXPECT_EQ(label->GetLineHeight(), -1);
    EXPECT_EQ(label->GetStringWidth("abc", FONT_WIDTH_RIGHT), 0);
    EXPECT_EQ(label->GetBackgroundColor(), Color::Black);
    label->SetLayerColor(Color(1.0f, 0.0f, 0.0f), 0);
    // Without a font, the colour of layer 0 serves as the background once there is one.
    EXPECT_EQ(label->GetBackgroundColor(), Color(1.0f, 0.0f, 0.0f));
    label->SetLineHeight(5);
    EXPECT_EQ(label->GetLineHeight(), 5);
    EXPECT_EQ(label->GetAlignV(), ALIGN_V_TOP);
    label->SetAlignV(ALIGN_V_BOTTOM);
    EXPECT_EQ(label->GetAlignV(), ALIGN_V_TOP);

    // The box font's sheet is a colour image, so its matte colour (its last layer's) is the background.
    label->SetFont(m_Box);
    EXPECT_EQ(label->GetBackgroundColor(), Color::White);
    label->SetLineHeight(-1);
    EXPECT_EQ(label->GetLineHeight(), 14);

    label->SetText("abc");
    const std::string text = label->ToString();
    // The last eight characters are a blank, the quoted text, a semicolon and a blank. Whatever
    // the sprite writes before them is left open.
    EXPECT_EQ(text.substr(text.size() - 8), " \"abc\"; ") << text;
    EXPECT_EQ(label->ToStringShort().substr(label->ToStringShort().size() - 8), " \"abc\"; ");
}

TEST_F(LabelTest, PropertyNodeKeys)
{
    SmartPtr<Label> label = FromXml(
        "x=\"10\" y=\"20\" width=\"80\" height=\"20\" font=\"box\" section=\"widgets\" color0=\"0xFFFF0000\" "
        "color1=\"0x8000FF00\" color3=\"0xFF0000FF\" wrapstyle=\"wordwrap\" alignh=\"center\" padstyle=\"none\" "
        "autofitheight=\"false\" lineheight=\"16\" charspacing=\"1\" text=\"Hello world\"");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetMaxWidth(), 80);
    EXPECT_EQ(label->GetMaxHeight(), 20);
    EXPECT_EQ(label->GetFont(), m_Box);
    // Read until a layer number is missing; 0xFFFF0000 is above INT_MAX.
    ASSERT_EQ(label->GetLayerColors().size(), 2);
    // The node has color0, color1 and color3, so reading ends at the missing 2 and two layers
    // remain. The alpha of 80 in color1 is dropped, as it is by SetLayerColor.
    EXPECT_EQ(label->GetLayerColors()[0], Color(1.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(label->GetLayerColors()[1], Color(1.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(label->GetWrapStyle(), WRAP_WORD);
    EXPECT_EQ(label->GetAlignH(), ALIGN_H_CENTER);
    EXPECT_EQ(label->GetPaddingStyle(), PADDING_NONE);
    EXPECT_FALSE(label->GetAutoFitHeight());
    EXPECT_EQ(label->GetLineHeight(), 16);
    EXPECT_EQ(label->GetExtraCharSpacing(), 1);
    EXPECT_EQ(label->GetText(), "Hello world");
    EXPECT_TRUE(label->HasGraphicsSettingsFlag(GS_ROUND_POS));
    ASSERT_EQ(label->GetLines().size(), 2) << "laid out by the text, with the values read before it";
    // The second line starts at 16 and its characters are 12 high, so the text needs 28, more than
    // the 20 the label may take.
    EXPECT_EQ(label->GetTextBounds().height, 16 + 12);
    EXPECT_EQ(label->GetHeight(), 20) << "auto-fit off: capped at the max height";

    struct Case
    {
        const char* attributes;
        const char* text;
        bool hasFont;
    };
    // A filled textid wins over text, an empty one falls back to it, and an unknown id gives an
    // empty text. The font needs both of its keys, and the resource they name has to load as a
    // font.
    const Case cases[] = {
        {"textid=\"TIP_PLAY\" text=\"plain\"", "Start a new game", false},
        {"textid=\"\" text=\"plain\"", "plain", false},
        {"textid=\"NO_SUCH_ID\"", "", false},
        {"font=\"box\" text=\"x\"", "x", false},
        {"section=\"widgets\" text=\"x\"", "x", false},
        {"font=\"button\" section=\"widgets\"", "", false},
        {"font=\"box\" section=\"widgets\"", "", true},
    };
    for (const Case& c : cases)
    {
        SmartPtr<Label> l = FromXml(c.attributes);
        ASSERT_TRUE(l) << c.attributes;
        EXPECT_EQ(l->GetText(), c.text) << c.attributes;
        EXPECT_EQ(l->GetFont() != nullptr, c.hasFont) << c.attributes;
    }

    // Rounding of positions is on unless the node turns it off.
    EXPECT_FALSE(FromXml("roundpos=\"false\"")->HasGraphicsSettingsFlag(GS_ROUND_POS));
}

// A label whose font cannot be had draws nothing: one line names the
// description, the label and the key at fault. Either key alone is ignored,
// without a word.
TEST_F(LabelTest, AFontOrSectionThatCannotBeHadIsNamed)
{
    // A null in said marks a row that has to stay silent.
    struct Case
    {
        const char* attributes;
        const char* said;
    };
    const Case cases[] = {
        {"font=\"nosuch\" section=\"widgets\"", "\"font\" \"nosuch\" is not in the section \"widgets\""},
        {"font=\"box\" section=\"nosuch\"", "\"section\" \"nosuch\" is no resource section"},
        {"font=\"button\" section=\"widgets\"",
         "\"font\" \"button\" in the section \"widgets\" did not load as a font"},
        {"font=\"box\" section=\"widgets\"", nullptr},
        {"font=\"nosuch\"", nullptr},
        {"section=\"nosuch\"", nullptr},
    };
    // The expected line begins with these two names, so the context has to stay alive through the
    // loop.
    DescriptionContext context("scenes.xml", "SCENE_MENU");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        testing::internal::CaptureStderr();
        // The name is part of the expected line, where it identifies the node.
        SmartPtr<Label> label = FromXml(std::string("name=\"CAPTION\" text=\"x\" ") + c.attributes);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(label);
        if (!c.said)
        {
            // The silent rows leave the loop here, before the check for a missing font, because
            // one of them does get its font.
            EXPECT_EQ(said, "");
            continue;
        }
        EXPECT_FALSE(label->GetFont());
        // The whole output is compared, so a second message or a missing line end fails as well.
        EXPECT_EQ(said, std::string("scenes.xml, description \"SCENE_MENU\", node \"CAPTION\": ") + c.said +
                            "; the label draws no text\n");
    }
}

TEST_F(LabelTest, UnknownKeywordsStoreMinusOneInXmlAndAreIgnoredInLua)
{
    // Keywords are matched with their case, so "Wordwrap" is unknown although "wordwrap" is not.
    SmartPtr<Label> label = FromXml("font=\"box\" section=\"widgets\" wrapstyle=\"Wordwrap\" alignh=\"middle\" "
                                    "padstyle=\"off\" text=\"Hello\"");
    EXPECT_EQ(label->GetWrapStyle(), -1);
    EXPECT_EQ(label->GetAlignH(), -1);
    EXPECT_EQ(label->GetPaddingStyle(), -1);
    EXPECT_TRUE(label->GetLines().empty()) << "a wrap style of -1 lays out nothing";

    label = FromLua("{ class = 'Label', font = 'box', section = 'widgets', wrapStyle = 'Wordwrap', align = 'middle', "
                    "padStyle = 3, text = 'Hello' }");
    EXPECT_EQ(label->GetWrapStyle(), WRAP_AUTO_WIDTH);
    EXPECT_EQ(label->GetAlignH(), ALIGN_H_LEFT);
    // A number where a keyword belongs also leaves the default in place.
    EXPECT_EQ(label->GetPaddingStyle(), PADDING_OFFSET);
    EXPECT_EQ(label->GetLines().size(), 1);
}

TEST_F(LabelTest, LuaKeys)
{
    // Some keys are in camel case and some in lower case, and both kinds are read. Matching a
    // single spelling would lose part of the table.
    SmartPtr<Label> label = FromLua(
        "{ class = 'Label', width = 80, height = 30, font = 'box', section = 'widgets', color0 = 0xFFFF0000, "
        "color1 = { r = 0, g = 1, b = 0 }, color2 = 'red', color3 = 0xFF0000FF, wrapStyle = 'truncate', "
        "alignh = 'right', padstyle = 'none', autoFitHeight = false, lineHeight = 16, maxWidth = 60, "
        "maxheight = 20, charSpacing = 2, text = 'Hello world' }");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetFont(), m_Box);
    ASSERT_EQ(label->GetLayerColors().size(), 2) << "read while the value is a number or a table";
    // The string in color2 is neither a number nor a table, so reading ends there and color3 is
    // not reached. The number form holds alpha, red, green and blue from the top byte down, while
    // the table form gives channels from 0 to 1.
    EXPECT_EQ(label->GetLayerColors()[0], Color(1.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(label->GetLayerColors()[1], Color(1.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(label->GetWrapStyle(), WRAP_TRUNCATE);
    EXPECT_EQ(label->GetAlignH(), ALIGN_H_RIGHT);
    EXPECT_EQ(label->GetPaddingStyle(), PADDING_NONE);
    EXPECT_FALSE(label->GetAutoFitHeight());
    EXPECT_EQ(label->GetLineHeight(), 16);
    EXPECT_EQ(label->GetMaxWidth(), 60) << "Lua keeps the sprite's size out of the max width";
    EXPECT_EQ(label->GetMaxHeight(), 20);
    EXPECT_EQ(label->GetExtraCharSpacing(), 2);
    ASSERT_EQ(label->GetLines().size(), 1);
    // The line is cut for the max width of 60, not for the sprite's width of 80.
    EXPECT_EQ(label->GetLines()[0].m_Text, "Hell\xE2\x80\xA6") << "laid out with the spacing";

    // Without maxwidth a Lua label keeps the max width it was made with.
    label = FromLua("{ class = 'Label', width = 80, font = 'box', section = 'widgets', text = 'x' }");
    EXPECT_EQ(label->GetMaxWidth(), 0);

    // A font by name alone, a font object, a string-table id, and no font at all.
    EXPECT_EQ(FromLua("{ class = 'Label', font = 'box' }")->GetFont(), m_Box);
    (*m_Lua)["boxFont"] = static_cast<void*>(static_cast<Font*>(m_Box.get()));
    // The global boxFont holds a void pointer, which carries no type. It was cast to Font first
    // because turning it back is valid only for the pointer type it was made from.
    EXPECT_EQ(FromLua("{ class = 'Label', font = boxFont }")->GetFont(), m_Box);
    // The id wins although the same table also has a text.
    EXPECT_EQ(FromLua("{ class = 'Label', textID = 'TIP_PLAY', text = 'plain' }")->GetText(), "Start a new game");
    label = FromLua("{ class = 'Label', text = 'no font' }");
    EXPECT_EQ(label->GetFont(), nullptr);
    EXPECT_TRUE(label->GetLines().empty()) << "a label without a font draws nothing";

    // The extra spacing alone does not lay out again.
    SmartPtr<CountingLabel> counted(new CountingLabel(m_Box, 0, 0, 0, 0, WRAP_AUTO_WIDTH));
    // Setup runs on a finished label with this one key, so no other key can add to the count.
    // SetExtraCharSpacing, in contrast, does lay out.
    counted->Setup(Eval("{ charspacing = 3 }"));
    EXPECT_EQ(counted->layouts, 0);
    EXPECT_EQ(counted->GetExtraCharSpacing(), 3);
}

TEST_F(LabelTest, ScriptMethods)
{
    // Expose is given plain pointers, so the label and the sprite stay in local owners for as long
    // as scripts use them.
    SmartPtr<Label> label(new Label(m_Box, 0, 0, 0, 0, WRAP_AUTO_WIDTH));
    Expose("l", label.get());
    SmartPtr<Sprite> sprite = MakeSprite();
    Expose("s", sprite.get());
    // Once C++ and Lua have read the literal, the argument is a backslash followed by n. The
    // method returns it as given, while the label stores a line break.
    EXPECT_TRUE(Run("assert(l:setText('a\\\\nb') == 'a\\\\nb')"));
    EXPECT_EQ(label->GetText(), "a\nb");
    EXPECT_EQ(Show("l:text()"), "a\nb");
    EXPECT_TRUE(Run("l:setTextID('TIP_PLAY')"));
    EXPECT_EQ(label->GetText(), "Start a new game");
    // A number is accepted and stored as its text.
    EXPECT_TRUE(Run("l:setText(42)"));
    EXPECT_EQ(label->GetText(), "42");

    struct Case
    {
        const char* code;
        const char* error;
    };
    // In the last row a sprite is passed to a method of the label. It is refused with the same
    // words as an empty table.
    const Case cases[] = {
        // Called as functions, so that Lua numbers the arguments as the method sees them.
        {"l.text(l, 1)", "bad argument #2 to 'text' (too many arguments)"},
        {"l.setText(l)", "bad argument #3 to 'setText' (too many arguments)"},
        {"l.setText(l, 'a', 'b')", "bad argument #3 to 'setText' (too many arguments)"},
        {"l.setTextID(l)", "bad argument #3 to 'setTextID' (too many arguments)"},
        {"l.text(5)", "bad argument #1 to 'text' (table expected, got number)"},
        {"l.setText({}, 'x')", "bad argument #1 to 'setText' (not a C++ object)"},
        {"l.text(s)", "bad argument #1 to 'text' (not a C++ object)"},
    };
    for (const Case& c : cases)
    {
        const std::string error = ErrorOf(c.code);
        // Looks for a part of the message, since Lua may put the position in the script before it.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
    }
    // The text from before the loop is still there, so no refused call changed the label before it
    // failed.
    EXPECT_EQ(label->GetText(), "42");
}

TEST_F(LabelTest, ResetReturnsToANewLabel)
{
    // Loads values that differ from the defaults, so that the checks after Reset have something to
    // find undone.
    SmartPtr<Label> label = FromXml("font=\"box\" section=\"widgets\" width=\"50\" wrapstyle=\"truncate\" "
                                    "alignh=\"right\" lineheight=\"3\" text=\"Hello\"");
    label->SetUseBuffering(true);
    // The font goes too, so the label draws nothing until it is given one again.
    label->Reset();
    EXPECT_EQ(label->GetFont(), nullptr);
    EXPECT_EQ(label->GetText(), "");
    EXPECT_TRUE(label->GetLines().empty());
    EXPECT_EQ(label->GetTextBounds(), Rectangle_t<float>());
    EXPECT_EQ(label->GetWrapStyle(), WRAP_AUTO_WIDTH);
    EXPECT_EQ(label->GetAlignH(), ALIGN_H_LEFT);
    EXPECT_EQ(label->GetMaxWidth(), 0);
    EXPECT_EQ(label->GetLineHeight(), -1);
    EXPECT_FALSE(label->GetUseBuffering());
    // Buffering was on before the reset, so its dirty mark has to be cleared along with the
    // setting.
    EXPECT_FALSE(label->IsBufferDirty());
}
