/*
 * Checks the tasks that make up a frame: ticking the node tree, drawing it and purging obsolete
 * nodes. Nodes, drawing context and renderer all write to the one log of the fixture, so a test
 * can compare the order of steps across these objects as a list of strings. Walk runs only the
 * drawing walk and shows which pushes and pops surround which draws. The log has to be cleared
 * between steps whose lines are to be judged apart.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "node/GameTree.h"
#include "framework/TaskPurge.h"
#include "framework/TaskRender.h"
#include "framework/TaskTickUpdate.h"
#include "graphics/Graphics.h"
#include "math/Clipping.h"
#include "media/RecordingRenderer.h"
#include "modifier/AnimTree.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
typedef std::vector<std::string> Log;

// A drawing context that writes each push and pop into the log.
class RecordingGraphics : public Graphics
{
public:
    // Holds the log by reference, so the log must outlive the context. The overrides write their
    // line first and then call the base class, which keeps the real stacks in step with the log.
    explicit RecordingGraphics(Log& log) : Graphics(nullptr, nullptr), m_Log(log) {}

    void PushTransformation(const Matrix3x3& m) override
    {
        // Without this test one translation would leave two lines, because the base class carries
        // it out through this method.
        if (!m_InTranslation)
            m_Log.push_back("push transformation");
        Graphics::PushTransformation(m);
    }
    void PushTranslation(float x, float y) override
    {
        m_Log.push_back("push translation " + Number(x) + " " + Number(y));
        // A translation is pushed as a transformation: one entry, one line.
        m_InTranslation = true;
        Graphics::PushTranslation(x, y);
        m_InTranslation = false;
    }
    // Also ends a translation, so in the expected logs a "push translation" is closed by "pop
    // transformation".
    void PopTransformation() override
    {
        m_Log.push_back("pop transformation");
        Graphics::PopTransformation();
    }
    void PushColor(float r, float g, float b) override
    {
        m_Log.push_back("push color " + Number(r) + " " + Number(g) + " " + Number(b));
        Graphics::PushColor(r, g, b);
    }
    void PushAlpha(float a) override
    {
        m_Log.push_back("push alpha " + Number(a));
        Graphics::PushAlpha(a);
    }
    void PushColorAndAlpha(const Color& c) override
    {
        // Alpha comes first, in the order in which the four-value Color takes its arguments:
        // Color(0.5f, 0, 1, 0) is logged as "0.5 0 1 0".
        m_Log.push_back("push color and alpha " + Number(c.a) + " " + Number(c.r) + " " + Number(c.g) + " " +
                        Number(c.b));
        Graphics::PushColorAndAlpha(c);
    }
    // One pop serves all three kinds of colour push: colour, alpha, and both together.
    void PopColor() override
    {
        m_Log.push_back("pop color");
        Graphics::PopColor();
    }
    // The two clip overloads log different texts, so the expected logs also tell which one the
    // walk used.
    void PushClip(const Rectangle_t<float>& r) override
    {
        m_Log.push_back("push clip rect");
        Graphics::PushClip(r);
    }
    void PushClip(const ClipShape& shape) override
    {
        m_Log.push_back("push clip");
        Graphics::PushClip(shape);
    }
    void PopClip() override
    {
        m_Log.push_back("pop clip");
        Graphics::PopClip();
    }

    // Shortens a number for the log. std::to_string gives six decimals, so 0.002 becomes
    // "0.002000" and then "0.002", while 5 becomes "5.000000", then "5." and finally "5". The
    // decimal point stops the trimming, so the zero in 10 survives.
    static std::string Number(float value)
    {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    }

private:
    Log& m_Log;
    bool m_InTranslation = false;
};

// A node that notes its ticks and draws; optionally it fills a rectangle.
class NotingNode : public GameNode
{
public:
    NotingNode(const std::string& name, Log& log) : GameNode(name), m_Log(log) {}

    void Tick(int ms) override
    {
        // Logged before the callback runs, so a tick is on record even if the callback changes the
        // tree.
        m_Log.push_back("tick " + GetName() + " " + std::to_string(ms));
        if (m_OnTick)
            m_OnTick();
    }
    void Render(Graphics& graphics) override
    {
        m_Log.push_back("draw " + GetName());
        if (m_Fill)
            graphics.FillRect(Rectangle_t<float>(0, 0, 4, 4));
    }

    // Public, so that tests can set the fill and the tick callback after the node is linked. An
    // empty callback is skipped.
    Log& m_Log;
    bool m_Fill = false;
    std::function<void()> m_OnTick;
};

// Notes the draws of any node, sprites included.
TaskRender::RenderFunc Noting(Log& log)
{
    // Only logs the name and does not call the node's own Render, so sprites without an image can
    // take part in a walk. The log is captured by reference and must outlive the returned
    // function.
    return [&log](BaseObject*, GameNode* node, Graphics&) { log.push_back("draw " + node->GetName()); };
}

class FrameTaskTest : public ::testing::Test
{
public:
    void SetUp() override { m_Tree = new GameTree(nullptr); }

    // The tree keeps the node alive once it is linked. The returned pointer is only for use while
    // the node stays in the tree.
    NotingNode* Add(GameNode* parent, const std::string& name)
    {
        NotingNode* node = new NotingNode(name, m_Log);
        GameTree::LinkNodeUnder(parent, node);
        return node;
    }

    Sprite* AddSprite(GameNode* parent, const std::string& name)
    {
        Sprite* sprite = new Sprite();
        sprite->SetName(name);
        GameTree::LinkNodeUnder(parent, sprite);
        return sprite;
    }

    // Clears the log first, so each call returns the lines of its own walk alone.
    Log Walk(GameNode* node)
    {
        m_Log.clear();
        RecordingGraphics graphics(m_Log);
        TaskRender::VisitAllChildren(nullptr, node, graphics, TaskRender::DefaultValidGameNodeFunc, Noting(m_Log));
        return m_Log;
    }

    Log m_Log;
    SmartPtr<GameTree> m_Tree;
};

TEST_F(FrameTaskTest, TickSkipsSuspendedAndObsoleteSubtreesButNotHiddenOnes)
{
    NotingNode* hidden = Add(m_Tree.get(), "hidden");
    hidden->SetVisible(false);
    Add(hidden, "hiddenChild");
    NotingNode* suspended = Add(m_Tree.get(), "suspended");
    suspended->SetSuspended(true);
    Add(suspended, "suspendedChild");
    // Marked obsolete by a node ticked before it, in the same frame.
    NotingNode* marker = Add(m_Tree.get(), "marker");
    // Must be linked after the marker. Siblings tick in the order they were added, so the mark is
    // set before the walk reaches this node.
    NotingNode* doomed = Add(m_Tree.get(), "doomed");
    Add(doomed, "doomedChild");
    marker->m_OnTick = [doomed] { doomed->SetObsolete(true); };
    // Watches the node without keeping it alive, so the test can see when the purge releases it.
    WeakPtr<GameNode> watch(doomed);

    auto anim = std::make_shared<AnimTree>(nullptr);
    TaskTickUpdate tick(m_Tree.get(), anim);
    TaskPurge purge(SmartPtr<GameNode>(m_Tree.get()), anim, nullptr);
    tick.OnUpdate(7);
    // The 7 milliseconds reach the nodes unchanged. Suspended and obsolete nodes are missing
    // together with their children.
    EXPECT_EQ(m_Log, (Log{"tick hidden 7", "tick hiddenChild 7", "tick marker 7"}));

    m_Log.clear();
    RecordingGraphics graphics(m_Log);
    TaskRender::Render(nullptr, m_Tree.get(), graphics);
    // Drawing uses other rules than ticking: a suspended subtree is still drawn and a hidden one
    // is not. The obsolete node is left out although it is still linked at this point.
    EXPECT_EQ(m_Log, (Log{"draw suspended", "draw suspendedChild", "draw marker"}));

    purge.OnUpdate(0);
    EXPECT_TRUE(watch.expired()) << "unlinked by the purge of the same frame";
    // The purged node was the last sibling, so nothing follows the marker now.
    EXPECT_EQ(marker->GetSibling(), nullptr);

    // A suspended root ticks nothing; the animation tree still runs unless paused.
    m_Log.clear();
    // The marker's callback still holds the plain pointer to the released node. Suspending the
    // root keeps that callback from running in the next tick, so do not tick this tree unsuspended
    // here.
    m_Tree->SetSuspended(true);
    tick.OnUpdate(5);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(FrameTaskTest, RenderWalkPushesOnlyWhatDiffersFromNeutral)
{
    struct Case
    {
        // build fills an empty root, and expected lists only what follows the line for the root
        // itself, which the loop puts in front.
        const char* name;
        std::function<void(FrameTaskTest&, GameNode* parent)> build;
        Log expected;
    };
    const Case cases[] = {
        {"plain node just off the origin",
         [](FrameTaskTest& t, GameNode* parent) {
             // This case and the next enclose the threshold: an offset of 0.0005 is dropped and
             // one of 0.002 is pushed. The child is needed because a push is made only for
             // children, as the case without any shows.
             t.Add(parent, "n")->SetLocation(0.0005f, 0);
             t.Add(parent->GetFirstChild(), "c");
         },
         {"draw n", "draw c"}},
        {"plain node beyond the threshold",
         [](FrameTaskTest& t, GameNode* parent) {
             t.Add(parent, "n")->SetLocation(0.002f, 0);
             t.Add(parent->GetFirstChild(), "c");
         },
         {"draw n", "push translation 0.002 0", "draw c", "pop transformation"}},
        {"plain node without children",
         [](FrameTaskTest& t, GameNode* parent) { t.Add(parent, "n")->SetLocation(5, 5); },
         {"draw n"}},
        {"white colour with alpha, colour only",
         [](FrameTaskTest& t, GameNode* parent) {
             Sprite* s = t.AddSprite(parent, "s");
             s->SetGraphicsSettingsFlag(GS_COLOR_CHILDREN, true);
             // Has to be switched off explicitly, since a sprite passes its alpha on by default;
             // the alpha-only case below relies on that. With only colour passed on, white is
             // neutral and the alpha of 0.5 is ignored.
             s->SetGraphicsSettingsFlag(GS_ALPHA_CHILDREN, false);
             s->SetAlpha(0.5f);
             t.Add(s, "c");
         },
         {"draw s", "draw c"}},
        {"red, colour only",
         [](FrameTaskTest& t, GameNode* parent) {
             Sprite* s = t.AddSprite(parent, "s");
             s->SetGraphicsSettingsFlag(GS_COLOR_CHILDREN, true);
             s->SetGraphicsSettingsFlag(GS_ALPHA_CHILDREN, false);
             s->SetColor(Color(1, 0, 0));
             t.Add(s, "c");
         },
         {"draw s", "push color 1 0 0", "draw c", "pop color"}},
        {"colour and alpha",
         [](FrameTaskTest& t, GameNode* parent) {
             Sprite* s = t.AddSprite(parent, "s");
             s->SetGraphicsSettingsFlag(GS_COLOR_CHILDREN, true);
             s->SetColorAndAlpha(Color(0.5f, 0, 1, 0));
             t.Add(s, "c");
         },
         {"draw s", "push color and alpha 0.5 0 1 0", "draw c", "pop color"}},
        {"opaque white with colour and alpha",
         [](FrameTaskTest& t, GameNode* parent) {
             Sprite* s = t.AddSprite(parent, "s");
             // Both settings are passed on, but opaque white changes nothing for the children, so
             // no push is expected.
             s->SetGraphicsSettingsFlag(GS_COLOR_CHILDREN, true);
             t.Add(s, "c");
         },
         {"draw s", "draw c"}},
        {"alpha only, moved: colour popped before the transformation",
         [](FrameTaskTest& t, GameNode* parent) {
             Sprite* s = t.AddSprite(parent, "s");
             s->SetLocation(3, 4);
             s->SetAlpha(0.25f);
             // Two children show that the pushes are made once around all of them. The sprite
             // itself is drawn before the pushes, and the pops come in reverse order.
             t.Add(s, "c");
             t.Add(s, "d");
         },
         {"draw s", "push transformation", "push alpha 0.25", "draw c", "draw d", "pop color",
          "pop transformation"}},
        {"transformation not passed on",
         [](FrameTaskTest& t, GameNode* parent) {
             Sprite* s = t.AddSprite(parent, "s");
             s->SetLocation(3, 4);
             s->SetGraphicsSettingsFlag(GS_TRANSFORM_CHILDREN, false);
             t.Add(s, "c");
         },
         {"draw s", "draw c"}},
        {"clip around the node and its subtree",
         [](FrameTaskTest& t, GameNode* parent) {
             Sprite* s = t.AddSprite(parent, "s");
             // Unlike the transformation, the clip is pushed before the node's own draw, so it
             // limits the node as well. The leaf shows that this does not depend on having
             // children.
             s->SetClipRect(Rectangle_t<float>(0, 0, 10, 10));
             t.Add(s, "c");
             Sprite* leaf = t.AddSprite(parent, "leaf");
             leaf->SetClipRect(Rectangle_t<float>(0, 0, 5, 5));
         },
         {"push clip", "draw s", "draw c", "pop clip", "push clip", "draw leaf", "pop clip"}},
        {"hidden subtree",
         [](FrameTaskTest& t, GameNode* parent) {
             NotingNode* n = t.Add(parent, "n");
             n->SetVisible(false);
             t.Add(n, "c");
             // Shows that the walk goes on with the next sibling after skipping a hidden node and
             // its child.
             t.Add(parent, "after");
         },
         {"draw after"}},
    };
    for (const Case& c : cases)
    {
        // A fresh root for each case, so no nodes carry over from the case before.
        SmartPtr<GameNode> root(new GameNode("root"));
        c.build(*this, root.get());
        Log expected{"draw root"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(Walk(root.get()), expected) << c.name;
    }
}

// A renderer over a headless window that notes the frame's steps.
class NotingRenderer : public RecordingRenderer
{
public:
    explicit NotingRenderer(const std::shared_ptr<GameWindow>& window) : RecordingRenderer(window) {}

    bool IsSurfaceLost() override { return lost; }
    int Reinitialize() override
    {
        log->push_back("reinitialize");
        // Clears the loss, so that the next frame does not reinitialise again.
        lost = false;
        return 0;
    }
    void Flip() override { log->push_back("flip"); }

    // The constructor takes only the window, so the test must set this before the first frame.
    // Flip and Reinitialize use it without a null check.
    Log* log = nullptr;
    bool lost = false;
};

TEST_F(FrameTaskTest, RenderTaskReinitialisesALostSurfaceAndFlipsOnlyADrawnFrame)
{
    std::shared_ptr<NotingRenderer> renderer = RecordingRenderer::Create<NotingRenderer>(64, 64);
    renderer->log = &m_Log;
    Add(m_Tree.get(), "box")->m_Fill = true;
    TaskRender task(m_Tree.get(), renderer);

    // The repair is expected before the draw in the same frame, so no frame is lost.
    renderer->lost = true;
    task.OnUpdate(16);
    EXPECT_EQ(m_Log, (Log{"reinitialize", "draw box", "flip"}));

    m_Log.clear();
    // Stands for a batch that ends without a scene. The nodes are still visited, and only the flip
    // is left out.
    renderer->sceneEnds = false;
    task.OnUpdate(16);
    EXPECT_EQ(m_Log, Log{"draw box"}) << "no flip when the batch ends without a scene";

    renderer->Cleanup();

    // Without a renderer there is nothing to draw into.
    m_Log.clear();
    // The tree still contains the box, so the empty log shows that without a renderer the nodes
    // are not even visited.
    TaskRender none(m_Tree.get(), nullptr);
    none.OnUpdate(16);
    EXPECT_TRUE(m_Log.empty());
}
} // namespace
