// The label's data forms (property nodes and Lua tables) and the class "tzn.Label".
//
// Lua raises errors with longjmp, which skips C++ destructors: the methods
// check their arguments before they make objects that need destroying.
#include <cstdint>
#include <string>

#include <lua.hpp>

#include "core/Keywords.h"
#include "framework/Application.h"
#include "graphics/BitmapFont.h"
#include "io/BasicProperties.h"
#include "io/DescriptionContext.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "resources/ResourceManager.h"
#include "platform/Platform.h"
#include "script/LuaState.h"
#include "sprite/Label.h"

namespace TZ2
{
namespace
{
const char* const g_LabelMetatable = "tzn.Label";
const char* const g_SpriteMetatable = "tzn.Sprite";
const char* const g_LabelClass = "Label";
const char* const TOO_MANY = "too many arguments";

// Without the application or its string table the result is empty, and the callers then set an
// empty text.
std::string StringTableText(const std::string& id)
{
    if (!g_App || !g_App->m_BasicProperties)
        return std::string();
    return g_App->m_BasicProperties->GetString(id);
}

ResourceManager* Resources()
{
    return g_App ? g_App->m_ResourceManager.get() : nullptr;
}

// Layers are numbered from 0 and the number is appended to the keyword, so layer 2 is read from
// PROP_COLOR followed by "2".
std::string LayerColorKey(int layer)
{
    return std::string(PROP_COLOR) + std::to_string(layer);
}

// Colours are 0xAARRGGBB, which does not fit an int: read wide and keep the low 32 bits.
uint32_t ColorOf(const PropertyNode* node, const std::string& key)
{
    const PropertyValue* value = dynamic_cast<const PropertyValue*>(node->GetProp(key));
    return value ? static_cast<uint32_t>(value->ToLong()) : 0u;
}

// The font a script value names: a font object, or the name of a font
// resource (none when it is not found). False for any other value.
bool FontFromScript(const LuaVar& value, const LuaVar& table, std::shared_ptr<Font>& out)
{
    // A string counts as a font choice even when nothing is found: the result is true with an
    // empty font, and Setup then passes that empty font to SetFont. False means the font is left
    // alone.
    if (value.IsString())
    {
        ResourceManager* resources = Resources();
        const std::string name = value;
        std::string section;
        if (!resources)
            out.reset();
        else if (table.QueryKey(PROP_SECTION, section))
            out = resources->GetFont(name, section);
        else
            out = resources->GetFont(name);
        return true;
    }
    Font* font = nullptr;
    if (!value.Query(font) || !font)
        return false;
    // Joins the ownership that already exists instead of making a second owner for the raw
    // pointer, which would delete the font twice. A font held by no shared pointer gives an empty
    // result.
    out = std::dynamic_pointer_cast<Font>(font->weak_from_this().lock());
    return true;
}

// Fetches the label a method was called on. luaL_argerror does not return, so callers get a
// pointer that is not null.
Label* CheckLabel(lua_State* L)
{
    Label* label = dynamic_cast<Label*>(checkGameNode(L, 1));
    if (!label)
        luaL_argerror(L, 1, "not a C++ object");
    return label;
}
} // namespace

void Label::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    // The base class comes first because the width and height it reads become the label's limits
    // just below.
    Sprite::SetProperties(node);
    // Taken before any text is laid out, since the layout changes the label's size to fit its
    // text. A label described as 200 wide may shrink to 80 and must still wrap at 200.
    m_MaxWidth = GetWidth();
    m_MaxHeight = GetHeight();

    // A font is looked up within a section, so one key without the other leaves the font as it is.
    if (node->HasProperty(PROP_FONT) && node->HasProperty(PROP_SECTION))
    {
        ResourceManager* resources = Resources();
        const std::string font = node->GetPropString(PROP_FONT);
        const std::string section = node->GetPropString(PROP_SECTION);
        std::shared_ptr<BaseObject> resource = resources ? resources->GetResource(font, section) : nullptr;
        // A resource of another type fails the cast and counts as no font, as a missing one does.
        m_Font = std::dynamic_pointer_cast<Font>(resource);
        // Without its font the label draws nothing: the data's author hears why.
        if (resources && !m_Font)
        {
            // The causes are tested from the outside in: the section, the name within it, then the
            // resource itself. The first that applies is reported, because a later one would
            // mislead: in an unknown section every name is missing.
            std::string why;
            if (!resources->HasSection(section))
                why = "\"section\" \"" + section + "\" is no resource section";
            else if (!resources->HasResource(font, section))
                why = "\"font\" \"" + font + "\" is not in the section \"" + section + "\"";
            else
                why = "\"font\" \"" + font + "\" in the section \"" + section + "\" did not load as a font";
            Platform::OutputDebugString(DescriptionContext::Where() + ", node \"" + GetName() + "\": " + why +
                                        "; the label draws no text\n");
        }
    }
    // Stops at the first number that is absent: with layers 0 and 2 given, layer 2 is not read.
    for (int layer = 0; node->HasProperty(LayerColorKey(layer)); ++layer)
        SetLayerColor(Color(ColorOf(node, LayerColorKey(layer))), layer);
    // Unknown keywords store -1: the label then lays out and draws nothing.
    if (node->HasProperty(PROP_WRAPSTYLE))
        m_WrapStyle = PropertyStore::ParameterToInt(node, PROP_WRAPSTYLE, g_WrapStyleIdentifiers, -1, -1);
    if (node->HasProperty(PROP_PADSTYLE))
        m_PaddingStyle = PropertyStore::ParameterToInt(node, PROP_PADSTYLE, g_PadStyleIdentifiers, -1, -1);
    if (node->HasProperty(PROP_ALIGNH))
        m_AlignH = PropertyStore::ParameterToInt(node, PROP_ALIGNH, g_AlignIdentifiers, -1, -1);
    if (node->HasProperty(PROP_AUTOFITHEIGHT))
        m_AutoFitHeight = AbstractProperty::AsBool(node->GetProp(PROP_AUTOFITHEIGHT));
    if (node->HasProperty(PROP_LINEHEIGHT))
        m_LineHeight = AbstractProperty::AsFloat(node->GetProp(PROP_LINEHEIGHT));
    if (node->HasProperty(PROP_CHARSPACING))
        m_DrawSettings.m_ExtraSpacing = AbstractProperty::AsFloat(node->GetProp(PROP_CHARSPACING));

    // A text id wins over a plain text; an empty id counts as none. The text comes after the font,
    // wrap style and spacing, so that SetText finds those values already in place.
    const std::string textId = node->HasProperty(PROP_TEXTID) ? node->GetPropString(PROP_TEXTID) : std::string();
    if (!textId.empty())
    {
        SetText(StringTableText(textId));
    }
    else if (node->HasProperty(PROP_TEXT))
    {
        const std::string text = node->GetPropString(PROP_TEXT);
        // An empty text is skipped, so the label keeps the text it has.
        if (!text.empty())
            SetText(text);
    }
    // Rounding is the default: the flag is switched on when the key is absent, and left untouched
    // here when it is present.
    if (!node->HasProperty(PROP_ROUND_POS))
        SetGraphicsSettingsFlag(GS_ROUND_POS, true);
}

// Applies a script table. Keys that are missing change nothing, so a table may carry just the
// settings that differ.
void Label::Setup(const LuaVar& table)
{
    Sprite::Setup(table);

    std::shared_ptr<Font> font;
    if (FontFromScript(table.QueryVar(PROP_FONT), table, font))
        SetFont(font);
    for (int layer = 0;; ++layer)
    {
        const LuaVar color = table.QueryVar(LayerColorKey(layer));
        // The first layer that is neither a number nor a table ends the list, as does a missing
        // one.
        if (!color.IsNumber() && !color.IsTable())
            break;
        SetLayerColor(Color(color), layer);
    }
    // Unknown keywords are ignored here.
    int option = table.CheckOption(PROP_LUA_WRAPSTYLE, g_WrapStyleIdentifiers, -1);
    // -1 stands for a missing or unknown keyword; 0 is the first valid keyword, so the test must
    // include it.
    if (option >= 0)
        SetWrapStyle(option);
    option = table.CheckOption(PROP_LUA_PADSTYLE, g_PadStyleIdentifiers, -1);
    if (option >= 0)
        SetPaddingStyle(option);
    option = table.CheckOption(PROP_LUA_ALIGNH, g_AlignIdentifiers, -1);
    if (option >= 0)
        SetAlignH(option);
    bool flag = false;
    if (table.QueryKey(PROP_LUA_AUTOFITHEIGHT, flag))
        SetAutoFitHeight(flag);
    // Shared by the four numeric keys below; it is read only after QueryKey has reported a find.
    float number = 0;
    if (table.QueryKey(PROP_LUA_LINEHEIGHT, number))
        SetLineHeight(number);
    if (table.QueryKey(PROP_LUA_MAXWIDTH, number))
        SetMaxWidth(number);
    if (table.QueryKey(PROP_LUA_MAXHEIGHT, number))
        SetMaxHeight(number);
    if (table.QueryKey(PROP_LUA_CHARSPACING, number))
        m_DrawSettings.m_ExtraSpacing = number;
    std::string text;
    // Unlike in SetProperties, an id that is present wins even when it is empty, and an empty
    // string is set when it is found under PROP_TEXT.
    if (table.QueryKey(PROP_LUA_TEXTID, text))
        SetText(StringTableText(text));
    else if (table.QueryKey(PROP_TEXT, text))
        SetText(text);
}

// Native methods of "tzn.Label".
struct LabelLua
{
    // Pushed with its length, so zero bytes inside the text do not end it.
    static int Text(lua_State* L)
    {
        Label* label = CheckLabel(L);
        if (lua_gettop(L) != 1)
            luaL_argerror(L, 2, TOO_MANY);
        const UTF8String& text = label->GetText();
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    }

    // Returns its text argument.
    static int SetText(lua_State* L)
    {
        Label* label = CheckLabel(L);
        if (lua_gettop(L) != 2)
            luaL_argerror(L, 3, TOO_MANY);
        size_t length = 0;
        // Raises a Lua error when the argument is no string or number, so it has to run before the
        // UTF8String is made. A number is turned into a string in place, and that string is what
        // the method returns.
        const char* text = luaL_checklstring(L, 2, &length);
        label->SetText(UTF8String(text, static_cast<unsigned long>(length)));
        return 1;
    }

    // Sets the text found under an id. What goes back to the script is the id, still on top of the
    // stack, not the text it stands for.
    static int SetTextID(lua_State* L)
    {
        Label* label = CheckLabel(L);
        if (lua_gettop(L) != 2)
            luaL_argerror(L, 3, TOO_MANY);
        size_t length = 0;
        const char* id = luaL_checklstring(L, 2, &length);
        // The std::string is made after the last argument check, so no argument error can skip its
        // destructor.
        label->SetText(StringTableText(std::string(id, length)));
        return 1;
    }

    static const luaL_Reg s_Methods[];
};

// The pair of nulls ends the list for Lua.
const luaL_Reg LabelLua::s_Methods[] = {
    {"text", Text},
    {"setText", SetText},
    {"setTextID", SetTextID},
    {nullptr, nullptr},
};

// Registers the method table under the label's metatable name, with the sprite's name passed
// beside it. The methods get their object through CheckLabel, so calling one on another kind of
// node ends in an argument error.
void Label::InitializeLabelLua()
{
    SetupMetatableForObject(g_LabelMetatable, g_SpriteMetatable, nullptr, g_LabelClass, LabelLua::s_Methods);
}
} // namespace TZ2
