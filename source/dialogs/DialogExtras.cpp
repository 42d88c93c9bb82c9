/*
 * Two tables drive the menu: one gives link buttons their addresses while the description is read,
 * the other maps a command to the dialog it opens. A new entry needs only a new row, as the loops
 * take their length from the tables.
 */
#include "dialogs/DialogExtras.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogSupport.h"
#include "sprite/ButtonURL.h"
#include "utils/Children.h"

using namespace TZ2;
using namespace DialogSupport;

namespace
{
// Link buttons and the string-table keys of their addresses.
const std::pair<const char*, const char*> LINKS[] = {{"BUTTON_PLAYPLINX", "URL_PLAY_PLINX"},
                                                     {"BUTTON_FACEBOOKFAN", "URL_FACEBOOK_FAN"},
                                                     {"BUTTON_MORE_GAMES", "URL_GET_MORE_GAMES"}};
// Commands and the dialogs they open.
const std::pair<const char*, const char*> OPENS[] = {{"BUTTON_REDEEM_CODES", "DIALOG_REDEEM_CODES"},
                                                     {"BUTTON_VIEW_CODES", "DIALOG_VIEW_CODES"},
                                                     {"BUTTON_CREDITS", "DIALOG_CREDITS"},
                                                     {"BUTTON_COSTUME_COPY", "DIALOG_COPY_COSTUME"}};
} // namespace

std::shared_ptr<Factory> DialogExtras::Factory() { return std::make_shared<NodeFactory<DialogExtras>>(); }

DialogExtras::DialogExtras() = default;

DialogExtras::~DialogExtras() = default;

void DialogExtras::SetProperties(PropertyNode* node)
{
    DialogQuarrix::SetProperties(node);
    // Bound before the settings check below, which may return early, so that the dialog can be
    // closed whether or not links are allowed.
    if (!BindComponent("BUTTON_OK", this, &DialogQuarrix::CreateStandardHideAnimation))
        Platform::OutputDebugStringFormat("DialogExtras '%s': no button \"BUTTON_OK\"\n", GetName().c_str());
    if (!ShowMoreGames())
        return;
    // Buttons that are absent are passed over without a message, because the descriptions served
    // by this class need not hold every link.
    for (const auto& link : LINKS)
        if (auto* button = ChildAs<ButtonURL>(this, link.first))
            button->SetURL(Text(link.second));
}

void DialogExtras::Setup(const LuaVar&) {}

void DialogExtras::OnShow()
{
    DialogQuarrix::OnShow();
    CreateStandardShowAnimation();
}

void DialogExtras::HandleCommand(const std::string& command, BaseObject*)
{
    // The commands in the table differ, so at most one dialog opens; a command without a row does
    // nothing.
    for (const auto& open : OPENS)
        if (command == open.first)
            OpenIn(MainScene(), open.second);
}
