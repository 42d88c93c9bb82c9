/*
 * Tests how InputHandler turns queued bus messages into listener calls. The tests link recorder
 * nodes into the game tree or register custom listeners, send synthetic input, run a frame and
 * compare the log. Input is not dispatched at the moment of sending: a frame first gathers the
 * listeners, resetting the ones it skips, and then offers the queued messages to them from the
 * last gathered to the first until one consumes the message. The recorders write to one shared
 * log, so an expected list checks the order between listeners as well as the calls, and reading
 * the log empties it for the next step.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "framework/Application.h"
#include "window/CustomCursor.h"
#include "node/GameTree.h"
#include "window/GameWindowHeadless.h"
#include "input/InputHandler.h"
#include "message/MessageSender.h"
#include "framework/MouseCursorCounter.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "scene/InputFixture.h"
#include "scene/InputRecorderNode.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
typedef InputRecorderNode::Log Log;

// A listener outside the tree, as the tooltip and the cheat console are.
class CustomRecorder : public iInputListener
{
public:
    CustomRecorder(Log& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}

    bool OnMouseLeftDown(const MouseMessageData&) override
    {
        m_Log.push_back(m_Name + ":leftdown");
        return consume;
    }
    void ResetInputState() override { m_Log.push_back(m_Name + ":reset"); }

    bool consume = false;

private:
    Log& m_Log;
    std::string m_Name;
};

// Deletes its victim when it gets a click, before the victim's turn comes.
class Killer : public CustomRecorder
{
public:
    using CustomRecorder::CustomRecorder;

    bool OnMouseLeftDown(const MouseMessageData& data) override
    {
        // Destroying the victim also takes it off the handler's custom list, so the dispatch under
        // way must cope with a listener that was there when the frame began.
        delete victim;
        // Cleared because a second click in the same frame gets here again; deleting null does
        // nothing.
        victim = nullptr;
        return CustomRecorder::OnMouseLeftDown(data);
    }

    CustomRecorder* victim = nullptr;
};

class InputHandlerTest : public InputFixture
{
protected:
    // Links a logging node as the last child of parent, which makes it the front-most of its
    // siblings so far.
    InputRecorderNode* Add(GameNode* parent, const std::string& name)
    {
        auto* node = new InputRecorderNode(m_Log, name);
        GameTree::LinkNodeUnder(parent, node);
        return node;
    }

    GameNode* AddPlain(GameNode* parent, const std::string& name)
    {
        auto* node = new GameNode(name);
        GameTree::LinkNodeUnder(parent, node);
        return node;
    }

    // The input step alone.
    void Frame(int ms = 20) { m_InputHandler->OnUpdate(ms); }

    // The log since the last call.
    Log Take()
    {
        Log taken;
        taken.swap(m_Log);
        return taken;
    }

    Log m_Log;
};
} // namespace

TEST_F(InputHandlerTest, TheFrontMostListenerIsOfferedInputFirstUntilOneConsumesIt)
{
    GameNode* scene = AddPlain(m_Root.get(), "scene");
    InputRecorderNode* back = Add(scene, "back");
    InputRecorderNode* front = Add(scene, "front");
    // Linked last but under back, so the gathered order is back, child, front. Read from the end
    // this gives front, child, back: the place in the tree decides, not the time of creation.
    InputRecorderNode* child = Add(back, "child");

    m_Input->LeftDown(5, 5);
    Frame();
    EXPECT_EQ(Take(), (Log{"front:leftdown", "child:leftdown", "back:leftdown"}))
        << "later siblings first, a child before its parent";

    front->consume = true;
    m_Input->LeftDown(5, 5);
    Frame();
    EXPECT_EQ(Take(), (Log{"front:leftdown"}));

    front->consume = false;
    child->consume = true;
    m_Input->LeftDown(5, 5);
    Frame();
    EXPECT_EQ(Take(), (Log{"front:leftdown", "child:leftdown"}));
}

TEST_F(InputHandlerTest, EachMessageReachesItsHandlerWithItsPayload)
{
    InputRecorderNode* node = Add(m_Root.get(), "n");
    struct Case
    {
        int id;
        std::shared_ptr<MessageData> data;
        const char* expected;
    };
    const Case cases[] = {
        {MSG_MOUSE_MOVED, std::make_shared<MouseMessageData>(1, 2), "n:move"},
        {MSG_MOUSE_LEFT_DOWN, std::make_shared<MouseMessageData>(1, 2), "n:leftdown"},
        {MSG_MOUSE_LEFT_UP, std::make_shared<MouseMessageData>(1, 2), "n:leftup"},
        {MSG_MOUSE_MIDDLE_DOWN, std::make_shared<MouseMessageData>(1, 2), "n:middledown"},
        {MSG_MOUSE_MIDDLE_UP, std::make_shared<MouseMessageData>(1, 2), "n:middleup"},
        {MSG_MOUSE_RIGHT_DOWN, std::make_shared<MouseMessageData>(1, 2), "n:rightdown"},
        {MSG_MOUSE_RIGHT_UP, std::make_shared<MouseMessageData>(1, 2), "n:rightup"},
        {MSG_MOUSE_SCROLL, std::make_shared<ScrollMessageData>(true), "n:scroll up"},
        {MSG_MOUSE_LEAVE, nullptr, "n:leave"},
        {MSG_SCALE, std::make_shared<ScaleMessageData>(1, 2), "n:scale"},
        {MSG_KEY_DOWN, std::make_shared<KeyboardMessageData>('a', KEY_NONE), "n:keydown"},
        {MSG_KEY_UP, std::make_shared<KeyboardMessageData>('a', KEY_NONE), "n:keyup"},
        {MSG_KEY_TYPED, std::make_shared<KeyboardMessageData>('a', KEY_NONE), "n:typed"},
    };
    for (const Case& c : cases)
    {
        g_App->m_MessageBus->SendMessage(Message(c.id, c.data));
        Frame();
        EXPECT_EQ(Take(), (Log{c.expected})) << "message " << c.id;
    }

    // Ids the handler does not take, and input without its record, reach nobody.
    for (int id : {int(MSG_FULLSCREEN_CHANGED), int(MSG_CLOSE_REQUEST), int(MSG_PAUSE_KEY), int(MSG_TEXT_INPUT_CREATED), 100})
        g_App->m_MessageBus->SendMessage(Message(id));
    g_App->m_MessageBus->SendMessage(Message(MSG_MOUSE_LEFT_DOWN));
    // Here there is data, but mouse data under a key id; the wrong type is treated like none.
    g_App->m_MessageBus->SendMessage(Message(MSG_KEY_DOWN, std::make_shared<MouseMessageData>(1, 2)));
    Frame();
    EXPECT_EQ(Take(), Log{});

    // Only the shift flag is passed in; the value expected below also has MOUSE_FLAG_RIGHT, which
    // comes with sending a right click.
    m_Input->RightDown(7, 8, MOUSE_FLAG_SHIFT, true);
    m_Input->KeyTyped(8, KEY_BACKSPACE);
    Frame();
    EXPECT_EQ(node->lastMouse.x, 7);
    EXPECT_EQ(node->lastMouse.y, 8);
    EXPECT_EQ(node->lastMouse.m_Flags, MOUSE_FLAG_RIGHT | MOUSE_FLAG_SHIFT);
    EXPECT_TRUE(node->lastMouse.m_DoubleClick);
    EXPECT_EQ(node->lastKey, KEY_BACKSPACE);
    EXPECT_EQ(node->lastCharacter, 8u);
}

TEST_F(InputHandlerTest, TheActiveFlagsChooseWhoTakesPart)
{
    InputRecorderNode* parent = Add(m_Root.get(), "parent");
    Add(parent, "child");
    parent->SetInputListenerActive(false);
    // Switching the parent off resets it at once and logs parent:reset; that entry is dropped here
    // so the next expectation holds only the click.
    Take();

    m_Input->LeftDown(1, 1);
    Frame();
    EXPECT_EQ(Take(), (Log{"child:leftdown"})) << "self off, children on";

    parent->SetInputListenerActive(true);
    // Unlike the parent's own flag, this one resets nobody at the call. The child is reset by the
    // gathering in the next frame, which is why its entry comes before the click.
    parent->SetChildrenInputActive(false);
    m_Input->LeftDown(1, 1);
    Frame();
    EXPECT_EQ(Take(), (Log{"child:reset", "parent:leftdown"})) << "the skipped child is reset in the frame";
}

TEST_F(InputHandlerTest, ANodeHiddenOrObsoleteIsSkippedAndResetWithItsSubtree)
{
    GameNode* panel = AddPlain(m_Root.get(), "panel");
    InputRecorderNode* button = Add(panel, "button");
    Add(button, "icon");
    InputRecorderNode* other = Add(m_Root.get(), "other");

    panel->SetVisible(false);
    m_Input->LeftDown(1, 1);
    Frame();
    // Hiding panel takes out its whole subtree. Resets run from parent to child while the tree is
    // walked and clicks only afterwards, so button and icon come before other.
    EXPECT_EQ(Take(), (Log{"button:reset", "icon:reset", "other:leftdown"}));

    panel->SetVisible(true);
    other->SetObsolete(true);
    // Only the input step runs here, so nothing purges the obsolete node: it stays in the tree and
    // is reset again in the frame after.
    Frame();
    EXPECT_EQ(Take(), (Log{"other:reset"})) << "reset every frame it is skipped, input or not";

    m_Input->LeftDown(1, 1);
    Frame();
    EXPECT_EQ(Take(), (Log{"other:reset", "icon:leftdown", "button:leftdown"}));
}

TEST_F(InputHandlerTest, AModalListenerHidesEveryListenerGatheredBeforeIt)
{
    GameNode* scene = AddPlain(m_Root.get(), "scene");
    Add(scene, "behind1");
    InputRecorderNode* behind2 = Add(scene, "behind2");
    Add(behind2, "behind2child");
    InputRecorderNode* dialog = Add(scene, "dialog");
    Add(dialog, "ok");
    Add(m_Root.get(), "overlay");
    // Gathering runs behind1, behind2, behind2child, dialog, ok, overlay, custom. At the modal
    // dialog the three listeners before it are reset and dropped; dialog itself, its child and
    // what follows remain and are called from the end.
    dialog->SetModal(true);
    CustomRecorder custom(m_Log, "custom");
    m_InputHandler->AddCustomListener(&custom, true);

    for (int frame = 0; frame < 2; ++frame)
    {
        m_Input->LeftDown(1, 1);
        Frame();
        EXPECT_EQ(Take(), (Log{"behind1:reset", "behind2:reset", "behind2child:reset", "custom:leftdown",
                               "overlay:leftdown", "ok:leftdown", "dialog:leftdown"}))
            << "frame " << frame;
    }
    m_InputHandler->RemoveCustomListener(&custom);
}

TEST_F(InputHandlerTest, CustomListenersComeBeforeTheTree)
{
    Add(m_Root.get(), "tree");
    CustomRecorder first(m_Log, "first");
    CustomRecorder second(m_Log, "second");
    CustomRecorder appended(m_Log, "appended");
    m_InputHandler->AddCustomListener(&first, true);
    m_InputHandler->AddCustomListener(&appended, false);
    // Each at-front call inserts at the head, so the list becomes second, first, appended. It is
    // walked from its end, which puts appended first and second last.
    m_InputHandler->AddCustomListener(&second, true);
    m_InputHandler->AddCustomListener(&second, true);
    EXPECT_EQ(m_InputHandler->GetCustomListeners().size(), 3) << "registered once";

    m_Input->LeftDown(1, 1);
    Frame();
    EXPECT_EQ(Take(), (Log{"appended:leftdown", "first:leftdown", "second:leftdown", "tree:leftdown"}))
        << "the last of the custom list first; at-front ones in registration order";

    // Adding a listener that is already registered moves it: the list is now first, appended,
    // second, so second is asked first and consumes the click.
    m_InputHandler->AddCustomListener(&second, false);
    second.consume = true;
    m_Input->LeftDown(1, 1);
    Frame();
    EXPECT_EQ(Take(), (Log{"second:leftdown"}));

    m_InputHandler->RemoveCustomListener(&second);
    m_InputHandler->RemoveCustomListener(&second);
    {
        CustomRecorder brief(m_Log, "brief");
        m_InputHandler->AddCustomListener(&brief, true);
    }
    EXPECT_EQ(m_InputHandler->GetCustomListeners().size(), 2) << "a destroyed listener leaves the list";
    m_InputHandler->RemoveCustomListener(&first);
    m_InputHandler->RemoveCustomListener(&appended);
}

TEST_F(InputHandlerTest, AListenerDestroyedDuringTheDispatchIsNotCalled)
{
    Add(m_Root.get(), "node");
    auto* doomed = new CustomRecorder(m_Log, "doomed");
    Killer killer(m_Log, "killer");
    killer.victim = doomed;
    m_InputHandler->AddCustomListener(doomed, false);
    // Added after doomed, killer is called before it. Both were gathered when the frame began, so
    // the dispatch has to notice that doomed has gone by the time its turn comes.
    m_InputHandler->AddCustomListener(&killer, false);

    m_Input->LeftDown(1, 1);
    m_Input->LeftDown(1, 1);
    Frame();
    EXPECT_EQ(Take(), (Log{"killer:leftdown", "node:leftdown", "killer:leftdown", "node:leftdown"}));
}

TEST_F(InputHandlerTest, MovesNeedTheFocusAndLosingItEndsHoverStates)
{
    InputRecorderNode* node = Add(m_Root.get(), "node");
    Add(node, "child");
    // This position differs from the ones sent below, so a move that carries it must have read the
    // pointer.
    TestSupport::Headless().SetMousePosition(300, 200);

    m_Input->Focus(false);
    EXPECT_FALSE(m_Window->IsFocused());
    m_Input->MouseMove(1, 1);
    m_Input->LeftDown(2, 2);
    Frame();
    EXPECT_EQ(Take(), (Log{"child:move", "node:move", "child:leftdown", "node:leftdown"}))
        << "the focus loss queues a move; the move sent while unfocused is dropped, the click is kept";
    EXPECT_EQ(node->lastMouse.x, 2);

    // The move queued on focus loss carries the pointer position and no flags.
    m_Input->LeftDown(2, 2, MOUSE_FLAG_SHIFT, true);
    // The window is already unfocused, yet the loss queues a move again. The click before it sets
    // shift and double click, so the cleared values below show that the move carries nothing over.
    m_Input->Focus(false);
    Frame();
    EXPECT_EQ(Take(), (Log{"child:leftdown", "node:leftdown", "child:move", "node:move"}));
    EXPECT_EQ(node->lastMouse.x, 300);
    EXPECT_EQ(node->lastMouse.y, 200);
    EXPECT_EQ(node->lastMouse.m_Flags, 0);
    EXPECT_FALSE(node->lastMouse.m_DoubleClick);

    m_Input->Focus(true);
    // No frame has run: gaining the focus resets directly, parent before child, the reverse of the
    // dispatch order.
    EXPECT_EQ(Take(), (Log{"node:reset", "child:reset"})) << "the root's children, at once";
    m_Input->MouseMove(5, 5);
    Frame();
    EXPECT_EQ(Take(), (Log{"child:move", "node:move"}));
}

TEST_F(InputHandlerTest, EverythingQueuedBeforeOrDuringAnUpdateIsDispatchedInOrder)
{
    InputRecorderNode* node = Add(m_Root.get(), "node");
    m_Input->Type("ab");
    node->onInput = [&] {
        EXPECT_TRUE(m_InputHandler->m_Updating);
        // Only 'b' queues more input. The key press adds a key down, a typed character and a key
        // up, and from the first of these lastCharacter is no longer 'b', so the callback does not
        // feed itself without end.
        if (node->lastCharacter == 'b')
            m_Input->PressKey('c', KEY_NONE);
    };
    Frame();
    EXPECT_EQ(Take(), (Log{"node:typed", "node:typed", "node:keydown", "node:typed", "node:keyup"}));
    EXPECT_EQ(node->lastCharacter, static_cast<unsigned long>('c'));
    EXPECT_FALSE(m_InputHandler->m_Updating);
    EXPECT_EQ(m_InputHandler->GetQueuedMessageCount(), 0);

    m_Input->Wheel(false);
    m_InputHandler->ClearMessages();
    Frame();
    EXPECT_EQ(Take(), Log{});
}

TEST_F(InputHandlerTest, AfterTheDispatchTheWindowReselectsAndStepsItsCursor)
{
    InputRecorderNode* button = Add(m_Root.get(), "button");
    MouseCursorCounter hand(1000);
    hand.SetUser(button);
    button->onInput = [&] { hand.SetUsed(true); };
    Image::Frames frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(std::make_shared<ImageFrame>(nullptr));
    // 1000 is the type the counter above was made with, which ties the image to it. With 100 per
    // image frame, an update of 250 makes two steps and leaves 50, so the index goes from 0 to 2;
    // four frames keep it from wrapping.
    m_Window->SetCustomCursor(1000, std::make_shared<Image>(frames), Point_t<int>(), 100);
    TestSupport::Headless().SetMousePosition(10, 10);

    m_Input->MouseMove(10, 10);
    Frame(250);
    EXPECT_EQ(Take(), (Log{"button:move"}));
    EXPECT_EQ(m_Window->GetCurrentCursorType(), 1000);
    ASSERT_NE(m_Window->GetCustomCursor(), nullptr);
    EXPECT_EQ(m_Window->GetCustomCursor()->GetFrameIndex(), 2) << "restarted, then stepped by the frame's time";

    hand.Reset();
    Frame();
    EXPECT_EQ(m_Window->GetCurrentCursorType(), 0);

    // Without a window the update still dispatches.
    g_App->m_GameWindow.reset();
    m_Window.reset();
    // The old sender was built with the window, so it is replaced by one that is given only the
    // bus.
    m_Input = std::make_unique<SyntheticInput>(g_App->m_MessageBus);
    m_Input->MouseMove(1, 1);
    Frame();
    EXPECT_EQ(Take(), (Log{"button:move"}));
}

TEST_F(InputHandlerTest, ResetInputStateOfChildrenGoesDepthFirstAndSkipsTheNodeItself)
{
    InputRecorderNode* top = Add(m_Root.get(), "top");
    InputRecorderNode* a = Add(top, "a");
    Add(a, "a1");
    // The plain node logs nothing itself but is still walked through, since p1 below it is
    // expected between a1 and b.
    GameNode* plain = AddPlain(top, "plain");
    Add(plain, "p1");
    Add(top, "b");

    InputHandler::ResetInputStateOfChildren(top);
    EXPECT_EQ(Take(), (Log{"a:reset", "a1:reset", "p1:reset", "b:reset"}));
    InputHandler::ResetInputStateOfChildren(nullptr);
}

TEST_F(InputHandlerTest, TheFrameDispatchesInputBeforeTheTickAndHidingResetsInTheNextFrame)
{
    GameNode* panel = AddPlain(m_Root.get(), "panel");
    InputRecorderNode* button = Add(panel, "button");
    // Runs on the first message, the move. The press and the release still arrive because the
    // listeners were gathered before it, and the hidden button still gets its tick in both frames.
    button->onInput = [&] { panel->SetVisible(false); };

    m_Input->Click(4, 4);
    m_Driver.Frame(20);
    EXPECT_EQ(Take(), (Log{"button:move", "button:leftdown", "button:leftup", "button:tick"}))
        << "gathered once per frame: hiding during the dispatch changes the next frame";

    m_Input->LeftDown(4, 4);
    m_Driver.Frame(20);
    EXPECT_EQ(Take(), (Log{"button:reset", "button:tick"}));

    // An obsolete node is reset, then purged at the end of the frame.
    panel->SetVisible(true);
    button->onInput = nullptr;
    button->SetObsolete(true);
    m_Input->LeftDown(4, 4);
    m_Driver.Frame(20);
    EXPECT_EQ(Take(), (Log{"button:reset"}));
    EXPECT_EQ(panel->GetFirstChild(), nullptr);

    m_InputHandler->SetActive(false);
    InputRecorderNode* later = Add(panel, "later");
    // Being inactive stops the dispatch, not the queuing: this click is delivered in the second
    // frame, once the handler is active again.
    m_Input->LeftDown(4, 4);
    m_Driver.Frame(20);
    EXPECT_EQ(Take(), (Log{"later:tick"})) << "an inactive handler keeps its queue";
    m_InputHandler->SetActive(true);
    m_Driver.Frame(20);
    EXPECT_EQ(Take(), (Log{"later:leftdown", "later:tick"}));
    (void)later;
}
