#pragma once

#include "core/BaseObject.h"
#include "core/UTF8String.h"

namespace TZ2
{
class AbstractProperty;
class LuaVar;
class PropertyNode;

// A player profile: a name, the key of the profile, and hooks for the game's
// data. The game's profile class writes its record in Save and reads it in
// SetProperties; data kept apart from the player list goes through SaveData
// and LoadData.
class AbstractPlayer : public BaseObject
{
public:
    AbstractPlayer() = default;
    ~AbstractPlayer() override;

    // name = node's "name" when the node has it.
    virtual void SetProperties(PropertyNode* node);
    // name = table["name"] when the table has it.
    virtual void Setup(const LuaVar& table);
    // Inserts the untyped value "name"; subclasses call this first.
    virtual void Save(AbstractProperty* node);
    virtual void SaveData(AbstractProperty* node);
    virtual void LoadData(AbstractProperty* node);
    // Called when the profile stops being current.
    virtual void UnLoadData();

    const UTF8String& GetName() const { return m_Name; }
    void SetName(const UTF8String& name) { m_Name = name; }

protected:
    UTF8String m_Name;
};
} // namespace TZ2
