/*
 * Builds the URL that submits one score and sends it from the worker. All the values are put into
 * the URL during construction, so RunTask needs nothing but the context from EnterWorker.
 */
#include "io/OnlineHighscoreSubmit.h"

#include "io/HighScoreEntry.h"

namespace TZ2
{
namespace
{
const char* ActionText(int action) { return action == OnlineHighscoreSubmit::SUBMITACTION_SUBMIT ? "submit" : "nodup"; }
} // namespace

OnlineHighscoreSubmit::OnlineHighscoreSubmit(const std::string& gameId, int mode, int value, const std::string& url,
                                             HighScoreEntry& entry, int action, bool wantReply, uint32_t timeout,
                                             const ScoreEncodingKey& key)
    : OnlineHighscoreTask(gameId, mode, url, ActionText(action), timeout)
{
    // EncodeScore reads m_GameId, which the base constructor has already set.
    m_URL.SetParameter("score", UTF8String(EncodeScore(entry.GetName(), value, entry.GetOnlineScoreValue(), key)));
    if (!wantReply)
        m_URL.SetParameter("noresponse", "true");
    entry.FillOnlineParameters(m_URL);
}

OnlineHighscoreSubmit::~OnlineHighscoreSubmit() { StopWorker(); }

// Success means only that the transfer succeeded, since no reply text is examined.
int OnlineHighscoreSubmit::RunTask()
{
    WorkerContext context = EnterWorker();
    return Send(context) ? 0 : -1;
}
} // namespace TZ2
