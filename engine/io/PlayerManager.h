#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "io/ArchiveType.h"

namespace TZ2
{
class AbstractPlayer;
class AbstractProperty;
class PropertyNode;
class PropertyStore;

// The player profiles: the list in the order added or loaded, the current
// profile, and their files below the saved-data folder. One list file holds
// every profile's record; a player's own data file and save-game slots are
// written only for profiles that use them. Names match by their file-safe
// forms, byte for byte; an empty name means the current player's.
class PlayerManager
{
public:
    typedef std::shared_ptr<AbstractPlayer> PlayerPtr;

    PlayerManager(bool encrypted, const std::string& version);
    virtual ~PlayerManager();

    // Appends; the first player becomes current. Nothing is written.
    void AddPlayer(const PlayerPtr& player);
    bool HasPlayer(const UTF8String& name) const;
    // None when no player has that name.
    PlayerPtr GetPlayer(const UTF8String& name) const;
    PlayerPtr GetCurrentPlayer() const { return m_CurrentPlayer; }
    // Saves and unloads the current player's data, then loads the named
    // player's. A name not in the list changes nothing. The list is not written.
    void ChangePlayer(const UTF8String& name);
    // Removes the player with its data file and save games, then writes the list.
    void RemovePlayer(const UTF8String& name);

    // Writes the list; one found at load that held no player it could use is
    // left as it is while the list is empty.
    void SaveToDisk();
    void Save(PropertyNode* node);
    // Reads the list file when it carries this manager's version; a file of
    // another version or without its list of players is ignored. A file that
    // is used but holds what cannot be used as written (a record of an unknown
    // class or without a name, which is left out; a value its player replaces)
    // is said once, naming the file, the players and the values. Either is
    // kept as a copy when the next save replaces it (see UnusedSave.h).
    void LoadFromDisk();
    // Appends the node's players; returns what it holds that cannot be used
    // as written, one entry each, naming the player.
    std::vector<std::string> Load(PropertyNode* node);

    // None means the current player.
    void SavePlayerData(PlayerPtr player = PlayerPtr());
    void LoadPlayerData(PlayerPtr player = PlayerPtr());

    // File names; the folders are created on the way.
    std::string GetPlayerListFileName() const;
    std::string GetPlayerDataFileName(const PlayerPtr& player) const;
    std::string GetSaveGameOriginalFileName(int slot, PlayerPtr player = PlayerPtr()) const;
    // The slot's name as it is on disk (".!" appended when enciphered).
    std::string GetSaveGameFileName(int slot, PlayerPtr player = PlayerPtr()) const;
    bool IsSaveGameAvailable(int slot, PlayerPtr player = PlayerPtr()) const;
    void SaveSaveGameToDisk(PropertyStore& store, int slot, PlayerPtr player = PlayerPtr());
    bool LoadSaveGameFromDisk(PropertyStore& store, int slot, PlayerPtr player = PlayerPtr());
    void RemoveSaveGame(int slot, PlayerPtr player = PlayerPtr());
    void RemoveAllSaveGames(PlayerPtr player = PlayerPtr());

    void SetPlayerDataDirectory(const std::string& directory) { m_PlayerDataDirectory = directory; }
    void SetSaveGameDirectory(const std::string& directory) { m_SaveGameDirectory = directory; }

    const TZVector<PlayerPtr>& GetPlayers() const { return m_Players; }
    const std::string& GetVersion() const { return m_Version; }
    bool IsEncrypted() const { return m_Encrypted; }

private:
    ArchiveFlags GetArchiveFlags() const;
    // The player itself, or the current one when none is given.
    PlayerPtr Resolve(const PlayerPtr& player) const;
    // The name's file-safe form; an empty name stands for the current player's.
    std::string SafeName(const UTF8String& name) const;
    std::string PlayerFolder() const;
    std::string SaveGameFolder(const PlayerPtr& player) const;
    // A profile built by the object factory from its record; none, with why,
    // when that fails.
    PlayerPtr CreatePlayer(PropertyNode* record, std::string& why) const;
    // Keeps a file that could not be used as the copy named at its load before
    // it is replaced; false when that copy failed, and then the file must stay.
    bool KeepUnusedFile(const std::string& path);
    // Moves a profile's files saved under the earlier file-name form to the
    // current one, when no other profile shares that earlier form.
    void AdoptLegacyFiles(const PlayerPtr& player);

    TZVector<PlayerPtr> m_Players;
    std::string m_Version;
    std::string m_PlayerDataDirectory;
    std::string m_SaveGameDirectory;
    PlayerPtr m_CurrentPlayer;
    bool m_Encrypted;
    // Files found but not loaded or not used as written (unreadable, of
    // another version, damaged inside), each with the copy it is kept as; one
    // without (it cannot be copied) stays as it is.
    std::map<std::string, std::string> m_UnusedFiles;
    // The unused list file held no player that could be used.
    bool m_UnusedListHeldNoPlayer = false;
};
} // namespace TZ2
