#include "dialogs/DialogSettings.h"

namespace
{
const char* const KEY_SHAREONLINE = "shareonline";
} // namespace

QuarrixGameSettings::QuarrixGameSettings(const std::shared_ptr<TZ2::LuaState>& luaState) : GameSettings(luaState)
{
    // Saved and loaded with the engine's settings, so never listed as volatile.
    m_Settings[KEY_SHAREONLINE] = true;
}

QuarrixGameSettings::~QuarrixGameSettings() = default;

bool QuarrixGameSettings::ShareOnline() const { return m_Settings[KEY_SHAREONLINE].AsBoolean(); }

void QuarrixGameSettings::SetShareOnline(bool share) { m_Settings[KEY_SHAREONLINE] = share; }
