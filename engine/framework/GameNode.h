#pragma once

#include "core/BaseObject.h"
#include "core/iRefCountImpl.h"
#include "core/ToStringable.h"
#include "script/LuaVar.h"

namespace TZ2
{
// A node of the game tree. Nodes are counted intrusively (a new node has count
// 0 until a SmartPtr takes it) and are seen by scripts through their script
// table, whose "__cpp" field holds the node's address.
class GameNode : public BaseObject, public ToStringable, public iRefCountImpl, public LuaObject
{
public:
    GameNode();
    ~GameNode() override;

    GameNode(const GameNode&) = delete;
    GameNode& operator=(const GameNode&) = delete;

    const LuaVar& GetLuaTable() const override;

protected:
    LuaVar m_LuaTable;
};
} // namespace TZ2
