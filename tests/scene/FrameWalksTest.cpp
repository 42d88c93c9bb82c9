#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "framework/TaskTickUpdate.h"
#include "input/InputHandler.h"
#include "input/MouseMessageData.h"
#include "input/iInputListener.h"
#include "message/Message.h"
#include "node/GameTree.h"
#include "scene/EngineFixture.h"
#include "scene/WholeTreeWalks.h"

using namespace TZ2;

// The frame's walks (tick, input gathering with its resets, purge) leave out
// the subtrees where they would find nothing to do. These tests pin that
// whatever the tree goes through they do what the walks over the whole tree
// did (WholeTreeWalks.h): the same updates, resets, listeners and releases,
// in the same order.
namespace
{
typedef std::vector<std::string> Log;

class World;

// What every node of a world shares: its number there, and a log line when it goes.
// Its memory is given back only at the end of the test: the walks keep the
// nodes updated so far by address, as they always did, and a new node at the
// address of one gone in the same frame would count as updated.
class Member
{
public:
    Member(World& world, int index) : m_World(world), m_Index(index) {}

    static void* operator new(size_t size)
    {
        Pool().emplace_back(new unsigned char[size]);
        return Pool().back().get();
    }
    static void operator delete(void*) {}
    static void GiveBackMemory() { Pool().clear(); }

protected:
    void Gone(const std::string& name);

    static std::vector<std::unique_ptr<unsigned char[]>>& Pool()
    {
        static std::vector<std::unique_ptr<unsigned char[]>> memory;
        return memory;
    }

    World& m_World;
    int m_Index;
};

// Does nothing in a frame: no update of its own, no input.
class Quiet : public GameNode, public Member
{
public:
    Quiet(World& world, int index, const std::string& name) : GameNode(name), Member(world, index) {}
    ~Quiet() override { Gone(GetName()); }
};

// Updates itself: logs it, and may change the tree meanwhile.
class Ticker : public GameNode, public Member
{
public:
    Ticker(World& world, int index, const std::string& name) : GameNode(name), Member(world, index) {}
    ~Ticker() override { Gone(GetName()); }
    void Tick(int) override;
};

// Takes input: logs the moves it is offered and its resets.
class Widget : public GameNode, public iInputListener, public Member
{
public:
    Widget(World& world, int index, const std::string& name) : GameNode(name), Member(world, index) {}
    ~Widget() override { Gone(GetName()); }
    bool HandlesInput() const override { return true; }
    void ResetInputState() override;
    bool OnMouseMoved(const MouseMessageData&) override;
};

// A tree of numbered nodes that changes at random, the same for the same
// seed, and runs frames with the walks or with the reference walks. Nodes
// change the tree while they update (relinks, new nodes, flags, releases)
// and nodes that go may make another obsolete.
class World
{
public:
    World(unsigned seed, bool reference) : m_Random(seed), m_Reference(reference), m_Root(new GameTree(nullptr))
    {
        m_Nodes.push_back(m_Root.get());
        m_Input = std::make_shared<InputHandler>(nullptr, m_Root.get());
        for (int i = 0; i < 150; ++i)
            Add();
    }

    ~World()
    {
        m_Ending = true;
        m_Input.reset();
        m_Root.reset();
    }

    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void Frame()
    {
        if (m_Reference)
            WholeTreeWalks::Tick(m_Root.get(), 20);
        else
            TaskTickUpdate::TickUpdateNode(m_Root.get(), 20);
        m_Log.push_back("-");
        if (m_Reference)
        {
            const TZVector<iInputListener*> listeners = WholeTreeWalks::GatherListeners(m_Root.get());
            for (int i = listeners.size() - 1; i >= 0; --i)
                listeners[i]->OnMouseMoved(MouseMessageData(1.0f, 1.0f));
        }
        else
        {
            m_Input->ProcessMessage(Message(MSG_MOUSE_MOVED, std::make_shared<MouseMessageData>(1.0f, 1.0f)));
            m_Input->OnUpdate(20);
        }
        m_Log.push_back("-");
        if (m_Reference)
            WholeTreeWalks::PurgeChildren(m_Root.get());
        else
            GameTree::Purge(m_Root.get());
        for (int i = 0; i < 4; ++i)
            Change();
    }

    // The tree now: names in pre-order, a child's depth in dots, flags after the name.
    std::string Dump() const
    {
        std::string text;
        Dump(m_Root.get(), 0, text);
        return text;
    }

    Log TakeLog()
    {
        Log log;
        log.swap(m_Log);
        return log;
    }

    void Write(const std::string& line) { m_Log.push_back(line); }

    // One change at random, as a node's update or a frame's end makes it;
    // as many nodes come as go, about.
    void Change()
    {
        const int kind = Below(32);
        if (kind < 8)
        {
            Move();
        }
        else if (kind < 16)
        {
            Add();
        }
        else if (kind < 18)
        {
            if (GameNode* node = Pick(false))
                node->SetSuspended(!node->IsSuspended());
        }
        else if (kind < 20)
        {
            if (GameNode* node = PickLeafMostly())
                node->SetObsolete(true);
        }
        else if (kind < 21)
        {
            if (GameNode* node = Pick(false))
                node->SetObsolete(false);
        }
        else if (kind < 23)
        {
            if (GameNode* node = Pick(false))
                node->SetVisible(!node->IsVisible());
        }
        else if (kind < 24)
        {
            if (GameNode* node = PickLeafMostly(); node && node->GetParent())
                GameTree::ReleaseChildren(node->GetParent()->GetParent() ? node->GetParent() : node);
        }
        else if (kind < 26)
        {
            if (Widget* widget = dynamic_cast<Widget*>(Pick(false)))
            {
                const int flag = Below(3);
                if (flag == 0)
                    widget->SetModal(!widget->IsModal());
                else if (flag == 1)
                    widget->SetInputListenerActive(!widget->IsInputListenerActive());
                else
                    widget->SetChildrenInputActive(!widget->IsChildrenInputActive());
            }
        }
    }

    // A node that goes may make another obsolete, as a destructor might;
    // only flags change, as the purge walks on meanwhile.
    void Gone(int index, const std::string& name)
    {
        m_Log.push_back("~" + name);
        m_Nodes[static_cast<size_t>(index)] = nullptr;
        if (!m_Ending && Below(8) == 0)
        {
            if (GameNode* node = PickLeafMostly())
                node->SetObsolete(true);
        }
    }

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_Random); }

private:
    // A node still alive, the root only when allowed.
    GameNode* Pick(bool rootToo)
    {
        std::vector<GameNode*> alive;
        for (size_t i = rootToo ? 0 : 1; i < m_Nodes.size(); ++i)
            if (m_Nodes[i])
                alive.push_back(m_Nodes[i]);
        return alive.empty() ? nullptr : alive[static_cast<size_t>(Below(static_cast<int>(alive.size())))];
    }

    // Three times in four a node without children, if there is one.
    GameNode* PickLeafMostly()
    {
        GameNode* node = Pick(false);
        if (!node || Below(4) == 0)
            return node;
        std::vector<GameNode*> leaves;
        for (size_t i = 1; i < m_Nodes.size(); ++i)
            if (m_Nodes[i] && !m_Nodes[i]->GetFirstChild())
                leaves.push_back(m_Nodes[i]);
        return leaves.empty() ? node : leaves[static_cast<size_t>(Below(static_cast<int>(leaves.size())))];
    }

    void Add()
    {
        GameNode* parent = Pick(true);
        if (!parent)
            return;
        const int index = static_cast<int>(m_Nodes.size());
        const std::string name = "n" + std::to_string(index);
        const int kind = Below(10);
        GameNode* node = nullptr;
        if (kind < 6)
            node = new Quiet(*this, index, name);
        else if (kind < 8)
            node = new Ticker(*this, index, name);
        else
            node = new Widget(*this, index, name);
        m_Nodes.push_back(node);
        if (Below(2) == 0)
            GameTree::LinkNodeUnder(parent, node);
        else
            GameTree::LinkNodeUnderAtFront(parent, node);
    }

    void Move()
    {
        GameNode* node = Pick(false);
        GameNode* place = Pick(true);
        if (!node || !place)
            return;
        switch (Below(4))
        {
        case 0:
            GameTree::LinkNodeUnder(place, node);
            break;
        case 1:
            GameTree::LinkNodeUnderAtFront(place, node);
            break;
        case 2:
            GameTree::LinkNodeAfter(place, node);
            break;
        default:
            GameTree::LinkNodeBefore(place, node);
            break;
        }
    }

    static void Dump(const GameNode* node, int depth, std::string& text)
    {
        text += std::string(static_cast<size_t>(depth), '.') + node->GetName();
        if (node->IsSuspended())
            text += "[s]";
        if (!node->IsVisible())
            text += "[h]";
        if (node->IsObsolete())
            text += "[o]";
        text += "\n";
        for (const GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
            Dump(child, depth + 1, text);
    }

    std::mt19937 m_Random;
    bool m_Reference;
    bool m_Ending = false;
    SmartPtr<GameTree> m_Root;
    std::shared_ptr<InputHandler> m_Input;
    // By number; null once gone.
    std::vector<GameNode*> m_Nodes;
    Log m_Log;
};

void Member::Gone(const std::string& name)
{
    m_World.Gone(m_Index, name);
}

void Ticker::Tick(int)
{
    m_World.Write(GetName() + ":tick");
    if (m_World.Below(3) == 0)
    {
        for (int changes = 1 + m_World.Below(3); changes > 0; --changes)
            m_World.Change();
    }
}

void Widget::ResetInputState()
{
    m_World.Write(GetName() + ":reset");
}

bool Widget::OnMouseMoved(const MouseMessageData&)
{
    m_World.Write(GetName() + ":move");
    return false;
}

class FrameWalksTest : public EngineFixture
{
protected:
    // Numbered nodes of the fixture's tree that log into m_Log.
    class Logged : public GameNode
    {
    public:
        Logged(Log& log, const std::string& name) : GameNode(name), m_Log(log) {}
        ~Logged() override { m_Log.push_back("~" + GetName()); }

    protected:
        Log& m_Log;
    };
    class LoggedTicker : public Logged
    {
    public:
        using Logged::Logged;
        void Tick(int) override
        {
            m_Log.push_back(GetName() + ":tick");
            if (onTick)
                onTick();
        }
        std::function<void()> onTick;
    };
    class LoggedWidget : public Logged, public iInputListener
    {
    public:
        using Logged::Logged;
        bool HandlesInput() const override { return true; }
        void ResetInputState() override { m_Log.push_back(GetName() + ":reset"); }
        bool OnMouseMoved(const MouseMessageData&) override
        {
            m_Log.push_back(GetName() + ":move");
            return false;
        }
    };

    template <class T = Logged>
    T* Add(GameNode* parent, const std::string& name)
    {
        T* node = new T(m_Log, name);
        GameTree::LinkNodeUnder(parent, node);
        return node;
    }

    Log Take()
    {
        Log taken;
        taken.swap(m_Log);
        return taken;
    }

    void Tick() { TaskTickUpdate::TickUpdateNode(m_Root.get(), 20); }

    void Gather(InputHandler& input)
    {
        input.ProcessMessage(Message(MSG_MOUSE_MOVED, std::make_shared<MouseMessageData>(1.0f, 1.0f)));
        input.OnUpdate(20);
    }

    // Outlives the tree, which goes in TearDown.
    Log m_Log;
};
} // namespace

TEST(FrameWalks, OverManyRandomFramesTheWalksDoWhatTheWholeTreeWalksDid)
{
    for (unsigned seed = 1; seed <= 200; ++seed)
    {
        World walks(seed, false);
        World reference(seed, true);
        for (int frame = 0; frame < 40; ++frame)
        {
            walks.Frame();
            reference.Frame();
            ASSERT_EQ(walks.TakeLog(), reference.TakeLog()) << "seed " << seed << ", frame " << frame;
            ASSERT_EQ(walks.Dump(), reference.Dump()) << "seed " << seed << ", frame " << frame;
        }
    }
    Member::GiveBackMemory();
}

TEST_F(FrameWalksTest, ANodeMadeObsoleteBelowASubtreeThePurgeFoundCleanIsPurged)
{
    GameNode* a = Add(m_Root.get(), "a");
    GameNode* b = Add(a, "b");
    GameNode* c = Add(b, "c");
    GameTree::Purge(m_Root.get());
    EXPECT_EQ(Take(), Log{});

    c->SetObsolete(true);
    GameTree::Purge(m_Root.get());
    EXPECT_EQ(Take(), Log{"~c"});

    // Made obsolete while not linked, then linked with its parent elsewhere.
    SmartPtr<GameNode> loose(new Logged(m_Log, "loose"));
    Add(loose.get(), "inside")->SetObsolete(true);
    GameTree::LinkNodeUnder(b, loose.get());
    GameTree::Purge(m_Root.get());
    EXPECT_EQ(Take(), Log{"~inside"});

    // A subtree holding an obsolete node, moved to a branch the purge found clean.
    GameNode* other = Add(m_Root.get(), "other");
    GameTree::Purge(m_Root.get());
    Add(loose.get(), "doomed")->SetObsolete(true);
    GameTree::LinkNodeUnder(other, loose.get());
    GameTree::Purge(m_Root.get());
    EXPECT_EQ(Take(), Log{"~doomed"});
}

TEST_F(FrameWalksTest, ANodeMadeObsoleteWhileThePurgeRunsGoesInThatPassWhenItComesLaterElseInTheNext)
{
    GameNode* a = Add(m_Root.get(), "a");
    GameNode* a1 = Add(a, "a1");
    struct Doomed : Logged
    {
        using Logged::Logged;
        ~Doomed() override
        {
            for (GameNode* node : others)
                node->SetObsolete(true);
        }
        std::vector<GameNode*> others;
    };
    Doomed* d = Add<Doomed>(m_Root.get(), "d");
    GameNode* e = Add(m_Root.get(), "e");
    d->others = {a1, e};
    GameTree::Purge(m_Root.get());
    d->SetObsolete(true);

    GameTree::Purge(m_Root.get());
    EXPECT_EQ(Take(), (Log{"~d", "~e"})) << "e comes after d";
    GameTree::Purge(m_Root.get());
    EXPECT_EQ(Take(), Log{"~a1"}) << "a1 had been passed";
}

TEST_F(FrameWalksTest, ATickingNodeLinkedBelowASubtreeTheTickPassedOverTicksFromTheNextFrame)
{
    GameNode* panel = Add(m_Root.get(), "panel");
    GameNode* box = Add(panel, "box");
    Add<LoggedTicker>(m_Root.get(), "clock");
    Tick();
    EXPECT_EQ(Take(), Log{"clock:tick"});

    Add<LoggedTicker>(box, "late");
    Tick();
    EXPECT_EQ(Take(), (Log{"late:tick", "clock:tick"}));

    box->SetSuspended(true);
    Tick();
    EXPECT_EQ(Take(), Log{"clock:tick"});
    box->SetSuspended(false);
    Tick();
    EXPECT_EQ(Take(), (Log{"late:tick", "clock:tick"}));
}

TEST_F(FrameWalksTest, ASubtreeTheTickPassedOverCountsAsUpdatedWhenAnUpdateMovesItAhead)
{
    // The walk passes over panel > box, then clock's update links a ticking
    // node into box and moves panel under later, which the walk reaches
    // after that: panel has been updated in this walk, so its subtree is
    // not walked again, and the new node ticks from the next frame on.
    GameNode* panel = Add(m_Root.get(), "panel");
    GameNode* box = Add(panel, "box");
    LoggedTicker* clock = Add<LoggedTicker>(m_Root.get(), "clock");
    LoggedTicker* later = Add<LoggedTicker>(m_Root.get(), "later");
    Tick();
    EXPECT_EQ(Take(), (Log{"clock:tick", "later:tick"}));

    bool moved = false;
    clock->onTick = [&] {
        if (moved)
            return;
        moved = true;
        Add<LoggedTicker>(box, "new");
        GameTree::LinkNodeUnder(later, panel);
    };
    Tick();
    EXPECT_EQ(Take(), (Log{"clock:tick", "later:tick"}));
    Tick();
    EXPECT_EQ(Take(), (Log{"clock:tick", "later:tick", "new:tick"}));
}

TEST_F(FrameWalksTest, APerFrameFunctionGivenBelowASubtreeTheTickPassedOverRuns)
{
    GameNode* panel = Add(m_Root.get(), "panel");
    GameNode* box = Add(panel, "box");
    Tick();
    (*m_Lua)["box"] = box->GetLuaTable();
    ASSERT_TRUE(Run("count = 0 box:doOften(function(self, ms) count = count + ms end)"));
    Tick();
    Tick();
    EXPECT_EQ(Show("count"), "40");
}

TEST_F(FrameWalksTest, AWidgetLinkedBelowASubtreeTheGatheringFoundEmptyTakesInputAndIsResetWhileHidden)
{
    InputHandler input(nullptr, m_Root.get());
    GameNode* panel = Add(m_Root.get(), "panel");
    GameNode* box = Add(panel, "box");
    Add<LoggedWidget>(m_Root.get(), "first");
    Gather(input);
    EXPECT_EQ(Take(), Log{"first:move"});

    Add<LoggedWidget>(box, "late");
    Gather(input);
    EXPECT_EQ(Take(), (Log{"first:move", "late:move"}));

    panel->SetVisible(false);
    for (int frame = 0; frame < 2; ++frame)
    {
        Gather(input);
        EXPECT_EQ(Take(), (Log{"late:reset", "first:move"})) << "frame " << frame;
    }

    // Moved out of the hidden panel into a plain branch found empty before.
    panel->SetVisible(true);
    GameNode* side = Add(m_Root.get(), "side");
    Gather(input);
    Take();
    GameTree::LinkNodeUnder(side, box);
    panel->SetVisible(false);
    Gather(input);
    EXPECT_EQ(Take(), (Log{"late:move", "first:move"}));
}
