#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/GameTree.h"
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
    RecordingDialog(Log& log, std::shared_ptr<SceneManager> manager) : Dialog(std::move(manager)), m_Log(log) {}
    void HandleCommand(const std::string& command, BaseObject* sender) override
    {
        m_Log.push_back("native " + command);
        lastSender = sender;
    }
    void OnShow() override { m_Log.push_back("OnShow"); }
    void OnHide() override { m_Log.push_back("OnHide"); }

    BaseObject* lastSender = nullptr;

private:
    Log& m_Log;
};

std::vector<BaseObject*> g_OwnClicks;
void OwnClick(BaseObject*, BaseObject* sender) { g_OwnClicks.push_back(sender); }

// A button of the generated strip (96 by 40) as a data description.
std::string ButtonXml(const std::string& name, float x, float y, const std::string& extra = "")
{
    return "<Button name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" image=\"button\" section=\"widgets\" " + extra + " />";
}

class DialogTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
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
        EXPECT_TRUE(store.ParseFromBuffer(text.c_str())) << text;
        SmartPtr<RecordingDialog> dialog(new RecordingDialog(m_Log, m_SceneManager));
        dialog->SetProperties(store.GetNode("x").get());
        m_Scene->ActivateDialog(dialog.get());
        Expose("dialog", dialog.get());
        return dialog;
    }

    Log m_Log;
};

TEST_F(DialogTest, ClicksOnComponentsBecomeCommandsForTheScriptThenTheNativeHandler)
{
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
        ASSERT_TRUE(Run("log = {}"));
        m_Input->Click(c.x, c.y);
        Frame();
        // The script ran first: its entry went into the Lua log before the native one.
        EXPECT_EQ(Show("log[1]"), std::string("script ") + c.command);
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
    dialog->AddComponent(own.get(), true);

    EXPECT_EQ(own->GetFunction(), &OwnClick);
    EXPECT_EQ(own->GetTargetObject(), m_Root.get());
    Button* bound = dynamic_cast<Button*>(later.get());
    EXPECT_EQ(bound->GetFunction(), &Dialog::HandleCommand_Callback);
    EXPECT_EQ(bound->GetTargetObject(), dialog.get());
    EXPECT_EQ(dialog->BindComponent("missing", &OwnClick), nullptr);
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
    Button* button = dialog->BindButton("BUTTON_GO", [&calls] { ++calls; });
    ASSERT_EQ(button, dialog->GetChild("BUTTON_GO", true));
    EXPECT_EQ(dialog->BindButton("missing", [] {}), nullptr);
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
    auto painter = std::make_shared<DialogPainter>();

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
    EXPECT_EQ(Dialog::GetComponentName(painter.get()), "");
}
} // namespace
