#pragma once

#include <string>

#include "modifier/Modifier.h"
#include "script/LuaVar.h"

namespace TZ2
{
// Calls a script function once, when the chain reaches it or when its group
// is completed, with the client's script table as its one argument (no
// argument without a client), and passes all of its time on. A script error
// ends the call; it is reported by the call itself.
class ModifierLuaFunction : public Modifier
{
public:
    explicit ModifierLuaFunction(const LuaVar& function);
    ~ModifierLuaFunction() override;

    int Tick(int ms) override;
    void EndModifier() override;
    std::string ToString() const override;

    // One protected call: nil when it returns nothing or fails, the value for
    // one result, a table of them for several.
    LuaVar RunFunction();

    const LuaVar& GetFunction() const { return m_Function; }

protected:
    LuaVar m_Function;
};
} // namespace TZ2
