#pragma once

#include <memory>
#include <string>

#include "core/UTF8String.h"
#include "io/OnlineHighscoreTask.h"

namespace TZ2
{
// Fetches a player's rank: the reply's root holds "count" (the table's size)
// and may hold "place".
class OnlineHighscoreInfo : public OnlineHighscoreTask
{
public:
    OnlineHighscoreInfo(const std::string& gameId, int mode, const std::string& url, const UTF8String& name, int uid,
                        uint32_t timeout);
    ~OnlineHighscoreInfo() override;

    // -1 until received.
    int GetCount() const;
    int GetPlace() const;

    // False when the text is no XML or its root lacks "count"; place stays
    // as it was when the reply has none.
    static bool ParseReply(const std::string& text, int& count, int& place);

protected:
    int RunTask() override;

private:
    struct Received
    {
        int m_Count = -1;
        int m_Place = -1;
    };

    // Written by the worker under the outcome's lock.
    std::shared_ptr<Received> m_Received;
};
} // namespace TZ2
