#pragma once

#include <map>
#include <memory>
#include <string>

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

    void SaveToDisk();
    void Save(PropertyNode* node);
    // Reads the list file when it carries this manager's version; a file of
    // another version is ignored (and kept as ".bak" when the next save replaces it).
    void LoadFromDisk();
    void Load(PropertyNode* node);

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
    // A profile built by the object factory from its record; none when that fails.
    PlayerPtr CreatePlayer(PropertyNode* record) const;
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
    // Files found but not loaded (unreadable or of another version), each
    // with the copy it is kept as; one without (it cannot be copied) stays as it is.
    std::map<std::string, std::string> m_UnusedFiles;
};
} // namespace TZ2
