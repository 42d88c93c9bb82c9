#pragma once

#include <memory>

#include "io/GameSettings.h"

// The engine's settings plus the player's consent to share scores online,
// "shareonline", which is saved in the preferences with the other settings.
class QuarrixGameSettings : public TZ2::GameSettings
{
public:
    // "shareonline" starts true; a saved value replaces it when the settings load.
    explicit QuarrixGameSettings(const std::shared_ptr<TZ2::LuaState>& luaState);
    ~QuarrixGameSettings() override;

    virtual bool ShareOnline() const;
    // Reaches the preferences with the next save of the settings.
    virtual void SetShareOnline(bool share);
};
