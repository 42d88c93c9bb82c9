/*
 * Moves a profile's name in from a property node or a Lua table and out to a node; the other data
 * hooks do nothing here.
 */
#include "io/AbstractPlayer.h"

#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
const char* const PROP_NAME = "name";
} // namespace

AbstractPlayer::~AbstractPlayer() = default;

void AbstractPlayer::SetProperties(PropertyNode* node)
{
    // Cleared even for a null node, so a subclass must call this before it adds its own entries.
    m_UnusedValues.clear();
    if (node && node->HasProperty(PROP_NAME))
        m_Name = node->GetPropString(PROP_NAME);
}

void AbstractPlayer::Setup(const LuaVar& table)
{
    LuaVar name = table[PROP_NAME];
    if (!name.IsNil())
        m_Name = name.AsString();
}

void AbstractPlayer::Save(AbstractProperty* node)
{
    // A null or a property that is not a node fails the cast, and nothing is written.
    if (PropertyNode* target = dynamic_cast<PropertyNode*>(node))
        target->InsertProperty(std::make_shared<PropertyValue>(PROP_NAME, m_Name, true));
}

void AbstractPlayer::SaveData(AbstractProperty*) {}

void AbstractPlayer::LoadData(AbstractProperty*) {}

void AbstractPlayer::UnLoadData() {}
} // namespace TZ2
