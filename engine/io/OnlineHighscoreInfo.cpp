/*
 * Asks the service for one player's place and the size of the table. The constructor completes the
 * URL, the worker fetches and parses the reply in RunTask, and the getters read the result from a
 * block shared with the worker. That block is guarded by the outcome's lock.
 */
#include "io/OnlineHighscoreInfo.h"

#include "io/PropertyStore.h"

namespace TZ2
{
namespace
{
const char* const PROP_COUNT = "count";
const char* const PROP_PLACE = "place";
} // namespace

OnlineHighscoreInfo::OnlineHighscoreInfo(const std::string& gameId, int mode, const std::string& url,
                                         const UTF8String& name, int uid, uint32_t timeout)
    : OnlineHighscoreTask(gameId, mode, url, "info", timeout), m_Received(std::make_shared<Received>())
{
    m_URL.SetParameter("name", name);
    m_URL.SetParameter("uid", uid);
}

// The worker must be stopped here, while m_Received still exists; the base destructor would be too
// late.
OnlineHighscoreInfo::~OnlineHighscoreInfo() { StopWorker(); }

int OnlineHighscoreInfo::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_Outcome->GetLock());
    return m_Received->m_Count;
}

int OnlineHighscoreInfo::GetPlace() const
{
    std::lock_guard<std::mutex> lock(m_Outcome->GetLock());
    return m_Received->m_Place;
}

bool OnlineHighscoreInfo::ParseReply(const std::string& text, int& count, int& place)
{
    PropertyStore store;
    if (ParseStringIntoPropertyStore(text, store) != 0 || !store.HasProperty(PROP_COUNT))
        return false;
    count = AbstractProperty::AsInt(store.GetProperty(PROP_COUNT).get());
    if (store.HasProperty(PROP_PLACE))
        place = AbstractProperty::AsInt(store.GetProperty(PROP_PLACE).get());
    return true;
}

int OnlineHighscoreInfo::RunTask()
{
    // Copied before EnterWorker, since after that call the request may be destroyed while the
    // worker goes on.
    std::shared_ptr<Received> received = m_Received;
    WorkerContext context = EnterWorker();

    std::string text;
    if (ParseURLIntoString(context, text) != 0)
        return -1;
    int count = -1;
    int place = -1;
    if (!ParseReply(text, count, place))
        return RefuseReply(context);
    // If the request has already ended, for example by Terminate, the values are not published.
    context.m_Outcome->Finish(false, [&] {
        received->m_Count = count;
        received->m_Place = place;
    });
    return 0;
}
} // namespace TZ2
