#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/UTF8String.h"
#include "io/ScoreEncodingKey.h"
#include "io/URL.h"
#include "platform/TZThread.h"

namespace TZ2
{
class PropertyStore;

// One request to the online score service, run once on a thread of its own.
// Callers watch IsDone and then IsFailed from the main thread.
//
// Termination cannot stop the worker; it asks the transfer to abort and marks
// the request failed at once. The outcome and the results therefore live in
// state the worker co-owns, and the worker copies what it needs when its task
// begins (EnterWorker) and touches nothing of the request afterwards, so the
// request may be destroyed while its transfer still runs. Every concrete
// subclass calls StopWorker first in its destructor.
class OnlineHighscoreTask : public TZThread
{
public:
    // Outcome of the request, shared with its worker. The first of the
    // worker's result and a termination counts; done is set last.
    class Outcome
    {
    public:
        bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
        bool IsFailed() const { return m_Failed.load(std::memory_order_acquire); }
        // Runs publish and records the result, unless the request already ended.
        void Finish(bool failed, const std::function<void()>& publish = std::function<void()>());
        // Guards the results the worker publishes.
        std::mutex& GetLock() { return m_Lock; }
        // Why the request failed (the transport's text, the HTTP status, a
        // stop); empty while it did not. Only the first reason counts.
        std::string GetFailureText();
        void NoteFailure(const std::string& reason);

    private:
        friend class OnlineHighscoreTask;
        std::mutex m_Lock;
        std::atomic<bool> m_Failed{false};
        std::atomic<bool> m_Done{false};
        // Set once the worker holds its own copies of everything it uses.
        std::atomic<bool> m_Entered{false};
        std::string m_FailureText;
    };

    // Sets the URL from the text and the parameters "game", "mode" and "action".
    OnlineHighscoreTask(const std::string& gameId, int mode, const std::string& url, const std::string& action,
                        uint32_t timeout);
    ~OnlineHighscoreTask() override;

    // Starts the transfer; nothing while it runs or once the request is done.
    void Start() override;
    // Marks an unfinished request failed and done and asks its transfer to stop.
    void Terminate() override;

    // Starts the request unless it runs and waits up to its time-out: true when
    // it ended in time; otherwise it is terminated and the result is false.
    bool WaitBlocking();
    // Whether it runs and its time-out has passed since the body started.
    bool HasTimedOut() const;

    bool IsDone() const { return m_Outcome->IsDone(); }
    bool IsFailed() const { return m_Outcome->IsFailed(); }
    std::string GetFailureText() const { return m_Outcome->GetFailureText(); }
    const URL& GetURL() const { return m_URL; }
    const std::string& GetGameId() const { return m_GameId; }
    uint32_t GetTimeout() const { return m_Timeout; }

    // 0 when the text is XML and was read into the store, else -1.
    static int ParseStringIntoPropertyStore(const std::string& text, PropertyStore& store);
    // A received reply as text: its bytes up to the first zero byte among them.
    static std::string ReplyText(const char* data, size_t size);
    // The "score" parameter: a three-digit random r and two numbers mixing the
    // value and the score with a hash of the name and the game id.
    std::string EncodeScore(const UTF8String& name, int value, int score, const ScoreEncodingKey& key) const;

protected:
    // What the worker keeps of its request.
    struct WorkerContext
    {
        URL m_URL;
        uint32_t m_Timeout = 0;
        std::shared_ptr<ThreadControl> m_Control;
        std::shared_ptr<Outcome> m_Outcome;
    };

    int Run() override;
    // The request's work on the worker: 0 success, anything else failure.
    virtual int RunTask() = 0;

    // Copies the request's URL (under the thread mutex) and shared state for
    // the worker. Called by RunTask once it has copied its own fields; from
    // then on RunTask must not touch the request.
    WorkerContext EnterWorker();
    // Fetches the reply text: 0 when the transfer succeeded and sent something.
    static int ParseURLIntoString(const WorkerContext& context, std::string& text);
    // Runs the transfer without reading the reply; true when it succeeded.
    static bool Send(const WorkerContext& context);
    // A reply that is not what the service sends: noted, said once, and -1.
    static int RefuseReply(const WorkerContext& context, const char* reason = "the reply could not be read");
    // Terminates the worker and waits until it no longer needs the request.
    void StopWorker();

    URL m_URL;
    std::string m_GameId;
    uint32_t m_Timeout;
    std::shared_ptr<Outcome> m_Outcome;
};
} // namespace TZ2
