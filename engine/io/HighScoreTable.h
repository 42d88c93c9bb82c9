#pragma once

#include <memory>

#include "core/TZVector.h"
#include "core/UTF8String.h"

namespace TZ2
{
class AbstractProperty;
class HighScoreEntry;
class PropertyNode;

// The entries of one score table, best first, up to a maximum.
class HighScoreTable
{
public:
    typedef std::shared_ptr<HighScoreEntry> EntryPtr;

    // A maximum of 0 or less keeps every entry.
    HighScoreTable(int uid, int maximum);
    // A stored table; entries are built by the application's object factory by
    // their type and kept in stored order.
    explicit HighScoreTable(PropertyNode* node);
    virtual ~HighScoreTable();

    // Inserts before the first entry the new one ranks at or above, so the
    // newest of equal scores comes first; drops the last entry past the
    // maximum. The place, or -1 when a full table did not take it.
    int AddScore(const EntryPtr& entry);
    // A prefilled entry with the table's uid.
    int AddScore(const UTF8String& name, int score, bool flag);
    // Whether the entry would rank at or above some entry of the table.
    bool IsHighScore(HighScoreEntry* entry) const;
    bool IsHighScore(int score) const;
    // Whether a score that is not prefilled carries exactly that name.
    bool ContainsPlayer(const UTF8String& name) const;

    void Save(AbstractProperty* node) const;
    // Empties the table; its last place becomes -1.
    void Clear();

    const TZVector<EntryPtr>& GetEntries() const { return m_Entries; }
    int GetLastPlace() const { return m_LastPlace; }
    void SetLastPlace(int place) { m_LastPlace = place; }
    int GetMaximum() const { return m_Maximum; }
    int GetUid() const { return m_Uid; }

private:
    TZVector<EntryPtr> m_Entries;
    int m_LastPlace;
    int m_Maximum;
    int m_Uid;
};
} // namespace TZ2
