#pragma once

#include <map>
#include <memory>
#include <string>

#include "io/OnlineHighscoreTask.h"

namespace TZ2
{
class HighScoreEntry;
class SharedFactory;

// Fetches a range of the online table. The reply is a "highscores" element
// holding one element per score, best first, each carrying its values as
// attributes or children; the entry factory builds the entries from them.
class OnlineHighscoreRange : public OnlineHighscoreTask
{
public:
    typedef std::shared_ptr<HighScoreEntry> EntryPtr;
    typedef std::map<int, EntryPtr> EntryMap;

    OnlineHighscoreRange(const std::string& gameId, int mode, const std::string& url, int start, int count,
                         const std::shared_ptr<SharedFactory>& entryFactory, uint32_t timeout);
    ~OnlineHighscoreRange() override;

    bool HasEntry(int place) const;
    // The received entry at the place as a T; none when there is none or it is no T.
    template <class T>
    std::shared_ptr<T> GetEntry(int place) const
    {
        return std::dynamic_pointer_cast<T>(FindEntry(place));
    }
    // A copy of every received entry by place.
    EntryMap GetEntries() const;
    int GetStartPlace() const { return m_StartPlace; }

    // Reads a reply into entries placed from startPlace on; false when the text
    // is no such list or any element of it does not make an entry.
    static bool ParseReply(std::string text, int startPlace, SharedFactory& factory, EntryMap& entries);

protected:
    int RunTask() override;

private:
    struct Received
    {
        EntryMap m_Entries;
    };

    EntryPtr FindEntry(int place) const;

    int m_StartPlace;
    std::shared_ptr<SharedFactory> m_EntryFactory;
    // Written by the worker under the outcome's lock.
    std::shared_ptr<Received> m_Received;
};
} // namespace TZ2
