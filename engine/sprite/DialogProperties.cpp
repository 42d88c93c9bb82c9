// The dialog's data forms (property nodes, Lua tables, the saved Lua form) and
// the class "tzn.Dialog".
#include <lua.hpp>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "io/AbstractProperty.h"
#include "io/DataManager.h"
#include "io/PropertyNode.h"
#include "io/PropertyVector.h"
#include "platform/Platform.h"
#include "script/LuaTableRef.h"
#include "sprite/AbstractPainter.h"
#include "sprite/Dialog.h"

namespace TZ2
{
namespace
{
const char* const g_DialogMetatable = "tzn.Dialog";
const char* const g_SpriteMetatable = "tzn.Sprite";
const char* const g_DialogClass = "Dialog";

bool BoolOf(PropertyNode* node, const char* key)
{
    return AbstractProperty::AsBool(node->GetProp(key));
}

// Null when there is no application or it has no factory; callers check for that before creating
// anything.
ObjectFactory* Objects()
{
    return g_App ? g_App->m_ObjectFactory.get() : nullptr;
}
} // namespace

// An inline painter node wins over a painter id, which is looked up among the blueprints only when
// no inline node is given. Without a description the present painter stays, and the current size
// is recorded as the requested one.
void Dialog::SetPainterFromNode(PropertyNode* node)
{
    PropertyNode* description = nullptr;
    if (node->HasProperty(PROP_PAINTER))
        description = node->GetNode(PROP_PAINTER).get();
    else if (node->HasProperty(PROP_PAINTERID))
    {
        DataManager* data = DataManager::GetApplicationDataManager();
        description = data ? data->GetBlueprintNode(node->GetPropString(PROP_PAINTERID)) : nullptr;
    }

    if (!description)
    {
        m_RequestedWidth = GetWidth();
        m_RequestedHeight = GetHeight();
        return;
    }
    // From here on the old painter is gone whatever follows: with no factory, or an object that is
    // not an AbstractPainter, the dialog ends up with none.
    SetPainter(std::shared_ptr<AbstractPainter>());
    ObjectFactory* factory = Objects();
    SetPainter(factory ? std::dynamic_pointer_cast<AbstractPainter>(factory->CreateSharedObject(description))
                       : std::shared_ptr<AbstractPainter>());
    // SetProperties applies the node's auto-enlarge flag before calling this method, so the node's
    // own setting decides whether its minimum sizes are read.
    if (!m_AutoEnlarge)
        return;
    // A size the description leaves out is the current one.
    SetWidth(node->HasProperty(PROP_MINWIDTH) ? AbstractProperty::AsFloat(node->GetProp(PROP_MINWIDTH))
                                              : GetWidth());
    SetHeight(node->HasProperty(PROP_MINHEIGHT) ? AbstractProperty::AsFloat(node->GetProp(PROP_MINHEIGHT))
                                                : GetHeight());
}

// Absent keys leave the current values alone. The painter comes last because SetPainterFromNode
// depends on the size and on the auto-enlarge flag set before it.
void Dialog::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    Sprite::SetProperties(node);
    // A node that no shared pointer owns locks to null, which leaves m_PropertyNode empty.
    m_PropertyNode = std::dynamic_pointer_cast<PropertyNode>(node->weak_from_this().lock());
    LinkContentNode();

    if (std::shared_ptr<PropertyVector> components = node->GetVector(PROP_COMPONENTS))
    {
        // The old children go only when the node brings its own component list, so applying such a
        // node again replaces the components instead of adding to them.
        GameTree::ReleaseChildren(m_ContentNode.get());
        AddComponents(components, true);
    }
    if (node->HasProperty(PROP_MOVABLE))
        m_Movable = BoolOf(node, PROP_MOVABLE);
    if (node->HasProperty(PROP_AUTOENLARGE))
        SetAutoEnlarge(BoolOf(node, PROP_AUTOENLARGE));
    if (node->HasProperty(PROP_AUTOCENTER))
        m_AutoCenter = BoolOf(node, PROP_AUTOCENTER);
    if (node->HasProperty(PROP_SOFTWARE))
        m_Software = BoolOf(node, PROP_SOFTWARE);
    SetPainterFromNode(node);
}

void Dialog::Setup(const LuaVar& table)
{
    Sprite::Setup(table);
    iInputListener::Setup(table);
    LinkContentNode();

    const LuaVar components = table.QueryVar(PROP_COMPONENTS);
    ObjectFactory* factory = Objects();
    if (components.IsTable() && factory)
    {
        const int count = components.GetLength();
        // Lua arrays count from 1, so the last index is count itself. Entries that are not tables
        // are skipped without ending the loop.
        for (int i = 1; i <= count; ++i)
        {
            const LuaVar entry = components.QueryVar(i);
            if (!entry.IsTable())
                continue;
            SmartPtr<GameNode> component = factory->CreateObject(entry);
            AddComponent(component.get(), true);
        }
    }
    table.QueryKey(PROP_LUA_AUTOCENTER, m_AutoCenter);
    // The starting value is never applied by itself: the setter runs only when the key is found.
    bool autoEnlarge = true;
    if (table.QueryKey(PROP_LUA_AUTOENLARGE, autoEnlarge))
        SetAutoEnlarge(autoEnlarge);
    table.QueryKey(PROP_SOFTWARE, m_Software);
    const LuaVar cover = table.QueryVar(PROP_LUA_COVERCOLOR);
    // A value of any other type leaves the cover colour as it was.
    if (cover.IsNumber() || cover.IsTable())
        m_CoverColor = Color(cover);
    const LuaVar background = table.QueryVar(PROP_BACKGROUND);
    // The background is not interpreted here, only copied into the dialog's own table when it has
    // one.
    if (!background.IsNil() && m_LuaTable.IsTable())
        m_LuaTable[PROP_LUA_BACKGROUND] = background;

    const LuaVar painter = table.QueryVar(PROP_PAINTER);
    // A light user value, or a table carrying the C++ address field, stands for an existing
    // painter. Any other table is a description from which the factory builds a new one.
    const bool native = painter.IsLightUserData() || (painter.IsTable() && !painter.QueryVar(LuaVar::CppField).IsNil());
    if (native)
    {
        std::shared_ptr<AbstractPainter> given = AbstractPainter::FromScriptValue(painter);
        // A null light user value therefore clears the painter, while a non-null address without a
        // live painter keeps the present one and is only logged.
        if (given || !static_cast<void*>(painter))
            SetPainter(given);
        else
            Platform::OutputDebugString("\"painter\": painter expected, got an address that is no live painter; "
                                        "ignored.\n");
    }
    else if (painter.IsTable())
        SetPainter(factory ? std::dynamic_pointer_cast<AbstractPainter>(factory->CreateSharedObject(painter))
                           : std::shared_ptr<AbstractPainter>());
}

// Save leaves out auto-centre, auto-enlarge, software and cover colour when they equal the values
// set here, so a default changed in one method must change in the other.
void Dialog::Reset()
{
    Sprite::Reset();
    iInputListener::Reset();
    m_DragState = DIALOG_DRAG_IDLE;
    m_Movable = false;
    m_LastMousePosition = Point_t<float>(0, 0);
    m_PressPosition = Point_t<float>(0, 0);
    m_AutoEnlarge = true;
    m_AutoCenter = false;
    m_Software = true;
    m_RequestedWidth = -1;
    m_RequestedHeight = -1;
    m_CoverColor = Color(0, 0, 0, 0);
    m_Painter.reset();
}

void Dialog::Save(LuaVar& target) const
{
    Sprite::Save(target);
    iInputListener::Save(target);
    if (m_AutoCenter)
        target[PROP_SAVE_AUTOCENTER] = true;
    if (!m_AutoEnlarge)
        target[PROP_SAVE_AUTOENLARGE] = false;
    if (!m_Software)
        target[PROP_SOFTWARE] = false;
    // All four channels are tested, so a cover with alpha 0 but some red is still written.
    if (m_CoverColor.a != 0 || m_CoverColor.r != 0 || m_CoverColor.g != 0 || m_CoverColor.b != 0)
    {
        LuaTableRef slot = target[PROP_SAVE_COVERCOLOR];
        // The slot must hold a table before cover is taken from it, since the colour is then saved
        // into that table.
        slot.AssignNewTable();
        LuaVar cover = slot;
        m_CoverColor.Save(cover);
    }
}

// Native methods of "tzn.Dialog".
struct DialogLua
{
    // addComponent(dialog, component): links and binds the component; returns it.
    static int AddComponent(lua_State* L)
    {
        luaL_checktype(L, 1, LUA_TTABLE);
        luaL_checktype(L, 2, LUA_TTABLE);
        // The cast gives null for a node of another type. luaL_argerror does not return, so dialog
        // is valid below.
        Dialog* dialog = dynamic_cast<Dialog*>(checkGameNode(L, 1));
        if (!dialog)
            luaL_argerror(L, 1, "not a C++ object");
        // A table without an address adds nothing; one whose address is no
        // live node (stale, or another object's) is an error.
        lua_pushstring(L, LuaVar::CppField);
        // The raw read bypasses metatables, so an inherited address field does not count as the
        // table's own.
        lua_rawget(L, 2);
        const bool named = !lua_isnil(L, -1);
        lua_pop(L, 1);
        GameNode* component = NodeOfScriptTable(L, 2);
        if (named && !component)
            luaL_argerror(L, 2, "not a C++ object");
        dialog->AddComponent(component, true);
        lua_pushvalue(L, 2);
        return 1;
    }

    static const luaL_Reg s_Methods[];
};

// The null pair ends the list for Lua; new methods go above it.
const luaL_Reg DialogLua::s_Methods[] = {
    {"addComponent", AddComponent},
    {nullptr, nullptr},
};

void Dialog::InitializeDialogLua()
{
    SetupMetatableForObject(g_DialogMetatable, g_SpriteMetatable, nullptr, g_DialogClass, DialogLua::s_Methods);
}
} // namespace TZ2
