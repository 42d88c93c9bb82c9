// profile-fixture: writes player profiles from a fixture as the game saves
// them, so that a run of the game can start from a known player, and prints
// saved profiles back.
//
//   profile-fixture [--data <data folder>] <fixture.xml> <data home>
//   profile-fixture --dump <data home>
//
// A fixture is plain XML whose root holds one <QuarrixPlayer name="..."> element
// per player, in the profile's saved form: its keys as attributes (Coins,
// CurrentLand, ...), the node lists as <Vector id="MapNodeStates<k>"> and
// <Vector id="MapNodeSecondaryStates<k>"> of <String id="int"> entries for
// land k + 1, the flag groups as child elements (<Costumes Costume1="1" />,
// <LandCurrentNodes LandCurrentNode3="1" />, ...). The first player is the
// current one. Keys a record leaves out keep a new player's values.
//
// Each record is read through the game's profile class. Then every land that
// has node lists or an avatar node is checked against its map data file in the
// data folder: both lists must have one entry per node and the avatar's node
// must be one of them (or -1). A fault is one stderr line naming the player,
// the land, the list and what was expected and found; so is a value the
// profile cannot use as written, and a record without a name. With any fault
// nothing is written and the status is 1. Otherwise the game's player manager
// writes the list below <data home> (the game's XDG_DATA_HOME), scrambled and
// atomically, as the game does on leaving, and the tool reads it back.
//
// The data folder is looked for beside the executable as the game looks for
// its own (the folder itself, then "data", "../data", "../../data": the build's
// data folder for build/tools/), never in the current directory.
//
// --dump loads the saved list through the game's player manager, as the game
// does at start, and prints it one key per line: "current=<name>", then per
// player "player=<name>" and its saved keys as "<name>.<key>=<value>" in saved
// order, node lists as comma lists ("Tester.MapNodeStates2=3,1,3").
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ObjectFactory.h"
#include "io/AbstractPlayer.h"
#include "io/FileUtils.h"
#include "io/PlayerManager.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "framework/Application.h"
#include "main/QuarrixApp.h"
#include "main/QuarrixPlayer.h"
#include "main/MapFile.h"

using namespace TZ2;

namespace
{
const char* const TOOL = "profile-fixture";
// The manifest's "gameid" and the data's "PLAYERS_VERSION": the folder and
// the version the game reads its player list with.
const char* const GAME_ID = "quarrix";
const char* const PLAYERS_VERSION = "1";
const char* const PROFILE_CLASS = "QuarrixPlayer";
const char* const LIST_STATES = "MapNodeStates";
const char* const LIST_SECONDARY_STATES = "MapNodeSecondaryStates";
const char* const NODE_CURRENT_NODES = "LandCurrentNodes";
const char* const VALUE_CURRENT_NODE = "LandCurrentNode";

int Fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", TOOL, message.c_str());
    return 1;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: %s [--data <data folder>] <fixture.xml> <data home>\n"
                 "       %s --dump <data home>\n",
                 TOOL, TOOL);
    return 2;
}

// The game's application, standing only for what the profiles need: the game
// id that names the saved folder and the object factory that builds profiles.
class ProfileApp
{
public:
    ProfileApp() : m_App(std::make_shared<QuarrixApp>())
    {
        g_App = m_App;
        m_App->m_GameId = GAME_ID;
        m_App->CreateObjectFactory();
    }
    ~ProfileApp()
    {
        g_App.reset();
        m_App.reset();
    }
    ProfileApp(const ProfileApp&) = delete;
    ProfileApp& operator=(const ProfileApp&) = delete;

    QuarrixApp& operator*() { return *m_App; }
    QuarrixApp* operator->() { return m_App.get(); }

private:
    std::shared_ptr<QuarrixApp> m_App;
};

bool UseDataHome(const std::string& home)
{
    if (home.empty() || home[0] != '/')
    {
        // The game ignores a relative XDG_DATA_HOME: the files would land elsewhere.
        Fail("the data home must be an absolute path, not '" + home + "'");
        return false;
    }
    if (setenv("XDG_DATA_HOME", home.c_str(), 1) != 0)
    {
        Fail("cannot use the data home " + home);
        return false;
    }
    return true;
}

// The node counts of the lands' map data files, read once each.
class LandNodeCounts
{
public:
    explicit LandNodeCounts(const std::string& dataFolder) : m_DataFolder(dataFolder), m_Counts(LAND_COUNT, UNREAD) {}

    // -1 when the land has no readable map data file.
    int Count(int land)
    {
        int& count = m_Counts[land - 1];
        if (count == UNREAD)
        {
            std::string bytes;
            count = MapFile::Load(Path(land), bytes)
                        ? static_cast<int>(MapFile::ParseMapData(bytes.data(), bytes.size(), Path(land)).size())
                        : -1;
        }
        return count;
    }

    std::string Path(int land) const { return m_DataFolder + "/" + MapFile::DataFileName(land); }

private:
    static constexpr int LAND_COUNT = QuarrixPlayer::LAND_COUNT;
    static constexpr int UNREAD = -2;
    std::string m_DataFolder;
    std::vector<int> m_Counts;
};

size_t ListLength(const PropertyNode& record, const std::string& name)
{
    std::shared_ptr<PropertyVector> list = record.GetVector(name);
    return list ? list->GetElements().size() : 0;
}

// Checks the record as it will be saved, so that what is checked is what the
// game will read. Every fault is one line; true when there is none.
bool CheckRecord(const std::string& player, const PropertyNode& record, LandNodeCounts& counts)
{
    bool ok = true;
    const std::string who = "player \"" + player + "\", land ";
    std::shared_ptr<PropertyNode> currentNodes = record.GetNode(NODE_CURRENT_NODES);
    for (int land = 1; land <= QuarrixPlayer::LAND_COUNT; ++land)
    {
        const std::string states = LIST_STATES + std::to_string(land - 1);
        const std::string secondary = LIST_SECONDARY_STATES + std::to_string(land - 1);
        const std::string currentKey = VALUE_CURRENT_NODE + std::to_string(land);
        const size_t found[2] = {ListLength(record, states), ListLength(record, secondary)};
        int current = -1;
        if (currentNodes && currentNodes->GetValue(currentKey))
            current = AbstractProperty::AsInt(currentNodes->GetValue(currentKey).get());
        // A land never visited has neither lists nor a node; the game fills it in on the first visit.
        if (found[0] == 0 && found[1] == 0 && current == -1)
            continue;
        const int count = counts.Count(land);
        if (count < 0)
        {
            Fail(who + std::to_string(land) + ": no map data file " + counts.Path(land) +
                 " to check its node lists against");
            ok = false;
            continue;
        }
        const std::string names[2] = {states, secondary};
        for (int i = 0; i < 2; ++i)
            if (found[i] != static_cast<size_t>(count))
            {
                Fail(who + std::to_string(land) + ", list " + names[i] + ": expected " + std::to_string(count) +
                     " entries (the nodes of " + counts.Path(land) + "), found " + std::to_string(found[i]));
                ok = false;
            }
        if (current < -1 || current >= count)
        {
            Fail(who + std::to_string(land) + ", " + NODE_CURRENT_NODES + " " + currentKey + ": expected -1 to " +
                 std::to_string(count - 1) + " (a node of " + counts.Path(land) + "), found " +
                 std::to_string(current));
            ok = false;
        }
    }
    return ok;
}

int Write(const std::string& fixture, const std::string& home, std::string dataFolder)
{
    if (!UseDataHome(home))
        return 1;
    std::ifstream file(fixture);
    std::stringstream text;
    text << file.rdbuf();
    if (!file)
        return Fail("cannot read " + fixture);
    ProfileApp app;
    if (dataFolder.empty())
    {
        const std::string executable = GetApplicationDirectory();
        const std::vector<std::string> found = executable.empty()
                                                   ? std::vector<std::string>()
                                                   : Application::FindDataFolders(executable, app->m_ManifestPath);
        if (found.empty())
            return Fail("no data folder with " + app->m_ManifestPath + " beside " + executable +
                        "; name one with --data");
        dataFolder = found.front();
    }
    else if (!std::filesystem::is_directory(dataFolder))
        return Fail("no data folder " + dataFolder);
    PropertyStore store;
    if (!store.ParseFromBuffer(text.str().c_str()))
        return Fail(fixture + " is no XML");

    std::vector<std::shared_ptr<AbstractPlayer>> players;
    LandNodeCounts counts(dataFolder);
    bool ok = true;
    for (const auto& property : store.GetOrderedProperties())
    {
        auto* record = dynamic_cast<PropertyNode*>(property.get());
        if (!record || record->GetType() != PROFILE_CLASS)
            continue;
        auto player = std::dynamic_pointer_cast<AbstractPlayer>(app->m_ObjectFactory->CreateSharedObject(record));
        if (!player)
            return Fail("a profile in " + fixture + " could not be built");
        if (player->GetName().empty())
            return Fail("a profile in " + fixture + " has no name; the game would leave it out");
        // The game would keep such a list as a damaged one.
        for (const std::string& value : player->GetUnusedValues())
        {
            Fail(fixture + ", player \"" + std::string(player->GetName()) + "\": " + value);
            ok = false;
        }
        PropertyNode saved("", PROFILE_CLASS);
        player->Save(&saved);
        if (!CheckRecord(player->GetName(), saved, counts))
            ok = false;
        players.push_back(player);
    }
    if (players.empty())
        return Fail(fixture + " holds no <" + PROFILE_CLASS + "> element");
    if (!ok)
        return 1;

    // Only now: the player manager makes the saved folders as it names them.
    std::string listFile;
    {
        PlayerManager manager(true, PLAYERS_VERSION);
        for (const auto& player : players)
            manager.AddPlayer(player);
        manager.SaveToDisk();
        listFile = GetEncryptFileName(manager.GetPlayerListFileName(), ArchiveFlags(ARCHIVETYPE_ENCRYPTED));
    }
    // Read back as the game reads it: a save that failed must not pass for one.
    PlayerManager check(true, PLAYERS_VERSION);
    check.LoadFromDisk();
    if (static_cast<size_t>(check.GetPlayers().size()) != players.size() || !check.GetCurrentPlayer() ||
        check.GetCurrentPlayer()->GetName() != players.front()->GetName())
        return Fail("the player list " + listFile + " was not written or does not read back");
    std::printf("%s\n", listFile.c_str());
    return 0;
}

// The saved keys of one record: values, node lists as comma lists, and the
// keys of its flag groups, each under the player's name.
void PrintRecord(const std::string& player, const PropertyNode& record)
{
    for (const PropertyPtr& property : record.GetOrderedProperties())
    {
        if (!property)
            continue;
        if (property->IsValue())
            std::printf("%s.%s=%s\n", player.c_str(), property->GetName().c_str(),
                        AbstractProperty::AsString(property.get()).c_str());
        else if (auto* list = dynamic_cast<PropertyVector*>(property.get()))
        {
            std::string joined;
            for (const PropertyPtr& element : list->GetElements())
                if (element && element->IsValue())
                    joined += (joined.empty() ? "" : ",") + AbstractProperty::AsString(element.get());
            std::printf("%s.%s=%s\n", player.c_str(), property->GetName().c_str(), joined.c_str());
        }
        else if (auto* group = dynamic_cast<PropertyNode*>(property.get()))
            PrintRecord(player, *group);
    }
}

int Dump(const std::string& home)
{
    if (!UseDataHome(home))
        return 1;
    ProfileApp app;
    PlayerManager manager(true, PLAYERS_VERSION);
    const std::string listFile =
        GetEncryptFileName(manager.GetPlayerListFileName(), ArchiveFlags(ARCHIVETYPE_ENCRYPTED));
    if (!FileExists(UTF8String(listFile)))
        return Fail("no player list " + listFile);
    manager.LoadFromDisk();
    if (manager.GetPlayers().empty() || !manager.GetCurrentPlayer())
        return Fail(listFile + " holds no players of version " + PLAYERS_VERSION);
    std::printf("current=%s\n", manager.GetCurrentPlayer()->GetName().c_str());
    for (const auto& player : manager.GetPlayers())
    {
        const std::string name = player->GetName();
        std::printf("player=%s\n", name.c_str());
        PropertyNode record("", PROFILE_CLASS);
        player->Save(&record);
        PrintRecord(name, record);
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--dump")
        return Dump(args[1]);
    std::string dataFolder;
    if (args.size() == 4 && args[0] == "--data")
    {
        dataFolder = args[1];
        args.erase(args.begin(), args.begin() + 2);
        if (dataFolder.empty())
            return Usage();
    }
    if (args.size() != 2 || args[0].rfind("--", 0) == 0)
        return Usage();
    return Write(args[0], args[1], dataFolder);
}
