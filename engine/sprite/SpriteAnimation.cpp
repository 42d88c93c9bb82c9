// The grammar of script animation steps: the sprite turns the actions of a
// step table into animation steps and registers them with the builder.
//
// Only raw table reads are used: they never raise a Lua error, which would
// unwind past the destructors of the steps being built. Errors of the table
// are thrown as LuaAnimationError and raised in Lua by the script function.
#include <lua.hpp>

#include <cstring>
#include <string>

#include "core/Keywords.h"
#include "framework/Application.h"
#include "math/PolygonF.h"
#include "modifier/Animate.h"
#include "modifier/AnimTree.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sprite/LuaAnimationError.h"
#include "sprite/Sprite.h"

namespace TZ2
{
namespace
{
const float DEGREES_TO_RADIANS = 0.017453292f;

// Reads the fields of the table at an absolute stack index.
class StepTable
{
public:
    // The index must be absolute: Push puts a key on the stack before it reads the table, which
    // would shift an index counted from the top.
    StepTable(lua_State* L, int index) : m_L(L), m_Index(index) {}

    // Pushes the field (nil when absent).
    void Push(const char* key) const
    {
        lua_pushstring(m_L, key);
        // The read replaces the key with the value, so each Push leaves exactly one value for the
        // caller to pop. Fields supplied through an __index metamethod count as absent.
        lua_rawget(m_L, m_Index);
    }

    void Push(int position) const { lua_rawgeti(m_L, m_Index, position); }

    int Type(const char* key) const
    {
        Push(key);
        const int type = lua_type(m_L, -1);
        lua_pop(m_L, 1);
        return type;
    }

    // False is not nil, so a key set to false counts as present.
    bool Has(const char* key) const { return Type(key) != LUA_TNIL; }

    // A present value of another type is the script's mistake, not a step
    // that quietly does nothing.
    void Expect(const char* key, int type) const
    {
        const int found = Type(key);
        if (found != type)
            throw LuaAnimationError(std::string(key) + ": " + lua_typename(m_L, type) + " expected, got " +
                                    lua_typename(m_L, found));
    }

    // A present value as Lua converts it to a number (0 for a non-number).
    double Number(const char* key, double fallback) const
    {
        Push(key);
        // The fallback covers an absent key alone. The text 0.5 gives 0.5, while a boolean or a
        // table gives 0 rather than the fallback.
        const double value = lua_isnil(m_L, -1) ? fallback : lua_tonumber(m_L, -1);
        lua_pop(m_L, 1);
        return value;
    }

    int Integer(const char* key, int fallback) const
    {
        Push(key);
        const int value = lua_isnil(m_L, -1) ? fallback : static_cast<int>(lua_tointeger(m_L, -1));
        lua_pop(m_L, 1);
        return value;
    }

    // The first of the two keys that is present.
    const char* Either(const char* first, const char* second) const { return Has(first) ? first : second; }

    bool Truth(const char* key) const
    {
        Push(key);
        // Lua's truth applies: just nil and false are false, so 0 and an empty text count as true.
        const bool value = lua_toboolean(m_L, -1) != 0;
        lua_pop(m_L, 1);
        return value;
    }

    // A text or a number as text; false for other values.
    bool Text(const char* key, std::string& out) const
    {
        Push(key);
        const bool found = lua_isstring(m_L, -1) != 0;
        if (found)
        {
            size_t length = 0;
            // For a number Lua converts the stack slot to text, which leaves the table's own value
            // as it was. The pointer belongs to that slot, so the text is copied out before the
            // pop, by length so that embedded zeros survive.
            const char* text = lua_tolstring(m_L, -1, &length);
            out.assign(text, length);
        }
        lua_pop(m_L, 1);
        return found;
    }

    // The position of a word in a null-terminated list. Other values than
    // texts give the fallback; a text not in the list is an error.
    int Option(const char* key, const char* const* words, int fallback) const
    {
        std::string word;
        if (!Text(key, word))
            return fallback;
        for (int i = 0; words[i]; ++i)
        {
            // The position is cast to an enum by the callers, so a word list has to keep the order
            // of its enum.
            if (word == words[i])
                return i;
        }
        throw LuaAnimationError("invalid option '" + word + "'");
    }

    // The node behind a script object in the field; null when absent. A
    // value that is no engine object is an error.
    GameNode* Node(const char* key) const
    {
        Push(key);
        if (lua_isnil(m_L, -1))
        {
            lua_pop(m_L, 1);
            return nullptr;
        }
        GameNode* node = NodeOfScriptTable(m_L, -1);
        // Popped before the check, so the throw leaves no extra value on the stack. An absent key
        // has returned above, so null here means a value that is no engine object.
        lua_pop(m_L, 1);
        if (!node)
            throw LuaAnimationError(std::string(key) + ": not a C++ object");
        return node;
    }

    lua_State* State() const { return m_L; }
    int Index() const { return m_Index; }

private:
    lua_State* m_L;
    int m_Index;
};

// A blink value by name, else by position.
double BlinkValue(const StepTable& blink, const char* key, int position, double fallback)
{
    lua_State* L = blink.State();
    blink.Push(key);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        blink.Push(position);
    }
    const double value = lua_isnil(L, -1) ? fallback : lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

// The path's points: each entry's "x" and "y", else its elements 1 and 2;
// entries without both are skipped.
std::shared_ptr<PolygonF> ReadPath(const StepTable& path)
{
    lua_State* L = path.State();
    std::shared_ptr<PolygonF> polygon = std::make_shared<PolygonF>();
    lua_pushnil(L);
    // Each turn pushes the key and the value. The key has to stay on the stack for the next call,
    // so the loop body ends by popping the value alone.
    while (lua_next(L, path.Index()) != 0)
    {
        if (lua_istable(L, -1))
        {
            const StepTable entry(L, lua_gettop(L));
            entry.Push(ANIM_X);
            // Each coordinate falls back for itself, so an entry may name x and give y as its
            // second element.
            if (lua_isnil(L, -1))
            {
                lua_pop(L, 1);
                entry.Push(1);
            }
            entry.Push(ANIM_Y);
            if (lua_isnil(L, -1))
            {
                lua_pop(L, 1);
                entry.Push(2);
            }
            // Both values are on the stack now, nil or not, x below y; hence the fixed indices and
            // the common pop of two.
            if (!lua_isnil(L, -2) && !lua_isnil(L, -1))
            {
                const float x = static_cast<float>(lua_tonumber(L, -2));
                const float y = static_cast<float>(lua_tonumber(L, -1));
                polygon->Add(VertexPoint(x, y, Color::White, 0.0f, 0.0f));
            }
            lua_pop(L, 2);
        }
        lua_pop(L, 1);
    }
    return polygon;
}

// The name before the first colon, the section after it.
void SplitSoundName(const std::string& text, std::string& name, std::string& section)
{
    const size_t colon = text.find(':');
    // Without a colon the count is npos, which takes the whole text. For a:b:c the name is a and
    // the section b:c.
    name = text.substr(0, colon);
    section = colon == std::string::npos ? std::string() : text.substr(colon + 1);
}

int SoundLength(const std::string& name, const std::string& section)
{
    if (!g_App || !g_App->m_ResourceManager)
        return 0;
    std::shared_ptr<Sound> sound = g_App->m_ResourceManager->GetSound(name, section);
    return sound ? sound->GetLength() : 0;
}

// Takes the value on top of the stack into a script value, kept in the
// application's interpreter when the call runs there.
LuaVar TakeValue(lua_State* L)
{
    // The interpreter object is used if its state is the one making the call; another state, such
    // as a coroutine's, is passed as the raw handle.
    if (g_App && g_App->m_Lua && g_App->m_Lua->GetHandle() == L)
        return LuaVar(from_stack(g_App->m_Lua, -1));
    return LuaVar(from_stack(L, -1));
}

// Builds one step's actions in their fixed order.
class StepBuilder
{
public:
    // The sprite and the table are held by reference, so both must outlive the builder.
    StepBuilder(Sprite& sprite, const std::shared_ptr<AnimTree>& tree, const StepTable& table, int duration)
        : m_Sprite(sprite), m_Tree(tree), m_Table(table), m_Duration(duration), m_Declared(duration)
    {
    }

    std::shared_ptr<Modifier> Build()
    {
        // Style and target are read before anything is registered, so an unknown style or a bad
        // target throws with no action added. An error found further down leaves the earlier
        // actions in the tree.
        m_Style = static_cast<eDistribution>(m_Table.Option(ANIM_STYLE, g_DistributionKeywords, DISTRIBUTION_LINEAR));
        GameNode* target = m_Table.Node(ANIM_TARGET);
        Motion();
        if (m_Table.Has(ANIM_ALPHA))
            Register(Animate::Alpha(&m_Sprite, Float(ANIM_ALPHA), m_Duration, false));
        Colour();
        Rotation();
        Axes(ANIM_SCALE, ANIM_SCALEX_LOWER, ANIM_SCALEX, ANIM_SCALEY_LOWER, ANIM_SCALEY, true);
        Axes(ANIM_SKEW, ANIM_SKEWX_LOWER, ANIM_SKEWX, ANIM_SKEWY_LOWER, ANIM_SKEWY, false);
        if (m_Table.Has(ANIM_FRAME))
        {
            m_Table.Expect(ANIM_FRAME, LUA_TNUMBER);
            Register(Animate::Call(&m_Sprite, &Sprite::SetCurrentFrame, m_Table.Integer(ANIM_FRAME, 0)));
        }
        Frames();
        // Path and Blink may change m_Declared. The actions registered above declare the step's
        // own duration, those after them the new value, apart from the waiting sound.
        Path();
        Blink();
        if (m_Table.Truth(ANIM_REMOVE))
            Register(Animate::Obsolete(&m_Sprite));
        Visibility();
        Sounds();
        // The target read at the start matters to the command action alone; the other actions are
        // registered on this sprite.
        Script(target);
        return m_Last;
    }

private:
    float Float(const char* key, double fallback = 0.0) const
    {
        return static_cast<float>(m_Table.Number(key, fallback));
    }

    void Register(const std::shared_ptr<Modifier>& action) { Register(&m_Sprite, action, m_Declared); }

    void Register(GameNode* node, const std::shared_ptr<Modifier>& action, int declared)
    {
        // When the tree returns nothing for an action, m_Last keeps the one registered before, so
        // Build does not lose it.
        if (std::shared_ptr<Modifier> added = m_Tree->AddLuaModifier(node, action, declared))
            m_Last = added;
    }

    // Absolute targets switch their axis on; a relative offset makes the
    // motion relative, and the other axis then moves by 0 if it was named.
    void Motion()
    {
        const float factor = Sprite::g_ResizeFactor;
        float x = m_Sprite.GetX();
        float y = m_Sprite.GetY();
        bool applyX = false;
        bool applyY = false;
        bool relative = false;
        if (m_Table.Has(ANIM_X))
        {
            // With a factor of 2, a script x of 100 becomes 200; offsets are scaled the same way.
            x = Float(ANIM_X) * factor;
            applyX = true;
        }
        if (m_Table.Has(ANIM_Y))
        {
            y = Float(ANIM_Y) * factor;
            applyY = true;
        }
        const bool dx = m_Table.Has(ANIM_DX);
        if (dx)
        {
            x = Float(ANIM_DX) * factor;
            applyX = true;
            relative = true;
            // In a relative motion y is an offset, so an absolute target read above must go: y 50
            // with dx 10 gives the offset (10, 0).
            y = 0.0f;
        }
        if (m_Table.Has(ANIM_DY))
        {
            // An offset set by dx just now is kept, an absolute x is dropped: dx 10 with dy 5
            // gives (10, 5), x 80 with dy 5 gives (0, 5).
            if (!dx)
                x = 0.0f;
            relative = true;
            y = Float(ANIM_DY) * factor;
            applyY = true;
        }
        if (!applyX && !applyY)
            return;
        std::shared_ptr<ModifierLocationLine> motion = Animate::Motion(&m_Sprite, x, y, m_Duration, relative, m_Style);
        motion->SetApplyX(applyX);
        motion->SetApplyY(applyY);
        Register(motion);
    }

    // Opaque white with the channels the table gives, taken now.
    void Colour()
    {
        m_Table.Push(ANIM_COLOR);
        lua_State* L = m_Table.State();
        if (!lua_istable(L, -1))
        {
            lua_pop(L, 1);
            return;
        }
        const StepTable color(L, lua_gettop(L));
        // A channel left out counts as 1: a table with red at 0.5 alone gives an opaque colour
        // with red 0.5 and green and blue 1.
        const Color value(static_cast<float>(color.Number(ANIM_ALPHA, 1.0)),
                          static_cast<float>(color.Number(ANIM_RED, 1.0)),
                          static_cast<float>(color.Number(ANIM_GREEN, 1.0)),
                          static_cast<float>(color.Number(ANIM_BLUE, 1.0)));
        lua_pop(L, 1);
        Register(Animate::Call(&m_Sprite, &GraphicsSettings::SetColor32, value.packed));
    }

    void Rotation()
    {
        const int type = m_Table.Type(ANIM_ROTATION);
        // The raw type decides, so a quoted number is a text and takes this branch. Any text other
        // than ANIM_VAL_CLOCKWISE passes false as the direction.
        if (type == LUA_TSTRING)
        {
            std::string direction;
            m_Table.Text(ANIM_ROTATION, direction);
            // A spin needs a period; without one it only sets its start angle.
            if (m_Duration == 0)
                Register(Animate::Call(&m_Sprite, &GraphicsSettings::SetRotation, 0.0f));
            else
                Register(Animate::Rotation(&m_Sprite, m_Duration, direction == ANIM_VAL_CLOCKWISE, 0.0f,
                                           Distributor()));
        }
        else if (type != LUA_TNIL)
        {
            const float angle = Float(ANIM_ROTATION) * DEGREES_TO_RADIANS;
            if (m_Duration == 0)
                Register(Animate::Call(&m_Sprite, &GraphicsSettings::SetRotation, angle));
            else
                Register(Animate::Rotation(&m_Sprite, angle, m_Duration, false, Distributor(m_Style)));
        }
        if (m_Table.Has(ANIM_DROTATION))
        {
            const float angle = Float(ANIM_DROTATION) * DEGREES_TO_RADIANS;
            // Without a duration the offset is added to the rotation the sprite has now, while the
            // table is read, and the result is set as an absolute angle.
            if (m_Duration == 0)
                Register(Animate::Call(&m_Sprite, &GraphicsSettings::SetRotation, m_Sprite.GetRotation() + angle));
            else
                Register(Animate::Rotation(&m_Sprite, angle, m_Duration, true, Distributor(m_Style)));
        }
    }

    // Scale or skew: targets start as the sprite's values; only the axes
    // named are animated, the camel-case form winning over the lower-case one.
    void Axes(const char* both, const char* xLower, const char* xCamel, const char* yLower, const char* yCamel,
              bool scale)
    {
        float x = scale ? m_Sprite.GetScaleX() : m_Sprite.GetSkewX();
        float y = scale ? m_Sprite.GetScaleY() : m_Sprite.GetSkewY();
        bool applyX = false;
        bool applyY = false;
        if (m_Table.Has(both))
        {
            x = y = Float(both);
            applyX = applyY = true;
        }
        // The later key overwrites the earlier, and both overwrite the shared value: scale 2 with
        // an x scale of 3 gives (3, 2).
        for (const char* key : {xLower, xCamel})
        {
            if (m_Table.Has(key))
            {
                x = Float(key);
                applyX = true;
            }
        }
        for (const char* key : {yLower, yCamel})
        {
            if (m_Table.Has(key))
            {
                y = Float(key);
                applyY = true;
            }
        }
        if (!applyX && !applyY)
            return;
        std::shared_ptr<ModifierAxisPair> step;
        if (scale)
            step = Animate::Scale(&m_Sprite, x, y, m_Duration, false, m_Style);
        else
            step = Animate::Skew(&m_Sprite, x, y, m_Duration, false, m_Style);
        step->SetApplyX(applyX);
        step->SetApplyY(applyY);
        Register(step);
    }

    void Frames()
    {
        const char* startKey = m_Table.Either(ANIM_STARTFRAME_LOWER, ANIM_STARTFRAME);
        if (!m_Table.Has(startKey))
            return;
        const int start = m_Table.Integer(startKey, 0);
        // An image of 8 frames ends at 7 by default, a sprite without an image at 0.
        int end = m_Sprite.GetImage() ? m_Sprite.GetFrameCount() - 1 : 0;
        // Each read is the fallback of the next, so ANIM_ENDFRAME wins over ANIM_ENDFRAME_LOWER
        // and that over the default. The frame time below is read the same way.
        end = m_Table.Integer(ANIM_ENDFRAME_LOWER, end);
        end = m_Table.Integer(ANIM_ENDFRAME, end);
        int frameTime = m_Table.Integer(ANIM_FRAMETIME_LOWER, 40);
        frameTime = m_Table.Integer(ANIM_FRAMETIME, frameTime);
        const char* loopKey = m_Table.Either(ANIM_LOOPS, ANIM_LOOP);
        int loops = 1;
        // A number is tested first because Text accepts numbers as well. An absent key or an
        // unknown word leaves one run, and -1 stands for endless.
        if (m_Table.Type(loopKey) == LUA_TNUMBER)
        {
            loops = m_Table.Integer(loopKey, 1);
        }
        else
        {
            std::string word;
            if (m_Table.Text(loopKey, word) && (word == ANIM_VAL_FOREVER || word == ANIM_VAL_INFINITE))
                loops = -1;
        }
        const int direction = m_Table.Option(ANIM_DIRECTION, g_FrameDirKeywords, FRAME_FORWARD);
        const int type = m_Table.Option(ANIM_TYPE, g_AnimTypeKeywords, ANIMATION_LOOP);
        Register(Animate::Frame(&m_Sprite, frameTime, start, end, loops, static_cast<eFrameDirection>(direction),
                                static_cast<eAnimationType>(type)));
    }

    void Path()
    {
        m_Table.Push(ANIM_PATH);
        lua_State* L = m_Table.State();
        if (!lua_istable(L, -1))
        {
            lua_pop(L, 1);
            return;
        }
        std::shared_ptr<PolygonF> polygon = ReadPath(StepTable(L, lua_gettop(L)));
        lua_pop(L, 1);
        // The closed flag is set before the line count serves as the default end and before the
        // curve is smoothed.
        polygon->SetClosed(m_Table.Truth(ANIM_CLOSED));
        const int first = m_Table.Integer(m_Table.Either(ANIM_PATHSTART_LOWER, ANIM_PATHSTART), 0);
        const int last =
            m_Table.Integer(m_Table.Either(ANIM_PATHEND_LOWER, ANIM_PATHEND), polygon->GetLineCount());
        // A value below 1 turns smoothing off and keeps the points as given; a path of fewer than
        // two points is not smoothed either.
        const int smooth = m_Table.Integer(ANIM_SMOOTH, 10);
        if (smooth >= 1 && polygon->GetCount() >= 2)
            Math::SmoothenPolygon(*polygon, *polygon, first, last, smooth, m_Table.Truth(ANIM_SHARP));
        // Three loops of a 500 duration declare 1500. A count below 1 has no such total and leaves
        // m_Declared unchanged.
        const int loops = m_Table.Integer(ANIM_PATHLOOPS, 1);
        // Each run lasts the step's duration; the step declares all of them.
        if (loops >= 1)
            m_Declared = m_Duration * loops;
        Register(Animate::Path(&m_Sprite, polygon, m_Duration, loops, m_Style, 0));
    }

    void Blink()
    {
        m_Table.Push(ANIM_BLINK);
        lua_State* L = m_Table.State();
        if (!lua_istable(L, -1))
        {
            lua_pop(L, 1);
            return;
        }
        const StepTable blink(L, lua_gettop(L));
        // By position, 1, 0, 200, 300 means a start alpha of 1, an end alpha of 0, a fade-in of
        // 200 and a fade-out of 300; both holds stay 0 and the loops -1.
        const float startAlpha = static_cast<float>(BlinkValue(blink, ANIM_STARTALPHA, 1, 1.0));
        const float endAlpha = static_cast<float>(BlinkValue(blink, ANIM_ENDALPHA, 2, 0.0));
        const int fadeIn = static_cast<int>(BlinkValue(blink, ANIM_FADEIN, 3, 0));
        const int fadeOut = static_cast<int>(BlinkValue(blink, ANIM_FADEOUT, 4, 0));
        const int holdAtEnd = static_cast<int>(BlinkValue(blink, ANIM_FADEDIN, 5, 0));
        const int holdAtStart = static_cast<int>(BlinkValue(blink, ANIM_FADEDOUT, 6, 0));
        const int loops = static_cast<int>(BlinkValue(blink, ANIM_LOOPS, 7, -1));
        lua_pop(L, 1);
        if (loops >= 1)
            m_Declared = loops * (fadeIn + fadeOut + holdAtEnd);
        Register(Animate::Blink(&m_Sprite, startAlpha, endAlpha, fadeIn, fadeOut, holdAtEnd, holdAtStart, loops));
    }

    void Visibility()
    {
        m_Table.Push(ANIM_VISIBLE);
        lua_State* L = m_Table.State();
        const int type = lua_type(L, -1);
        // Any present value that is neither a boolean nor a flip word, such as a number, shows the
        // sprite.
        ModifierVisible::eVisible mode = ModifierVisible::SHOW;
        if (type == LUA_TBOOLEAN)
        {
            mode = lua_toboolean(L, -1) ? ModifierVisible::SHOW : ModifierVisible::HIDE;
        }
        else if (type == LUA_TSTRING)
        {
            const char* text = lua_tostring(L, -1);
            if (std::strcmp(text, ANIM_VAL_FLIP) == 0 || std::strcmp(text, ANIM_VAL_INVERT) == 0)
                mode = ModifierVisible::FLIP;
        }
        lua_pop(L, 1);
        if (type != LUA_TNIL)
            Register(Animate::Visible(&m_Sprite, mode));
    }

    void Sounds()
    {
        const bool loop = m_Table.Truth(ANIM_LOOP);
        const unsigned loopBit = loop ? ModifierSound::PLAYSTYLE_LOOPED : 0u;
        std::string text;
        std::string name;
        std::string section;
        if (m_Table.Text(m_Table.Either(ANIM_PLAY, ANIM_SOUND), text))
        {
            SplitSoundName(text, name, section);
            Register(Animate::PlaySound(name, section, ModifierSound::PlayStyle(loopBit)));
        }
        // Not an alternative to the play key: a step can start one sound and wait for another.
        if (m_Table.Text(m_Table.Either(ANIM_PLAYANDWAIT_LOWER, ANIM_PLAYANDWAIT), text))
        {
            SplitSoundName(text, name, section);
            const ModifierSound::PlayStyle style(loopBit | ModifierSound::PLAYSTYLE_WAIT);
            // Declares the sound's own length instead of the step's duration and leaves m_Declared
            // alone for the actions that follow.
            Register(&m_Sprite, Animate::PlaySound(name, section, style), SoundLength(name, section));
        }
    }

    void Script(GameNode* target)
    {
        lua_State* L = m_Table.State();
        // The branch that hands the value to TakeValue does no pop of its own; the other one pops.
        m_Table.Push(ANIM_NEWCHILD);
        if (lua_istable(L, -1))
            Register(Animate::LuaNewChild(&m_Sprite, TakeValue(L)));
        else
            lua_pop(L, 1);

        if (m_Table.Has(ANIM_CALL))
        {
            m_Table.Expect(ANIM_CALL, LUA_TFUNCTION);
            m_Table.Push(ANIM_CALL);
            Register(Animate::LuaCall(TakeValue(L)));
        }

        std::string command;
        if (m_Table.Text(ANIM_COMMAND, command))
        {
            // The command goes to the target if the step names one, and the action is registered
            // on that same node; the sprite is passed along with it.
            GameNode* receiver = target ? target : &m_Sprite;
            Register(receiver, Animate::LuaCommand(receiver, command, static_cast<GameNode*>(&m_Sprite)),
                     m_Declared);
        }

        m_Table.Push(ANIM_DELAY);
        if (lua_isfunction(L, -1))
        {
            Register(Animate::LuaDelay(TakeValue(L)));
        }
        else
        {
            // Noted before the pop, since 0 from the conversion cannot tell an absent delay from a
            // delay of 0, and the latter is still registered.
            const bool present = !lua_isnil(L, -1);
            const int ms = static_cast<int>(lua_tointeger(L, -1));
            lua_pop(L, 1);
            if (present)
                Register(Animate::Delay(ms));
        }
    }

    Sprite& m_Sprite;
    std::shared_ptr<AnimTree> m_Tree;
    const StepTable& m_Table;
    // The tweens' duration, and what the step declares to a simultaneous block.
    int m_Duration;
    // Starts equal to m_Duration; Path and Blink replace it when their loop count is at least 1.
    int m_Declared;
    eDistribution m_Style = DISTRIBUTION_LINEAR;
    std::shared_ptr<Modifier> m_Last;
};
} // namespace

std::shared_ptr<Modifier> Sprite::AddLuaAnimation(std::shared_ptr<AnimTree> tree, lua_State* L, int duration)
{
    if (!tree || !L || !lua_istable(L, -1))
        return std::shared_ptr<Modifier>();
    // Serves as the absolute index of the step table and as the height the stack is cut back to.
    const int top = lua_gettop(L);
    const StepTable table(L, top);
    StepBuilder builder(*this, tree, table, duration);
    std::shared_ptr<Modifier> last = builder.Build();
    lua_settop(L, top);
    return last;
}
} // namespace TZ2
