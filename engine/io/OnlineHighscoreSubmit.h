#pragma once

#include <memory>

#include "io/OnlineHighscoreTask.h"

namespace TZ2
{
class HighScoreEntry;

// Sends one score to the service; no reply is read.
class OnlineHighscoreSubmit : public OnlineHighscoreTask
{
public:
    enum eSubmitAction
    {
        SUBMITACTION_SUBMIT = 0, // "submit"
        SUBMITACTION_NODUP = 1,  // "nodup", and any other value
    };

    // Parameters after the base ones: "score" (encoded), "noresponse" when no
    // reply is wanted, then the entry's own.
    OnlineHighscoreSubmit(const std::string& gameId, int mode, int value, const std::string& url, HighScoreEntry& entry,
                          int action, bool wantReply, uint32_t timeout,
                          const ScoreEncodingKey& key = ScoreEncodingKey());
    ~OnlineHighscoreSubmit() override;

protected:
    int RunTask() override;
};
} // namespace TZ2
