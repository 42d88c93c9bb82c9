/*
 * Loads and saves the high-score tables and runs the requests to the online score service one
 * after another. LoadFromDisk checks the stored file, takes out the scores that cannot be read,
 * fills the tables through Load and writes the file back. A file that was not fully used is
 * remembered in m_UnusedFile, and SaveToDisk does not replace it until its content has been kept.
 * The request methods build a request and queue it; nothing is sent until OnUpdate, which has to
 * be called regularly, reaches it at the head of the queue.
 */
#include "io/HighScoreManager.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "core/FoundationContext.h"
#include "io/FileUtils.h"
#include "io/GameSettings.h"
#include "io/HighScoreEntry.h"
#include "io/HighScoreTable.h"
#include "io/OnlineHighscoreInfo.h"
#include "io/OnlineHighscoreRange.h"
#include "io/OnlineHighscoreSubmit.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "io/UnusedSave.h"
#include "math/Random.h"
#include "platform/Platform.h"

namespace TZ2
{
namespace
{
const char* const NODE_TABLES = "highscoretables";
const char* const TYPE_TABLES = "HighScoreTables";
const char* const VALUE_VERSION = "version";
const char* const VALUE_UID = "uid";
const char* const VECTOR_TABLES = "scoretables";
const char* const TYPE_TABLE = "ScoreTable";
const char* const DEFAULT_VERSION = "0.0";
const char* const SCORES_FOLDER = "players";
const char* const SCORES_FILE = "scores.xml";
const char* const VECTOR_ENTRIES = "entries";

bool IsWholeNumber(const std::string& text)
{
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // spoil the test below.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // strtol skips leading blanks and stops at the first character it cannot use, so " 12" is
    // caught by the first character and "12x" by *end. The int bounds matter where long has 64
    // bits: "3000000000" converts without an error but does not fit.
    return !text.empty() && !std::isspace(static_cast<unsigned char>(text[0])) && *end == '\0' && errno == 0 &&
           number >= INT_MIN && number <= INT_MAX;
}

// A score that is no whole number, or below zero, would read as another (a
// damaged byte made a top score 0, a sign put "-5" above every score).
bool IsScore(const std::string& text) { return IsWholeNumber(text) && text[0] != '-'; }

// Takes the entries whose score cannot be read out of the stored tables, so
// that the rest is used. Empty when every score reads; otherwise the reason
// the file is kept, naming the first such score and its table.
std::string LeaveOutUnreadableScores(const PropertyNode& node, int& leftOut)
{
    leftOut = 0;
    std::string reason;
    std::shared_ptr<PropertyVector> tables = node.GetVector(VECTOR_TABLES);
    if (!tables)
        return reason;
    for (const PropertyPtr& table : tables->GetElements())
    {
        std::shared_ptr<PropertyVector> entries =
            table && table->IsNode() ? static_cast<PropertyNode*>(table.get())->GetVector(VECTOR_ENTRIES) : nullptr;
        if (!entries)
            continue;
        // Removal waits until the walk is over, so the list does not change while it is being
        // iterated.
        std::vector<PropertyPtr> unreadable;
        for (const PropertyPtr& element : entries->GetElements())
        {
            if (!element || !element->IsNode())
                continue;
            const PropertyNode& entry = *static_cast<PropertyNode*>(element.get());
            // The form with an installation id keeps its score under the online name.
            std::shared_ptr<PropertyValue> score = entry.GetValue(entry.HasProperty("uid") ? "score" : "scorevalue");
            // An entry without any score value is neither counted nor removed; only text that is
            // present and does not read as a score is.
            if (!score || IsScore(score->GetValueText()))
                continue;
            if (reason.empty())
                reason = "\"" + score->GetValueText() + "\" in the table \"" + table->GetName() + "\"";
            unreadable.push_back(element);
        }
        for (const PropertyPtr& element : unreadable)
            entries->RemoveProperty(element);
        leftOut += static_cast<int>(unreadable.size());
    }
    // One bad entry gives, for example, holds a score that cannot be read: "12x" in the table
    // "easy". With several, the count is given and the first is quoted. With none, the reason
    // stays empty, which LoadFromDisk takes as nothing to report.
    if (leftOut == 1)
        return "holds a score that cannot be read: " + reason;
    if (leftOut > 1)
        return "holds " + std::to_string(leftOut) + " scores that cannot be read, the first " + reason;
    return reason;
}
} // namespace

// The random uid holds until Load finds a stored one, so an installation keeps its number from one
// run to the next. Random::g_Random must exist before a manager is made.
HighScoreManager::HighScoreManager(const std::string& gameId, bool encrypted, const std::string& version)
    : m_Version(version), m_GameId(gameId), m_KeepLastPlaces(false), m_Encrypted(encrypted),
      m_Uid(Random::g_Random->GetInt(0, 2147483647)), m_Pause(0)
{
}

HighScoreManager::~HighScoreManager() = default;

ArchiveFlags HighScoreManager::GetArchiveFlags() const
{
    return m_Encrypted ? ArchiveFlags(ARCHIVETYPE_ENCRYPTED) : ArchiveFlags(0);
}

bool HighScoreManager::HasHighScoreTable(const std::string& name) const { return m_Tables.count(name) != 0; }

HighScoreManager::TablePtr HighScoreManager::GetHighScoreTable(const std::string& name) const
{
    // A lookup with find does not add an empty entry for an unknown name, which would make
    // HasHighScoreTable true.
    auto found = m_Tables.find(name);
    return found == m_Tables.end() ? TablePtr() : found->second;
}

void HighScoreManager::AddHighScoreTable(const std::string& name, const TablePtr& table) { m_Tables[name] = table; }

void HighScoreManager::ClearAllTables()
{
    // The tables stay registered under their names and lose only their content.
    for (auto& entry : m_Tables)
        if (entry.second)
            entry.second->Clear();
}

std::string HighScoreManager::GetScoresFileName() const
{
    std::string saved = GetSavedDataPath();
    // Without a saved-data folder the path becomes the relative "players/scores.xml"; a fixed "/"
    // would point at the root of the disk.
    std::string folder = saved + (saved.empty() ? "" : "/") + SCORES_FOLDER;
    CreatePath(folder);
    return folder + "/" + SCORES_FILE;
}

void HighScoreManager::SaveToDisk()
{
    PropertyStore store;
    store.SetArchiveType(GetArchiveFlags());
    Save(store.InsertNode(NODE_TABLES, TYPE_TABLES).get());
    std::string path = GetScoresFileName();
    store.SetFileName(path);

    // The marked file is recorded under its name on disk, which can differ from path when the
    // scores are encrypted, so the comparison needs the same form.
    std::string onDisk = GetEncryptFileName(path, GetArchiveFlags());
    // If no name for a copy is known, or copying fails, the save is given up and the mark stays,
    // so the next save meets the same check. If the marked file has gone there is nothing to keep
    // and the save goes ahead.
    if (m_UnusedFile == onDisk)
    {
        // Never replace scores that could not be read without keeping them.
        if (m_UnusedFileCopy.empty() || (PathExists(onDisk) && !KeepUnusedSave(onDisk, m_UnusedFileCopy)))
            return;
    }
    // From here the old content is kept, gone or was not marked, so later saves need no further
    // copy.
    m_UnusedFile.clear();
    store.Save();
}

void HighScoreManager::Save(PropertyNode* node) const
{
    if (!node)
        return;
    node->InsertProperty(std::make_shared<PropertyValue>(VALUE_VERSION, m_Version, true));
    node->InsertProperty(std::make_shared<PropertyValue>(VALUE_UID, m_Uid, true));
    std::shared_ptr<PropertyVector> tables = node->InsertVector(VECTOR_TABLES);
    // The map key becomes the node's name, from which Load takes the key again.
    for (const auto& entry : m_Tables)
        if (entry.second)
            entry.second->Save(tables->InsertNode(entry.first, TYPE_TABLE).get());
}

void HighScoreManager::LoadFromDisk()
{
    std::string path = GetScoresFileName();
    std::string onDisk = GetEncryptFileName(path, GetArchiveFlags());
    PropertyStore store;
    store.SetArchiveType(GetArchiveFlags());
    if (!store.IsValidXMLFile(path) || !store.Load(path))
    {
        // No file at all is the normal first start and is not reported. A file that exists but
        // does not load is marked, so that SaveToDisk keeps it before writing over it.
        if (PathExists(onDisk))
        {
            m_UnusedFile = onDisk;
            m_UnusedFileCopy = ReportUnusedSave("score file", onDisk, UNREADABLE_SAVE);
        }
        return;
    }
    std::shared_ptr<PropertyNode> node = store.GetNode(NODE_TABLES);
    std::shared_ptr<PropertyValue> version = node ? node->GetValue(VALUE_VERSION) : nullptr;
    std::string reason;
    int leftOut = 0;
    // The version must be compared before Load, which overwrites m_Version with the stored one.
    // With another version nothing is loaded and the current tables stay. Unreadable scores are
    // likewise taken out before Load, so it does not turn them into numbers.
    if (!node)
        reason = "holds no score tables";
    else if (!version || version->GetValueText() != m_Version)
        reason = UnusedSaveVersionReason(version ? version->GetValueText() : std::string(), m_Version);
    else
    {
        // One damaged score costs its entry, not every table of the player.
        reason = LeaveOutUnreadableScores(*node, leftOut);
        Load(node.get());
    }
    if (!reason.empty())
    {
        m_UnusedFile = onDisk;
        // Empty when no single entry was left out, as when the version differs and the whole file
        // goes unused.
        const char* partly = leftOut == 0 ? "" : leftOut == 1 ? "that entry is not used" : "those entries are not used";
        m_UnusedFileCopy = ReportUnusedSave("score file", onDisk, reason, partly);
    }
    // The mark has to be set before this save, as it makes SaveToDisk keep the old file first.
    // After a version change, this replaces the file with one of the current version.
    if (node)
        SaveToDisk();
}

void HighScoreManager::Load(PropertyNode* node)
{
    if (!node)
        return;
    std::shared_ptr<PropertyValue> version = node->GetValue(VALUE_VERSION);
    m_Version = version ? version->GetValueText() : DEFAULT_VERSION;
    // A node without a uid leaves the present one in place.
    if (node->HasProperty(VALUE_UID))
        m_Uid = AbstractProperty::AsInt(node->GetProperty(VALUE_UID).get());
    std::shared_ptr<PropertyVector> tables = node->GetVector(VECTOR_TABLES);
    if (!tables)
        return;
    for (const PropertyPtr& element : tables->GetElements())
    {
        if (!element || !element->IsNode())
            continue;
        auto table = std::make_shared<HighScoreTable>(static_cast<PropertyNode*>(element.get()));
        if (!m_KeepLastPlaces)
            table->SetLastPlace(-1);
        // A table already held under this name is replaced; tables the node does not mention stay.
        m_Tables[element->GetName()] = table;
    }
}

bool HighScoreManager::OnlineScoresAllowed()
{
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    std::shared_ptr<GameSettings> settings = context ? context->GetGameSettings() : nullptr;
    // A missing context or missing settings count as not allowed.
    return settings && settings->UseOnlineHighscores();
}

void HighScoreManager::Enqueue(const RequestPtr& request) { m_Queue.push_back(request); }

std::shared_ptr<OnlineHighscoreSubmit> HighScoreManager::SubmitScore(const std::string& url, int mode, int value,
                                                                     HighScoreEntry& entry, int action,
                                                                     bool wantReply, uint32_t timeout)
{
    auto request = std::make_shared<OnlineHighscoreSubmit>(m_GameId, mode, value, url, entry, action, wantReply,
                                                           timeout, m_ScoreEncodingKey);
    // A refused request is terminated but still queued and returned, so the caller gets an object
    // to ask in either case.
    if (!OnlineScoresAllowed())
        request->Terminate();
    Enqueue(request);
    return request;
}

std::shared_ptr<OnlineHighscoreRange> HighScoreManager::UpdateRange(const std::string& url, int mode, int start,
                                                                    int count,
                                                                    const std::shared_ptr<SharedFactory>& entryFactory,
                                                                    uint32_t timeout)
{
    // Unlike the other two request methods, this one does not consult OnlineScoresAllowed.
    auto request = std::make_shared<OnlineHighscoreRange>(m_GameId, mode, url, start, count, entryFactory, timeout);
    Enqueue(request);
    return request;
}

std::shared_ptr<OnlineHighscoreInfo> HighScoreManager::UpdateInfo(const std::string& url, int mode,
                                                                  const UTF8String& name, int uid, uint32_t timeout)
{
    auto request = std::make_shared<OnlineHighscoreInfo>(m_GameId, mode, url, name, uid, timeout);
    if (!OnlineScoresAllowed())
        request->Terminate();
    Enqueue(request);
    return request;
}

void HighScoreManager::OnUpdate(int elapsedMs)
{
    // The call that uses up the pause returns as well. With a pause of 50 and steps of 30 the
    // value goes 50, 20, -10, and the third call is the first to look at the queue.
    if (m_Pause >= 1)
    {
        m_Pause -= elapsedMs;
        return;
    }
    // Finished and timed-out requests are cleared in one call until a live one heads the queue or
    // a submit starts a pause; the requests behind a live one wait.
    while (!m_Queue.empty())
    {
        // This copy of the pointer keeps the request alive after it is erased from the queue, for
        // the type test below.
        RequestPtr first = m_Queue[0];
        if (first->IsDone())
        {
            m_Queue.erase(m_Queue.begin(), m_Queue.begin() + 1);
            if (std::dynamic_pointer_cast<OnlineHighscoreSubmit>(first))
            {
                m_Pause = SUBMIT_PAUSE;
                return;
            }
            continue;
        }
        if (!first->HasTimedOut())
        {
            if (!first->IsRunning())
                first->Start();
            return;
        }
        // A request that timed out is dropped without a pause, even a submit, and the loop goes
        // straight on to the next.
        first->Terminate();
        m_Queue.erase(m_Queue.begin(), m_Queue.begin() + 1);
    }
}
} // namespace TZ2
