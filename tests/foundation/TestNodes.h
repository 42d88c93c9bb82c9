#pragma once

#include <string>

#include "core/BaseObject.h"
#include "foundation/ScriptNode.h"
#include "io/PropertyNode.h"
#include "script/LuaVar.h"

// A node class that remembers the description it was set up from.
class DescribedNode : public ScriptNode
{
public:
    void SetProperties(TZ2::PropertyNode* description)
    {
        m_PropertiesSet = true;
        m_Description = description;
        if (description && description->HasProperty("x"))
            m_X = TZ2::AbstractProperty::AsInt(description->GetProp("x"));
    }

    void Setup(const TZ2::LuaVar& table) { table.QueryKey("x", m_X); }

    // The text of a value of the description, "" when it has none.
    std::string Text(const std::string& name) const
    {
        return m_Description && m_Description->HasProperty(name) ? m_Description->GetPropString(name) : "";
    }

    bool m_PropertiesSet = false;
    TZ2::PropertyNode* m_Description = nullptr;
    int m_X = 0;
};

class OtherNode : public DescribedNode
{
};

// The same for a shared-pointer owned class.
class DescribedRecord : public TZ2::BaseObject
{
public:
    void SetProperties(TZ2::PropertyNode* description) { m_Description = description; }
    void Setup(const TZ2::LuaVar& table) { table.QueryKey("x", m_X); }

    TZ2::PropertyNode* m_Description = nullptr;
    int m_X = 0;
};
