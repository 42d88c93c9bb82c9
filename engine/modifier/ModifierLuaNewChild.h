#pragma once

#include <string>

#include "modifier/Modifier.h"
#include "script/LuaVar.h"

namespace TZ2
{
// Creates a node from a script description through the application's object
// factory (class from "class", "Sprite" without it) and adds it as the last
// child of the client, once, when the chain reaches it or when its group is
// completed. Passes all of its time on.
class ModifierLuaNewChild : public Modifier
{
public:
    explicit ModifierLuaNewChild(const LuaVar& description);
    ~ModifierLuaNewChild() override;

    int Tick(int ms) override;
    void EndModifier() override;
    std::string ToString() const override;

private:
    LuaVar m_Description;
};
} // namespace TZ2
