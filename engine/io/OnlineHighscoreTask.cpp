/*
 * Runs one web request on a worker thread and records how it ended. The derived class's RunTask
 * does the transfer with a WorkerContext, a set of copies that lets the worker outlive the request
 * object. Outcome is shared by both sides and settles once: the first Finish wins, whether it
 * comes from the worker or from Terminate. Destruction has to wait until the worker has taken its
 * copies, which m_Entered signals.
 */
#include "io/OnlineHighscoreTask.h"

#include <algorithm>
#include <cstdio>

#include "io/BufferDataWriter.h"
#include "io/PropertyStore.h"
#include "io/URLConnection.h"
#include "math/Random.h"
#include "platform/MutexLock.h"
#include "platform/Platform.h"

namespace TZ2
{
namespace
{
const char* const PARAM_GAME = "game";
const char* const PARAM_MODE = "mode";
const char* const PARAM_ACTION = "action";

// Rotating 0x80000001 by 1 gives 0x00000003. A count of 0 is returned early because a right shift
// by 32 would be undefined.
uint32_t RotateLeft(uint32_t value, int bits)
{
    bits &= 31;
    return bits == 0 ? value : (value << bits) | (value >> (32 - bits));
}

// A connection for the worker: the request's time-out, aborted once the
// request is asked to stop or has ended.
void Prepare(URLConnection& connection, const std::shared_ptr<ThreadControl>& control,
             const std::shared_ptr<OnlineHighscoreTask::Outcome>& outcome, uint32_t timeout)
{
    connection.SetTimeout(timeout);
    // The check holds its own shared pointers, so it stays usable after the request is gone.
    connection.SetCancelCheck([control, outcome] { return control->IsExitRequested() || outcome->IsDone(); });
}
} // namespace

// The publish callback runs under the lock and must not call back into this outcome's locking
// methods, or it would deadlock.
void OnlineHighscoreTask::Outcome::Finish(bool failed, const std::function<void()>& publish)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Done.load())
        return;
    if (publish)
        publish();
    if (failed && m_FailureText.empty())
        m_FailureText = "the request ended without an answer";
    m_Failed.store(failed, std::memory_order_release);
    // Stored last, so that a reader that sees it with acquire ordering also sees the failure flag
    // and the published data.
    m_Done.store(true, std::memory_order_release);
}

std::string OnlineHighscoreTask::Outcome::GetFailureText()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_FailureText;
}

// Keeps the first reason and ignores those that come after the end.
void OnlineHighscoreTask::Outcome::NoteFailure(const std::string& reason)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_Done.load() && m_FailureText.empty())
        m_FailureText = reason;
}

OnlineHighscoreTask::OnlineHighscoreTask(const std::string& gameId, int mode, const std::string& url,
                                         const std::string& action, uint32_t timeout)
    : m_GameId(gameId), m_Timeout(timeout), m_Outcome(std::make_shared<Outcome>())
{
    m_URL.SetURL(url);
    m_URL.SetParameter(PARAM_GAME, UTF8String(gameId));
    m_URL.SetParameter(PARAM_MODE, mode);
    m_URL.SetParameter(PARAM_ACTION, UTF8String(action));
}

OnlineHighscoreTask::~OnlineHighscoreTask() { StopWorker(); }

void OnlineHighscoreTask::Start()
{
    // A request runs its transfer once; a finished or refused one stays as it is.
    if (IsDone())
        return;
    TZThread::Start();
}

void OnlineHighscoreTask::Terminate()
{
    // The reason has to be noted before Finish, which would otherwise fill in its general text and
    // close the outcome.
    m_Outcome->NoteFailure("stopped before it ended");
    // Marking the outcome done also makes the connection's cancel check abort a running transfer.
    m_Outcome->Finish(true);
    ExitThreadLoop();
    TZThread::Terminate();
}

bool OnlineHighscoreTask::WaitBlocking()
{
    if (!IsRunning())
        Start();
    return Join(m_Timeout);
}

bool OnlineHighscoreTask::HasTimedOut() const
{
    if (!IsRunning())
        return false;
    const uint64_t start = GetStartTime();
    // A worker whose body has not begun has no start time yet and cannot have timed out.
    if (start == ThreadControl::UNSET_TIME)
        return false;
    return GetElapsedTime(start) >= m_Timeout;
}

// The return value is always 0; success or failure is reported through the outcome.
int OnlineHighscoreTask::Run()
{
    std::shared_ptr<Outcome> outcome = m_Outcome;
    const int result = RunTask();
    // From here on only the copies: the request may be gone.
    outcome->m_Entered.store(true, std::memory_order_release);
    // Has no effect when RunTask has already published its result or Terminate came first.
    outcome->Finish(result != 0);
    return 0;
}

OnlineHighscoreTask::WorkerContext OnlineHighscoreTask::EnterWorker()
{
    WorkerContext context;
    {
        MutexLock lock(m_ThreadMutex);
        context.m_URL = m_URL;
    }
    context.m_Timeout = m_Timeout;
    context.m_Control = GetControl();
    context.m_Outcome = m_Outcome;
    // Must come after the copying: once this is set, StopWorker returns and the request's members
    // may be destroyed.
    context.m_Outcome->m_Entered.store(true, std::memory_order_release);
    return context;
}

// Derived destructors call this first, while their own members still exist.
void OnlineHighscoreTask::StopWorker()
{
    Terminate();
    // Terminate settles whether the body began; one that did may still be
    // copying what it needs from this request.
    if (GetStartTime() == ThreadControl::UNSET_TIME)
        return;
    // The acquire pairs with the release in EnterWorker, so the worker's reads of this request are
    // over when the loop ends.
    while (!m_Outcome->m_Entered.load(std::memory_order_acquire))
        Platform::Sleep(0);
}

int OnlineHighscoreTask::ParseURLIntoString(const WorkerContext& context, std::string& text)
{
    BufferDataWriter writer(0);
    URLConnection connection(context.m_URL, &writer, nullptr);
    Prepare(connection, context.m_Control, context.m_Outcome, context.m_Timeout);
    if (!connection.Execute())
    {
        context.m_Outcome->NoteFailure(connection.GetErrorText());
        return -1;
    }
    // A transfer that succeeds but brings no bytes counts as a failure here, unlike in Send.
    if (writer.empty())
        return RefuseReply(context, "empty reply");
    text = ReplyText(writer.begin(), static_cast<size_t>(writer.size()));
    return 0;
}

bool OnlineHighscoreTask::Send(const WorkerContext& context)
{
    URLConnection connection(context.m_URL, nullptr, nullptr);
    Prepare(connection, context.m_Control, context.m_Outcome, context.m_Timeout);
    if (connection.Execute())
        return true;
    context.m_Outcome->NoteFailure(connection.GetErrorText());
    return false;
}

// Returns -1 in every case, so that callers can return its result directly.
int OnlineHighscoreTask::RefuseReply(const WorkerContext& context, const char* reason)
{
    context.m_Outcome->NoteFailure(reason);
    Platform::OutputDebugString("Online request to " + context.m_URL.GetAddress() + " failed: " + reason + "\n");
    return -1;
}

int OnlineHighscoreTask::ParseStringIntoPropertyStore(const std::string& text, PropertyStore& store)
{
    return store.ParseFromBuffer(text.c_str()) ? 0 : -1;
}

// Cuts the data at its first zero byte: the five bytes "ab", 0, "cd" give "ab". Null data gives an
// empty string.
std::string OnlineHighscoreTask::ReplyText(const char* data, size_t size)
{
    if (!data)
        return std::string();
    return std::string(data, std::find(data, data + size, '\0'));
}

// Joins three decimal numbers with the letter A; the second and third depend on the random first.
// With an empty name and game id, r 7, value 12, score 500 and a factor of 3, the hash is 0, the
// second number is 12 ^ 7 = 11, the third is 500 + 21 = 521, and the text is "007A11A521".
std::string OnlineHighscoreTask::EncodeScore(const UTF8String& name, int value, int score,
                                             const ScoreEncodingKey& key) const
{
    int r = Random::g_Random->GetInt(0, 1000);
    // Keeps r between 1 and 999, so it fills exactly three digits.
    if (r == 0 || r == 1000)
        r = 999;

    // One hash runs over the name and then the game id. With a rotation of 8, the name "AB" gives
    // 0x41 and then 0x4142.
    uint32_t hash = 0;
    for (char c : static_cast<const std::string&>(name))
        hash = RotateLeft(hash, key.m_Rotation) | static_cast<unsigned char>(c);
    // The game id's bytes count as signed chars: one above 127 sets all upper bits.
    for (char c : m_GameId)
        hash = RotateLeft(hash, key.m_Rotation) |
               static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));

    const int64_t signedHash = static_cast<int32_t>(hash);
    // A modulus of 0 would be a division by zero, so it contributes nothing instead.
    const int remainder = key.m_Modulus == 0 ? 0 : static_cast<int>(signedHash % key.m_Modulus);
    const int first = value ^ r ^ remainder;
    // Unsigned arithmetic lets large products wrap around, where signed overflow would be
    // undefined.
    const uint32_t mixed = static_cast<uint32_t>(score) + static_cast<uint32_t>(r) * static_cast<uint32_t>(key.m_Factor);
    const int second = static_cast<int32_t>(hash ^ mixed);

    // The longest text takes 28 bytes with its terminator: 3 digits, two letters and two numbers
    // of up to 11 characters.
    char text[48];
    std::snprintf(text, sizeof(text), "%03dA%dA%d", r, first, second);
    return text;
}
} // namespace TZ2
