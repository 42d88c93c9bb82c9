// The styled label's data forms: property nodes and Lua tables.
#include <string>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/BitmapFont.h"
#include "io/BasicProperties.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "resources/ResourceManager.h"
#include "script/LuaVar.h"
#include "sprite/LabelStyle.h"

namespace TZ2
{
namespace
{
std::string StringTableText(const std::string& id)
{
    // Without an application or its property store the lookup gives an empty text, which the
    // callers still hand to SetText.
    if (!g_App || !g_App->m_BasicProperties)
        return std::string();
    return g_App->m_BasicProperties->GetString(id);
}

ResourceManager* Resources()
{
    // Null while no application exists; both callers then clear the current font instead of
    // keeping the old one.
    return g_App ? g_App->m_ResourceManager.get() : nullptr;
}
} // namespace

std::shared_ptr<Factory> LabelStyle::Factory()
{
    struct LabelStyleFactory : public TZ2::Factory
    {
        SmartPtr<GameNode> CreateObject(AbstractProperty* property) override
        {
            SmartPtr<GameNode> label(new LabelStyle(nullptr, 0, 0, 0, 0, WRAP_AUTO_WIDTH));
            // Should the conversion give null, SetProperties returns at once and the label keeps
            // the constructor's values.
            label->SetProperties(StaticGetPropertyNode(property));
            return label;
        }
        SmartPtr<GameNode> CreateObject(const LuaVar& table) override
        {
            SmartPtr<GameNode> label(new LabelStyle(nullptr, 0, 0, 0, 0, WRAP_AUTO_WIDTH));
            label->Setup(table);
            return label;
        }
    };
    return std::make_shared<LabelStyleFactory>();
}

// The text comes last because SetText lays out a new text at once, with the font, wrap style and
// alignment stored by then. A key that is absent leaves its member as it was.
void LabelStyle::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    Sprite::SetProperties(node);
    // Both keys are needed: a font name without its section leaves the current font alone.
    if (node->HasProperty(PROP_FONT) && node->HasProperty(PROP_SECTION))
    {
        ResourceManager* resources = Resources();
        const std::string name = node->GetPropString(PROP_FONT);
        m_CurrentFont = resources ? resources->GetFont(name, node->GetPropString(PROP_SECTION)) : nullptr;
    }
    // Unknown keywords store -1, which lays out like auto width and left alignment.
    if (node->HasProperty(PROP_WRAPSTYLE))
        m_WrapStyle = PropertyStore::ParameterToInt(node, PROP_WRAPSTYLE, g_WrapStyleIdentifiers, -1, -1);
    if (node->HasProperty(PROP_ALIGNH))
        m_AlignH = PropertyStore::ParameterToInt(node, PROP_ALIGNH, g_AlignIdentifiers, -1, -1);
    if (node->HasProperty(PROP_AUTOFITHEIGHT))
        m_AutoFitHeight = AbstractProperty::AsBool(node->GetProp(PROP_AUTOFITHEIGHT));
    // An empty "text" still counts, and then "textid" is not read.
    if (node->HasProperty(PROP_TEXT))
        SetText(node->GetPropString(PROP_TEXT));
    else if (node->HasProperty(PROP_TEXTID))
        SetText(StringTableText(node->GetPropString(PROP_TEXTID)));
}

// Works like SetProperties with the text read last, since a string table text goes through SetText
// and is laid out with the styles set above it.
void LabelStyle::Setup(const LuaVar& table)
{
    Sprite::Setup(table);

    const LuaVar fontValue = table.QueryVar(PROP_FONT);
    if (fontValue.IsString())
    {
        // A name counts only with its section.
        std::string section;
        if (table.QueryKey(PROP_SECTION, section))
        {
            ResourceManager* resources = Resources();
            m_CurrentFont = resources ? resources->GetFont(static_cast<std::string>(fontValue), section) : nullptr;
        }
    }
    else
    {
        // A value that is not a string may hold a native font. Locking its weak pointer gives
        // shared ownership, so the label keeps the font alive on its own; a font that no shared
        // pointer owns would lock to null and clear the current one.
        Font* font = nullptr;
        if (fontValue.Query(font) && font)
            m_CurrentFont = std::dynamic_pointer_cast<Font>(font->weak_from_this().lock());
    }
    // Unknown keywords are ignored here.
    int option = table.CheckOption(PROP_LUA_WRAPSTYLE, g_WrapStyleIdentifiers, -1);
    // The fallback of -1 marks a missing or unknown keyword, so the earlier wrap style survives;
    // index 0 is a valid choice and passes the test.
    if (option >= 0)
        m_WrapStyle = option;
    option = table.CheckOption(PROP_LUA_STYLE_ALIGNH, g_AlignIdentifiers, -1);
    if (option >= 0)
        m_AlignH = option;
    bool flag = false;
    if (table.QueryKey(PROP_LUA_AUTOFITHEIGHT, flag))
        m_AutoFitHeight = flag;
    // A script's "text" is stored as it is and laid out by the next Update.
    std::string text;
    if (table.QueryKey(PROP_TEXT, text))
        m_Text = UTF8String(text);
    else if (table.QueryKey(PROP_LUA_STYLE_TEXTID, text))
        SetText(StringTableText(text));
}
} // namespace TZ2
