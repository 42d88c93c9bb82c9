/*
 * Exercises Dialog from four sides: XML descriptions, Lua tables, direct C++ calls and simulated
 * mouse input. A test builds a dialog, acts on it, then reads the outcome from getters, from the
 * native log filled by RecordingDialog, from Lua globals or from the collected diagnostics. Clicks
 * are given in screen coordinates, so a component is hit at the dialog's position plus its own.
 * Opening a dialog already records its show hook, so tests that check commands clear the native
 * log between opening and clicking. FakePainter replaces real painting where size requests and
 * repaints have to be counted.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/WeakPtr.h"
#include "node/GameTree.h"
#include "graphics/ImageFrame.h"
#include "io/DataManager.h"
#include "scene/InputRecorderNode.h"
#include "script/LuaTableRef.h"
#include "sprite/Button.h"
#include "sprite/DialogFixture.h"

using namespace TZ2;

namespace
{
typedef std::vector<std::string> Log;

// Records its native command handling and its show and hide hooks.
class RecordingDialog : public Dialog
{
public:
    // The log is held by reference, so it must outlive the dialog. Two dialogs in one test may
    // share it, and their entries then appear in call order.
    RecordingDialog(Log& log, std::shared_ptr<SceneManager> manager) : Dialog(std::move(manager)), m_Log(log) {}
    // Covers only the native half of a command; a script's handleCommand runs before it. The
    // sender is kept as a raw pointer, which is enough to compare with GetChild but must not be
    // used once that component is gone.
    void HandleCommand(const std::string& command, BaseObject* sender) override
    {
        m_Log.push_back("native " + command);
        lastSender = sender;
    }
    // Neither hook calls the base version. The Lua onShow and onHide functions still run in the
    // show and hide test, so script hooks do not depend on what these overrides do.
    void OnShow() override { m_Log.push_back("OnShow"); }
    void OnHide() override { m_Log.push_back("OnHide"); }

    BaseObject* lastSender = nullptr;

private:
    Log& m_Log;
};

// A component callback is a plain function pointer and cannot capture a log, so the senders go
// into a global.
std::vector<BaseObject*> g_OwnClicks;
void OwnClick(BaseObject*, BaseObject* sender) { g_OwnClicks.push_back(sender); }

// A button of the generated strip (96 by 40) as a data description.
std::string ButtonXml(const std::string& name, float x, float y, const std::string& extra = "")
{
    // std::to_string writes a float with six decimals, so an x of 10 appears as 10.000000. The
    // name and the extra text are pasted in unescaped; the extra text has to be complete
    // attributes, such as command="OK".
    return "<Button name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" image=\"button\" section=\"widgets\" " + extra + " />";
}

class DialogTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // The list is global and would otherwise carry senders over from an earlier test in the
        // same process.
        g_OwnClicks.clear();
    }

    // A recording dialog at (100, 100), 400 by 300, set up from the element's
    // keys and components, opened in the scene.
    SmartPtr<RecordingDialog> OpenRecording(const std::string& keys, const std::string& components)
    {
        PropertyStore store;
        const std::string text = "<root><Dialog id=\"x\" name=\"dialog\" x=\"100\" y=\"100\" width=\"400\" "
                                 "height=\"300\" " +
                                 keys + "><Vector id=\"components\">" + components + "</Vector></Dialog></root>";
        // EXPECT rather than ASSERT, because ASSERT macros contain a bare return and do not
        // compile in a function that returns a value. The text is printed on failure since callers
        // supply parts of it.
        EXPECT_TRUE(store.ParseFromBuffer(text.c_str())) << text;
        SmartPtr<RecordingDialog> dialog(new RecordingDialog(m_Log, m_SceneManager));
        // The properties are read before activation, so the components are in place when the
        // dialog is first shown.
        dialog->SetProperties(store.GetNode("x").get());
        m_Scene->ActivateDialog(dialog.get());
        // Lua learns of the dialog only after it has been shown. A test that needs a script hook
        // during the first show must build the dialog itself and expose it earlier.
        Expose("dialog", dialog.get());
        return dialog;
    }

    Log m_Log;
};

TEST_F(DialogTest, ClicksOnComponentsBecomeCommandsForTheScriptThenTheNativeHandler)
{
    // Covers three ways to get a command: an explicit command key, the button's own name when that
    // key is absent, and a button nested in a plain sprite, which must be bound as well.
    SmartPtr<RecordingDialog> dialog = OpenRecording(
        "", ButtonXml("BUTTON_OK", 10, 10, "command=\"OK\"") + ButtonXml("BUTTON_CLOSE", 10, 60) +
                "<Sprite name=\"holder\" x=\"200\" y=\"0\"><Vector id=\"children\">" +
                ButtonXml("BUTTON_NESTED", 0, 120) + "</Vector></Sprite>");
    ASSERT_TRUE(dialog->GetChild("BUTTON_NESTED", true));
    // The script's result does not stop the native handler.
    ASSERT_TRUE(Run("seen = {} function dialog:handleCommand(command, sender) "
                    "  seen[#seen + 1] = command .. ' from ' .. sender:name() "
                    "  table.insert(log, 'script ' .. command) return true end"));
    ASSERT_TRUE(Run("log = {}"));
    // Screen positions: dialog (100, 100), content node at its origin.
    struct Case
    {
        // Each point lies inside one 96 by 40 button. The nested one starts at 100 + 200 + 0 = 300
        // across and 100 + 0 + 120 = 220 down, so it covers 300 to 396 by 220 to 260, and (350,
        // 240) hits it.
        float x, y;
        const char* command;
        const char* sender;
    } cases[] = {
        {150, 130, "OK", "BUTTON_OK"},
        {150, 180, "BUTTON_CLOSE", "BUTTON_CLOSE"},
        {350, 240, "BUTTON_NESTED", "BUTTON_NESTED"},
    };
    for (const Case& c : cases)
    {
        m_Log.clear();
        // Emptying the Lua log for each click makes log[1] the entry of this click. The seen table
        // is left to grow, so seen[3] after the loop belongs to the third click.
        ASSERT_TRUE(Run("log = {}"));
        m_Input->Click(c.x, c.y);
        Frame();
        // The script ran first: its entry went into the Lua log before the native one.
        EXPECT_EQ(Show("log[1]"), std::string("script ") + c.command);
        // Comparing the whole log also proves that the native handler ran exactly once for the
        // click.
        EXPECT_EQ(m_Log, Log{std::string("native ") + c.command});
        EXPECT_EQ(dialog->lastSender, dialog->GetChild(c.sender, true));
    }
    EXPECT_EQ(Show("seen[3]"), "BUTTON_NESTED from BUTTON_NESTED");
}

TEST_F(DialogTest, BindingKeepsCallbacksGivenEarlier)
{
    SmartPtr<Dialog> dialog = BuildDialog("<Dialog name=\"d\" />");
    ASSERT_TRUE(dialog);
    SmartPtr<Button> own = safe_dynamic_cast<Button>(Build(ButtonXml("own", 0, 0)));
    ASSERT_TRUE(own);
    Expose("own", own.get());
    // Bound by name before the dialog adds it: callback and target stay.
    dialog->AddComponent(own.get(), false);
    EXPECT_EQ(dialog->BindComponent("own", m_Root.get(), &OwnClick), own.get());
    SmartPtr<GameNode> later = Build(ButtonXml("later", 0, 50));
    dialog->AddComponent(later.get(), true);
    // The same button is added a second time, now with binding asked for. The callback it already
    // has must win over the dialog's default.
    dialog->AddComponent(own.get(), true);

    EXPECT_EQ(own->GetFunction(), &OwnClick);
    EXPECT_EQ(own->GetTargetObject(), m_Root.get());
    Button* bound = dynamic_cast<Button*>(later.get());
    // The contrast to the button above: this one came without a callback, so adding it with
    // binding gave it the dialog's command callback with the dialog as target.
    EXPECT_EQ(bound->GetFunction(), &Dialog::HandleCommand_Callback);
    EXPECT_EQ(bound->GetTargetObject(), dialog.get());
    EXPECT_EQ(dialog->BindComponent("missing", &OwnClick), nullptr);
    // The cast gives the null a node type, so this reaches the static form that takes a component
    // directly. Both forms answer null when there is nothing to bind.
    EXPECT_EQ(Dialog::BindComponent(static_cast<GameNode*>(nullptr), &OwnClick), nullptr);
    // Plain nodes are found but have no callback to bind.
    SmartPtr<GameNode> plain(new GameNode("plain"));
    dialog->AddComponent(plain.get(), true);
    EXPECT_EQ(dialog->BindComponent("plain", &OwnClick), plain.get());
}

TEST_F(DialogTest, BindButtonRunsTheCallOnAClick)
{
    SmartPtr<RecordingDialog> dialog = OpenRecording("", ButtonXml("BUTTON_GO", 10, 10));
    int calls = 0;
    // The lambda captures a local by reference, so the counter must stay alive for as long as the
    // button can be clicked.
    Button* button = dialog->BindButton("BUTTON_GO", [&calls] { ++calls; });
    ASSERT_EQ(button, dialog->GetChild("BUTTON_GO", true));
    EXPECT_EQ(dialog->BindButton("missing", [] {}), nullptr);
    // Drops the OnShow entry made by opening; otherwise the check for an empty log below would
    // fail.
    m_Log.clear();
    m_Input->Click(150, 130);
    Frame();
    EXPECT_EQ(calls, 1);
    // The script handler took the click: the command handling saw nothing.
    EXPECT_TRUE(m_Log.empty());

    // The member form calls the dialog's own function.
    struct Closer : RecordingDialog
    {
        using RecordingDialog::RecordingDialog;
        void Done() { ++done; }
        int done = 0;
    };
    // This dialog is never put into a scene, so no mouse click can reach it. The button's onClick
    // is called from Lua instead, which is enough to run the bound member function.
    SmartPtr<Closer> closer(new Closer(m_Log, m_SceneManager));
    closer->Setup(Eval("{}"));
    SmartPtr<GameNode> done = Build(ButtonXml("BUTTON_DONE", 0, 0));
    closer->AddComponent(done.get(), true);
    ASSERT_TRUE(closer->BindButton("BUTTON_DONE", &Closer::Done));
    Expose("done", done.get());
    ASSERT_TRUE(Run("done:onClick()"));
    EXPECT_EQ(closer->done, 1);
}

TEST_F(DialogTest, CommandsFromOddSendersAndTargets)
{
    SmartPtr<RecordingDialog> dialog(new RecordingDialog(m_Log, m_SceneManager));
    SmartPtr<GameNode> plain(new GameNode("PLAIN_NODE"));
    // A painter is a BaseObject but not a node, so it can be passed as a sender although it has no
    // node name to use as a command.
    auto painter = std::make_shared<DialogPainter>();

    // The five calls are, in order: a valid pair, a null sender, a sender that is no node, a null
    // target, and a target that is no dialog. Only the first may reach HandleCommand; the others
    // must return without dereferencing anything.
    Dialog::HandleCommand_Callback(dialog.get(), plain.get());
    Dialog::HandleCommand_Callback(dialog.get(), nullptr);
    Dialog::HandleCommand_Callback(dialog.get(), painter.get());
    Dialog::HandleCommand_Callback(nullptr, plain.get());
    Dialog::HandleCommand_Callback(plain.get(), plain.get());
    // A plain node's name serves; the others are dropped with a diagnostic.
    EXPECT_EQ(m_Log, Log{"native PLAIN_NODE"});
    EXPECT_NE(AllDiagnostics().find("no sender"), std::string::npos);
    EXPECT_NE(AllDiagnostics().find("no node"), std::string::npos);
    EXPECT_EQ(Dialog::GetComponentName(plain.get()), "PLAIN_NODE");
    // An object that is no node yields an empty name instead of failing.
    EXPECT_EQ(Dialog::GetComponentName(painter.get()), "");
}

// A painter of fixed preferred sizes that counts its calls.
class FakePainter : public AbstractPainter
{
public:
    // Counts the attempt before reporting success or failure, so failed paints are part of renders
    // too. The target's size is kept to show which dimensions the dialog chose for its image.
    bool Render(const ImageFrame& target) override
    {
        ++renders;
        lastWidth = target.GetWidth();
        lastHeight = target.GetHeight();
        return succeed;
    }
    // Only a request of exactly 300 is enlarged, to 320; other widths come back unchanged. That
    // makes it visible whether the dialog used the painter's answer or its own request.
    float GetPreferredWidth(float width) override
    {
        ++requests;
        return width == 300 ? 320 : width;
    }
    float GetPreferredHeight(float height) override
    {
        ++requests;
        return height;
    }

    int renders = 0;
    int requests = 0;
    int lastWidth = 0;
    int lastHeight = 0;
    // Set to false by a test to imitate a paint that fails.
    bool succeed = true;
};

TEST_F(DialogTest, ShowAndHideRunTheirHooksAndSwitchTheChildrensInput)
{
    SmartPtr<RecordingDialog> dialog(new RecordingDialog(m_Log, m_SceneManager));
    // Exposed before Setup and activation, so that the Lua hooks are already defined when the
    // dialog is shown for the first time.
    Expose("dialog", dialog.get());
    ASSERT_TRUE(Run("log = {} "
                    "function dialog.onShow(self) log[#log + 1] = 'onShow ' .. tostring(self == dialog) end "
                    "function dialog.onHide(self) log[#log + 1] = 'onHide ' .. tostring(self == dialog) end"));
    // Setup only stores the background's name, readable from Lua as __background. The image is
    // looked up when the dialog is shown, which is why a script can still change the name between
    // two shows.
    dialog->Setup(Eval("{ background = 'single' }"));
    EXPECT_EQ(Show("dialog.__background"), "single");
    // Until it is shown, a dialog keeps its children from receiving input, so its buttons cannot
    // be clicked while it is hidden.
    EXPECT_FALSE(dialog->IsChildrenInputActive());
    EXPECT_TRUE(dialog->IsModal());

    m_Scene->ActivateDialog(dialog.get());
    EXPECT_EQ(dialog->GetParent(), m_Scene.get());
    EXPECT_EQ(dialog->GetImage(), m_Resources->GetImage("single", "other"));
    EXPECT_TRUE(dialog->IsChildrenInputActive());
    dialog->Hide();
    EXPECT_FALSE(dialog->IsChildrenInputActive());
    EXPECT_EQ(Show("log[1] .. ', ' .. log[2]"), "onShow true, onHide true");
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    EXPECT_EQ(m_Log, (Log{"OnShow", "OnHide"}));

    // A background that does not exist keeps the image, with a diagnostic.
    ASSERT_TRUE(Run("dialog.__background = 'nothing:here'"));
    dialog->Show();
    EXPECT_EQ(dialog->GetImage(), m_Resources->GetImage("single", "other"));
    EXPECT_NE(AllDiagnostics().find("no background image 'nothing:here'"), std::string::npos);

    // From data: "background" in "section", read when shown.
    SmartPtr<Dialog> fromData = BuildDialog("<Dialog background=\"strip\" section=\"test\" />");
    EXPECT_EQ(fromData->GetImage(), nullptr);
    fromData->Show();
    EXPECT_EQ(fromData->GetImage(), m_Resources->GetImage("strip", "test"));
}

TEST_F(DialogTest, CloseDialogLeavesTheSceneThatHoldsIt)
{
    g_App->m_DataManager->AddFile(TestSupport::SourceDir() + "/tests/sprite/data/dialogs.xml");
    g_App->m_DataManager->Reload();
    Dialog* dialog = m_Scene->ConstructDialog("DIALOG_PLAIN");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->GetName(), "DIALOG_PLAIN");
    EXPECT_EQ(m_Scene->ConstructDialog("DIALOG_MISSING"), nullptr);
    m_Scene->ActivateDialog(dialog);
    // The scene owns the dialog and the test has only a raw pointer. The weak pointer tells when
    // the object is destroyed without keeping it alive.
    WeakPtr<Dialog> watch(dialog);

    // Another scene is in front (a transition would be): the owner still loses it.
    SmartPtr<Scene> front(new Scene(m_SceneManager));
    MakeCurrent("front", front.get());
    Expose("dialog", dialog);
    // The hook is defined while the dialog is open, so the flag shows that closing a dialog also
    // hides it.
    ASSERT_TRUE(Run("closed = false function dialog.onHide() closed = true end"));
    dialog->CloseDialog();
    // Closing works in two steps: the scene forgets the dialog and marks it obsolete at once,
    // while unlinking and destruction wait for the next frame. Code that runs during the closing
    // call, such as a button's callback, can therefore still use the dialog.
    EXPECT_FALSE(m_Scene->HasDialog(dialog));
    EXPECT_TRUE(dialog->IsObsolete());
    EXPECT_EQ(Show("closed"), "true");
    EXPECT_EQ(dialog->GetParent(), m_Scene.get()) << "unlinked by the purge";
    // The purge happens in this frame. The raw dialog pointer is dangling afterwards and must not
    // be used below.
    Frame();
    EXPECT_TRUE(watch.expired());

    // Not under a scene: the scene in front removes it.
    Dialog* loose = front->ConstructDialog("DIALOG_PLAIN");
    ASSERT_TRUE(loose);
    // Holds a reference of the test's own, so that the obsolete flag can be read after the scene
    // has let go of the dialog.
    SmartPtr<Dialog> keep(loose);
    // The first argument is the dialog to close. The sender is not needed and may be null.
    Dialog::CloseDialog_Callback(loose, nullptr);
    EXPECT_FALSE(front->HasDialog(loose));
    EXPECT_TRUE(loose->IsObsolete());
    // No scene at all: only a line.
    SmartPtr<Dialog> orphan(new Dialog());
    orphan->CloseDialog();
    EXPECT_NE(AllDiagnostics().find("no scene to close it"), std::string::npos);
}

TEST_F(DialogTest, ScriptAddComponent)
{
    SmartPtr<RecordingDialog> dialog = OpenRecording("", "");
    SmartPtr<GameNode> button = Build(ButtonXml("BUTTON_LUA", 10, 10));
    Expose("button", button.get());
    ASSERT_TRUE(Run("result = dialog:addComponent(button)"));
    // addComponent returns the component it was given, so a script can create, add and keep a node
    // in one expression.
    EXPECT_EQ(Show("result == button"), "true");
    // Components go under the content node and not directly under the dialog.
    EXPECT_EQ(button->GetParent(), dialog->GetContentNode());
    m_Log.clear();
    m_Input->Click(150, 130);
    Frame();
    EXPECT_EQ(m_Log, Log{"native BUTTON_LUA"});

    // The snippets call with a dot, so the dialog is passed by hand as argument 1 and can be
    // replaced by a wrong value. A button in that place is refused with the same message as an
    // empty table, although it does wrap a C++ object: it is not a dialog.
    struct Case
    {
        const char* code;
        const char* error;
    } cases[] = {
        {"dialog.addComponent(1, button)", "bad argument #1 to 'addComponent' (table expected, got number)"},
        {"dialog.addComponent(dialog, 5)", "bad argument #2 to 'addComponent' (table expected, got number)"},
        {"dialog.addComponent({}, button)", "bad argument #1 to 'addComponent' (not a C++ object)"},
        {"dialog.addComponent(button, button)", "bad argument #1 to 'addComponent' (not a C++ object)"},
    };
    for (const Case& c : cases)
        EXPECT_NE(ErrorOf(c.code).find(c.error), std::string::npos) << c.code << ": " << ErrorOf(c.code);
    // A component table without a node adds nothing.
    ASSERT_TRUE(Run("dialog:addComponent({})"));
}

TEST_F(DialogTest, DraggingAMovableDialog)
{
    SmartPtr<Dialog> dialog = BuildDialog("<Dialog x=\"50\" y=\"50\" width=\"200\" height=\"200\" movable=\"true\" />");
    dialog->Show();
    // The handlers are called directly instead of through the scene, because their return value,
    // which says whether the event was consumed, is part of what is tested.
    auto down = [&](float x, float y) { return dialog->OnMouseLeftDown(MouseMessageData(x, y, MOUSE_FLAG_LEFT)); };
    auto move = [&](float x, float y) { return dialog->OnMouseMoved(MouseMessageData(x, y, MOUSE_FLAG_LEFT)); };
    auto up = [&](float x, float y) { return dialog->OnMouseLeftUp(MouseMessageData(x, y, MOUSE_FLAG_LEFT)); };

    // The dialog covers 50 to 250 on both axes, so (10, 10) misses it.
    EXPECT_FALSE(down(10, 10)) << "outside";
    EXPECT_TRUE(down(100, 100));
    EXPECT_EQ(dialog->GetDragState(), DIALOG_DRAG_PRESSED);
    // A press must travel a little before it counts as a drag. From (100, 100) to (103, 103) the
    // squared distance is 9 + 9 = 18, while (103, 104) gives 9 + 16 = 25 and starts the drag.
    // Small jitters during a click thus leave the dialog in place.
    EXPECT_FALSE(move(103, 103)) << "squared distance 18 starts no drag";
    EXPECT_EQ(dialog->GetDragState(), DIALOG_DRAG_PRESSED);
    EXPECT_EQ(dialog->GetLocation(), Point_t<float>(50, 50));
    EXPECT_FALSE(move(103, 104)) << "moves are never consumed";
    EXPECT_EQ(dialog->GetDragState(), DIALOG_DRAG_DRAGGING);
    // The offset is measured from the press and not from the point where the drag began: 50 + 3
    // and 50 + 4, so the first pixels are not lost.
    EXPECT_EQ(dialog->GetLocation(), Point_t<float>(53, 54));
    EXPECT_FALSE(dialog->IsChildrenInputActive());
    // Also relative to the press: 10 to the right and 0 down from (50, 50) gives (60, 50),
    // whatever the positions in between were.
    move(110, 100);
    EXPECT_EQ(dialog->GetLocation(), Point_t<float>(60, 50));
    EXPECT_TRUE(up(500, 500)) << "the end of a drag is consumed anywhere";
    EXPECT_EQ(dialog->GetDragState(), DIALOG_DRAG_IDLE);
    EXPECT_TRUE(dialog->IsChildrenInputActive());
    EXPECT_FALSE(up(100, 100)) << "no press";

    // A release without a drag is consumed only inside.
    down(100, 100);
    // The dialog now covers 60 to 260 by 50 to 250, so (101, 101) lies inside and (5, 5) below
    // lies outside.
    EXPECT_TRUE(up(101, 101));
    down(100, 100);
    EXPECT_FALSE(up(5, 5));
    down(100, 100);
    // A reset forgets a pending press, so a later move cannot start a drag from it.
    dialog->ResetInputState();
    EXPECT_EQ(dialog->GetDragState(), DIALOG_DRAG_IDLE);

    // Not movable: presses inside are still consumed, nothing moves.
    dialog->SetMovable(false);
    EXPECT_TRUE(down(100, 100));
    EXPECT_EQ(dialog->GetDragState(), DIALOG_DRAG_IDLE);
    move(150, 150);
    EXPECT_EQ(dialog->GetLocation(), Point_t<float>(60, 50));
}

TEST_F(DialogTest, ModalDialogKeepsInputFromWhatIsBehind)
{
    Log behind;
    SmartPtr<InputRecorderNode> recorder(new InputRecorderNode(behind, "behind"));
    // Added to the scene before the dialog opens, which places it behind.
    m_Scene->AddChild(recorder.get());
    SmartPtr<RecordingDialog> dialog = OpenRecording("", ButtonXml("BUTTON_OK", 10, 10));
    // Whatever the recorder received before and during opening is of no interest; only the input
    // sent from here on counts.
    behind.clear();
    m_Log.clear();
    // The dialog covers 100 to 500 by 100 to 400. The first click misses it and must still not
    // reach the recorder; the second hits the button and must arrive there only.
    m_Input->Click(20, 20);
    m_Input->Click(150, 130);
    Frame();
    for (const std::string& entry : behind)
        EXPECT_TRUE(entry == "behind:tick" || entry == "behind:reset") << entry << " reached a listener behind";
    EXPECT_EQ(m_Log, Log{"native BUTTON_OK"});
}

TEST_F(DialogTest, SizesThroughThePainter)
{
    SmartPtr<Dialog> dialog = BuildDialog("<Dialog />");
    auto painter = std::make_shared<FakePainter>();
    // Cleared by hand first, so the flag seen below can only have been set by SetPainter.
    painter->SetNeedsRepaint(false);
    dialog->SetPainter(painter);
    EXPECT_TRUE(painter->NeedsRepaint()) << "a new painter paints";
    dialog->SetWidth(300);
    EXPECT_EQ(dialog->GetWidth(), 320);
    // The dialog keeps the request of 300 apart from the resulting width of 320. Repeated calls
    // are compared with the request; a comparison with the width would ask the painter again each
    // time.
    EXPECT_EQ(dialog->GetRequestedWidth(), 300);
    dialog->SetWidth(300);
    EXPECT_EQ(painter->requests, 1) << "the same request changes nothing";

    // Auto-enlarge off takes effect at the next new request.
    dialog->SetAutoEnlarge(false);
    EXPECT_EQ(dialog->GetWidth(), 320);
    dialog->SetWidth(301);
    EXPECT_EQ(dialog->GetWidth(), 301);

    // Centred on whole pixels in the 1024 by 768 window, only when shown.
    dialog->SetHeight(200);
    dialog->SetAutoCenter(true);
    EXPECT_EQ(dialog->GetLocation(), Point_t<float>(0, 0));
    dialog->Show();
    // (1024 - 301) / 2 = 361.5 is cut to 361, and (768 - 200) / 2 = 284. Turning the option on
    // moved nothing; the position is worked out in Show.
    EXPECT_EQ(dialog->GetLocation(), Point_t<float>(361, 284));
}

TEST_F(DialogTest, UpdateKeepsThePaintedImageInStepWithTheSize)
{
    g_App->m_Renderer = m_Renderer;
    SmartPtr<Dialog> dialog = BuildDialog("<Dialog />");
    // The fractional sizes show how the image's size is chosen: 300.7 and 200.2 are cut down to
    // 300 by 200 pixels, not rounded.
    dialog->SetWidth(300.7f);
    dialog->SetHeight(200.2f);
    dialog->Update();
    EXPECT_EQ(dialog->GetImage(), nullptr) << "nothing without a painter";

    auto painter = std::make_shared<FakePainter>();
    dialog->SetPainter(painter);
    dialog->Update();
    ASSERT_TRUE(dialog->GetImage());
    std::shared_ptr<ImageFrame> frame = dialog->GetImage()->GetFrame(0);
    EXPECT_EQ(frame->GetImageData()->GetName(), "Dialog background");
    EXPECT_TRUE(frame->GetImageData()->HasPixelData()) << "software: a lockable image";
    EXPECT_EQ(painter->renders, 1);
    EXPECT_EQ(painter->lastWidth, 300);
    EXPECT_EQ(painter->lastHeight, 200);
    EXPECT_FALSE(painter->NeedsRepaint());
    std::shared_ptr<Image> first = dialog->GetImage();
    // With the same size and no repaint pending, an update must neither call the painter nor
    // replace the image.
    dialog->Update();
    EXPECT_EQ(painter->renders, 1) << "nothing changed";
    EXPECT_EQ(dialog->GetImage(), first);

    // A failed paint is tried again in the next update.
    dialog->SetWidth(400);
    painter->succeed = false;
    dialog->Update();
    // The new width replaces the image even though painting it fails. The repaint flag stays set,
    // and that is what makes the next update try again.
    EXPECT_NE(dialog->GetImage(), first);
    EXPECT_EQ(painter->lastWidth, 400);
    EXPECT_TRUE(painter->NeedsRepaint());
    painter->succeed = true;
    dialog->Update();
    // One successful paint, one failed and one retried.
    EXPECT_EQ(painter->renders, 3);
    EXPECT_FALSE(painter->NeedsRepaint());

    // An image without a usable frame is left alone.
    dialog->SetImage(MakeImage(0, 1, 1));
    dialog->Update();
    EXPECT_EQ(dialog->GetImage()->GetFrameCount(), 0);
}

TEST_F(DialogTest, DataForms)
{
    g_App->m_DataManager->AddFile(TestSupport::SourceDir() + "/tests/sprite/data/dialogs.xml");
    g_App->m_DataManager->Reload();

    // A blueprint painter enlarges the minimum size to whole edge tiles.
    SmartPtr<Dialog> demo(dynamic_cast<Dialog*>(g_App->m_DataManager->ConstructDialog("DIALOG_DEMO").get()));
    ASSERT_TRUE(demo);
    EXPECT_TRUE(std::dynamic_pointer_cast<DialogPainter>(demo->GetPainter()));
    EXPECT_EQ(demo->GetWidth(), 320);
    EXPECT_EQ(demo->GetHeight(), 224);
    // The minimum width of 300 is kept as the request, while the dialog itself became 320 wide.
    EXPECT_EQ(demo->GetRequestedWidth(), 300);
    EXPECT_TRUE(demo->IsMovable());
    EXPECT_TRUE(demo->GetAutoCenter());
    EXPECT_EQ(demo->GetContentNode()->GetParent(), demo.get());
    EXPECT_TRUE(demo->GetChild("BUTTON_NESTED", true));

    struct Case
    {
        const char* xml;
        bool painter;
        // When the painter enlarges the minimum, the two differ: a minwidth of 40 gives a request
        // of 40 and a width of 64. In the other rows the minimum is not applied, so both stay at
        // the 100 given as width.
        float width, requestedWidth;
    } cases[] = {
        // An inline painter; the missing minimum height keeps the height.
        {"<Dialog width=\"100\" height=\"50\" minwidth=\"40\"><DialogPainter id=\"painter\" section=\"frames\">"
         "<Vector id=\"images\"><String value=\"frame_tl\" /><String value=\"frame_t\" />"
         "<String value=\"frame_tr\" /></Vector></DialogPainter></Dialog>",
         true, 64, 40},
        // No such blueprint: no painter, the requests follow the size.
        {"<Dialog width=\"100\" height=\"50\" painterid=\"PAINTER_MISSING\" minwidth=\"40\" />", false, 100, 100},
        // Not enlarged: the minimum is not read.
        {"<Dialog width=\"100\" autoenlarge=\"false\" painterid=\"PAINTER_FRAME\" minwidth=\"40\" />", true, 100, 100},
        // A painter description of another class gives none.
        {"<Dialog width=\"100\"><Sprite id=\"painter\" /></Dialog>", false, 100, 100},
    };
    for (const Case& c : cases)
    {
        SmartPtr<Dialog> dialog = BuildDialog(c.xml);
        ASSERT_TRUE(dialog) << c.xml;
        EXPECT_EQ(dialog->GetPainter() != nullptr, c.painter) << c.xml;
        EXPECT_EQ(dialog->GetWidth(), c.width) << c.xml;
        EXPECT_EQ(dialog->GetRequestedWidth(), c.requestedWidth) << c.xml;
    }
    m_ExpectedBoxes = 1; // "Sprite" is no shared class: the factory reports it.

    // The other keys, and components that replace the content's children.
    SmartPtr<Dialog> keys = BuildDialog("<Dialog movable=\"true\" autoenlarge=\"false\" autocenter=\"true\" "
                                        "software=\"false\"><Vector id=\"components\">" +
                                        ButtonXml("one", 0, 0) + "</Vector></Dialog>");
    EXPECT_TRUE(keys->IsMovable());
    EXPECT_FALSE(keys->GetAutoEnlarge());
    EXPECT_TRUE(keys->GetAutoCenter());
    EXPECT_FALSE(keys->IsSoftware());
    PropertyStore again;
    ASSERT_TRUE(again.ParseFromBuffer(("<root><Dialog id=\"x\"><Vector id=\"components\">" + ButtonXml("two", 0, 0) +
                                       "</Vector></Dialog></root>")
                                          .c_str()));
    // Reading a second description into the same dialog replaces the components of the first
    // instead of adding to them.
    keys->SetProperties(again.GetNode("x").get());
    EXPECT_EQ(keys->GetChild("one", true), nullptr);
    EXPECT_TRUE(keys->GetChild("two", true));
    EXPECT_EQ(keys->GetPropertyNode(), again.GetNode("x"));
    // A null description has to be accepted; the test only needs the call to return.
    keys->SetProperties(nullptr);
}

TEST_F(DialogTest, ScriptSetupSaveAndReset)
{
    // Lua gets the bare address and holds no reference. The dialog has to find the shared owner
    // from that address, so the test keeps the painter alive here.
    auto shared = std::make_shared<DialogPainter>();
    (*m_Lua)["native"] = static_cast<void*>(shared.get());
    {
        // Destroyed at the end of this block, which leaves Lua with an address that no longer
        // belongs to a painter.
        auto gone = std::make_shared<DialogPainter>();
        (*m_Lua)["stale"] = static_cast<void*>(gone.get());
    }
    struct Case
    {
        const char* painter;
        bool isShared;
        bool isPainter;
    } painters[] = {
        {"native", true, true},
        {"{ __cpp = native }", true, true},
        {"{ class = 'DialogPainter', section = 'frames', images = { 'frame_tl' } }", false, true},
        {"{ class = 'GameNodeUnknown' }", false, false},
        // Addresses that are no live painter are left aside, never cast.
        {"stale", false, false},
        {"{ __cpp = stale }", false, false},
        {"{ __cpp = tzn }", false, false},
    };
    for (const Case& c : painters)
    {
        SmartPtr<GameNode> node =
            g_App->m_ObjectFactory->CreateObject("Dialog", Eval(std::string("{ painter = ") + c.painter + " }"));
        Dialog* dialog = dynamic_cast<Dialog*>(node.get());
        ASSERT_TRUE(dialog) << c.painter;
        // Shared pointers compare by address, so a dialog that made a copy of the painter would
        // not pass as sharing it.
        EXPECT_EQ(dialog->GetPainter() == shared, c.isShared) << c.painter;
        EXPECT_EQ(dialog->GetPainter() != nullptr, c.isPainter) << c.painter;
    }
    m_ExpectedBoxes = 1; // the unknown class

    SmartPtr<GameNode> node = g_App->m_ObjectFactory->CreateObject(
        "Dialog", Eval("{ autoCenter = true, autoEnlarge = false, software = false, coverColor = 0x80000000, "
                       "  painter = 5, components = { { class = 'Button', name = 'first' }, "
                       "                              { class = 'Sprite', name = 'second' } } }"));
    // Only a plain pointer; the node variable above keeps the dialog alive for the rest of the
    // test.
    Dialog* dialog = dynamic_cast<Dialog*>(node.get());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->GetAutoCenter());
    EXPECT_FALSE(dialog->GetAutoEnlarge());
    EXPECT_FALSE(dialog->IsSoftware());
    // The top byte of the colour number is the alpha: 0x80 is 128, and 128 / 255 is the expected
    // value. The remaining bytes are zero, which the saved red component confirms.
    EXPECT_FLOAT_EQ(dialog->GetCoverColor().a, 128.0f / 255.0f);
    EXPECT_EQ(dialog->GetPainter(), nullptr);
    Button* first = dynamic_cast<Button*>(dialog->GetChild("first", true));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetFunction(), &Dialog::HandleCommand_Callback);
    EXPECT_TRUE(dialog->GetChild("second", true));

    LuaVar saved = Eval("{}");
    dialog->Save(saved);
    (*m_Lua)["saved"] = saved;
    EXPECT_EQ(Show("saved.autoCenter"), "true");
    EXPECT_EQ(Show("saved.autoEnlarge"), "false");
    EXPECT_EQ(Show("saved.software"), "false");
    EXPECT_EQ(Show("saved.coverColor.r"), "0");
    // movable was not set and still has its default, so Save leaves the key out.
    EXPECT_EQ(Show("saved.movable"), "nil");

    // Reset: the defaults, a default save without the dialog's keys.
    dialog->SetMovable(true);
    dialog->SetPainter(shared);
    dialog->SetWidth(77);
    dialog->Reset();
    EXPECT_FALSE(dialog->IsMovable());
    EXPECT_TRUE(dialog->GetAutoEnlarge());
    EXPECT_FALSE(dialog->GetAutoCenter());
    EXPECT_TRUE(dialog->IsSoftware());
    EXPECT_EQ(dialog->GetPainter(), nullptr);
    // -1 means that no width has been requested, so a later request cannot be mistaken for a
    // repeat.
    EXPECT_EQ(dialog->GetRequestedWidth(), -1);
    EXPECT_EQ(dialog->GetCoverColor().a, 0);
    EXPECT_TRUE(dialog->IsChildrenInputActive());
    EXPECT_FALSE(dialog->IsModal());
    // The content node must be attached again after a reset, as components are added under it.
    EXPECT_EQ(dialog->GetContentNode()->GetParent(), dialog);
    LuaVar fresh = Eval("{}");
    BuildDialog("<Dialog />")->Save(fresh);
    (*m_Lua)["fresh"] = fresh;
    for (const char* key : {"autoCenter", "autoEnlarge", "software", "coverColor", "movable"})
        EXPECT_EQ(Show(std::string("fresh.") + key), "nil") << key;
}
} // namespace
