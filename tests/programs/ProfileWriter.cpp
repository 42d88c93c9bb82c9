// Writes player profiles as the game saves them, so that a run of the game
// can start from a known profile:
//   profile_writer <profiles.xml> <data home> [players version]
// <profiles.xml> is plain XML whose root holds one <QuarrixPlayer name="..." />
// element per player, its attributes in the profile's saved keys (Coins,
// Tokens, CurrentLand, MaxUnlockedLand, OfferedCasinoComps, ...); the first is
// the current player. The list is read through the game's own profile class
// and written with its player list below <data home> (the game's
// XDG_DATA_HOME), scrambled, as the game writes it on leaving. The version
// must be the one the game's data names ("PLAYERS_VERSION", "1" by default).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/ObjectFactory.h"
#include "io/AbstractPlayer.h"
#include "io/PlayerManager.h"
#include "io/PropertyStore.h"
#include "main/QuarrixApp.h"

using namespace TZ2;

namespace
{
const char* const GAME_ID = "quarrix";
const char* const PROFILE_CLASS = "QuarrixPlayer";

int Fail(const std::string& message)
{
    std::fprintf(stderr, "profile_writer: %s\n", message.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::fprintf(stderr, "usage: %s <profiles.xml> <data home> [players version]\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1];
    const std::string version = argc == 4 ? argv[3] : "1";
    std::ifstream file(source);
    std::stringstream text;
    text << file.rdbuf();
    if (!file)
        return Fail("cannot read " + source);
    if (setenv("XDG_DATA_HOME", argv[2], 1) != 0)
        return Fail(std::string("cannot use the data home ") + argv[2]);

    auto app = std::make_shared<QuarrixApp>();
    g_App = app;
    app->m_GameId = GAME_ID;
    app->CreateObjectFactory();
    int result = 0;
    {
        PropertyStore store;
        PlayerManager players(true, version);
        if (!store.ParseFromBuffer(text.str().c_str()))
            result = Fail(source + " is no XML");
        for (const auto& property : store.GetOrderedProperties())
        {
            auto* record = dynamic_cast<PropertyNode*>(property.get());
            if (result != 0 || !record || record->GetType() != PROFILE_CLASS)
                continue;
            auto player = std::dynamic_pointer_cast<AbstractPlayer>(app->m_ObjectFactory->CreateSharedObject(record));
            if (!player)
            {
                result = Fail("a profile in " + source + " could not be built");
                break;
            }
            players.AddPlayer(player);
        }
        if (result == 0 && players.GetPlayers().empty())
            result = Fail(source + " holds no <" + PROFILE_CLASS + "> element");
        if (result == 0)
        {
            players.SaveToDisk();
            std::ifstream written(players.GetPlayerListFileName() + ".!");
            if (!written)
                result = Fail("the player list was not written to " + players.GetPlayerListFileName() + ".!");
            else
                std::printf("%s.!\n", players.GetPlayerListFileName().c_str());
        }
    }
    g_App.reset();
    app.reset();
    return result;
}
