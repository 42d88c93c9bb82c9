/*
 * Checks how widgets that have behaviour of their own work together with the dialog that holds
 * them. CommandDialog logs each command with the number of web addresses opened by then, so a
 * single entry shows both that a command arrived and whether the browser was called first. The
 * tests open a dialog from XML, click or set values, and compare the whole log. The list of opened
 * addresses belongs to the headless platform and may already hold entries, so tests take its size
 * first and expect changes relative to it.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/HeadlessPlatform.h"
#include "script/LuaTableRef.h"
#include "sprite/ButtonURL.h"
#include "sprite/DialogFixture.h"
#include "sprite/ScrollPanel.h"
#include "sprite/Slider.h"
#include "sprite/Switch.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
typedef std::vector<std::string> Log;

// Records the commands its widgets report, with the addresses opened by then.
class CommandDialog : public Dialog
{
public:
    CommandDialog(Log& log, std::shared_ptr<SceneManager> manager) : Dialog(std::move(manager)), m_Log(log) {}
    void HandleCommand(const std::string& command, BaseObject*) override
    {
        // The count is read at the moment of the command, which turns the order of two side
        // effects into text that can be compared.
        m_Log.push_back(command + " after " + std::to_string(TestSupport::Headless().GetOpenedAddresses().size()));
    }

private:
    Log& m_Log;
};

class DialogWidgetsTest : public DialogFixture
{
protected:
    // A dialog at (0, 0), 600 by 500, holding the components, opened in the scene.
    SmartPtr<CommandDialog> Open(const std::string& components)
    {
        PropertyStore store;
        const std::string text = "<root><Dialog id=\"x\" width=\"600\" height=\"500\"><Vector id=\"components\">" +
                                 components + "</Vector></Dialog></root>";
        // Not an ASSERT, since this function returns a value. With the dialog at the origin,
        // component positions can be used directly as click positions.
        EXPECT_TRUE(store.ParseFromBuffer(text.c_str())) << text;
        SmartPtr<CommandDialog> dialog(new CommandDialog(m_Log, m_SceneManager));
        dialog->SetProperties(store.GetNode("x").get());
        m_Scene->ActivateDialog(dialog.get());
        return dialog;
    }

    Log m_Log;
};

const char* const LINKS =
    "<ButtonURL name=\"LINK_HOME\" x=\"10\" y=\"10\" image=\"button\" section=\"widgets\" "
    "url=\"https://example.org/home\" />"
    "<ButtonURL name=\"LINK_SCRIPTED\" x=\"10\" y=\"60\" image=\"button\" section=\"widgets\" "
    "url=\"https://example.org/scripted\" />";
} // namespace

TEST_F(DialogWidgetsTest, ALinkButtonBoundByTheDialogOpensItsAddressThenReportsTheCommand)
{
    const size_t before = TestSupport::Headless().GetOpenedAddresses().size();
    SmartPtr<CommandDialog> dialog = Open(LINKS);
    m_Input->Click(20, 20);
    Frame();
    const std::vector<std::string> opened = TestSupport::Headless().GetOpenedAddresses();
    ASSERT_EQ(opened.size(), before + 1);
    EXPECT_EQ(opened.back(), "https://example.org/home");
    // A count of before + 1 inside the entry means the address was already open when the command
    // arrived; the reverse order would log the old count.
    EXPECT_EQ(m_Log, Log{"LINK_HOME after " + std::to_string(before + 1)}) << "the browser first, then the command";

    // A Lua "onClick" replaces both.
    Expose("scripted", dialog->GetChild("LINK_SCRIPTED", true));
    // Only the second link gets the script handler. Its click must then neither open the address
    // nor report a command.
    ASSERT_TRUE(Run("clicked = false; scripted.onClick = function() clicked = true end"));
    m_Log.clear();
    m_Input->Click(20, 70);
    Frame();
    EXPECT_EQ(Show("clicked"), "true");
    EXPECT_EQ(TestSupport::Headless().GetOpenedAddresses().size(), before + 1);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(DialogWidgetsTest, WidgetsKeepTheirOwnCallbacksInsideADialog)
{
    const std::string opened = std::to_string(TestSupport::Headless().GetOpenedAddresses().size());
    SmartPtr<CommandDialog> dialog = Open(
        "<Switch name=\"SWITCH\" x=\"10\" y=\"10\" image=\"switch8\" section=\"widgets\" />"
        "<Slider name=\"SLIDER\" x=\"100\" y=\"10\" image=\"track\" section=\"widgets\">"
        "<Button id=\"button\" image=\"thumb\" section=\"widgets\" />"
        "<Button id=\"incbutton\" image=\"step\" section=\"widgets\" x=\"200\" y=\"10\" anchorpoint=\"left\" />"
        "</Slider>"
        "<ScrollPanel name=\"PANEL\" x=\"10\" y=\"100\" width=\"300\" height=\"300\">"
        "<Vector id=\"components\"><Button name=\"INSIDE\" image=\"button\" section=\"widgets\" />"
        "<Sprite image=\"content\" section=\"widgets\" y=\"50\" /></Vector>"
        "<Slider id=\"scrollbar_vertical\" image=\"vtrack\" section=\"widgets\" vertical=\"true\">"
        "<Button id=\"button\" image=\"thumb\" section=\"widgets\" />"
        "<Button id=\"incbutton\" image=\"step\" section=\"widgets\" /></Slider></ScrollPanel>");
    Switch* toggle = dynamic_cast<Switch*>(dialog->GetChild("SWITCH", true));
    Slider* slider = dynamic_cast<Slider*>(dialog->GetChild("SLIDER", true));
    ScrollPanel* panel = dynamic_cast<ScrollPanel*>(dialog->GetChild("PANEL", true));
    // Stops here if a cast failed. The operands are tested from left to right, so the panel is
    // known to exist before its scroll bar is asked for.
    ASSERT_TRUE(toggle && slider && panel && panel->GetVerticalBar());

    // Widgets without a callback report to the dialog.
    m_Input->Click(20, 20);
    Frame();
    EXPECT_TRUE(toggle->IsChecked());
    // Setting the value from code reports a command just as input does.
    slider->SetValue(0.5f);
    // The panel starts at (10, 100) and its button at the panel's origin, so (20, 110) hits the
    // button inside the scroll area.
    m_Input->Click(20, 110);
    Frame();
    const std::string after = " after " + opened;
    EXPECT_EQ(m_Log, (Log{"SWITCH" + after, "SLIDER" + after, "INSIDE" + after}));

    // Step buttons keep the slider's callback; scroll bars keep the panel's.
    m_Log.clear();
    // The step button is anchored by its left edge at 100 + 200 = 300 across and 10 + 10 = 20
    // down, so the click lands 10 pixels inside it. One step takes the value from 0.5 to 0.6.
    m_Input->Click(310, 20);
    Frame();
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.6f);
    EXPECT_EQ(m_Log, Log{"SLIDER" + after}) << "the slider's change, not the step button's click";
    m_Log.clear();
    // The bar's change goes to the panel, which moves its content up to a negative y. The dialog
    // must hear nothing of it, or scrolling would look like a command.
    panel->GetVerticalBar()->SetValue(1);
    EXPECT_TRUE(m_Log.empty());
    EXPECT_LT(panel->GetScrollArea()->GetY(), 0);
}
