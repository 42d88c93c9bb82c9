/*
 * Drives a message bus through listeners that write to one log, so an expected log checks both who
 * was called and in which order. Callbacks hung on the listeners send, register, remove or destroy
 * from inside a running delivery, which is where the bus has to queue work instead of acting at
 * once. The last two tests leave the bus aside and check a list that postpones its changes during
 * a walk, and the comparison of key strokes.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "framework/Application.h"
#include "input/CancelMessage.h"
#include "node/GameNode.h"
#include "input/KeyStroke.h"
#include "message/Message.h"
#include "message/MessageSender.h"
#include "core/TransactionVector.h"
#include "message/iMessageListener.h"

using namespace TZ2;

namespace
{
// One line per delivery, "<name>:<id>", shared by every listener of a test.
typedef std::vector<std::string> Log;

// Logs first and calls back second, so a line for the current message precedes anything the
// callback logs. The log is held by reference and belongs to the fixture.
class LoggingListener : public iMessageListener
{
public:
    LoggingListener(Log& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}

    void ProcessMessage(const Message& message) override
    {
        m_Log.push_back(m_Name + ":" + std::to_string(message.GetId()));
        if (m_OnMessage)
            m_OnMessage(message);
    }

    Log& m_Log;
    std::string m_Name;
    std::function<void(const Message&)> m_OnMessage;
};

// A listener that is a counted game node, as the play scenes are.
class CountedListenerNode : public GameNode, public iMessageListener
{
public:
    CountedListenerNode(Log& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}

    void ProcessMessage(const Message& message) override
    {
        m_Log.push_back(m_Name + ":" + std::to_string(message.GetId()));
        if (m_OnMessage)
            m_OnMessage(message);
    }

    Log& m_Log;
    std::string m_Name;
    std::function<void(const Message&)> m_OnMessage;
};

// The ids appear as plain digits in the logs: "x:2" means that x received B.
enum
{
    A = 1,
    B = 2,
    C = 3,
};

class MessageBusTest : public ::testing::Test
{
protected:
    // The test's bus replaces the application's, so calls through g_App and calls through the
    // fixture reach the same listeners.
    void SetUp() override
    {
        g_App = std::make_shared<Application>("properties/application.xml");
        g_App->m_MessageBus = m_Bus;
    }
    void TearDown() override { g_App.reset(); }

    // The bus holds such a listener weakly, so the returned pointer is what keeps it alive. A test
    // that drops the result loses the listener.
    std::shared_ptr<LoggingListener> Listen(const std::string& name)
    {
        auto listener = std::make_shared<LoggingListener>(m_Log, name);
        m_Bus->AddMessageListener(listener);
        return listener;
    }

    void Send(int id) { m_Bus->SendMessage(Message(id)); }

    std::shared_ptr<MessageSender> m_Bus = std::make_shared<MessageSender>();
    Log m_Log;
};
} // namespace

// A is still on its way to listener 3 when x sends B, so B waits until A is through, and C waits
// for B in turn. All three are delivered before the outer send returns.
TEST_F(MessageBusTest, AMessageSentDuringADeliveryFollowsItAndTheOuterSendWaitsForIt)
{
    auto first = Listen("1");
    auto sender = Listen("x");
    auto last = Listen("3");
    sender->m_OnMessage = [&](const Message& message) {
        if (message.GetId() == A)
        {
            Send(B);
            m_Log.push_back("inner send returned");
        }
        if (message.GetId() == B)
            Send(C);
    };

    Send(A);

    // The inner send returns before anyone sees B; the outer one after C.
    EXPECT_EQ(m_Log, (Log{"1:1", "x:1", "inner send returned", "3:1", "1:2", "x:2", "3:2", "1:3", "x:3", "3:3"}));
}

// The list is fixed while the outer send runs, and that includes messages queued by it. B is sent
// after the add and the remove, yet still goes to the old list.
TEST_F(MessageBusTest, ListenersAddedOrRemovedDuringADeliveryChangeOnlyLaterDeliveries)
{
    auto changer = Listen("changer");
    auto removed = Listen("removed");
    std::shared_ptr<LoggingListener> added;
    changer->m_OnMessage = [&](const Message& message) {
        if (message.GetId() != A)
            return;
        added = std::make_shared<LoggingListener>(m_Log, "added");
        m_Bus->AddMessageListener(added);
        m_Bus->RemoveMessageListener(removed.get());
        Send(B);
    };

    Send(A);
    EXPECT_EQ(m_Log, (Log{"changer:1", "removed:1", "changer:2", "removed:2"}));

    // The outer send has returned, so the queued add and remove are now in force and C meets the
    // new list.
    m_Log.clear();
    Send(C);
    EXPECT_EQ(m_Log, (Log{"changer:3", "added:3"}));
}

// Weak and counted listeners live in two separate lists, and each list has to reject a duplicate
// by itself, both at once and when queued additions are carried out.
TEST_F(MessageBusTest, RegisteringTwiceKeepsOneEntry)
{
    auto weak = Listen("weak");
    m_Bus->AddMessageListener(weak);
    SmartPtr<CountedListenerNode> counted(new CountedListenerNode(m_Log, "counted"));
    m_Bus->AddMessageListener(counted.get());
    m_Bus->AddMessageListener(counted.get());

    Send(A);
    EXPECT_EQ(m_Log, (Log{"weak:1", "counted:1"}));
    EXPECT_EQ(m_Bus->GetWeakListeners().size(), 1);
    EXPECT_EQ(m_Bus->GetCountedListeners().size(), 1);

    // Also while a delivery runs, when the additions are queued.
    weak->m_OnMessage = [&](const Message&) {
        m_Bus->AddMessageListener(weak);
        m_Bus->AddMessageListener(counted.get());
    };
    Send(B);
    EXPECT_EQ(m_Bus->GetWeakListeners().size(), 1);
    EXPECT_EQ(m_Bus->GetCountedListeners().size(), 1);

    m_Bus->RemoveMessageListener(counted.get());
    EXPECT_EQ(m_Bus->GetCountedListeners().size(), 0);
}

TEST_F(MessageBusTest, AReleasedWeakListenerIsSkippedAndDroppedAfterTheDelivery)
{
    auto gone = Listen("gone");
    auto stays = Listen("stays");
    Send(A);
    // No delivery runs here, so the dead entry stays in the list until the next send passes over
    // it and drops it.
    gone.reset();

    Send(B);
    EXPECT_EQ(m_Log, (Log{"gone:1", "stays:1", "stays:2"}));
    EXPECT_EQ(m_Bus->GetWeakListeners().size(), 1);

    // Released by another listener while the delivery runs.
    auto victim = Listen("victim");
    // The victim registered after this listener, so it is released before the delivery of C gets
    // to it.
    stays->m_OnMessage = [&](const Message&) { victim.reset(); };
    m_Log.clear();
    Send(C);
    EXPECT_EQ(m_Log, (Log{"stays:3"}));
    EXPECT_EQ(m_Bus->GetWeakListeners().size(), 1);
}

// Removal of a counted node has to hold for the rest of the running delivery and for queued
// messages too, unlike an ordinary removal, which waits for the end.
TEST_F(MessageBusTest, ACountedListenerDestroyedDuringADeliveryIsNeverCalledAgain)
{
    auto killer = Listen("killer");
    SmartPtr<CountedListenerNode> before(new CountedListenerNode(m_Log, "before"));
    SmartPtr<CountedListenerNode> victim(new CountedListenerNode(m_Log, "victim"));
    m_Bus->AddMessageListener(before.get());
    m_Bus->AddMessageListener(victim.get());
    killer->m_OnMessage = [&](const Message& message) {
        if (message.GetId() == A)
        {
            // B is only queued here. The victim is gone before B goes out, so it misses B as well
            // as A.
            Send(B);
            victim.reset();
        }
    };

    Send(A);
    // The weak listener runs before the counted ones, so the victim never sees A.
    EXPECT_EQ(m_Log, (Log{"killer:1", "before:1", "killer:2", "before:2"}));
    EXPECT_EQ(m_Bus->GetCountedListeners().size(), 1) << "the blank entry is dropped when the delivery ends";

    // A node that destroys itself while handling a message.
    SmartPtr<CountedListenerNode> self(new CountedListenerNode(m_Log, "self"));
    m_Bus->AddMessageListener(self.get());
    self->m_OnMessage = [&](const Message&) { self.reset(); };
    // C makes the killer queue A, so a second delivery follows in the same outer send after the
    // node destroyed itself. A second line for that node would show a stale entry.
    killer->m_OnMessage = [&](const Message& message) {
        if (message.GetId() == C)
            Send(A);
    };
    m_Log.clear();
    Send(C);
    EXPECT_EQ(m_Log, (Log{"killer:3", "before:3", "self:3", "killer:1", "before:1"}));
    EXPECT_EQ(m_Bus->GetCountedListeners().size(), 1);
}

TEST_F(MessageBusTest, ACountedListenerAddedAndDestroyedInOneDeliveryLeavesNoEntry)
{
    auto listener = Listen("adder");
    listener->m_OnMessage = [&](const Message&) {
        // The pointer is the node's only owner and ends with the callback, while the addition is
        // still queued. Replaying that addition must not bring back an entry for a dead node.
        SmartPtr<CountedListenerNode> brief(new CountedListenerNode(m_Log, "brief"));
        m_Bus->AddMessageListener(brief.get());
    };
    Send(A);
    // Without this the second send would add another short-lived node and blur what the first one
    // left behind.
    listener->m_OnMessage = nullptr;
    Send(B);
    EXPECT_EQ(m_Log, (Log{"adder:1", "adder:2"}));
    EXPECT_EQ(m_Bus->GetCountedListeners().size(), 0);
}

TEST_F(MessageBusTest, AListenerThatIsNotFoundChangesNothing)
{
    auto kept = Listen("kept");
    LoggingListener stranger(m_Log, "stranger");
    // The address is only looked up; the listener was never registered, so the entry of the other
    // one must survive.
    m_Bus->RemoveMessageListener(&stranger);
    Send(A);
    EXPECT_EQ(m_Log, (Log{"kept:1"}));
}

// Sender and listener share one payload object. The send returns after the delivery, so the sender
// can read the answer directly afterwards.
TEST_F(MessageBusTest, AListenerCanVetoARequest)
{
    auto scene = Listen("scene");
    scene->m_OnMessage = [](const Message& message) {
        if (auto request = message.GetDataAs<CancelMessage>())
            request->Cancel();
    };
    auto request = std::make_shared<CancelMessage>();
    EXPECT_FALSE(request->IsCancelled());
    m_Bus->SendMessage(Message(MSG_CLOSE_REQUEST, request));
    EXPECT_TRUE(request->IsCancelled());
}

// Changes made between begin and end of a walk are queued in call order and carried out by a purge
// after the walk. Clearing is the exception: it empties the list and the queue immediately.
TEST(TransactionVector, ChangesDuringAWalkWaitForItsEndAndClearActsAtOnce)
{
    TransactionVector<int> list;
    list.push_back_if_unique(1);
    list.push_back_if_unique(2);
    list.push_back_if_unique(1);
    EXPECT_EQ(list.size(), 2);

    list.BeginIteration();
    list.push_back_if_unique(3);
    list.remove(1);
    list.remove(3);
    list.push_back_if_unique(4);
    // A purge in the middle of a walk must do nothing, or the elements would shift under whoever
    // is walking.
    list.PurgeActions();
    EXPECT_EQ(list.size(), 2) << "nothing changes while the walk runs";
    // Add 3, remove 1, remove 3 and add 4 are all kept; the queue does not cancel the opposite
    // pair for 3.
    EXPECT_EQ(list.GetPendingActionCount(), 4);
    list.EndIteration();
    list.PurgeActions();
    ASSERT_EQ(list.size(), 2) << "replayed in order: 3 added then removed, 1 removed, 4 added";
    EXPECT_EQ(list[0], 2);
    EXPECT_EQ(list[1], 4);
    EXPECT_EQ(list.GetPendingActionCount(), 0);

    list.BeginIteration();
    list.push_back_if_unique(5);
    // Takes the queued 5 along with 2 and 4, so the purge after the walk has nothing left to add.
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.GetPendingActionCount(), 0);
    list.EndIteration();
    list.PurgeActions();
    EXPECT_TRUE(list.empty());
}

TEST(KeyStroke, EqualWhenKeyIdsAndLowerCasedTextsMatch)
{
    struct Case
    {
        KeyStroke a;
        KeyStroke b;
        bool equal;
    };
    // Both parts have to match: the same return character with different key ids is unequal, and
    // so are x and y under one key id. Case is ignored, also outside ASCII, as 0xC4 and 0xE4 show.
    const Case cases[] = {
        {KeyStroke('Q'), KeyStroke('q'), true},
        {KeyStroke('q', KEY_NONE), KeyStroke('q'), true},
        {KeyStroke(0xC4), KeyStroke(0xE4), true}, // Ä and ä
        {KeyStroke('q'), KeyStroke('w'), false},
        {KeyStroke('\r', KEY_RETURN), KeyStroke('\r', KEY_NONE), false},
        {KeyStroke('x', KEY_RETURN), KeyStroke('y', KEY_RETURN), false},
        {KeyStroke('\r', KEY_RETURN), KeyStroke('\r', KEY_RETURN), true},
        {KeyStroke(0, KEY_ESCAPE), KeyStroke(0, KEY_ESCAPE), true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.GetCharacter() << "/" << c.a.GetKey() << " vs " << c.b.GetCharacter()
                                       << "/" << c.b.GetKey();
        // Compared the other way round too, since equality must not depend on which side is the
        // left one.
        EXPECT_EQ(c.b == c.a, c.equal);
    }
    // Lower-casing affects the text only; the character keeps the case it was created with.
    EXPECT_EQ(std::string(KeyStroke('Q').GetText()), "q");
    EXPECT_EQ(KeyStroke('Q').GetCharacter(), static_cast<unsigned long>('Q'));
}
