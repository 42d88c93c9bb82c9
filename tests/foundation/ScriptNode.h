#pragma once

#include <memory>

#include "node/GameNode.h"
#include "script/LuaTableRef.h"

// A game node with a script table made the way the node's Lua set-up makes
// it: "__cpp" holds the node's address. Script code keeps its own fields in
// the table.
class ScriptNode : public TZ2::GameNode
{
public:
    void MakeTable(const std::shared_ptr<TZ2::LuaState>& lua)
    {
        m_LuaTable = lua->CreateTable();
        m_LuaTable[TZ2::LuaVar::CppField] = static_cast<void*>(static_cast<TZ2::GameNode*>(this));
    }

    TZ2::LuaVar& Table() { return m_LuaTable; }
};
