/*
 * Checks how a sprite is built from descriptions, once from XML attributes and once from Lua
 * tables, and how it is written back to a table. Both routes go through the application's object
 * factory, so the tests cover the creation path as well as the reading of each key. The two
 * formats differ in places, such as the unit of rotation and whether width or image wins, and the
 * tests pin these differences. The last test closes the circle by saving a sprite and building
 * another from the result.
 */
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/ImageFrame.h"
#include "io/PropertyStore.h"
#include "resources/ResourceManager.h"
#include "script/LuaTableRef.h"
#include "sprite/SpriteFixture.h"

using namespace TZ2;

namespace
{
typedef Point_t<float> P;

class SpritePropertiesTest : public SpriteFixture
{
protected:
    // A sprite built by the factory from one "Sprite" element with these attributes.
    SmartPtr<Sprite> FromXml(const std::string& attributes)
    {
        // The attributes are pasted in as they are, so they must be valid XML and must not contain
        // an "id" of their own: GetNode finds the element by the one given here. The store lives
        // until the sprite has been built.
        PropertyStore store;
        const std::string text = "<root><Sprite id=\"s\" " + attributes + " /></root>";
        EXPECT_TRUE(store.ParseFromBuffer(text.c_str())) << text;
        return safe_dynamic_cast<Sprite>(g_App->m_ObjectFactory->CreateObject(store.GetNode("s").get()));
    }

    // A sprite built by the factory from a Lua table expression.
    SmartPtr<Sprite> FromLua(const std::string& table)
    {
        // The expression may name script globals, which is how a test passes in an image object
        // that a script already holds.
        return safe_dynamic_cast<Sprite>(g_App->m_ObjectFactory->CreateObject(Eval(table)));
    }
};
} // namespace

TEST_F(SpritePropertiesTest, PropertyNodeKeys)
{
    struct Case
    {
        const char* attributes;
        std::function<void(Sprite&)> check;
    };
    // Each row builds a new sprite, so unlike a sequence of setter calls the rows do not depend on
    // each other. What a row leaves out is at its default.
    const Case cases[] = {
        {"name=\"logo\" x=\"3\" y=\"4\" width=\"100\" height=\"50\"",
         [](Sprite& s) {
             EXPECT_EQ(s.GetName(), "logo");
             EXPECT_EQ(s.GetLocation(), P(3, 4));
             EXPECT_EQ(s.GetWidth(), 100);
             EXPECT_EQ(s.GetHeight(), 50);
         }},
        {"scale=\"2\" scalex=\"3\"",
         [](Sprite& s) {
             // "scale" covers both axes and wins over "scalex": the 3 is ignored.
             EXPECT_EQ(s.GetScaleX(), 2);
             EXPECT_EQ(s.GetScaleY(), 2);
         }},
        {"scalex=\"3\" scaley=\"0.5\"",
         [](Sprite& s) {
             EXPECT_EQ(s.GetScaleX(), 3);
             EXPECT_EQ(s.GetScaleY(), 0.5f);
         }},
        {"flip=\"none\"",
         [](Sprite& s) {
             EXPECT_FALSE(s.IsFlipImageHorizontal());
             EXPECT_FALSE(s.IsFlipImageVertical());
         }},
        {"flip=\"both\"",
         [](Sprite& s) {
             EXPECT_TRUE(s.IsFlipImageHorizontal());
             EXPECT_TRUE(s.IsFlipImageVertical());
         }},
        {"flip=\"vertical\"",
         [](Sprite& s) {
             EXPECT_FALSE(s.IsFlipImageHorizontal());
             EXPECT_TRUE(s.IsFlipImageVertical());
         }},
        // The colour's own alpha byte is ignored; its value exceeds INT_MAX.
        {"color=\"0x80FF0000\" alpha=\"1\"",
         [](Sprite& s) {
             // The 80 on top is dropped and alpha 1 puts FF there. The next row writes its colour
             // in decimal: 4278255360 is 0xFF00FF00, and alpha 0.5 replaces the FF with 80.
             EXPECT_EQ(s.GetColor().packed, 0xFFFF0000u);
             EXPECT_EQ(s.GetColor().a, 1);
         }},
        {"color=\"4278255360\" alpha=\"0.5\"", [](Sprite& s) { EXPECT_EQ(s.GetColor().packed, 0x8000FF00u); }},
        {"rotation=\"1.5\" skewx=\"0.25\" skewy=\"-0.5\"",
         [](Sprite& s) {
             EXPECT_EQ(s.GetRotation(), 1.5f) << "radians, not degrees";
             EXPECT_EQ(s.GetSkewX(), 0.25f);
             EXPECT_EQ(s.GetSkewY(), -0.5f);
         }},
        {"roundpos=\"true\" usealphachannel=\"false\"",
         [](Sprite& s) {
             EXPECT_TRUE(s.HasGraphicsSettingsFlag(GS_ROUND_POS));
             EXPECT_FALSE(s.HasGraphicsSettingsFlag(GS_USE_ALPHA));
         }},
        {"blendmode=\"additive\"", [](Sprite& s) { EXPECT_EQ(s.GetBlendMode(), BLEND_ADDITIVE); }},
        {"blendmode=\"glow\"", [](Sprite& s) { EXPECT_EQ(s.GetBlendMode(), BLEND_ALPHA); }},
        {"width=\"100\" height=\"50\" anchorpoint=\"center\"",
         [](Sprite& s) {
             EXPECT_EQ(s.GetAnchorPoint().type, ANCHOR_CENTER);
             // Half of 100 by 50. The result needs the size to be known by the time the anchor
             // word is turned into a point.
             EXPECT_EQ(s.GetAnchorPoint().point, P(50, 25));
         }},
        {"width=\"100\" anchorpoint=\"middle\" anchorpointx=\"7\"",
         [](Sprite& s) {
             EXPECT_EQ(s.GetAnchorPoint().type, ANCHOR_TOP_LEFT) << "an unknown word keeps the type";
             EXPECT_EQ(s.GetAnchorPoint().point, P(0, 0)) << "the coordinates are not read beside the word";
         }},
        {"anchorpointy=\"5\"",
         [](Sprite& s) {
             // One coordinate is enough to make the anchor free, and the absent one is 0. With no
             // pivot given, the pivot ends up at the same point.
             EXPECT_EQ(s.GetAnchorPoint().type, ANCHOR_FREE);
             EXPECT_EQ(s.GetAnchorPoint().point, P(0, 5));
             EXPECT_EQ(s.GetPivotPoint().point, P(0, 5));
         }},
        {"width=\"40\" height=\"20\" pivotpoint=\"bottomright\"",
         [](Sprite& s) {
             EXPECT_EQ(s.GetPivotPoint().point, P(40, 20));
             // The link runs one way: a pivot given alone leaves the anchor where it was.
             EXPECT_EQ(s.GetAnchorPoint().point, P(0, 0));
         }},
        {"pivotpointx=\"3\"",
         [](Sprite& s) {
             EXPECT_EQ(s.GetPivotPoint().type, ANCHOR_FREE);
             EXPECT_EQ(s.GetPivotPoint().point, P(3, 0));
         }},
        {"tooltip=\"TIP_PLAY\" command=\"PLAY\"",
         [](Sprite& s) {
             // The text is reached through a pointer that the next line follows, so a missing
             // tooltip has to end the check here.
             ASSERT_TRUE(s.HasToolTip());
             EXPECT_EQ(*s.GetToolTipText(), "Start a new game");
             EXPECT_EQ(s.GetCommand(), "PLAY");
         }},
        {"tooltip=\"TIP_MISSING\"", [](Sprite& s) { EXPECT_FALSE(s.HasToolTip()); }},
        {"frametime=\"0\"", [](Sprite& s) { EXPECT_FALSE(s.GetFrameTimeAnimation()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        SmartPtr<Sprite> sprite = FromXml(c.attributes);
        // The cast gives null when the factory built nothing or another class, and the checks take
        // a reference.
        ASSERT_TRUE(sprite);
        c.check(*sprite);
    }
}

TEST_F(SpritePropertiesTest, PropertyNodeImages)
{
    UseStripResources();
    // Name and section; the frame and the size follow.
    SmartPtr<Sprite> strip = FromXml("image=\"strip\" section=\"test\" currentframe=\"2\"");
    ASSERT_TRUE(strip->GetImage());
    EXPECT_EQ(strip->GetImage(), m_Resources->GetImage("strip", "test"));
    EXPECT_EQ(strip->GetCurrentFrame(), 2);
    EXPECT_EQ(strip->GetImageFrame(), strip->GetImage()->GetFrame(2));
    EXPECT_EQ(strip->GetWidth(), CELL);

    // Without a section the name is looked up in every section.
    SmartPtr<Sprite> single = FromXml("image=\"single\"");
    EXPECT_EQ(single->GetImage(), m_Resources->GetImage("single", "other"));
    // "single" is one frame across the whole strip, so the width is 4 * 32 = 128.
    EXPECT_EQ(single->GetWidth(), 4 * CELL);

    // Sizes are read before the image, which resizes the sprite; a missing
    // image gives none.
    SmartPtr<Sprite> sized = FromXml("image=\"halves\" section=\"test\" width=\"10\"");
    // The given width of 10 is lost: a frame of "halves" spans two cells, so the image makes it
    // 64.
    EXPECT_EQ(sized->GetWidth(), 2 * CELL);
    SmartPtr<Sprite> missing = FromXml("image=\"strip\" section=\"other\"");
    // "strip" exists, but in section "test". A section that is named is binding, with no search
    // through the others.
    EXPECT_FALSE(missing->GetImage());
    EXPECT_EQ(missing->GetWidth(), 0);
}

TEST_F(SpritePropertiesTest, LuaKeys)
{
    UseStripResources();
    const std::shared_ptr<Image> strip = m_Resources->GetImage("strip", "test");
    // Without this, the comparisons with strip could pass on two null images.
    ASSERT_TRUE(strip);

    // A plain name needs "section"; with a colon it is the resource manager's path.
    EXPECT_FALSE(FromLua("{ image = 'strip' }")->GetImage());
    EXPECT_EQ(FromLua("{ image = 'strip', section = 'test' }")->GetImage(), strip);
    EXPECT_EQ(FromLua("{ image = 'test:strip' }")->GetImage(), strip);
    EXPECT_FALSE(FromLua("{ image = 'test:nothing' }")->GetImage());

    // An image object as scripts get it from "getImage".
    SmartPtr<Sprite> holder = MakeSprite();
    // The holder is owned by the test and must stay alive while the script expression reads its
    // image.
    holder->SetImage(strip);
    Expose("holder", holder.get());
    EXPECT_EQ(FromLua("{ image = holder:getImage() }")->GetImage(), strip);

    // Keys in both spellings, in their order: the image sizes the sprite,
    // a size given beside it wins, and auto size off only affects later images.
    SmartPtr<Sprite> sprite = FromLua("{ class = 'Sprite', name = 'kid', x = 4, rotation = 90, image = 'test:strip',"
                                      "  currentFrame = 3, autoSize = false, height = 12, command = 'GO' }");
    EXPECT_EQ(sprite->GetName(), "kid");
    EXPECT_EQ(sprite->GetX(), 4);
    // 90 degrees is half of pi, about 1.5708. The tolerance allows for float rounding in the
    // conversion.
    EXPECT_NEAR(sprite->GetRotation(), 3.14159265f / 2, 1e-6f) << "degrees in Lua";
    EXPECT_EQ(sprite->GetCurrentFrame(), 3);
    // The image gives 32 by 32 and the height of 12 then replaces one side, the reverse of the XML
    // order, where the image has the last word.
    EXPECT_EQ(sprite->GetWidth(), CELL);
    EXPECT_EQ(sprite->GetHeight(), 12);
    EXPECT_FALSE(sprite->GetAutoUpdateSize());
    EXPECT_EQ(sprite->GetCommand(), "GO");
    // With auto size off, changing the frame must leave the height at 12 and not bring back the
    // frame's 32.
    sprite->SetCurrentFrame(0);
    EXPECT_EQ(sprite->GetHeight(), 12);
    EXPECT_EQ(FromLua("{ currentframe = 1 }")->GetCurrentFrame(), 1);
    EXPECT_FALSE(FromLua("{ autosize = false }")->GetAutoUpdateSize());

    // Tooltips are string-table ids.
    SmartPtr<Sprite> tipped = FromLua("{ tooltip = 'TIP_PLAY' }");
    ASSERT_TRUE(tipped->HasToolTip());
    EXPECT_EQ(*tipped->GetToolTipText(), "Start a new game");
    EXPECT_FALSE(FromLua("{ tooltip = 'TIP_MISSING' }")->HasToolTip());

    // A shape replaces the outline without moving anchor or pivot.
    SmartPtr<Sprite> shaped = FromLua("{ width = 10, height = 10, anchorPoint = 'center',"
                                      "  shape = { x = 0, y = 0, w = 40, h = 20 } }");
    EXPECT_EQ(shaped->GetWidth(), 40);
    EXPECT_EQ(shaped->GetHeight(), 20);
    // (5, 5) is the centre of the first 10 by 10 outline. Had the anchor followed the shape, it
    // would be (20, 10).
    EXPECT_EQ(shaped->GetAnchorPoint().point, P(5, 5));
}

TEST_F(SpritePropertiesTest, SaveWritesWhatDiffersAndReadsBack)
{
    UseStripResources();
    SmartPtr<Sprite> plain = MakeSprite(0, 0, 10, 10);
    LuaVar empty(m_Lua);
    // Save fills the table it is given. Values still at their default are left out, so these keys
    // must be absent, not merely false or empty.
    plain->Save(empty);
    for (const char* key : {"image", "currentFrame", "command", "autoSize", "tooltip"})
        EXPECT_TRUE(empty[key].IsNil()) << key;

    SmartPtr<Sprite> sprite = FromXml("name=\"saved\" x=\"5\" image=\"strip\" section=\"test\" currentframe=\"2\""
                                      " tooltip=\"TIP_PLAY\" command=\"PLAY\" alpha=\"0.5\"");
    // Auto size is on by default and would not be written, so it is switched off to get the key
    // into the table.
    sprite->SetAutoUpdateSize(false);
    LuaVar saved(m_Lua);
    sprite->Save(saved);
    // The image is stored as an address and not by name, so the table can be read back just while
    // that image is alive.
    EXPECT_TRUE(saved.QueryVar("image").IsLightUserData());
    EXPECT_EQ(static_cast<int>(saved["currentFrame"].AsNumber()), 2);
    EXPECT_EQ(static_cast<std::string>(saved["command"]), "PLAY");
    // The type is checked first so that an absent key cannot pass for a stored false.
    EXPECT_TRUE(saved.QueryVar("autoSize").IsBoolean());
    EXPECT_FALSE(saved["autoSize"].AsBoolean());
    EXPECT_EQ(static_cast<std::string>(saved["tooltip"]), "Start a new game") << "the text, not its id";

    // The saved table builds the same sprite, apart from the tooltip, which
    // is read as an id again.
    SmartPtr<Sprite> copy = safe_dynamic_cast<Sprite>(g_App->m_ObjectFactory->CreateObject(saved));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetName(), "saved");
    EXPECT_EQ(copy->GetX(), 5);
    // The same Image object is expected, shared by both sprites, not an equal copy.
    EXPECT_EQ(copy->GetImage(), sprite->GetImage());
    EXPECT_EQ(copy->GetCurrentFrame(), 2);
    EXPECT_EQ(copy->GetCommand(), "PLAY");
    EXPECT_FALSE(copy->GetAutoUpdateSize());
    EXPECT_EQ(copy->GetColor().a, 0.5f);
}
