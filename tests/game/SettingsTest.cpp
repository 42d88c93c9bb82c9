/*
 * Checks that the choice to share online starts as true, can be turned off by the setter or by a
 * Lua script, and comes back from disk in a later settings object. The one test runs once per way
 * of changing it. A first object loads, changes and saves, the preferences file is read on its
 * own, and then a second object loads it.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/DialogSettings.h"
#include "game/SaveFixture.h"
#include "io/PreferencesFile.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"

using namespace TZ2;

namespace
{
enum eChange
{
    CHANGE_SETTER,
    CHANGE_SCRIPT,
};
} // namespace

class SettingsTest : public SaveFixture, public ::testing::WithParamInterface<eChange>
{
protected:
    // The stored text of a top-level key, or "<missing>".
    static std::string Stored(const std::string& key)
    {
        // Loads the file anew on each call, so the answer is what was saved and not what the
        // settings object holds.
        PreferencesFile file(PreferencesFile::GetDefaultPath());
        EXPECT_EQ(file.Load(), PreferencesFile::PREFLOAD_LOADED);
        const PreferenceValue* value = file.Find(key);
        return value ? value->GetText() : "<missing>";
    }
};

TEST_P(SettingsTest, ShareOnlineIsTrueAtFirstAndAChoiceReachesTheNextRun)
{
    {
        QuarrixGameSettings settings(m_Lua);
        settings.LoadFromRegistry();
        EXPECT_TRUE(settings.ShareOnline());
        EXPECT_EQ(Stored("shareonline"), "#bool_true#") << "saved with the other keys";
        LuaVar volatiles = settings.GetTable()["volatile"];
        EXPECT_FALSE(LuaVar(volatiles["shareonline"]).AsBoolean());

        if (GetParam() == CHANGE_SETTER)
            settings.SetShareOnline(false);
        else
        {
            // Scripts reach the settings as tzn.settings.
            LuaVar tzn = m_Lua->CreateTable();
            // The script writes through this table, so the new value must show in ShareOnline
            // without a reload.
            tzn["settings"] = settings.GetTable();
            m_Lua->GetGlobals()["tzn"] = tzn;
            m_Lua->RunFromString("tzn.settings.shareonline = false", LuaState::NOT_RELOADABLE);
        }
        EXPECT_FALSE(settings.ShareOnline());
        settings.SetShutdownCorrect(true);
        settings.SaveToRegistry();
    }
    EXPECT_EQ(Stored("shareonline"), "#bool_false#");

    // Plays the next run. It reads true before loading, so the false afterwards comes from the
    // file.
    QuarrixGameSettings next(m_Lua);
    EXPECT_TRUE(next.ShareOnline()) << "the default until the preferences load";
    next.LoadFromRegistry();
    EXPECT_FALSE(next.ShareOnline());
    next.SetShareOnline(true);
    EXPECT_TRUE(next.ShareOnline());
}

INSTANTIATE_TEST_SUITE_P(Change, SettingsTest, ::testing::Values(CHANGE_SETTER, CHANGE_SCRIPT),
                         [](const ::testing::TestParamInfo<eChange>& info) {
                             return info.param == CHANGE_SETTER ? std::string("Setter") : std::string("Script");
                         });
