#pragma once

#include <memory>

#include "io/GameSettings.h"

namespace StandIn
{
// Stands in for the game's settings class until it lands: one more saved
// setting, put into the table directly rather than through Set.
class QuarrixGameSettings : public TZ2::GameSettings
{
public:
    explicit QuarrixGameSettings(const std::shared_ptr<TZ2::LuaState>& luaState) : GameSettings(luaState)
    {
        m_Settings["shareonline"] = true;
    }

    virtual bool ShareOnline() const { return m_Settings["shareonline"].AsBoolean(); }
    virtual void SetShareOnline(bool share) { m_Settings["shareonline"] = share; }
};
} // namespace StandIn
