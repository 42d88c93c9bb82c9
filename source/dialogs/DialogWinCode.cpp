/*
 * Shows one of two messages about a reward code and closes on the OK command. SetType has to run
 * before OnShow, because SetDisplay picks the message from m_Type and ShowMoreGames picks its
 * wording.
 */
#include "dialogs/DialogWinCode.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogSupport.h"
#include "sprite/Label.h"
#include "utils/Children.h"

using namespace TZ2;
using namespace DialogSupport;

namespace
{
const char* const DIALOG_NAME = "DIALOG_WIN_CODE";
const char* const COMMAND_OK = "BUTTON_OK";
const char* const COMMAND_CLOSED = "DIALOG_WIN_CODE_CLOSED";

// A hidden node keeps its old text; the key is looked up just for a visible label.
void ShowMessage(GameNode* node, bool visible, const std::string& key)
{
    if (!node)
        return;
    node->SetVisible(visible);
    if (auto* label = dynamic_cast<Label*>(node); label && visible)
        label->SetText(Text(key));
}
} // namespace

std::shared_ptr<Factory> DialogWinCode::Factory() { return std::make_shared<NodeFactory<DialogWinCode>>(); }

// With -1 left in place the dialog shows MESSAGE_FACEBOOK, since type 0 alone counts as mobile.
DialogWinCode::DialogWinCode() : m_Type(-1) {}

DialogWinCode::~DialogWinCode() = default;

void DialogWinCode::SetProperties(PropertyNode* node) { DialogMoving::SetProperties(node); }

void DialogWinCode::Setup(const LuaVar&) {}

void DialogWinCode::OnShow()
{
    SetDisplay();
    DialogMoving::OnShow();
}

void DialogWinCode::SetDisplay()
{
    if (auto* header = ChildAs<Label>(this, "HEADER"))
        header->SetText(Text("TEXT_WIN_CODE_HEADER"));
    const bool links = ShowMoreGames();
    const bool mobile = m_Type == 0;
    ShowMessage(GetChild("MESSAGE", true), mobile,
                links ? "TEXT_CODE_MOBILE_MESSAGE" : "TEXT_CODE_MOBILE_NOLINK_MESSAGE");
    ShowMessage(GetChild("MESSAGE_FACEBOOK", true), !mobile,
                links ? "TEXT_CODE_FACEBOOK_MESSAGE" : "TEXT_CODE_FACEBOOK_NOLINK_MESSAGE");
}

void DialogWinCode::HandleCommand(const std::string& command, BaseObject*)
{
    Scene* scene = MainScene();
    if (command != COMMAND_OK || !scene)
        return;
    // RemoveDialog may let go of the scene's reference to this dialog, so keep holds it until the
    // handler returns.
    SmartPtr<DialogWinCode> keep(this);
    scene->HandleCommand(COMMAND_CLOSED, nullptr);
    scene->RemoveDialog(DIALOG_NAME);
}
