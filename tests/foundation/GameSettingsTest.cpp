#include <memory>
#include <string>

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
const char* const SavedDefaults[][2] = {
    {"fullscreen", "#bool_true#"},   {"usehints", "#bool_true#"}, {"customcursors", "#bool_true#"},
    {"onlinescores", "#bool_true#"}, {"shareonline", "#bool_true#"},
};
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
    for (const char* key : {"fullscreen", "usehints", "customcursors", "soundvolume", "musicvolume", "onlinescores",
                            "shutdowncorrect"})
        EXPECT_TRUE(LuaVar(volatiles[key]).IsBoolean() && !volatiles[key].AsBoolean()) << key;

    settings.Set("extra", "text", false);
    settings.Set("level", 3);
    EXPECT_EQ(std::string(table["extra"]), "text");
    EXPECT_TRUE(volatiles["extra"].AsBoolean());
    EXPECT_EQ(table["level"].AsNumber(), 3.0);
    EXPECT_FALSE(volatiles["level"].AsBoolean());
}

TEST_F(GameSettingsTest, FirstRunStoresEverySavedDefaultAndTheGuard)
{
    StandIn::QuarrixGameSettings settings(m_Lua);
    settings.LoadFromRegistry();
    EXPECT_TRUE(settings.IsFullscreen());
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
    EXPECT_EQ(file.GetEntries().size(), 8u) << "seven saved settings and the game's shareonline";
}

TEST_F(GameSettingsTest, RunAfterACrashStartsWindowedAndKeepsTheStoredChoice)
{
    WriteRegistry("fullscreen", "#bool_true#");
    WriteRegistry("shutdowncorrect", "#bool_false#");
    const std::string before = ReadPrefsText();

    GameSettings settings(m_Lua);
    settings.LoadFromRegistry();
    EXPECT_FALSE(settings.IsFullscreen());
    EXPECT_FALSE(settings.ShutdownCorrect());
    EXPECT_EQ(ReadPrefsText(), before) << "nothing is written until something saves";

    // The orderly exit.
    settings.SetShutdownCorrect(true);
    settings.SaveToRegistry();
    EXPECT_EQ(StoredString("shutdowncorrect"), "#bool_true#");
    EXPECT_EQ(StoredString("fullscreen"), "#bool_false#") << "the windowed run is what gets saved";
}

TEST_F(GameSettingsTest, SavedValuesReachTheNextRun)
{
    {
        StandIn::QuarrixGameSettings settings(m_Lua);
        settings.LoadFromRegistry();
        settings.SetSoundVolume(0.35f);
        settings.SetMusicVolume(0.0f);
        settings.SetShareOnline(false);
        // Scripts change promotion switches and their own entries.
        LuaVar table = settings.GetTable();
        table["showpromos"] = false;
        table["moregamesurl"] = "https://example.com/more";
        table["scriptvalue"] = "kept";
        settings.SetShutdownCorrect(true);
        settings.SaveToRegistry();
    }
    StandIn::QuarrixGameSettings settings(m_Lua);
    settings.LoadFromRegistry();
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

    bus.SendMessage(Message(MSG_FULLSCREEN_CHANGED, std::make_shared<TemplateMessageData<bool>>(false)));
    EXPECT_FALSE(settings->IsFullscreen());
    EXPECT_EQ(StoredString("fullscreen"), "#bool_false#");

    // Other messages, and a full-screen message without its state, change nothing.
    std::remove(PrefsPath().c_str());
    bus.SendMessage(Message(MSG_FOCUS_CHANGED, std::make_shared<TemplateMessageData<bool>>(true)));
    bus.SendMessage(Message(MSG_FULLSCREEN_CHANGED));
    bus.SendMessage(Message(MSG_FULLSCREEN_CHANGED, std::make_shared<TemplateMessageData<int>>(1)));
    EXPECT_FALSE(settings->IsFullscreen());
    EXPECT_FALSE(TZ2::PathExists(PrefsPath()));

    bus.SendMessage(Message(MSG_FULLSCREEN_CHANGED, std::make_shared<TemplateMessageData<bool>>(true)));
    EXPECT_TRUE(settings->IsFullscreen());
    EXPECT_EQ(StoredString("fullscreen"), "#bool_true#");
}
