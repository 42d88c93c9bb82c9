#pragma once

#include <string>
#include <vector>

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

    // name = node's "name" when the node has it; forgets the unused values
    // of an earlier load.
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

    // What the last SetProperties found in the record but could not use as
    // written, one entry a value: the key, the text as stored, why, and what
    // is used instead ("Coins=\"abc\" is not a number (0 is used)"). The
    // player manager names them once, with the file, and keeps the file.
    const std::vector<std::string>& GetUnusedValues() const { return m_UnusedValues; }

protected:
    UTF8String m_Name;
    std::vector<std::string> m_UnusedValues;
};
} // namespace TZ2
