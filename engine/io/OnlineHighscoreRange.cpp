/*
 * Fetches a run of consecutive places from the online table and turns each into an entry. The
 * worker downloads the text, ParseReply rewrites it into a form the property store understands and
 * numbers the entries, and the finished map is published in one step under the outcome's lock.
 * Readers see either no entries or the whole reply.
 */
#include "io/OnlineHighscoreRange.h"

#include "core/ObjectFactory.h"
#include "core/Utils.h"
#include "io/HighScoreEntry.h"
#include "io/PropertyStore.h"
#include "io/PropertyVector.h"

namespace TZ2
{
namespace
{
// Must match the id that ParseReply writes into the rewritten text.
const char* const VECTOR_SCORES = "scores";
} // namespace

OnlineHighscoreRange::OnlineHighscoreRange(const std::string& gameId, int mode, const std::string& url, int start,
                                           int count, const std::shared_ptr<SharedFactory>& entryFactory,
                                           uint32_t timeout)
    : OnlineHighscoreTask(gameId, mode, url, "range", timeout), m_StartPlace(start), m_EntryFactory(entryFactory),
      m_Received(std::make_shared<Received>())
{
    m_URL.SetParameter("start", start);
    m_URL.SetParameter("count", count);
}

// Stops the worker before m_EntryFactory and m_Received are destroyed, as it may still be copying
// them.
OnlineHighscoreRange::~OnlineHighscoreRange() { StopWorker(); }

bool OnlineHighscoreRange::HasEntry(int place) const { return FindEntry(place) != nullptr; }

// The returned pointer shares ownership, so the entry stays valid after the lock is released.
OnlineHighscoreRange::EntryPtr OnlineHighscoreRange::FindEntry(int place) const
{
    std::lock_guard<std::mutex> lock(m_Outcome->GetLock());
    auto found = m_Received->m_Entries.find(place);
    return found == m_Received->m_Entries.end() ? EntryPtr() : found->second;
}

OnlineHighscoreRange::EntryMap OnlineHighscoreRange::GetEntries() const
{
    std::lock_guard<std::mutex> lock(m_Outcome->GetLock());
    return m_Received->m_Entries;
}

bool OnlineHighscoreRange::ParseReply(std::string text, int startPlace, SharedFactory& factory, EntryMap& entries)
{
    // The service's list element becomes a vector "scores" inside a root element.
    Utils::Replace(text, "<highscores>", "<root><Vector id=\"scores\">\n", true);
    Utils::Replace(text, "</highscores>", "</Vector></root>", true);
    PropertyStore store;
    if (ParseStringIntoPropertyStore(text, store) != 0)
        return false;
    PropertyPtr scores = store.GetProperty(VECTOR_SCORES);
    if (!scores || !scores->IsVector())
        return false;
    // Entries gather in a local map, so a reply refused halfway leaves the caller's map unchanged.
    EntryMap received;
    // Places follow the order of the elements: with startPlace 11, three elements get places 11,
    // 12 and 13.
    int place = startPlace;
    for (const PropertyPtr& element : static_cast<PropertyVector&>(*scores).GetElements())
    {
        // An element without attributes or children carries no score.
        PropertyNode* node = element && element->IsNode() ? static_cast<PropertyNode*>(element.get()) : nullptr;
        if (!node || node->GetOrderedProperties().empty())
            return false;
        // One element that does not become a HighScoreEntry refuses the whole reply, because
        // skipping it would shift the places after it.
        EntryPtr entry = std::dynamic_pointer_cast<HighScoreEntry>(factory.CreateObject(node));
        if (!entry)
            return false;
        entry->SetPlace(place);
        received[place] = entry;
        ++place;
    }
    entries.swap(received);
    return true;
}

int OnlineHighscoreRange::RunTask()
{
    // These members are copied before EnterWorker, which lets the destructor go on.
    const int start = m_StartPlace;
    std::shared_ptr<SharedFactory> factory = m_EntryFactory;
    std::shared_ptr<Received> received = m_Received;
    WorkerContext context = EnterWorker();

    std::string text;
    // Without a factory the request fails before any transfer starts.
    if (!factory || ParseURLIntoString(context, text) != 0)
        return -1;
    EntryMap entries;
    if (!ParseReply(text, start, *factory, entries))
        return RefuseReply(context);
    context.m_Outcome->Finish(false, [&] { received->m_Entries.swap(entries); });
    return 0;
}
} // namespace TZ2
