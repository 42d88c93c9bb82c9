#pragma once

#include <memory>
#include <string>

#include "core/UTF8String.h"
#include "message/iMessageListener.h"
#include "script/LuaVar.h"

namespace TZ2
{
class LuaState;
class Message;

// The user's settings in one Lua table shared with scripts; the persistent ones
// live in the preferences. Its table's "volatile" entry maps the names of
// settings that are never saved to true (and lists itself).
//
// Crash guard: "shutdowncorrect" is stored false while the game runs and set
// true again only by an orderly exit, so a run after a crash starts windowed.
class GameSettings : public iMessageListener
{
public:
    // The state must exist.
    explicit GameSettings(const std::shared_ptr<LuaState>& luaState);
    ~GameSettings() override;

    // table[key] = value and table.volatile[key] = not persistent.
    void Set(const std::string& key, const UTF8String& value, bool persistent = true);
    void Set(const std::string& key, const char* value, bool persistent = true);
    void Set(const std::string& key, double value, bool persistent = true);
    void Set(const std::string& key, int value, bool persistent = true);
    void Set(const std::string& key, bool value, bool persistent = true);

    bool IsFullscreen() const;
    void SetFullscreen(bool fullscreen);
    bool UseCustomCursors() const;
    float GetSoundVolume() const;
    void SetSoundVolume(float volume);
    float GetMusicVolume() const;
    void SetMusicVolume(float volume);
    bool UseOnlineHighscores() const;
    bool ShowPromos() const;
    bool ShowMoreGamesButton() const;
    std::string GetMoreGamesURL() const;
    bool ShutdownCorrect() const;
    void SetShutdownCorrect(bool correct);

    void SaveToRegistry();
    // Loads the stored values, then applies the crash guard. A stored value
    // that its setting cannot use (a flag that is no boolean, a volume that is
    // no number from 0 to 1, another number that is not finite) is named once
    // on stderr and replaced by the setting's default, which the next save writes.
    void LoadFromRegistry();

    // A full-screen change is stored at once.
    void ProcessMessage(const Message& message) override;

    const LuaVar& GetTable() const { return m_Settings; }

protected:
    LuaVar m_Settings;
};
} // namespace TZ2
