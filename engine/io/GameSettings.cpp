/*
 * Keeps the game's settings as entries of one Lua table and moves them to and from the stored
 * preferences. The constructor fills in the defaults; LoadFromRegistry lays the stored values over
 * them, puts a default back where a value cannot be used, and then applies the crash guard. Set
 * records beside each value whether it is persistent, while the named setters change the value
 * alone and leave that mark as it was. Neither kind saves: a change reaches the preferences with
 * the next SaveToRegistry, which loading and full-screen messages also call.
 */
#include "io/GameSettings.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "message/Message.h"
#include "io/PreferencesFile.h"
#include "io/Registry.h"
#include "platform/Platform.h"
#include "script/LuaIterator.h"
#include "script/LuaState.h"

namespace TZ2
{
namespace
{
const char* const KEY_VOLATILE = "volatile";
const char* const KEY_FULLSCREEN = "fullscreen";
const char* const KEY_USEHINTS = "usehints";
const char* const KEY_CUSTOMCURSORS = "customcursors";
const char* const KEY_SOUNDVOLUME = "soundvolume";
const char* const KEY_MUSICVOLUME = "musicvolume";
const char* const KEY_ONLINESCORES = "onlinescores";
const char* const KEY_SHOWMOREGAMES = "showmoregames";
const char* const KEY_SHOWPROMOS = "showpromos";
const char* const KEY_MOREGAMESURL = "moregamesurl";
const char* const KEY_SHUTDOWNCORRECT = "shutdowncorrect";

// A value as the preferences file writes it.
std::string StoredText(const LuaVar& value)
{
    if (value.IsBoolean())
        return value.LuaToBoolean() ? "#bool_true#" : "#bool_false#";
    if (value.IsNumber())
    {
        // Nine significant digits tell any two floats apart: 0.1f, held as a double, gives
        // "0.100000001".
        char text[32];
        std::snprintf(text, sizeof(text), "%.9g", value.LuaToNumber());
        return text;
    }
    if (value.IsString())
        return value;
    // Nil, tables and the like have no stored text here, so the message names their type instead.
    return "a " + value.GetTypeString();
}

// Why a stored value cannot stand for its default, or null when it can.
const char* WhyUnusable(const std::string& key, const LuaVar& stored, const LuaVar& fallback)
{
    if (fallback.IsBoolean())
        return stored.IsBoolean() ? nullptr : "neither #bool_true# nor #bool_false#";
    // NAN stands in for anything that is no number: it fails both range comparisons and isfinite,
    // so the text "loud" is refused by the same tests as 1.5 for a volume.
    const double number = stored.IsNumber() ? stored.LuaToNumber() : NAN;
    if (key == KEY_SOUNDVOLUME || key == KEY_MUSICVOLUME)
        return number >= 0.0 && number <= 1.0 ? nullptr : "no volume from 0 to 1";
    return std::isfinite(number) ? nullptr : "no number";
}
} // namespace

GameSettings::GameSettings(const std::shared_ptr<LuaState>& luaState) : m_Settings(luaState->CreateTable())
{
    // The nested table must exist before the first Set, which writes its mark into it.
    m_Settings[KEY_VOLATILE].AssignNewTable();
    m_Settings[KEY_VOLATILE][KEY_VOLATILE] = true;

    Set(KEY_FULLSCREEN, true);
    Set(KEY_USEHINTS, true);
    Set(KEY_CUSTOMCURSORS, true);
    Set(KEY_SOUNDVOLUME, 1.0);
    Set(KEY_MUSICVOLUME, 1.0);
    Set(KEY_ONLINESCORES, true);
    // Passing false for persistent makes volatile.showmoregames true; the settings above get false
    // there.
    Set(KEY_SHOWMOREGAMES, true, false);
    Set(KEY_SHOWPROMOS, true, false);
    Set(KEY_MOREGAMESURL, "", false);
    Set(KEY_SHUTDOWNCORRECT, true);
}

GameSettings::~GameSettings() = default;

// The mark is rewritten on each call, so setting a volatile key again without the last argument
// makes it persistent.
void GameSettings::Set(const std::string& key, const UTF8String& value, bool persistent)
{
    m_Settings[key] = value;
    m_Settings[KEY_VOLATILE][key] = !persistent;
}

// Without this overload a string literal would pick the bool one, because pointer to bool is a
// built-in conversion and wins over constructing a UTF8String.
void GameSettings::Set(const std::string& key, const char* value, bool persistent)
{
    m_Settings[key] = value;
    m_Settings[KEY_VOLATILE][key] = !persistent;
}

void GameSettings::Set(const std::string& key, double value, bool persistent)
{
    m_Settings[key] = value;
    m_Settings[KEY_VOLATILE][key] = !persistent;
}

// Without this overload an int argument would be ambiguous between double and bool.
void GameSettings::Set(const std::string& key, int value, bool persistent)
{
    m_Settings[key] = value;
    m_Settings[KEY_VOLATILE][key] = !persistent;
}

void GameSettings::Set(const std::string& key, bool value, bool persistent)
{
    m_Settings[key] = value;
    m_Settings[KEY_VOLATILE][key] = !persistent;
}

bool GameSettings::IsFullscreen() const { return m_Settings[KEY_FULLSCREEN].AsBoolean(); }

void GameSettings::SetFullscreen(bool fullscreen) { m_Settings[KEY_FULLSCREEN] = fullscreen; }

bool GameSettings::UseCustomCursors() const { return m_Settings[KEY_CUSTOMCURSORS].AsBoolean(); }

float GameSettings::GetSoundVolume() const { return static_cast<float>(m_Settings[KEY_SOUNDVOLUME].AsNumber()); }

void GameSettings::SetSoundVolume(float volume) { m_Settings[KEY_SOUNDVOLUME] = volume; }

float GameSettings::GetMusicVolume() const { return static_cast<float>(m_Settings[KEY_MUSICVOLUME].AsNumber()); }

void GameSettings::SetMusicVolume(float volume) { m_Settings[KEY_MUSICVOLUME] = volume; }

bool GameSettings::UseOnlineHighscores() const { return m_Settings[KEY_ONLINESCORES].AsBoolean(); }

bool GameSettings::ShowPromos() const { return m_Settings[KEY_SHOWPROMOS].AsBoolean(); }

bool GameSettings::ShowMoreGamesButton() const { return m_Settings[KEY_SHOWMOREGAMES].AsBoolean(); }

std::string GameSettings::GetMoreGamesURL() const { return m_Settings[KEY_MOREGAMESURL].AsString(); }

bool GameSettings::ShutdownCorrect() const { return m_Settings[KEY_SHUTDOWNCORRECT].AsBoolean(); }

void GameSettings::SetShutdownCorrect(bool correct) { m_Settings[KEY_SHUTDOWNCORRECT] = correct; }

void GameSettings::SaveToRegistry() { WriteToRegistry(m_Settings, GetRegistryRootPath(std::string()), 0); }

void GameSettings::LoadFromRegistry()
{
    // The flags and numbers as they stand before the stored values replace them.
    std::map<std::string, LuaVar> defaults;
    // Strings and nested tables are not collected, so a stored text setting is taken without a
    // check. The default is whatever the table holds now, including changes made since
    // construction.
    for (LuaIterator<LuaVar> it(m_Settings); !it.IsEnded(); ++it)
        if (it.m_Key.IsString() && (it.m_Value.IsBoolean() || it.m_Value.IsNumber()))
            defaults.emplace(std::string(it.m_Key), it.m_Value);
    ReadFromRegistry(m_Settings, GetRegistryRootPath(std::string()));
    // A value the game cannot use goes back to its default, which the next save writes.
    for (const auto& entry : defaults)
    {
        // With a default of 1, a stored soundvolume of 7 is "no volume from 0 to 1", so the table
        // goes back to 1.
        const LuaVar stored = m_Settings[entry.first];
        const char* why = WhyUnusable(entry.first, stored, entry.second);
        if (!why)
            continue;
        Platform::OutputDebugString("The preferences '" + PreferencesFile::GetDefaultPath() + "' hold " + entry.first +
                                    "=\"" + StoredText(stored) + "\", which is " + why + "; the default " +
                                    StoredText(entry.second) + " is used.\n");
        m_Settings[entry.first] = entry.second;
    }
    // This comes after the repairs, so an unusable "shutdowncorrect" has its default again by now,
    // and the save below also writes the repaired values.
    if (ShutdownCorrect())
    {
        // Stored false while the game runs; only an orderly exit sets it back.
        SetShutdownCorrect(false);
        SaveToRegistry();
    }
    else
    {
        // The last run ended without saying so: open windowed this time, and
        // leave the stored choice alone until something saves.
        SetFullscreen(false);
    }
}

void GameSettings::ProcessMessage(const Message& message)
{
    if (message.GetId() != MSG_FULLSCREEN_CHANGED)
        return;
    // A message without a bool payload gives null here and changes nothing.
    std::shared_ptr<TemplateMessageData<bool>> state = message.GetDataAs<TemplateMessageData<bool>>();
    if (!state)
        return;
    SetFullscreen(state->GetValue());
    // The whole table is written, so volumes changed since the last save are stored as well.
    SaveToRegistry();
}
} // namespace TZ2
