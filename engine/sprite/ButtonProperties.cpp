// The button's data forms (property nodes, Lua tables, the saved Lua form) and
// the class "tzn.Button".
#include <cstdio>
#include <string>

#include <lua.hpp>

#include "core/Keywords.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "script/LuaTableRef.h"
#include "sprite/Button.h"

namespace TZ2
{
namespace
{
const char* const g_ButtonMetatable = "tzn.Button";
const char* const g_SpriteMetatable = "tzn.Sprite";
const char* const g_ButtonClass = "Button";

// Sound keys by id, in the order Save writes them.
struct SoundKey
{
    const char* id;
    const char* xml;
    const char* lua;
    const char* save;
};
const SoundKey g_SoundKeys[] = {
    {SOUND_ID_CLICK, PROP_SOUND_CLICK, PROP_LUA_SOUND_CLICK, PROP_SAVE_SOUND_CLICK},
    {SOUND_ID_OVER, PROP_SOUND_OVER, PROP_LUA_SOUND_OVER, PROP_SAVE_SOUND_OVER},
    {SOUND_ID_DISABLED, PROP_SOUND_DISABLED, PROP_LUA_SOUND_DISABLED, PROP_SAVE_SOUND_DISABLED},
    {SOUND_ID_SECTION, PROP_SOUND_SECTION, PROP_LUA_SOUND_SECTION, PROP_SAVE_SOUND_SECTION},
};

Button* CheckButton(lua_State* L)
{
    Button* button = dynamic_cast<Button*>(checkGameNode(L, 1));
    if (!button)
        luaL_argerror(L, 1, "not a C++ object");
    return button;
}
} // namespace

void Button::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    Sprite::SetProperties(node);
    iHitMask::SetProperties(node);

    if (node->HasProperty(PROP_ENABLED))
        SetEnabled(AbstractProperty::AsBool(node->GetProp(PROP_ENABLED)));
    for (const SoundKey& key : g_SoundKeys)
        if (node->HasProperty(key.xml))
            SetSoundId(key.id, node->GetPropString(key.xml));
    if (node->HasProperty(PROP_FIRE_KEY))
        SetFireKeys(node->GetPropString(PROP_FIRE_KEY));
}

void Button::Setup(const LuaVar& table)
{
    Sprite::Setup(table);
    iHitMask::Setup(table);
    iInputListener::Setup(table);

    bool enabled = true;
    if (table.QueryKey(PROP_ENABLED, enabled))
        SetEnabled(enabled);
    std::string name;
    // The section first, as the table of keys lists it; the order does not matter otherwise.
    if (table.QueryKey(PROP_LUA_SOUND_SECTION, name))
        SetSoundSection(name);
    for (const SoundKey& key : g_SoundKeys)
        if (key.id != SOUND_ID_SECTION && table.QueryKey(key.lua, name))
            SetSoundId(key.id, name);

    const LuaVar keys = table.QueryVar(PROP_LUA_FIRE_KEY);
    if (keys.IsTable())
    {
        const int count = keys.GetLength();
        for (int i = 1; i <= count; ++i)
        {
            UTF8String piece;
            if (keys.QueryKey(i, piece))
                AddFireKey(piece);
        }
    }

    const LuaVar onClick = table.QueryVar(PROP_ON_CLICK);
    if (m_LuaTable.IsTable() && onClick.IsFunction())
    {
        m_LuaTable[PROP_ON_CLICK] = onClick;
    }
    else if (m_LuaTable.IsTable() && onClick.IsString())
    {
        // The text is the body of a function of self, run once now; what it
        // returns becomes the handler. Descriptions are trusted game data.
        const LuaVar handler = m_LuaTable.RunFromString(static_cast<std::string>(onClick));
        m_LuaTable[PROP_ON_CLICK] = handler;
    }
}

void Button::Save(LuaVar& target) const
{
    Sprite::Save(target);
    iHitMask::Save(target);
    iInputListener::Save(target);

    if (!IsEnabled())
        target[PROP_ENABLED] = false;
    for (const SoundKey& key : g_SoundKeys)
    {
        const auto entry = m_Sounds.find(key.id);
        if (entry != m_Sounds.end() && !entry->second.empty())
            target[key.save] = entry->second;
    }
    if (!m_FireKeys.empty())
    {
        LuaTableRef keys = target[PROP_SAVE_FIRE_KEY];
        keys.AssignNewTable();
        for (int i = 0; i < m_FireKeys.size(); ++i)
        {
            char code[24];
            std::snprintf(code, sizeof code, "#%lx", m_FireKeys[i].GetCharacter());
            keys[i + 1] = std::string(code);
        }
    }
}

// Native methods of "tzn.Button".
struct ButtonLua
{
    static int Enabled(lua_State* L)
    {
        lua_pushboolean(L, CheckButton(L)->IsEnabled());
        return 1;
    }

    // A missing flag counts as false. Returns its last argument.
    static int SetEnabled(lua_State* L)
    {
        Button* button = CheckButton(L);
        button->SetEnabled(lua_toboolean(L, 2) != 0);
        return 1;
    }

    static const luaL_Reg s_Methods[];
};

const luaL_Reg ButtonLua::s_Methods[] = {
    {"enabled", Enabled},
    {"isEnabled", Enabled},
    {"setEnabled", SetEnabled},
    {nullptr, nullptr},
};

void Button::InitializeButtonLua()
{
    SetupMetatableForObject(g_ButtonMetatable, g_SpriteMetatable, nullptr, g_ButtonClass, ButtonLua::s_Methods);
}
} // namespace TZ2
