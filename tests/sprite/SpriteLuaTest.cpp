/*
 * Checks the sprite methods that scripts can call, by running Lua snippets against a live sprite
 * and comparing the results with the C++ object behind it. The fixture links one sprite and one
 * plain node under the tree and exposes both as script globals, so a test can act from Lua and
 * look from C++, or the other way round. Most of the tests are tables of small cases; the rest
 * follow object lifetime, image lookup and the checks on addresses that scripts hand back. Cases
 * within a table may share the sprite, so their order can matter.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/ScriptObjects.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "resources/ResourceManager.h"
#include "sprite/SpriteFixture.h"

using namespace TZ2;

namespace
{
typedef Point_t<float> P;

// A sprite "s" of 100 by 50 at (200, 100) with a centre anchor, linked under
// the tree's root, and a plain node "node".
class SpriteLuaTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first: it provides the script state and the tree used below.
        SpriteFixture::SetUp();
        m_Sprite = new Sprite(200, 100, 100, 50);
        // The centre of 100 by 50 is (50, 25), so a sprite located at (200, 100) has its left edge
        // at 150 and its top at 75. Getters relies on these numbers.
        m_Sprite->SetAnchorPoint(ANCHOR_CENTER);
        m_Root->AddChild(m_Sprite);
        Expose("s", m_Sprite);
        m_Node = m_Root->AddChild(new GameNode("node"));
        Expose("node", m_Node);
    }

    // Both pointers are borrowed. The objects belong to the tree, so a test must not delete them
    // or use them after a purge has removed them.
    Sprite* m_Sprite = nullptr;
    GameNode* m_Node = nullptr;
};
} // namespace

// Walks the metatable and requires that no C function in it is also a raw key of the class table.
// rawget matters here: an ordinary index could find an inherited method and report a clash that is
// not there.
TEST_F(SpriteLuaTest, TheClassScriptAndTheMetatable)
{
    // The shipped script defines the class table and none of the native names.
    Run(R"(
        assert(type(tzn.Sprite) == 'table')
        local m = getmetatable(s)
        for name, f in pairs(m) do
            if type(f) == 'function' and debug.getinfo(f).what == 'C' then
                assert(rawget(tzn.Sprite, name) == nil, name)
            end
        end
        assert(m == debug.getregistry()['tzn.Sprite'])
        -- Node methods come from the base class, the image methods from the sprite.
        assert(s:name() == '' and s:x() == 200)
        assert(type(m.getImage) == 'function' and type(m.setImage) == 'function')
        assert(tostring(s):find('Sprite'))
    )");
}

TEST_F(SpriteLuaTest, Getters)
{
    // The values are exact in binary, so their printed forms can be compared as text without
    // rounding noise.
    m_Sprite->SetRotation(0.5f);
    m_Sprite->SetScaleX(2);
    m_Sprite->SetSkewY(0.25f);
    m_Sprite->SetAlpha(0.5f);
    struct Case
    {
        const char* expression;
        const char* value;
    };
    // Left and top are expected from the plain outline, 200 - 50 = 150 and 100 - 25 = 75, although
    // rotation, scale and skew are set. The points (150, 75) and (249, 124) are the first and last
    // whole coordinates of the 100 by 50 box, so the top left edge counts as inside.
    const Case cases[] = {
        {"s:alpha()", "0.5"},
        {"s:frame()", "0"},
        {"s:frameCount()", "1"},
        {"s:width()", "100"},
        {"s:height()", "50"},
        {"s:left()", "150"},
        {"s:top()", "75"},
        {"s:rotation()", "0.5"},
        {"s:scale().x .. ',' .. s:scale().y", "2,1"},
        {"s:skew().x .. ',' .. s:skew().y", "0,0.25"},
        {"s:isInside(150, 75)", "true"},
        {"s:isInside({ x = 249, y = 124 })", "true"},
        {"s:isInside({ y = 100 })", "false"},
        {"s:getImage()", "nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(c.expression), c.value) << c.expression;
}

TEST_F(SpriteLuaTest, Setters)
{
    struct Case
    {
        const char* code;
        std::function<void(Sprite&)> check;
    };
    // The rows are one running sequence on the same sprite, not separate cases. Several expect
    // values left by an earlier row, so inserting, removing or reordering rows changes what later
    // ones must find.
    const Case cases[] = {
        {"s:setAlpha(0.25)", [](Sprite& s) { EXPECT_EQ(s.GetColor().a, 0.25f); }},
        {"s:setColor({ red = 0.5, blue = 0 })",
         [](Sprite& s) {
             EXPECT_EQ(s.GetColor().r, 0.5f);
             EXPECT_EQ(s.GetColor().g, 1);
             EXPECT_EQ(s.GetColor().b, 0);
             // The 0.25 was set by the row before; green was never set and is still 1.
             EXPECT_EQ(s.GetColor().a, 0.25f) << "missing channels keep the current colour";
         }},
        {"s:setColor({ alpha = 1, green = 0.75 })",
         [](Sprite& s) {
             EXPECT_EQ(s.GetColor().a, 1);
             EXPECT_EQ(s.GetColor().g, 0.75f);
             // Red 0.5 is left from the previous row. Scaled to bytes, alpha 1 gives FF, red 0.5
             // gives 80, green 0.75 gives BF (191.25 without its fraction) and blue 0 gives 00,
             // packed in the order alpha, red, green, blue.
             EXPECT_EQ(s.GetColor().packed, 0xFF80BF00u);
         }},
        {"s:setRotation(1.25)", [](Sprite& s) { EXPECT_EQ(s.GetRotation(), 1.25f); }},
        {"s:setScale(3)",
         [](Sprite& s) {
             EXPECT_EQ(s.GetScaleX(), 3);
             EXPECT_EQ(s.GetScaleY(), 3);
         }},
        {"s:setScale({ y = 2 })",
         [](Sprite& s) {
             // A table changes just the axes it names, so x keeps the 3 from the row above.
             EXPECT_EQ(s.GetScaleX(), 3);
             EXPECT_EQ(s.GetScaleY(), 2);
         }},
        {"s:setScale(0.5, 4)",
         [](Sprite& s) {
             EXPECT_EQ(s.GetScaleX(), 0.5f);
             EXPECT_EQ(s.GetScaleY(), 4);
         }},
        {"s:setScale()",
         [](Sprite& s) {
             // Calling without arguments is a reset to 1 on both axes. Skew has no such form:
             // ArgumentErrors expects setSkew() to fail.
             EXPECT_EQ(s.GetScaleX(), 1);
             EXPECT_EQ(s.GetScaleY(), 1);
         }},
        {"s:setSkew(0.1, 0.2)",
         [](Sprite& s) {
             EXPECT_EQ(s.GetSkewX(), 0.1f);
             EXPECT_EQ(s.GetSkewY(), 0.2f);
         }},
        {"s:setSkew({ x = 0.3 })",
         [](Sprite& s) {
             EXPECT_EQ(s.GetSkewX(), 0.3f);
             // Skew follows the same rule as scale: y keeps the 0.2 of the previous row.
             EXPECT_EQ(s.GetSkewY(), 0.2f);
         }},
        {"s:setFlipImageHorizontal(1)", [](Sprite& s) { EXPECT_TRUE(s.IsFlipImageHorizontal()); }},
        {"s:setFlipImageHorizontal(nil)", [](Sprite& s) { EXPECT_FALSE(s.IsFlipImageHorizontal()); }},
        {"s:setFlipImageVertical(true)", [](Sprite& s) { EXPECT_TRUE(s.IsFlipImageVertical()); }},
        {"s:setAnchorPoint('topleft')",
         [](Sprite& s) {
             EXPECT_EQ(s.GetAnchorPoint().type, ANCHOR_TOP_LEFT);
             EXPECT_EQ(s.GetLocation(), P(200, 100)) << "setting does not move";
         }},
        {"s:setAnchorPoint({ y = 8 })", [](Sprite& s) { EXPECT_EQ(s.GetAnchorPoint().point, P(0, 8)); }},
        {"s:setAnchorPoint(3, 4)",
         [](Sprite& s) {
             EXPECT_EQ(s.GetAnchorPoint().type, ANCHOR_FREE);
             EXPECT_EQ(s.GetAnchorPoint().point, P(3, 4));
         }},
        {"s:relocateAnchorPoint('bottomright')",
         [](Sprite& s) {
             EXPECT_EQ(s.GetAnchorPoint().point, P(100, 50));
             // The anchor goes from (3, 4) to (100, 50), a shift of (97, 46), and the location
             // moves by the same amount: (200, 100) becomes (297, 146). The next row takes the
             // anchor's x back from 100 to 0, hence 197.
             EXPECT_EQ(s.GetLocation(), P(297, 146)) << "relocating moves the position with the anchor";
         }},
        {"s:relocateAnchorPoint({ x = 0 })", [](Sprite& s) { EXPECT_EQ(s.GetLocation(), P(197, 146)); }},
        {"s:setPivotPoint('center')", [](Sprite& s) { EXPECT_EQ(s.GetPivotPoint().point, P(50, 25)); }},
        {"s:setPivotPoint({ x = 10 })", [](Sprite& s) { EXPECT_EQ(s.GetPivotPoint().point, P(10, 25)); }},
        {"s:setRotation(1) s:relocatePivotPoint(60, 30)",
         [](Sprite& s) {
             // The pivot was (10, 25) before this row, since a table with x alone kept the y of
             // the centre. The exact new location depends on the rotation, so the test asks merely
             // that it changed.
             EXPECT_EQ(s.GetPivotPoint().point, P(60, 30));
             EXPECT_NE(s.GetLocation(), P(197, 146)) << "a turned sprite moves to stay in place";
         }},
        {"s:setFrame(4)", [](Sprite& s) { EXPECT_EQ(s.GetCurrentFrame(), 4); }},
        {"s:firstFrame()", [](Sprite& s) { EXPECT_EQ(s.GetCurrentFrame(), 0); }},
        {"s:setObsolete()", [](Sprite& s) { EXPECT_TRUE(s.IsObsolete()); }},
    };
    for (const Case& c : cases)
    {
        // The trace names the snippet in a failure raised inside the check, where the line number
        // alone would not show which script ran.
        SCOPED_TRACE(c.code);
        Run(c.code);
        c.check(*m_Sprite);
    }
}

// Pins a return convention that scripts can observe: setScale(2, 3) gives back 3, and
// firstFrame(), which has no argument besides the sprite, gives back the sprite. A table comes
// back as the same table, not a copy.
TEST_F(SpriteLuaTest, MethodsWithoutAResultHandBackTheirLastArgument)
{
    Run(R"(
        assert(s:setAlpha(0.5) == 0.5)
        assert(s:setScale(2, 3) == 3)
        assert(s:firstFrame() == s)
        assert(s:setAnchorPoint('top') == 'top')
        local t = { x = 1 }
        assert(s:setSkew(t) == t)
    )");
}

TEST_F(SpriteLuaTest, ArgumentErrors)
{
    struct Case
    {
        // The error is a fragment to be found within the message, so rows can quote the full text
        // once and a short part of it elsewhere.
        const char* code;
        const char* error;
    };
    // Called as methods, Lua counts the arguments after the sprite.
    const Case cases[] = {
        {"s:isInside(1, 2, 3)", "bad argument #1 to 'isInside' (too few arguments)"},
        {"s:isInside(1)", "too few arguments"},
        {"s:firstFrame(1)", "bad argument #1 to 'firstFrame' (too many arguments)"},
        {"s:lastFrame(1)", "too many arguments"},
        {"s:setObsolete(true)", "bad argument #1 to 'setObsolete' (too many arguments)"},
        {"s:setAlpha()", "bad argument #2 to 'setAlpha' (too many arguments)"},
        {"s:setAlpha(1, 2)", "too many arguments"},
        {"s:setAlpha('a lot')", "number expected"},
        {"s:setFrame(1, 2)", "too many arguments"},
        {"s:setFrame('x')", "number expected"},
        {"s:setRotation()", "too many arguments"},
        {"s:setFlipImageVertical()", "too many arguments"},
        {"s:setScale(1, 2, 3)", "bad argument #3 to 'setScale' (too many arguments)"},
        {"s:setScale('big')", "number expected"},
        {"s:setSkew(0.5)", "number expected"},
        {"s:setSkew()", "number expected"},
        {"s:setSkew(1, 2, 3)", "too many arguments"},
        {"s:setColor()", "must have one table argument"},
        {"s:setColor({}, {})", "must have one table argument"},
        {"s:setColor(0xFF0000)", "table expected"},
        {"s:setAnchorPoint('middle')", "invalid option 'middle'"},
        {"s:setAnchorPoint(1, 2, 3)", "bad argument #3 to 'setAnchorPoint' (wrong number of arguments)"},
        {"s:setAnchorPoint()", "wrong number of arguments"},
        {"s:setPivotPoint('up')", "invalid option 'up'"},
        {"s:relocateAnchorPoint()", "wrong number of arguments"},
        {"s:relocatePivotPoint(1, 2, 3)", "wrong number of arguments"},
        {"s:newChildSprite()", "bad argument #2 to 'newChildSprite' (must have one table argument)"},
        {"s:newChildSprite({}, {})", "must have one table argument"},
        {"s:newChildSprite('Sprite')", "table expected"},
        // The object argument itself.
        {"s.alpha(5)", "bad argument #1 to 'alpha' (table expected, got number)"},
        {"s.width({})", "bad argument #1 to 'width' (not a C++ object)"},
        {"tzn.Sprite:frame()", "not a C++ object"},
        {"s.alpha(node)", "bad argument #1 to 'alpha' (not a sprite)"},
    };
    for (const Case& c : cases)
    {
        const std::string error = ErrorOf(c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << " raised: " << error;
    }
}

// A sprite "new" makes belongs to its script table until something links it:
// dropped unlinked, it is freed at the next collection; linked, its parent
// keeps it (and its table) for as long as it holds it.
TEST_F(SpriteLuaTest, NewSpritesLiveAsLongAsTheirScriptOrTheirParentHoldsThem)
{
    // Makes one sprite for each way of being held: by nothing, by a parent and by a script global.
    // The locals vanish when the chunk ends. The addresses are stored as bare values, which lets
    // the test ask about a sprite later without keeping its table reachable.
    Run(R"(
        local lost = s.new(1)
        lostAddress = rawget(lost, '__cpp')
        local kept = s.new(2)
        kept.note = 'mine'
        keptAddress = rawget(kept, '__cpp')
        kept:becomeChildOf(node)
        held = s.new(3)
        heldAddress = rawget(held, '__cpp')
    )");
    // The address is looked up among the registered objects and not followed, so asking about a
    // freed sprite is fine. A new sprite could be given a freed address, so create none between a
    // release and its check.
    const auto alive = [this](const char* address) {
        return ScriptObjects::Find<Sprite>(static_cast<void*>(Eval(address))) != nullptr;
    };
    // Without this, the check after the collection could pass for an address that had never been
    // registered.
    ASSERT_TRUE(alive("lostAddress"));
    // In Lua an object with a finalizer survives the cycle that finds it dead and is reclaimed in
    // a later one, hence two full collections.
    Run("collectgarbage('collect') collectgarbage('collect')");
    EXPECT_FALSE(alive("lostAddress")) << "an unlinked sprite the script dropped was kept";
    EXPECT_TRUE(alive("heldAddress")) << "a sprite the script still holds was freed";
    ASSERT_TRUE(alive("keptAddress"));
    Sprite* kept = ScriptObjects::Find<Sprite>(static_cast<void*>(Eval("keptAddress")));
    EXPECT_EQ(kept->GetParent(), m_Node);
    // No script variable refers to this table any more. The note is still there because the parent
    // keeps the sprite and its table together.
    EXPECT_EQ(static_cast<std::string>(LuaVar(kept->GetLuaTable()["note"])), "mine");

    // The script lets go of one it held; the parent lets go of the other.
    Run("held = nil collectgarbage('collect') collectgarbage('collect')");
    EXPECT_FALSE(alive("heldAddress"));
    // Marking alone does not unlink the sprite; the purge of its parent does. Afterwards the
    // pointer dangles, so the last check goes through the stored address.
    kept->SetObsolete(true);
    GameTree::Purge(m_Node);
    EXPECT_FALSE(alive("keptAddress"));
}

// Covers both ways to create a sprite from a script: "new", which leaves linking to the caller,
// and "newChildSprite", which links the result under the sprite it is called on. A first argument
// to "new" that is not a number counts as 0 and raises no error.
TEST_F(SpriteLuaTest, NewSprites)
{
    // "new" makes an unlinked sprite at (x, 0); here the script links it.
    Run(R"(
        local n = s.new(12)
        assert(n:x() == 12 and n:y() == 0 and n:width() == 0 and n:getImage() == nil)
        assert(n:parent() == nil)
        n:becomeChildOf(gameTree)
        fresh = n
        local zero = s.new('many')
        assert(zero:x() == 0)
        zero:becomeChildOf(gameTree)
    )");
    // The script's gameTree and the fixture's m_Root have to be the same node for the parent check
    // to hold.
    GameNode* fresh = static_cast<GameNode*>(Eval("fresh"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetParent(), m_Root.get());

    Run(R"(
        local child = s:newChildSprite({ name = 'kid', x = 3, width = 8, height = 4 })
        assert(child:parent() == s and child:name() == 'kid' and child:x() == 3 and child:width() == 8)
        assert(s:child('kid') == child)
        local label = s:newChildSprite({ class = 'Sprite', name = 'second' })
        assert(label:sibling() == nil and child:sibling() == label)
    )");
    GameNode* kid = m_Sprite->GetChild("kid", false);
    // GetChild returns a plain node pointer, so the cast proves that the description really built
    // a sprite.
    ASSERT_NE(dynamic_cast<Sprite*>(kid), nullptr);

    // A description that yields no sprite links nothing and raises an error.
    EXPECT_NE(ErrorOf("s:newChildSprite({ class = 'GameNode', name = 'plain' })").find("builds no sprite"),
              std::string::npos);
    EXPECT_NE(ErrorOf("s:newChildSprite({ class = 'Nothing' })").find("builds no sprite"), std::string::npos);
    // TearDown reads this after the test body, so it may be set once the box has been shown. The
    // plain GameNode above is a known class and adds no box, so the total is 1.
    m_ExpectedBoxes = 1; // "Type not found" for the unknown class
    EXPECT_EQ(m_Sprite->GetChild("plain", false), nullptr);
    // Counting the chain catches a rejected object that was linked without a name. Just "kid" and
    // "second" may be there.
    int children = 0;
    for (GameNode* child = m_Sprite->GetFirstChild(); child; child = child->GetSibling())
        ++children;
    EXPECT_EQ(children, 2);
}

TEST_F(SpriteLuaTest, ImagesFromScripts)
{
    UseStripResources();
    Expose("s", m_Sprite);
    const std::shared_ptr<Image> strip = m_Resources->GetImage("strip", "test");
    const std::shared_ptr<Image> single = m_Resources->GetImage("single", "other");
    // If both lookups gave null, the comparisons below would pass on a sprite without an image.
    ASSERT_TRUE(strip && single);

    // A name found in any section, or the resource manager's path form.
    Run("s:setImage('single')");
    EXPECT_EQ(m_Sprite->GetImage(), single);
    Run("s:setImage('test:strip')");
    EXPECT_EQ(m_Sprite->GetImage(), strip);
    // The strip has four frames of 32 by 32, so the sprite takes the width of one frame, not the
    // 128 of the whole picture. The last frame is then index 3.
    EXPECT_EQ(Show("s:frameCount()"), "4");
    EXPECT_EQ(Show("s:width()"), "32");
    Run("s:lastFrame()");
    EXPECT_EQ(m_Sprite->GetCurrentFrame(), 3);

    // The image object passes between sprites; anything else clears the image.
    SmartPtr<Sprite> other = MakeSprite();
    Expose("other", other.get());
    Run("other:setImage(s:getImage())");
    EXPECT_EQ(other->GetImage(), strip);
    for (const char* value : {"nil", "42", "{}", "'nothing:here'"})
    {
        // The image is put back before each value; otherwise, after the first round, the sprite
        // would be empty already and the check would prove nothing.
        Run("other:setImage(s:getImage())");
        Run(std::string("other:setImage(") + value + ")");
        EXPECT_FALSE(other->GetImage()) << value;
    }
}

// Addresses scripts hand back are looked up among the live objects and cast
// with a check: a stale image, a node where an image is wanted, an image or a
// freed node where a node is wanted are Lua errors, never a blind cast.
TEST_F(SpriteLuaTest, AddressesFromScriptsAreCheckedBeforeUse)
{
    UseStripResources();
    Expose("s", m_Sprite);
    const std::shared_ptr<Image> strip = m_Resources->GetImage("strip", "test");
    ASSERT_TRUE(strip);
    m_Sprite->SetImage(strip);
    {
        // The script receives the bare address and no share in the image, so "stale" points to a
        // destroyed object once this block ends.
        auto gone = std::make_shared<Image>(Image::Frames());
        (*m_Lua)["stale"] = static_cast<void*>(gone.get());
    }
    {
        // The script drops its reference and the smart pointer goes out of scope, which leaves
        // "dead" holding the address of a freed sprite.
        SmartPtr<Sprite> victim = MakeSprite();
        Expose("victim", victim.get());
        Run("dead = rawget(victim, '__cpp') victim = nil");
    }
    // Were "dead" nil, {__cpp = dead} would be an empty table and the rows below would test
    // something else.
    ASSERT_TRUE(Eval("dead").IsLightUserData());

    const struct
    {
        const char* code;
        const char* error;
    } cases[] = {
        {"s:setImage(stale)", "(image expected, got userdata)"},
        {"s:setImage(rawget(node, '__cpp'))", "(image expected, got userdata)"},
        {"s:setImage(dead)", "(image expected, got userdata)"},
        {"node.name({__cpp = dead})", "(not a C++ object)"},
        {"node.name({__cpp = s:getImage()})", "(not a C++ object)"},
        {"node.name({__cpp = 5})", "(not a C++ object)"},
        {"s.width({__cpp = rawget(node, '__cpp')})", "(not a sprite)"},
        {"s:addSequentialAnimation(1, {sprite = {__cpp = dead}, x = 1})", "(sprite: not a C++ object)"},
    };
    for (const auto& c : cases)
    {
        const std::string error = ErrorOf(c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << "\n" << error;
        // A refused call has to fail before it touches the sprite. This differs from nil, 42 or an
        // empty table, which clear the image without an error.
        EXPECT_EQ(m_Sprite->GetImage(), strip) << c.code;
    }
    // Converting to text must not raise an error even for a dead object, so a placeholder is
    // expected instead.
    EXPECT_EQ(Show("tostring(setmetatable({__cpp = dead}, getmetatable(node)))"), "GameNode metatable?");

    // A description table cannot raise a script error: the key is left aside and named.
    Diagnostics().clear();
    Run("s:set({image = stale})");
    EXPECT_EQ(m_Sprite->GetImage(), strip);
    EXPECT_NE(AllDiagnostics().find("\"image\": image expected"), std::string::npos) << AllDiagnostics();
    Run("s:set({image = s:getImage()})");
    EXPECT_EQ(m_Sprite->GetImage(), strip);

    // The bridge's conversions find only live objects of the asked class.
    EXPECT_EQ(static_cast<GameNode*>(Eval("{__cpp = dead}")), nullptr);
    // This node is alive, so the null comes from the class check and not from the lookup.
    EXPECT_EQ(static_cast<Sprite*>(Eval("node")), nullptr);
    EXPECT_EQ(static_cast<GameNode*>(Eval("node")), m_Node);
    Image* image = nullptr;
    // Query reports failure through its result. It is tried with a live object of the wrong kind,
    // a destroyed image and a live image, and only the last may succeed.
    EXPECT_FALSE(Eval("rawget(node, '__cpp')").Query(image));
    EXPECT_FALSE(Eval("stale").Query(image));
    EXPECT_TRUE(Eval("s:getImage()").Query(image));
    EXPECT_EQ(image, strip.get());
}
