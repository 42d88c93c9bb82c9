// The script side of sprites: the class "tzn.Sprite" and its native methods.
//
// Lua raises errors with longjmp, which skips C++ destructors: every method
// checks its arguments before it makes objects that need destroying, and
// raises its own errors only after they are gone.
#include <lua.hpp>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "node/NodeTableLua.h"
#include "graphics/Image.h"
#include "modifier/Animate.h"
#include "modifier/AnimTree.h"
#include "platform/Platform.h"
#include "sprite/LuaAnimationError.h"
#include "script/LuaState.h"
#include "script/LuaWrapper.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteImages.h"

namespace TZ2
{
namespace
{
// Names the metatable both where InitializeSpriteLua has it built and where it fetches it again to
// add the image methods, so the two uses must keep the same string.
const char* const g_SpriteMetatable = "tzn.Sprite";
const char* const g_BaseMetatable = "tzn.GameNode";
const char* const g_SpriteScript = "engine/Sprite.lua";
const char* const g_SpriteClass = "Sprite";

const char* const TOO_MANY = "too many arguments";
const char* const TOO_FEW = "too few arguments";
const char* const WRONG_COUNT = "wrong number of arguments";
const char* const ONE_TABLE = "must have one table argument";

// The cast gives null for a game node of another class. luaL_argerror does not return, so callers
// get a non-null sprite and use it without a test.
Sprite* CheckSprite(lua_State* L)
{
    Sprite* sprite = dynamic_cast<Sprite*>(checkGameNode(L, 1));
    if (!sprite)
        luaL_argerror(L, 1, "not a sprite");
    return sprite;
}

// Raises "too many arguments" for the argument after the last allowed one.
void AllowArguments(lua_State* L, int count)
{
    // The sprite is argument 1 and is counted too: a count of 1 means "nothing but the sprite",
    // and a call with three arguments is then reported at argument 2.
    if (lua_gettop(L) > count)
        luaL_argerror(L, count + 1, TOO_MANY);
}

// Raises `message` for `argument` unless exactly count arguments were given.
void RequireArguments(lua_State* L, int count, int argument, const char* message)
{
    // The blamed position comes from the caller and is not worked out from the count.
    if (lua_gettop(L) != count)
        luaL_argerror(L, argument, message);
}

// Raises a Lua error when the argument is missing or is neither a number nor a string that
// converts to one, so call it before creating objects with destructors.
float Number(lua_State* L, int index)
{
    return static_cast<float>(luaL_checknumber(L, index));
}

// The field of the table at index, or fallback when it holds no number.
float Field(lua_State* L, int index, const char* key, float fallback)
{
    // GetOptionalNumber works on a double, so the fallback is widened for the call and the outcome
    // narrowed back to float.
    double value = fallback;
    GetOptionalNumber(value, L, index, key);
    return static_cast<float>(value);
}

// Leaves one new table on top of the stack, ready to be returned as a single result.
void PushPoint(lua_State* L, float x, float y)
{
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, x);
    // With the number on top the table is at -2; lua_setfield pops the number, which puts the
    // table back on top for the next field.
    lua_setfield(L, -2, PROP_X);
    lua_pushnumber(L, y);
    lua_setfield(L, -2, PROP_Y);
}

// What the anchor and pivot methods take after the sprite: a word, a table
// with optional "x" and "y" (missing ones from current), or x and y.
struct PointArgument
{
    // Chooses between the two forms: when true the caller passes on type and ignores x and y,
    // otherwise it uses x and y and ignores type.
    bool named;
    eAnchorPoint type;
    float x;
    float y;
};

// Argument counts include the sprite. With a current point of (2, 7), the table {x = 5} gives (5,
// 7), while the two numbers 5 and 9 give (5, 9) and use nothing of the current point.
PointArgument ReadPointArgument(lua_State* L, const AnchorPoint& current)
{
    PointArgument argument{false, ANCHOR_FREE, current.point.x, current.point.y};
    const int top = lua_gettop(L);
    if (top == 2 && lua_istable(L, 2))
    {
        argument.x = Field(L, 2, PROP_X, current.point.x);
        argument.y = Field(L, 2, PROP_Y, current.point.y);
    }
    else if (top == 2)
    {
        argument.named = true;
        // There is no default word, so anything but a listed keyword raises an error. The result
        // is an index into g_AnchorKeywords cast straight to the enum, so the order of that list
        // must match the values of eAnchorPoint.
        argument.type = static_cast<eAnchorPoint>(luaL_checkoption(L, 2, nullptr, g_AnchorKeywords));
    }
    else if (top == 3)
    {
        argument.x = Number(L, 2);
        argument.y = Number(L, 3);
    }
    else
    {
        // Reached with the sprite alone or with more than three arguments. It does not return, so
        // no half-filled argument gets to the caller.
        luaL_argerror(L, 4, WRONG_COUNT);
    }
    return argument;
}
} // namespace

// Native methods; each returns the count of its results. Those without a
// result of their own hand back their last argument.
struct SpriteLua
{
    // The pushed number is on top of the stack, and returning 1 hands just that value to the
    // script. The other plain getters work the same way.
    static int Alpha(lua_State* L)
    {
        lua_pushnumber(L, CheckSprite(L)->GetColor().a);
        return 1;
    }

    // Nothing is pushed, so the 1 returned hands back the top of the stack. The argument check
    // makes that the sprite itself, which lets scripts chain calls.
    static int FirstFrame(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        AllowArguments(L, 1);
        sprite->SetCurrentFrame(0);
        return 1;
    }

    static int Frame(lua_State* L)
    {
        lua_pushinteger(L, CheckSprite(L)->GetCurrentFrame());
        return 1;
    }

    static int FrameCount(lua_State* L)
    {
        lua_pushinteger(L, CheckSprite(L)->GetFrameCount());
        return 1;
    }

    static int Height(lua_State* L)
    {
        lua_pushnumber(L, CheckSprite(L)->GetHeight());
        return 1;
    }

    static int IsInside(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        const int top = lua_gettop(L);
        float x = 0;
        float y = 0;
        if (top == 3)
        {
            x = Number(L, 2);
            y = Number(L, 3);
        }
        else if (top == 2 && lua_istable(L, 2))
        {
            // A missing coordinate counts as 0 here; the setters that take a table fall back to
            // the sprite's current value instead.
            x = Field(L, 2, PROP_X, 0);
            y = Field(L, 2, PROP_Y, 0);
        }
        else
        {
            luaL_argerror(L, 2, TOO_FEW);
        }
        lua_pushboolean(L, sprite->IsInside(x, y));
        return 1;
    }

    static int LastFrame(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        AllowArguments(L, 1);
        sprite->LastFrame();
        return 1;
    }

    static int Left(lua_State* L)
    {
        lua_pushnumber(L, CheckSprite(L)->GetLeft());
        return 1;
    }

    // Not linked anywhere: the script links it (becomeChildOf) or it stays unowned.
    static int New(lua_State* L)
    {
        // lua_tonumber gives 0 for a missing or non-numeric argument and raises nothing, so new()
        // without arguments works.
        const float x = static_cast<float>(lua_tonumber(L, 1));
        Sprite* sprite = new Sprite(x, 0);
        PushNodeTable(L, sprite);
        sprite->GiveToScript();
        return 1;
    }

    static int NewChildSprite(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        RequireArguments(L, 2, 3, ONE_TABLE);
        // The type is checked here because AddChildSprite creates a LuaVar and a smart pointer,
        // whose destructors a Lua error would skip.
        luaL_checktype(L, 2, LUA_TTABLE);
        // The failure comes back as a bool, so the helper's locals are already destroyed when
        // luaL_error jumps out.
        if (!AddChildSprite(L, sprite))
            return luaL_error(L, "newChildSprite: the description builds no sprite");
        return 1;
    }

    // Builds the child and pushes its table; false (nothing linked, nothing
    // pushed) when the description yields no sprite.
    static bool AddChildSprite(lua_State* L, Sprite* parent)
    {
        if (!g_App || !g_App->m_ObjectFactory)
            return false;
        const LuaVar description(from_stack(L, 2));
        SmartPtr<Sprite> child = safe_dynamic_cast<Sprite>(g_App->m_ObjectFactory->CreateObject(description));
        if (!child)
            return false;
        // The local smart pointer holds the child while it is linked to its parent and while its
        // table is pushed as the method's result.
        parent->AddChild(child.get());
        PushNodeTable(L, child.get());
        return true;
    }

    static int RelocateAnchorPoint(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        // PointArgument holds plain values without a destructor, so an error raised while reading
        // it leaves nothing behind. The sprite is touched only after the whole argument has been
        // read.
        const PointArgument point = ReadPointArgument(L, sprite->GetAnchorPoint());
        if (point.named)
            sprite->RelocateAnchorPoint(point.type);
        else
            sprite->RelocateAnchorPoint(AnchorPoint(point.x, point.y));
        return 1;
    }

    static int RelocatePivotPoint(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        // The fallback for missing coordinates is the current pivot point, not the anchor point.
        const PointArgument point = ReadPointArgument(L, sprite->GetPivotPoint());
        if (point.named)
            sprite->RelocatePivotPoint(point.type);
        else
            sprite->RelocatePivotPoint(AnchorPoint(point.x, point.y));
        return 1;
    }

    static int Rotation(lua_State* L)
    {
        lua_pushnumber(L, CheckSprite(L)->GetRotation());
        return 1;
    }

    static int Scale(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        PushPoint(L, sprite->GetScaleX(), sprite->GetScaleY());
        return 1;
    }

    static int SetAlpha(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        RequireArguments(L, 2, 3, TOO_MANY);
        // Number runs before SetAlpha is entered, so a bad argument raises its error with the old
        // alpha still in place.
        sprite->SetAlpha(Number(L, 2));
        return 1;
    }

    static int SetAnchorPoint(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        const PointArgument point = ReadPointArgument(L, sprite->GetAnchorPoint());
        if (point.named)
            sprite->SetAnchorPoint(point.type);
        else
            sprite->SetAnchorPoint(point.x, point.y);
        return 1;
    }

    static int SetColor(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        RequireArguments(L, 2, 2, ONE_TABLE);
        luaL_checktype(L, 2, LUA_TTABLE);
        const Color& current = sprite->GetColor();
        // Alpha comes first in the constructor call. A channel missing from the table keeps its
        // present value, so a table with just the red field changes red alone. The four reads
        // through the reference to the current colour finish before SetColorAndAlpha is entered.
        sprite->SetColorAndAlpha(Color(Field(L, 2, PROP_LUA_ALPHA, current.a), Field(L, 2, PROP_LUA_RED, current.r),
                                       Field(L, 2, PROP_LUA_GREEN, current.g), Field(L, 2, PROP_LUA_BLUE, current.b)));
        return 1;
    }

    static int SetFlipImageHorizontal(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        RequireArguments(L, 2, 3, TOO_MANY);
        // By Lua's rules only nil and false count as false; the number 0 flips the image.
        sprite->SetFlipImageHorizontal(lua_toboolean(L, 2) != 0);
        return 1;
    }

    static int SetFlipImageVertical(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        RequireArguments(L, 2, 3, TOO_MANY);
        sprite->SetFlipImageVertical(lua_toboolean(L, 2) != 0);
        return 1;
    }

    static int SetFrame(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        RequireArguments(L, 2, 3, TOO_MANY);
        sprite->SetCurrentFrame(static_cast<int>(luaL_checkinteger(L, 2)));
        return 1;
    }

    static int SetObsolete(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        AllowArguments(L, 1);
        // Marks the sprite and goes on to return its table, so the script still holds a value to
        // work with after this call.
        sprite->SetObsolete(true);
        return 1;
    }

    static int SetPivotPoint(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        const PointArgument point = ReadPointArgument(L, sprite->GetPivotPoint());
        if (point.named)
            sprite->SetPivotPoint(point.type);
        else
            sprite->SetPivotPoint(point.x, point.y);
        return 1;
    }

    static int SetRotation(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        RequireArguments(L, 2, 3, TOO_MANY);
        sprite->SetRotation(Number(L, 2));
        return 1;
    }

    static int SetScale(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        AllowArguments(L, 3);
        // These defaults remain when the sprite is the only argument, so setScale() puts both axes
        // back to 1.
        float x = 1;
        float y = 1;
        const int top = lua_gettop(L);
        if (top == 2 && lua_istable(L, 2))
        {
            // A missing axis keeps its scale: {x = 3} on a sprite scaled (1, 2) gives (3, 2).
            x = Field(L, 2, PROP_X, sprite->GetScaleX());
            y = Field(L, 2, PROP_Y, sprite->GetScaleY());
        }
        else if (top == 2)
        {
            // A single number scales both axes: setScale(2) gives (2, 2).
            x = y = Number(L, 2);
        }
        else if (top == 3)
        {
            x = Number(L, 2);
            y = Number(L, 3);
        }
        // Both axes are written after the arguments have been read, so an error in the second one
        // cannot leave the first already changed.
        sprite->SetScaleX(x);
        sprite->SetScaleY(y);
        return 1;
    }

    static int SetSkew(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        AllowArguments(L, 3);
        float x = 0;
        float y = 0;
        if (lua_gettop(L) == 2 && lua_istable(L, 2))
        {
            x = Field(L, 2, PROP_X, sprite->GetSkewX());
            y = Field(L, 2, PROP_Y, sprite->GetSkewY());
        }
        else
        {
            // Unlike setScale there is no form with one number: setSkew(10) raises an error for
            // argument 3, and a call without values raises one for argument 2.
            x = Number(L, 2);
            y = Number(L, 3);
        }
        sprite->SetSkewX(x);
        sprite->SetSkewY(y);
        return 1;
    }

    static int Skew(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        PushPoint(L, sprite->GetSkewX(), sprite->GetSkewY());
        return 1;
    }

    static int Top(lua_State* L)
    {
        lua_pushnumber(L, CheckSprite(L)->GetTop());
        return 1;
    }

    static int Width(lua_State* L)
    {
        lua_pushnumber(L, CheckSprite(L)->GetWidth());
        return 1;
    }

    static int GetImage(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        // Pushing a light user value or nil allocates nothing in Lua, so no error can jump past
        // the release of this shared pointer.
        const std::shared_ptr<Image> image = sprite->GetImage();
        if (image)
            lua_pushlightuserdata(L, image.get());
        else
            lua_pushnil(L);
        return 1;
    }

    // Takes an image address from getImage, a name, or anything else to clear the image. The
    // script's light user value is a bare address that keeps no image alive, which is why it has
    // to be looked up again before use.
    static int SetImage(lua_State* L)
    {
        Sprite* sprite = CheckSprite(L);
        if (lua_islightuserdata(L, 2))
        {
            // The shared pointer lives inside the helper, so it is gone before the type error is
            // raised.
            if (!SetScriptImage(sprite, lua_touserdata(L, 2)))
                return luaL_typerror(L, 2, "image");
        }
        else if (lua_type(L, 2) == LUA_TSTRING)
        {
            sprite->SetImage(FindImage(lua_tostring(L, 2)));
        }
        else
        {
            sprite->SetImage(std::shared_ptr<Image>());
        }
        return 1;
    }

    // False, changing nothing, when the address is no live image (a stale
    // "getImage" value, or another object's address).
    static bool SetScriptImage(Sprite* sprite, void* address)
    {
        std::shared_ptr<Image> image = ImageFromScriptObject(address);
        // A null address is not refused: it goes on with an empty pointer and clears the image.
        // Only a non-null address without a live image fails.
        if (!image && address)
            return false;
        sprite->SetImage(image);
        return true;
    }

    // ---- Script animations ----
    // Each checks its arguments first and raises its own errors only once the
    // native objects it used are gone.

    static int BeginAnimation(lua_State* L)
    {
        const int top = lua_gettop(L);
        if (top < 1 || top > 2)
            luaL_argerror(L, 3, WRONG_COUNT);
        // Called just for its check; the node is not used further. It need not be a sprite, as any
        // game node may begin an animation.
        checkGameNode(L, 1);
        // This factor is one static value shared by all sprites. It is reset before the scene is
        // looked up, so it changes even when the call then fails.
        Sprite::g_ResizeFactor = 1.0f;
        // lua_isstring also takes numbers, as the name may be one.
        const char* name = top == 2 && lua_isstring(L, 2) ? lua_tostring(L, 2) : ANIM_DEFAULT_NAME;
        if (!BeginInMainScene(name))
            return luaL_error(L, "beginAnimation: there is no current main scene to animate in");
        return 0;
    }

    // Reports a missing application, animation tree or container as false and leaves raising the
    // error to BeginAnimation.
    static bool BeginInMainScene(const char* name)
    {
        if (!g_App || !g_App->m_AnimTree)
            return false;
        const std::shared_ptr<ModifierGroup>& container = Animate::Animation();
        if (!container)
            return false;
        g_App->m_AnimTree->BeginLuaAnimation(container, name);
        return true;
    }

    static int BeginSimultaneousAnimation(lua_State* L)
    {
        RequireArguments(L, 1, 2, WRONG_COUNT);
        checkGameNode(L, 1);
        if (!g_App || !g_App->m_AnimTree)
            return luaL_error(L, "beginSimultaneousAnimation: there is no animation tree");
        // The open block is state of the animation tree, not of the node, and
        // endSimultaneousAnimation looks for it there, whichever node it is called on.
        g_App->m_AnimTree->BeginSimultaneousLuaAnimation();
        return 0;
    }

    static int EndSimultaneousAnimation(lua_State* L)
    {
        RequireArguments(L, 1, 2, WRONG_COUNT);
        GameNode* node = checkGameNode(L, 1);
        // Tested apart from the call below, so that a block never begun and a block left without
        // steps give the script different messages.
        if (!g_App || !g_App->m_AnimTree || !g_App->m_AnimTree->IsInSimultaneousBlock())
            return luaL_error(L, "endSimultaneousAnimation: no simultaneous animation was begun");
        if (!g_App->m_AnimTree->EndSimultaneousLuaAnimation(node))
            return luaL_error(L, "endSimultaneousAnimation: no animation step was added since "
                                 "beginSimultaneousAnimation");
        return 0;
    }

    // Takes the sprite, the step's index and the step's table. The index is not checked, since it
    // serves only the diagnostic text; a nil step is skipped without an error.
    static int AddSequentialAnimation(lua_State* L)
    {
        RequireArguments(L, 3, 1, WRONG_COUNT);
        Sprite* sprite = CheckSprite(L);
        if (lua_isnil(L, 3))
            return 0;
        luaL_checktype(L, 3, LUA_TTABLE);
        if (!g_App || !g_App->m_AnimTree)
            return luaL_error(L, "addSequentialAnimation: there is no animation tree");
        // The step's own sprite.
        lua_pushstring(L, ANIM_SPRITE);
        // A raw read ignores metamethods, so only fields stored in the step table itself count.
        // The value replaces the pushed key, leaving one slot to pop.
        lua_rawget(L, 3);
        if (!lua_isnil(L, -1))
        {
            GameNode* node = NodeOfScriptTable(L, -1);
            if (!node)
                return luaL_argerror(L, 3, "sprite: not a C++ object");
            // A sprite named in the step replaces the one the method was called on; without that
            // field the caller's own sprite is animated.
            sprite = dynamic_cast<Sprite*>(node);
            if (!sprite)
                return luaL_argerror(L, 3, "sprite: not a sprite");
        }
        lua_pop(L, 1);
        lua_pushstring(L, ANIM_DURATION);
        lua_rawget(L, 3);
        // A missing or non-numeric duration reads as 0 without an error.
        const int duration = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        lua_pushstring(L, ANIM_RESIZE);
        lua_rawget(L, 3);
        // Only the presence of a string matters here. It tells AddStep that a step yielding no
        // modifier is expected and needs no report.
        const bool resize = lua_type(L, -1) == LUA_TSTRING;
        lua_pop(L, 1);

        // On failure the message is left on the stack for the error raised below.
        if (!AddStep(L, sprite, duration, resize))
            return luaL_argerror(L, 3, lua_tostring(L, -1));
        return 0;
    }

    // Catches the C++ exception here and returns false with its message on the stack. The caller
    // can then raise the Lua error after the shared pointers of this function are gone.
    static bool AddStep(lua_State* L, Sprite* sprite, int duration, bool resize)
    {
        const int top = lua_gettop(L);
        std::shared_ptr<AnimTree> tree = g_App->m_AnimTree;
        // Copies the step table to the top of the stack, where it stands when AddLuaAnimation gets
        // the Lua state.
        lua_pushvalue(L, 3);
        try
        {
            std::shared_ptr<Modifier> last = sprite->AddLuaAnimation(tree, L, duration);
            // Drops the copy and whatever the call left, whose number need not be known. The catch
            // branch does the same before it pushes the message.
            lua_settop(L, top);
            // An empty result means that no modifier was made: the current sequence stays as it
            // was, and a step without a resize string is reported.
            if (last)
                tree->SetCurrentSequence(last);
            else if (!resize)
                ReportInvalidStep(L);
        }
        catch (const LuaAnimationError& error)
        {
            lua_settop(L, top);
            // lua_pushstring makes its own copy, so the text outlives the exception, which ends
            // with this block.
            lua_pushstring(L, error.what());
            return false;
        }
        return true;
    }

    // Kept for the script's author: the step adds nothing, as a step of nil values would.
    static void ReportInvalidStep(lua_State* L)
    {
        // The index may be of any type. A number such as 3 is converted to "3", while a table or
        // nil, which has no text, is shown by its type name.
        const char* index = lua_isstring(L, 2) ? lua_tostring(L, 2) : luaL_typename(L, 2);
        const std::string text = std::string("Animation sequence ") + index +
                                 " may be invalid or have only nil values" + DoTraceback(L, "");
        Platform::OutputDebugString(text, "Animation builder");
    }

    static const luaL_Reg s_Methods[];
};

// The names scripts call, closed by the pair of nulls that marks the end. getImage and setImage
// are not listed because InitializeSpriteLua stores them separately.
const luaL_Reg SpriteLua::s_Methods[] = {
    {"addSequentialAnimation", AddSequentialAnimation},
    {"alpha", Alpha},
    {"beginAnimation", BeginAnimation},
    {"beginSimultaneousAnimation", BeginSimultaneousAnimation},
    {"firstFrame", FirstFrame},
    {"frame", Frame},
    {"frameCount", FrameCount},
    {"endSimultaneousAnimation", EndSimultaneousAnimation},
    {"height", Height},
    {"isInside", IsInside},
    {"lastFrame", LastFrame},
    {"left", Left},
    {"new", New},
    {"newChildSprite", NewChildSprite},
    {"relocateAnchorPoint", RelocateAnchorPoint},
    {"relocatePivotPoint", RelocatePivotPoint},
    {"rotation", Rotation},
    {"scale", Scale},
    {"setAlpha", SetAlpha},
    {"setAnchorPoint", SetAnchorPoint},
    {"setColor", SetColor},
    {"setFlipImageHorizontal", SetFlipImageHorizontal},
    {"setFlipImageVertical", SetFlipImageVertical},
    {"setFrame", SetFrame},
    {"setObsolete", SetObsolete},
    {"setPivotPoint", SetPivotPoint},
    {"setRotation", SetRotation},
    {"setScale", SetScale},
    {"setSkew", SetSkew},
    {"skew", Skew},
    {"top", Top},
    {"width", Width},
    {nullptr, nullptr},
};

// Sets up the sprite's class metatable and then adds the two image methods. The second part is
// skipped unless the sprite's table belongs to the application's own Lua state.
void Sprite::InitializeSpriteLua()
{
    SetupMetatableForObject(g_SpriteMetatable, g_BaseMetatable, g_SpriteScript, g_SpriteClass, SpriteLua::s_Methods);
    lua_State* L = m_LuaTable.GetState();
    if (!L || !m_LuaTable.IsTable() || !g_App || !g_App->m_Lua || g_App->m_Lua->GetHandle() != L)
        return;
    // The guard is built on the application's Lua object, so the test above must first show that
    // this is the state L. Nothing below pops the metatable; the stack is left to the guard, on
    // the early return too.
    LuaStackGuard guard(g_App->m_Lua);
    luaL_getmetatable(L, g_SpriteMetatable);
    if (!lua_istable(L, -1))
        return;
    lua_pushstring(L, "getImage");
    lua_pushcfunction(L, SpriteLua::GetImage);
    // Key and function lie above the metatable, which is therefore at -3. The raw store bypasses
    // metamethods and replaces a field of the same name that is already there.
    lua_rawset(L, -3);
    lua_pushstring(L, "setImage");
    lua_pushcfunction(L, SpriteLua::SetImage);
    lua_rawset(L, -3);
}
} // namespace TZ2
