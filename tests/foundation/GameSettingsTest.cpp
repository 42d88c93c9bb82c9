/*
 * Checks the settings object against the two places its values live: the Lua table that scripts
 * share and the preferences file. A test writes the file or starts without one, loads, and then
 * compares both sides. Entries marked volatile last for one run and stay out of the file. The
 * shutdowncorrect flag is stored as false while the game runs and as true by an orderly exit,
 * which is how the next load notices a crash.
 */
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/GameSettingsStandIn.h"
#include "foundation/PreferencesFixture.h"
#include "message/Message.h"
#include "message/MessageSender.h"
#include "io/GameSettings.h"
#include "io/Registry.h"

using namespace TZ2;

using GameSettingsTest = PreferencesFixture;

namespace
{
// Flags are stored as marked strings, while the volumes are numbers and are checked apart. The
// shareonline entry comes from QuarrixGameSettings, so the list does not fit a plain GameSettings.
const char* const SavedDefaults[][2] = {
    {"fullscreen", "#bool_true#"},   {"usehints", "#bool_true#"}, {"customcursors", "#bool_true#"},
    {"onlinescores", "#bool_true#"}, {"shareonline", "#bool_true#"},
};
// "volatile" is the table of marks itself. It sits in the settings table under that key, so it has
// to carry a mark too or it would be saved with the rest.
const char* const Volatiles[] = {"showmoregames", "showpromos", "moregamesurl", "volatile"};
} // namespace

TEST_F(GameSettingsTest, DefaultsAndTheirVolatileMarks)
{
    GameSettings settings(m_Lua);
    EXPECT_TRUE(settings.IsFullscreen());
    EXPECT_TRUE(settings.UseCustomCursors());
    EXPECT_EQ(settings.GetSoundVolume(), 1.0f);
    EXPECT_EQ(settings.GetMusicVolume(), 1.0f);
    EXPECT_TRUE(settings.UseOnlineHighscores());
    EXPECT_TRUE(settings.ShowPromos());
    EXPECT_TRUE(settings.ShowMoreGamesButton());
    EXPECT_EQ(settings.GetMoreGamesURL(), "");
    EXPECT_TRUE(settings.ShutdownCorrect());

    // Scripts see the same table.
    LuaVar table = settings.GetTable();
    EXPECT_TRUE(table["usehints"].AsBoolean());
    LuaVar volatiles = table["volatile"];
    for (const char* key : {"showmoregames", "showpromos", "moregamesurl", "volatile"})
        EXPECT_TRUE(LuaVar(volatiles[key]).IsBoolean() && volatiles[key].AsBoolean()) << key;
    // IsBoolean is asked as well, so that a key with no mark at all does not pass for one marked
    // false.
    for (const char* key : {"fullscreen", "usehints", "customcursors", "soundvolume", "musicvolume", "onlinescores",
                            "shutdowncorrect"})
        EXPECT_TRUE(LuaVar(volatiles[key]).IsBoolean() && !volatiles[key].AsBoolean()) << key;

    // A third argument of false means the value is not to be saved, which is stored as a mark of
    // true. Without the argument the value is saved, so "level" is marked false.
    settings.Set("extra", "text", false);
    settings.Set("level", 3);
    EXPECT_EQ(std::string(table["extra"]), "text");
    // The marks were fetched before Set was called and still show the new key, so the variable
    // refers to the live table and is no copy.
    EXPECT_TRUE(volatiles["extra"].AsBoolean());
    EXPECT_EQ(table["level"].AsNumber(), 3.0);
    EXPECT_FALSE(volatiles["level"].AsBoolean());
}

TEST_F(GameSettingsTest, FirstRunStoresEverySavedDefaultAndTheGuard)
{
    StandIn::QuarrixGameSettings settings(m_Lua);
    settings.LoadFromRegistry();
    EXPECT_TRUE(settings.IsFullscreen());
    // The default is true; loading turns it to false in memory and in the file, and it stays so
    // until an orderly exit sets it back.
    EXPECT_FALSE(settings.ShutdownCorrect()) << "false while the game runs";

    PreferencesFile file = Stored();
    EXPECT_EQ(StoredString("shutdowncorrect"), "#bool_false#");
    for (const auto& entry : SavedDefaults)
        EXPECT_EQ(StoredString(entry[0]), entry[1]) << entry[0];
    for (const char* key : {"soundvolume", "musicvolume"})
    {
        ASSERT_TRUE(file.Find(key)) << key;
        EXPECT_EQ(file.Find(key)->GetFloat(), 1.0f);
    }
    for (const char* key : Volatiles)
        EXPECT_FALSE(file.Find(key)) << key;
    // The count catches any key that should not be there: five flags, two volumes and
    // shutdowncorrect make 8. The shareonline entry was put into the table without a mark, so a
    // key with no mark is saved.
    EXPECT_EQ(file.GetEntries().size(), 8u) << "seven saved settings and the game's shareonline";
}

TEST_F(GameSettingsTest, RunAfterACrashStartsWindowedAndKeepsTheStoredChoice)
{
    WriteRegistry("fullscreen", "#bool_true#");
    // A stored false means that the last run never reached its orderly exit.
    WriteRegistry("shutdowncorrect", "#bool_false#");
    const std::string before = ReadPrefsText();

    GameSettings settings(m_Lua);
    settings.LoadFromRegistry();
    EXPECT_FALSE(settings.IsFullscreen());
    EXPECT_FALSE(settings.ShutdownCorrect());
    // Because loading after a crash does not save, the stored full-screen choice outlives this run
    // if it crashes as well.
    EXPECT_EQ(ReadPrefsText(), before) << "nothing is written until something saves";

    // The orderly exit.
    settings.SetShutdownCorrect(true);
    // The flag has to be set before this call, since the save writes what the table holds at that
    // moment.
    settings.SaveToRegistry();
    EXPECT_EQ(StoredString("shutdowncorrect"), "#bool_true#");
    EXPECT_EQ(StoredString("fullscreen"), "#bool_false#") << "the windowed run is what gets saved";
}

TEST_F(GameSettingsTest, SavedValuesReachTheNextRun)
{
    {
        // The scope ends the first object, so the second has to take its values from what was
        // stored.
        StandIn::QuarrixGameSettings settings(m_Lua);
        settings.LoadFromRegistry();
        settings.SetSoundVolume(0.35f);
        settings.SetMusicVolume(0.0f);
        settings.SetShareOnline(false);
        // Scripts change promotion switches and their own entries.
        LuaVar table = settings.GetTable();
        // This key and the next are volatile, so their changes end with the run: promos are on
        // again and the address is empty after the reload. "scriptvalue" has no mark and is kept.
        table["showpromos"] = false;
        table["moregamesurl"] = "https://example.com/more";
        table["scriptvalue"] = "kept";
        settings.SetShutdownCorrect(true);
        settings.SaveToRegistry();
    }
    StandIn::QuarrixGameSettings settings(m_Lua);
    settings.LoadFromRegistry();
    // The volume passes through a float, and the float nearest to 0.35 is about 0.3499999940. The
    // tolerance of 1e-10 is small enough to tell that from 0.35 itself, which is about 6e-9 away.
    EXPECT_NEAR(settings.GetTable()["soundvolume"].AsNumber(), 0.3499999940, 1e-10);
    EXPECT_EQ(settings.GetSoundVolume(), 0.35f);
    EXPECT_EQ(settings.GetMusicVolume(), 0.0f);
    EXPECT_FALSE(settings.ShareOnline());
    EXPECT_TRUE(settings.ShowPromos());
    EXPECT_EQ(settings.GetMoreGamesURL(), "");
    EXPECT_EQ(std::string(settings.GetTable()["scriptvalue"]), "kept");
    EXPECT_TRUE(settings.IsFullscreen());
}

TEST_F(GameSettingsTest, FullScreenChangeMessageSavesAtOnce)
{
    auto settings = std::make_shared<GameSettings>(m_Lua);
    MessageSender bus;
    bus.AddMessageListener(settings);

    // Nothing here calls SaveToRegistry: the listener stores the new state while handling the
    // message.
    bus.SendMessage(Message(MSG_FULLSCREEN_CHANGED, std::make_shared<TemplateMessageData<bool>>(false)));
    EXPECT_FALSE(settings->IsFullscreen());
    EXPECT_EQ(StoredString("fullscreen"), "#bool_false#");

    // Other messages, and a full-screen message without its state, change nothing.
    std::remove(PrefsPath().c_str());
    bus.SendMessage(Message(MSG_FOCUS_CHANGED, std::make_shared<TemplateMessageData<bool>>(true)));
    bus.SendMessage(Message(MSG_FULLSCREEN_CHANGED));
    // The data holds an int, not a bool. The state is false at this point, so a listener that read
    // the 1 as true without checking the type would be seen.
    bus.SendMessage(Message(MSG_FULLSCREEN_CHANGED, std::make_shared<TemplateMessageData<int>>(1)));
    EXPECT_FALSE(settings->IsFullscreen());
    // The file was deleted above, so any save would have brought it back.
    EXPECT_FALSE(TZ2::PathExists(PrefsPath()));

    bus.SendMessage(Message(MSG_FULLSCREEN_CHANGED, std::make_shared<TemplateMessageData<bool>>(true)));
    EXPECT_TRUE(settings->IsFullscreen());
    EXPECT_EQ(StoredString("fullscreen"), "#bool_true#");
}

// Values a hand or a damaged disk leaves in the preferences. The game plays
// with the default instead, names the value once, and the save that follows
// the load writes the default, so the next run finds nothing to say.
TEST_F(GameSettingsTest, UnusableStoredValuesAreNamedOnceAndReplacedByTheirDefaults)
{
    struct Case
    {
        const char* element; // as the file holds it
        const char* value;
        bool kept;
    };
    // A volume must lie from 0 to 1, both ends included. "nan" needs its own care, because it
    // compares false with everything and slips through a test for below 0 or above 1.
    const Case volumes[] = {
        {"number", "5", false},   {"number", "-1", false},           {"number", "nan", false},
        {"number", "inf", false}, {"string", "#bool_maybe#", false}, {"string", "yes", false},
        {"string", "#bool_true#", false},
        {"number", "0", true},    {"number", "0.25", true},          {"integer", "1", true},
    };
    // Only the two marked strings count as flags; even the integer 1 is not taken as true.
    const Case flags[] = {
        {"number", "5", false},    {"number", "-1", false},           {"number", "nan", false},
        {"string", "yes", false},  {"string", "#bool_maybe#", false}, {"string", "", false},
        {"integer", "1", false},
        {"string", "#bool_false#", true}, {"string", "#bool_true#", true},
    };
    struct Setting
    {
        const char* key;
        bool volume;
    };
    const Setting settings[] = {
        {"soundvolume", true},    {"musicvolume", true},    {"fullscreen", false},  {"usehints", false},
        {"customcursors", false}, {"onlinescores", false}, {"shareonline", false},
    };
    for (const Setting& setting : settings)
    {
        // Both branches build a vector because the arrays differ in length and the conditional
        // needs one type. The vector lives until the loop ends.
        for (const Case& c : setting.volume ? std::vector<Case>(std::begin(volumes), std::end(volumes))
                                            : std::vector<Case>(std::begin(flags), std::end(flags)))
        {
            SCOPED_TRACE(std::string(setting.key) + " " + c.element + " \"" + c.value + "\"");
            // The stored true makes this an orderly start: the load is followed by a save, and no
            // windowed start is forced, which would upset the fullscreen cases.
            WritePrefsText(std::string("<preferences>\n\t<string id=\"shutdowncorrect\" value=\"#bool_true#\" />\n\t<") +
                           c.element + " id=\"" + setting.key + "\" value=\"" + c.value + "\" />\n</preferences>\n");
            testing::internal::CaptureStderr();
            StandIn::QuarrixGameSettings loaded(m_Lua);
            loaded.LoadFromRegistry();
            const std::string said = testing::internal::GetCapturedStderr();
            LuaVar used = loaded.GetTable()[setting.key];
            if (setting.volume)
            {
                EXPECT_TRUE(used.IsNumber());
                // A value out of range is replaced and not moved to the nearest end: -1 gives the
                // default 1, not 0.
                EXPECT_EQ(used.LuaToNumber(), c.kept ? std::stod(c.value) : 1.0);
            }
            else
            {
                EXPECT_TRUE(used.IsBoolean());
                // The default of all five flags is true, so the stored "#bool_false#" is the one
                // case that gives false.
                EXPECT_EQ(used.LuaToBoolean(), c.kept ? std::string(c.value) == "#bool_true#" : true);
            }
            if (c.kept)
                EXPECT_EQ(said, "");
            else
            {
                // One line break means one message. It must name the file and show the key with
                // its value as stored, so that a player can find the entry.
                EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
                EXPECT_NE(said.find("'" + PrefsPath() + "'"), std::string::npos) << said;
                EXPECT_NE(said.find(std::string(setting.key) + "=\"" + c.value + "\""), std::string::npos) << said;
            }

            // Written back by the orderly start's save.
            PreferencesFile file = Stored();
            const PreferenceValue* stored = file.Find(setting.key);
            ASSERT_TRUE(stored);
            if (setting.volume)
            {
                ASSERT_TRUE(stored->IsNumeric());
                EXPECT_EQ(stored->GetFloat(), c.kept ? std::stof(c.value) : 1.0f);
            }
            else
                EXPECT_EQ(stored->GetText(), c.kept ? c.value : "#bool_true#");

            testing::internal::CaptureStderr();
            // A second load from the rewritten file must be silent, which shows that the bad value
            // was replaced on disk and not just in memory.
            StandIn::QuarrixGameSettings next(m_Lua);
            next.LoadFromRegistry();
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said once";
        }
    }
}

// The guard's own flag: a value that is no flag counts as its default, an orderly end.
TEST_F(GameSettingsTest, AnUnusableShutdownFlagCountsAsAnOrderlyEnd)
{
    WritePrefsText("<preferences>\n\t<string id=\"fullscreen\" value=\"#bool_true#\" />\n"
                   "\t<string id=\"shutdowncorrect\" value=\"yes\" />\n</preferences>\n");
    testing::internal::CaptureStderr();
    GameSettings settings(m_Lua);
    settings.LoadFromRegistry();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("shutdowncorrect=\"yes\""), std::string::npos) << said;
    // The file holds fullscreen as true. Had "yes" been read as false, the run would have started
    // windowed.
    EXPECT_TRUE(settings.IsFullscreen()) << "no crash is assumed";
    EXPECT_EQ(StoredString("shutdowncorrect"), "#bool_false#") << "false while the game runs";
}
