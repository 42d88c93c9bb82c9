#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "core/iTask.h"
#include "io/ArchiveType.h"
#include "io/ScoreEncodingKey.h"

namespace TZ2
{
class HighScoreEntry;
class HighScoreTable;
class OnlineHighscoreInfo;
class OnlineHighscoreRange;
class OnlineHighscoreSubmit;
class OnlineHighscoreTask;
class PropertyNode;
class SharedFactory;

// The local score tables by name, saved together as one store beside the
// player profiles; a random id of this installation that lasts across runs;
// and the queue of the online requests it made.
class HighScoreManager : public iTask
{
public:
    typedef std::shared_ptr<HighScoreTable> TablePtr;
    typedef std::map<std::string, TablePtr> TableMap;
    typedef std::shared_ptr<OnlineHighscoreTask> RequestPtr;

    // Draws a new installation id from the engine's random generator.
    HighScoreManager(const std::string& gameId, bool encrypted, const std::string& version);
    ~HighScoreManager() override;

    bool HasHighScoreTable(const std::string& name) const;
    // None when there is no table of that name.
    TablePtr GetHighScoreTable(const std::string& name) const;
    // Replaces a table of the same name.
    void AddHighScoreTable(const std::string& name, const TablePtr& table);
    // Empties every table; nothing is written.
    void ClearAllTables();

    void SaveToDisk();
    void Save(PropertyNode* node) const;
    // Reads the scores file when it carries this manager's version, then
    // writes it back; a file of another version is replaced by one without
    // its tables (and kept as ".bak"). An entry whose score does not read is
    // left out, and the file kept, while the rest is used. A missing file is
    // not created.
    void LoadFromDisk();
    void Load(PropertyNode* node);

    // Each makes its request, queues it and returns it without starting it.
    // Requests that send a player's name are returned already done and failed,
    // without any traffic, unless the settings allow online scores.
    std::shared_ptr<OnlineHighscoreSubmit> SubmitScore(const std::string& url, int mode, int value,
                                                       HighScoreEntry& entry, int action, bool wantReply,
                                                       uint32_t timeout);
    std::shared_ptr<OnlineHighscoreRange> UpdateRange(const std::string& url, int mode, int start, int count,
                                                      const std::shared_ptr<SharedFactory>& entryFactory,
                                                      uint32_t timeout);
    std::shared_ptr<OnlineHighscoreInfo> UpdateInfo(const std::string& url, int mode, const UTF8String& name, int uid,
                                                    uint32_t timeout);

    // Runs the queue: the oldest request is started, timed out or dropped
    // once finished; a finished submission pauses the queue for 8 s.
    void OnUpdate(int elapsedMs) override;

    // <saved data>/players/scores.xml; the folder is created on the way.
    std::string GetScoresFileName() const;

    const std::string& GetVersion() const { return m_Version; }
    const std::string& GetGameId() const { return m_GameId; }
    const TableMap& GetTables() const { return m_Tables; }
    int GetUid() const { return m_Uid; }
    bool IsEncrypted() const { return m_Encrypted; }
    const TZVector<RequestPtr>& GetQueue() const { return m_Queue; }
    int GetPause() const { return m_Pause; }

    const ScoreEncodingKey& GetScoreEncodingKey() const { return m_ScoreEncodingKey; }
    void SetScoreEncodingKey(const ScoreEncodingKey& key) { m_ScoreEncodingKey = key; }

    static constexpr int SUBMIT_PAUSE = 8000;

private:
    ArchiveFlags GetArchiveFlags() const;
    // Whether the application's settings allow sending a player's name.
    static bool OnlineScoresAllowed();
    void Enqueue(const RequestPtr& request);

    std::string m_Version;
    std::string m_GameId;
    TableMap m_Tables;
    bool m_KeepLastPlaces;
    bool m_Encrypted;
    int m_Uid;
    int m_Pause;
    TZVector<RequestPtr> m_Queue;
    ScoreEncodingKey m_ScoreEncodingKey;
    // The scores file when it was found but not used in full, and the copy it
    // is kept as before it is replaced; without a copy (it cannot be copied)
    // it is left as it is.
    std::string m_UnusedFile;
    std::string m_UnusedFileCopy;
};
} // namespace TZ2
