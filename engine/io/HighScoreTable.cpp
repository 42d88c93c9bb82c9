/*
 * Keeps the ranked entries of one score table and moves them to and from a property node. Both
 * ways of adding a score end in the same insertion, which keeps the order, applies the maximum and
 * records the place in m_LastPlace. The ranking rests on HighScoreEntry::Compare alone, and
 * loading takes the stored order as it is, without sorting. Save writes the same keys that the
 * node constructor reads back.
 */
#include "io/HighScoreTable.h"

#include "core/ObjectFactory.h"
#include "core/FoundationContext.h"
#include "io/HighScoreEntry.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"

namespace TZ2
{
namespace
{
// Renaming one of these keys makes the constructor miss that value in tables that are already
// stored.
const char* const PROP_MAXENTRIES = "maxentries";
const char* const PROP_LASTSCORE = "lastscore";
const char* const PROP_UID = "uid";
const char* const VECTOR_ENTRIES = "entries";
const char* const TYPE_ENTRY = "HighScoreEntry";
} // namespace

HighScoreTable::HighScoreTable(int uid, int maximum) : m_LastPlace(-1), m_Maximum(maximum), m_Uid(uid) {}

HighScoreTable::HighScoreTable(PropertyNode* node) : m_LastPlace(-1), m_Maximum(-1), m_Uid(0)
{
    // A null node leaves an empty table with no limit and uid 0, as the initializers set it.
    if (!node)
        return;
    if (node->HasProperty(PROP_LASTSCORE))
        m_LastPlace = AbstractProperty::AsInt(node->GetProperty(PROP_LASTSCORE).get());
    if (node->HasProperty(PROP_UID))
        m_Uid = AbstractProperty::AsInt(node->GetProperty(PROP_UID).get());
    if (node->HasProperty(PROP_MAXENTRIES))
        m_Maximum = AbstractProperty::AsInt(node->GetProperty(PROP_MAXENTRIES).get());
    std::shared_ptr<PropertyVector> entries = node->GetVector(VECTOR_ENTRIES);
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    std::shared_ptr<ObjectFactory> factory = context ? context->GetObjectFactory() : nullptr;
    // The numbers read above are kept even when there is no entry list or no factory to build
    // entries.
    if (!entries || !factory)
        return;
    for (const PropertyPtr& element : entries->GetElements())
    {
        if (!element || !element->IsNode())
            continue;
        // The element's type names the entry class, so the game's entries come back as its own.
        EntryPtr entry = std::dynamic_pointer_cast<HighScoreEntry>(factory->CreateSharedObject(element.get()));
        if (entry)
            m_Entries.push_back(entry);
    }
}

HighScoreTable::~HighScoreTable() = default;

// With a maximum of 3 and three entries, one that ranks at or above the second goes to index 1,
// the size becomes 4, the last entry is dropped and 1 is returned. A null entry returns -1 and
// leaves m_LastPlace alone.
int HighScoreTable::AddScore(const EntryPtr& entry)
{
    if (!entry)
        return -1;
    for (int i = 0; i < m_Entries.size(); ++i)
    {
        if (entry->Compare(m_Entries[i].get()) < 0)
            continue;
        // The copy gives insert a stable one-element range, even if entry refers to an element
        // that the insertion moves.
        EntryPtr inserted = entry;
        m_Entries.insert(m_Entries.begin() + i, &inserted, &inserted + 1);
        if (m_Maximum > 0 && m_Entries.size() > m_Maximum)
            m_Entries.erase(m_Entries.end() - 1, m_Entries.end());
        m_LastPlace = i;
        return i;
    }
    // Reached when the entry ranks below all others: with a maximum of 3, a third entry is
    // appended at place 2, while a fourth is refused.
    if (m_Maximum > 0 && m_Entries.size() >= m_Maximum)
    {
        m_LastPlace = -1;
        return -1;
    }
    m_Entries.push_back(entry);
    m_LastPlace = m_Entries.size() - 1;
    return m_LastPlace;
}

// The bool is ignored. ContainsPlayer does not find entries made here, because they are prefilled.
int HighScoreTable::AddScore(const UTF8String& name, int score, bool)
{
    return AddScore(std::make_shared<HighScoreEntry>(m_Uid, name, score, true));
}

// Free room does not count: an empty table gives false, although AddScore would take the entry.
bool HighScoreTable::IsHighScore(HighScoreEntry* entry) const
{
    if (!entry)
        return false;
    for (const EntryPtr& other : m_Entries)
        if (entry->Compare(other.get()) >= 0)
            return true;
    return false;
}

bool HighScoreTable::IsHighScore(int score) const
{
    HighScoreEntry entry(m_Uid, UTF8String(), score, false);
    return IsHighScore(&entry);
}

bool HighScoreTable::ContainsPlayer(const UTF8String& name) const
{
    for (const EntryPtr& entry : m_Entries)
        if (!entry->IsPrefilled() &&
            static_cast<const std::string&>(entry->GetName()) == static_cast<const std::string&>(name))
            return true;
    return false;
}

void HighScoreTable::Save(AbstractProperty* node) const
{
    PropertyNode* target = dynamic_cast<PropertyNode*>(node);
    if (!target)
        return;
    target->InsertProperty(std::make_shared<PropertyValue>(PROP_MAXENTRIES, m_Maximum, true));
    target->InsertProperty(std::make_shared<PropertyValue>(PROP_LASTSCORE, m_LastPlace, true));
    target->InsertProperty(std::make_shared<PropertyValue>(PROP_UID, m_Uid, true));
    if (m_Entries.empty())
        return;
    std::shared_ptr<PropertyVector> entries = target->InsertVector(VECTOR_ENTRIES);
    for (const EntryPtr& entry : m_Entries)
        entry->Save(entries->InsertNode("", TYPE_ENTRY).get());
}

void HighScoreTable::Clear()
{
    m_Entries.clear();
    m_LastPlace = -1;
}
} // namespace TZ2
