/*
 * Holds the player profiles in memory and moves them to and from disk: one list file, a data file
 * for the current player, and numbered save-game slots in a folder per player. Files are named
 * after a player's file-safe name, so the name comparison decides which files belong to whom.
 * LoadFromDisk fills the list, picks the current player and then loads that player's data. A list
 * or data file that cannot be used as written is entered in m_UnusedFiles, and both SaveToDisk and
 * SavePlayerData ask KeepUnusedFile before they write over such a file.
 */
#include "io/PlayerManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "core/FoundationContext.h"
#include "io/AbstractPlayer.h"
#include "io/FileUtils.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "io/UnusedSave.h"
#include "platform/Platform.h"

namespace TZ2
{
namespace
{
// The loaders look the node, value and vector names up in files written earlier, so a changed name
// no longer finds what those files hold.
const char* const NODE_PLAYERS = "players";
const char* const TYPE_PLAYERS = "Players";
const char* const VALUE_VERSION = "version";
const char* const VALUE_CURRENTPLAYER = "currentplayer";
const char* const VECTOR_PLAYERNAMES = "playernames";
const char* const NODE_PLAYER = "player";
const char* const TYPE_PLAYER = "AbstractPlayer";
const char* const LIST_FILE = "players.plrs";

std::string JoinSaved(const std::string& relative)
{
    // With an empty saved-data path the slash is left out, or the result would start at the root
    // of the file system.
    std::string saved = GetSavedDataPath();
    return saved + (saved.empty() ? "" : "/") + relative;
}

// Whether a path made of folder names set by code stays below its base.
bool StaysInside(const std::string& relative)
{
    size_t start = 0;
    // The bound includes size() itself: "a/" leaves start at 2, where substr still gives an empty
    // component and the search ends the loop.
    while (start <= relative.size())
    {
        size_t slash = relative.find('/', start);
        std::string component = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Whole components are compared: "savegames/.." is refused at its second component, while
        // a folder named "a..b" passes.
        if (component == "..")
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return true;
}

// A missing value and an empty one both give empty text. Where the difference matters, as in Load
// and LoadPlayerData, the caller asks HasProperty as well.
std::string ValueText(const PropertyNode& node, const char* name)
{
    std::shared_ptr<PropertyValue> value = node.GetValue(name);
    return value ? value->GetValueText() : std::string();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The first few of what a list holds but cannot use; the kept copy holds them all.
std::string Listed(const std::vector<std::string>& items)
{
    // Seven items give the first five, separated by commas, and then " and 2 more".
    const size_t named = 5;
    std::string text;
    for (size_t i = 0; i < items.size() && i < named; ++i)
        text += (i ? ", " : "") + items[i];
    if (items.size() > named)
        text += " and " + std::to_string(items.size() - named) + " more";
    return text;
}
} // namespace

// The version is plain text, written into the list and data files and compared for equality on
// loading. There is no order between versions, so a changed text leaves files of the former one
// unused.
PlayerManager::PlayerManager(bool encrypted, const std::string& version)
    : m_Version(version), m_PlayerDataDirectory("players"), m_SaveGameDirectory("savegames"), m_Encrypted(encrypted)
{
}

// Destruction writes nothing; changes since the last save are lost unless SaveToDisk runs before.
PlayerManager::~PlayerManager() = default;

// The same flags go to the store and to GetEncryptFileName. Stores are given the plain name, while
// existence checks and the keys of m_UnusedFiles use the name on disk.
ArchiveFlags PlayerManager::GetArchiveFlags() const
{
    return m_Encrypted ? ArchiveFlags(ARCHIVETYPE_ENCRYPTED) : ArchiveFlags(0);
}

// The result is still null when no player is given and none is current, so callers test it before
// use.
PlayerManager::PlayerPtr PlayerManager::Resolve(const PlayerPtr& player) const
{
    return player ? player : m_CurrentPlayer;
}

std::string PlayerManager::SafeName(const UTF8String& name) const
{
    // Without a name and without a current player the result is empty. The methods that delete
    // folders test for that before they build a path.
    if (name.empty())
        return m_CurrentPlayer ? MakeValidFileName(m_CurrentPlayer->GetName(), true) : std::string();
    return MakeValidFileName(name, true);
}

void PlayerManager::AddPlayer(const PlayerPtr& player)
{
    if (!player)
        return;
    m_Players.push_back(player);
    // The size is tested after the append, so a player added to a list emptied by removals becomes
    // current too.
    if (m_Players.size() == 1)
        m_CurrentPlayer = player;
}

bool PlayerManager::HasPlayer(const UTF8String& name) const { return GetPlayer(name) != nullptr; }

PlayerManager::PlayerPtr PlayerManager::GetPlayer(const UTF8String& name) const
{
    std::string wanted = SafeName(name);
    // Here the wanted form is empty because there is nobody to stand for, and it must not be
    // compared with the forms of real players.
    if (name.empty() && !m_CurrentPlayer)
        return PlayerPtr();
    for (const PlayerPtr& player : m_Players)
        if (MakeValidFileName(player->GetName(), true) == wanted)
            return player;
    return PlayerPtr();
}

void PlayerManager::ChangePlayer(const UTF8String& name)
{
    // The lookup comes first so that an unknown name leaves the current player loaded and unsaved.
    PlayerPtr next = GetPlayer(name);
    if (!next)
        return;
    if (m_CurrentPlayer)
    {
        // Saving has to come before UnLoadData, because SavePlayerData collects the data from the
        // player object itself.
        SavePlayerData(m_CurrentPlayer);
        m_CurrentPlayer->UnLoadData();
    }
    m_CurrentPlayer = next;
    LoadPlayerData(m_CurrentPlayer);
}

void PlayerManager::RemovePlayer(const UTF8String& name)
{
    // Taken before the current player is reset: for an empty name SafeName reads it from
    // m_CurrentPlayer.
    const std::string safe = SafeName(name);
    PlayerPtr player = GetPlayer(name);
    // The current player is let go before SaveToDisk runs below, which would otherwise write the
    // data file just deleted again. No other player is made current here.
    if (player && player == m_CurrentPlayer)
    {
        m_CurrentPlayer->UnLoadData();
        m_CurrentPlayer.reset();
    }
    // Without a name the paths would name the folders of every player.
    if (!safe.empty())
    {
        std::string savegames = m_SaveGameDirectory + "/" + safe;
        if (StaysInside(savegames))
            RemoveDir(JoinSaved(savegames));
        if (StaysInside(m_PlayerDataDirectory))
        {
            // Both forms: a data file left behind would be loaded by a new player of the same name.
            std::string data = PlayerFolder() + "/" + safe + ".plr";
            DeleteFile(data);
            DeleteFile(data + ".!");
        }
    }
    // Counting down keeps the indices still to be visited valid after an erase. Every player with
    // this file-safe form goes, since they shared the deleted files.
    for (int i = m_Players.size() - 1; i >= 0; --i)
        if (MakeValidFileName(m_Players[i]->GetName(), true) == safe)
            m_Players.erase(m_Players.begin() + i, m_Players.begin() + i + 1);
    SaveToDisk();
}

void PlayerManager::SaveToDisk()
{
    std::string path = GetPlayerListFileName();
    // The key under which LoadFromDisk entered the file in m_UnusedFiles; the plain path would
    // miss it when files are encrypted.
    const std::string onDisk = GetEncryptFileName(path, GetArchiveFlags());
    // A list none of whose players could be used is not replaced by an empty
    // one: it stays as it is, and the next start says so again.
    if (m_Players.empty() && m_UnusedListHeldNoPlayer && m_UnusedFiles.count(onDisk))
        return;
    PropertyStore store;
    store.SetArchiveType(GetArchiveFlags());
    std::shared_ptr<PropertyNode> node = store.InsertNode(NODE_PLAYERS, TYPE_PLAYERS);
    Save(node.get());
    store.SetFileName(path);
    if (KeepUnusedFile(onDisk))
        store.Save();
    // Only the current player's data is written here; ChangePlayer saves the data of a player who
    // stops being current.
    if (!m_Players.empty() && m_CurrentPlayer)
        SavePlayerData(m_CurrentPlayer);
}

void PlayerManager::Save(PropertyNode* node)
{
    if (!node)
        return;
    node->InsertProperty(std::make_shared<PropertyValue>(VALUE_VERSION, m_Version, true));
    // Left out when nobody is current, as after the current player was removed. Load then makes
    // the first player current and notes that the value was absent.
    if (m_CurrentPlayer)
        node->InsertProperty(std::make_shared<PropertyValue>(VALUE_CURRENTPLAYER, m_CurrentPlayer->GetName(), true));
    // Inserted even when there are no players, because LoadFromDisk refuses a players record
    // without this vector.
    std::shared_ptr<PropertyVector> names = node->InsertVector(VECTOR_PLAYERNAMES);
    for (const PlayerPtr& player : m_Players)
    {
        // A profile class that sets no type of its own is still written as an element.
        std::shared_ptr<PropertyNode> record = names->InsertNode("", TYPE_PLAYER);
        player->Save(record.get());
    }
}

// Works in three steps: judge the file, report it if anything in it goes unused, then load the
// current player's data. Players already in the list stay, since Load appends.
void PlayerManager::LoadFromDisk()
{
    std::string path = GetPlayerListFileName();
    std::string onDisk = GetEncryptFileName(path, GetArchiveFlags());
    PropertyStore store;
    store.SetArchiveType(GetArchiveFlags());
    bool used = false;
    // The reason that holds if the condition below fails; the later checks replace it with a more
    // exact one.
    std::string reason = UNREADABLE_SAVE;
    std::vector<std::string> unused;
    if (store.IsValidXMLFile(path) && store.Load(path))
    {
        std::shared_ptr<PropertyNode> node = store.GetNode(NODE_PLAYERS);
        if (!node)
            reason = "holds no players record";
        else if (ValueText(*node, VALUE_VERSION) != m_Version)
            reason = UnusedSaveVersionReason(ValueText(*node, VALUE_VERSION), m_Version);
        else if (!node->GetVector(VECTOR_PLAYERNAMES))
            reason = std::string("holds no list of players (\"") + VECTOR_PLAYERNAMES + "\")";
        else
        {
            unused = Load(node.get());
            used = true;
        }
    }
    // Without the existence test a first start, where there is no list file yet, would report one
    // as unusable.
    if ((!used || !unused.empty()) && PathExists(onDisk))
    {
        // What could be read is used; the file stays as it was written until a copy of it is kept.
        std::string leftOut;
        if (used)
        {
            reason = "holds what cannot be used as written: " + Listed(unused);
            if (!m_Players.empty())
                leftOut = "the rest is used";
        }
        // The returned text is the name of the copy that KeepUnusedFile makes before the next
        // write. Empty text means that no copy can be made.
        m_UnusedFiles[onDisk] = ReportUnusedSave("players file", onDisk, reason, leftOut);
        // SaveToDisk needs this later to tell a list that never yielded a player from one whose
        // players were removed since.
        m_UnusedListHeldNoPlayer = m_Players.empty();
    }
    // Comes after Load, which has by then chosen the current player and moved data files from
    // their earlier names.
    if (!m_Players.empty())
        LoadPlayerData(m_CurrentPlayer);
}

std::vector<std::string> PlayerManager::Load(PropertyNode* node)
{
    std::vector<std::string> unused;
    if (!node)
        return unused;
    std::shared_ptr<PropertyVector> names = node->GetVector(VECTOR_PLAYERNAMES);
    if (!names)
        return unused;
    for (const PropertyPtr& property : node->GetOrderedProperties())
    {
        if (!property)
            continue;
        const std::string& name = property->GetName();
        // Kind and name must both fit: a plain value called "playernames" counts as unknown.
        const bool known = property->IsVector() ? name == VECTOR_PLAYERNAMES
                                                : property->IsValue() && (name == VALUE_VERSION ||
                                                                          name == VALUE_CURRENTPLAYER);
        if (!known)
            unused.push_back("the unknown key " + Quoted(name) + " (not used)");
    }
    int number = 0;
    for (const PropertyPtr& element : names->GetElements())
    {
        // Rejected elements count too, so "record 3" is the third element of the stored list,
        // whatever became of the first two.
        ++number;
        PropertyNode* record = dynamic_cast<PropertyNode*>(element.get());
        // Read from the record rather than the player, so that a record from which no player can
        // be built is still reported by name.
        const std::string name = record ? ValueText(*record, PROP_NAME) : std::string();
        const std::string who = name.empty() ? "record " + std::to_string(number) : "player " + Quoted(name);
        // Stands for an element that is not a node; CreatePlayer replaces the text when it fails.
        std::string why = "is no record";
        PlayerPtr player = record ? CreatePlayer(record, why) : PlayerPtr();
        // Without a name a profile would stand for the current player and its folders for everyone's.
        if (player && player->GetName().empty())
            why = "has no name";
        if (!player || player->GetName().empty())
        {
            unused.push_back(who + " " + why + " (that player is left out)");
            continue;
        }
        for (const std::string& value : player->GetUnusedValues())
            unused.push_back(who + ": " + value);
        m_Players.push_back(player);
    }
    if (m_Players.empty())
        return unused;
    // Needs the complete list, because AdoptLegacyFiles compares each player's earlier file name
    // with those of all the others.
    for (const PlayerPtr& player : m_Players)
        AdoptLegacyFiles(player);
    // Kept apart from the text because an absent value reads as an empty name, and GetPlayer would
    // take that for the player who is already current.
    const bool stored = node->HasProperty(VALUE_CURRENTPLAYER);
    const std::string currentName = ValueText(*node, VALUE_CURRENTPLAYER);
    PlayerPtr current = stored ? GetPlayer(UTF8String(currentName)) : PlayerPtr();
    // A stored name that matches nobody (or none at all) falls back to the first.
    m_CurrentPlayer = current ? current : m_Players[0];
    // With "Bo" stored and only "Ann" in the list, the entry reads: currentplayer="Bo" names none
    // of the players ("Ann" is current).
    if (!current)
        unused.push_back((stored ? std::string(VALUE_CURRENTPLAYER) + "=" + Quoted(currentName) + " names none of the players"
                                 : std::string("no ") + VALUE_CURRENTPLAYER) +
                         " (" + Quoted(m_CurrentPlayer->GetName()) + " is current)");
    return unused;
}

// Fills why only on failure; on success the caller's text is left untouched.
PlayerManager::PlayerPtr PlayerManager::CreatePlayer(PropertyNode* record, std::string& why) const
{
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    std::shared_ptr<ObjectFactory> factory = context ? context->GetObjectFactory() : nullptr;
    if (!factory)
    {
        why = "cannot be built: there is no object factory";
        return PlayerPtr();
    }
    // The record's type names the profile class, so the game's profiles come back as its own.
    if (!factory->HasSharedClass(record->GetType()))
    {
        why = "is of the class " + Quoted(record->GetType()) + ", which this game does not have";
        return PlayerPtr();
    }
    // The factory can hold classes that are not players; the cast turns such an object into null,
    // which is then reported.
    PlayerPtr player = std::dynamic_pointer_cast<AbstractPlayer>(factory->CreateSharedObject(record));
    if (!player)
        why = "is of the class " + Quoted(record->GetType()) + ", which is no player";
    return player;
}

void PlayerManager::SavePlayerData(PlayerPtr player)
{
    player = Resolve(player);
    if (!player)
        return;
    auto node = std::make_shared<PropertyNode>(NODE_PLAYER, TYPE_PLAYER);
    player->SaveData(node.get());
    // A player that stores nothing of its own gets no data file.
    if (node->GetOrderedProperties().empty())
        return;
    PropertyStore store;
    store.SetArchiveType(GetArchiveFlags());
    // The version stands beside the player node and not inside it, because LoadPlayerData checks
    // it on the store before it hands the node to the player.
    store.InsertProperty(std::make_shared<PropertyValue>(VALUE_VERSION, XML_STRING, m_Version));
    store.InsertProperty(node);
    std::string path = GetPlayerDataFileName(player);
    store.SetFileName(path);
    if (KeepUnusedFile(GetEncryptFileName(path, GetArchiveFlags())))
        store.Save();
}

void PlayerManager::LoadPlayerData(PlayerPtr player)
{
    player = Resolve(player);
    if (!player)
        return;
    std::string path = GetPlayerDataFileName(player);
    std::string onDisk = GetEncryptFileName(path, GetArchiveFlags());
    PropertyStore store;
    store.SetArchiveType(GetArchiveFlags());
    const std::string what = "data file of player \"" + std::string(player->GetName()) + "\"";
    if (!store.IsValidXMLFile(path) || !store.Load(path))
    {
        // A player without a data file is normal and passes silently; only a file that exists and
        // cannot be read is reported.
        if (PathExists(onDisk))
            m_UnusedFiles[onDisk] = ReportUnusedSave(what, onDisk, UNREADABLE_SAVE);
        return;
    }
    // The presence test makes a file without a version unusable on its own account, whatever text
    // ValueText gives for it.
    if (!store.HasProperty(VALUE_VERSION) || ValueText(store, VALUE_VERSION) != m_Version)
    {
        m_UnusedFiles[onDisk] =
            ReportUnusedSave(what, onDisk, UnusedSaveVersionReason(ValueText(store, VALUE_VERSION), m_Version));
        return;
    }
    player->LoadData(store.GetProp(NODE_PLAYER));
}

std::string PlayerManager::PlayerFolder() const
{
    std::string folder = JoinSaved(m_PlayerDataDirectory);
    CreatePath(folder);
    return folder;
}

std::string PlayerManager::GetPlayerListFileName() const { return PlayerFolder() + "/" + LIST_FILE; }

std::string PlayerManager::GetPlayerDataFileName(const PlayerPtr& player) const
{
    PlayerPtr owner = Resolve(player);
    // For a file-safe name "Ann" and the default folder this ends in "players/Ann.plr"; encrypted,
    // the file on disk is "players/Ann.plr.!".
    return PlayerFolder() + "/" + SafeName(owner ? owner->GetName() : UTF8String()) + ".plr";
}

std::string PlayerManager::SaveGameFolder(const PlayerPtr& player) const
{
    PlayerPtr owner = Resolve(player);
    std::string folder = GetSavedDataPath() + "/" + m_SaveGameDirectory + "/" +
                         SafeName(owner ? owner->GetName() : UTF8String());
    CreatePath(folder);
    return folder;
}

std::string PlayerManager::GetSaveGameOriginalFileName(int slot, PlayerPtr player) const
{
    return SaveGameFolder(player) + "/" + std::to_string(slot) + ".sav";
}

std::string PlayerManager::GetSaveGameFileName(int slot, PlayerPtr player) const
{
    return GetEncryptFileName(GetSaveGameOriginalFileName(slot, player), GetArchiveFlags());
}

bool PlayerManager::IsSaveGameAvailable(int slot, PlayerPtr player) const
{
    // Asks for the name on disk, so a slot written under the other encryption setting does not
    // count as available.
    return FileExists(GetSaveGameFileName(slot, player));
}

// Sets the archive type and file name on the caller's store, and they stay set afterwards. Slots
// get no version here and are not tracked in m_UnusedFiles.
void PlayerManager::SaveSaveGameToDisk(PropertyStore& store, int slot, PlayerPtr player)
{
    store.SetArchiveType(GetArchiveFlags());
    store.SetFileName(GetSaveGameOriginalFileName(slot, player));
    store.Save();
}

bool PlayerManager::LoadSaveGameFromDisk(PropertyStore& store, int slot, PlayerPtr player)
{
    store.SetArchiveType(GetArchiveFlags());
    return store.Load(GetSaveGameOriginalFileName(slot, player));
}

void PlayerManager::RemoveSaveGame(int slot, PlayerPtr player)
{
    // Only the form that matches the present encryption setting is deleted; RemoveAllSaveGames
    // takes the whole folder with both forms.
    std::string path = GetSaveGameFileName(slot, player);
    if (FileExists(path))
        DeleteFile(path);
}

void PlayerManager::RemoveAllSaveGames(PlayerPtr player)
{
    PlayerPtr owner = Resolve(player);
    std::string safe = SafeName(owner ? owner->GetName() : UTF8String());
    std::string relative = m_SaveGameDirectory + "/" + safe;
    // Without a name this would be every player's save games.
    if (safe.empty() || !StaysInside(relative))
        return;
    RemoveDir(JoinSaved(relative));
}

void PlayerManager::AdoptLegacyFiles(const PlayerPtr& player)
{
    const std::string legacy = MakeLegacyFileName(player->GetName(), true);
    const std::string current = MakeValidFileName(player->GetName(), true);
    // An empty earlier form has to stop here: the last move below would then take the folder that
    // holds every player's save games.
    if (legacy == current || legacy.empty())
        return;
    // When two players share an earlier form, nothing shows whose files these are, so they stay
    // where they are.
    for (const PlayerPtr& other : m_Players)
        if (other != player && MakeLegacyFileName(other->GetName(), true) == legacy)
            return;
    const std::string folder = PlayerFolder();
    const std::string savegames = GetSavedDataPath() + "/" + m_SaveGameDirectory;
    // The plain and the encrypted data file are both tried, whatever the present setting is. Save
    // games move as one folder with all their slots.
    const std::pair<std::string, std::string> moves[] = {
        {folder + "/" + legacy + ".plr", folder + "/" + current + ".plr"},
        {folder + "/" + legacy + ".plr.!", folder + "/" + current + ".plr.!"},
        {savegames + "/" + legacy, savegames + "/" + current},
    };
    for (const auto& move : moves)
    {
        // A file already stored under the current name wins and the earlier one is left alone.
        // Once a move is done its source is gone, so later loads skip it.
        if (!PathExists(move.first) || PathExists(move.second))
            continue;
        // A failed rename is only logged and the remaining moves are still tried.
        if (std::rename(move.first.c_str(), move.second.c_str()) != 0)
            Platform::OutputDebugStringFormat("'%s' could not be renamed to '%s': %s\n", move.first.c_str(),
                                              move.second.c_str(), std::strerror(errno));
    }
}

// Called directly before a store is saved over path. True means the write may go ahead, which is
// also the answer for a file never entered as unused.
bool PlayerManager::KeepUnusedFile(const std::string& path)
{
    auto unused = m_UnusedFiles.find(path);
    if (unused == m_UnusedFiles.end())
        return true;
    // One that cannot be copied was named at load and stays.
    if (unused->second.empty())
        return false;
    // A file that has since disappeared needs no copy. If copying fails the entry remains, so the
    // next save tries again.
    if (PathExists(path) && !KeepUnusedSave(path, unused->second))
        return false;
    // From here on the file holds what this manager writes, and later saves replace it without
    // another copy.
    m_UnusedFiles.erase(unused);
    return true;
}
} // namespace TZ2
