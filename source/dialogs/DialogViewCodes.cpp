/*
 * Shows for each promo code whether the current player has won it, and tells the scene when the
 * panel closes. OnShow fills the labels before the base class shows the panel, so the texts are in
 * place from the start. SetDisplay walks through CODES and picks one of three texts for each
 * label.
 */
#include "dialogs/DialogViewCodes.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogSupport.h"
#include "main/QuarrixPlayer.h"
#include "sprite/Label.h"
#include "utils/Children.h"

using namespace TZ2;
using namespace DialogSupport;

namespace
{
const char* const DIALOG_NAME = "DIALOG_VIEW_CODES";
const char* const COMMAND_OK = "BUTTON_OK";
const char* const COMMAND_CLOSED = "DIALOG_VIEW_CODES_CLOSED";

struct CodeTexts
{
    const char* child;
    const char* locked;
    const char* message;
    const char* noLink;
};
// Row i belongs to the player's promo code i, so the order must match the player's indices; a
// swapped row would show the state of the other code.
const CodeTexts CODES[QuarrixPlayer::PROMO_CODE_COUNT] = {
    {"MESSAGE_MOBILE", "TEXT_VIEW_CODE_MOBILE_LOCKED_MESSAGE", "TEXT_CODE_MOBILE_MESSAGE",
     "TEXT_CODE_MOBILE_NOLINK_MESSAGE"},
    {"MESSAGE_FACEBOOK", "TEXT_VIEW_CODE_FACEBOOK_LOCKED_MESSAGE", "TEXT_CODE_FACEBOOK_MESSAGE",
     "TEXT_CODE_FACEBOOK_NOLINK_MESSAGE"},
};
} // namespace

std::shared_ptr<Factory> DialogViewCodes::Factory() { return std::make_shared<NodeFactory<DialogViewCodes>>(); }

DialogViewCodes::DialogViewCodes() = default;

DialogViewCodes::~DialogViewCodes() = default;

void DialogViewCodes::SetProperties(PropertyNode* node) { DialogMoving::SetProperties(node); }

void DialogViewCodes::Setup(const LuaVar&) {}

void DialogViewCodes::OnShow()
{
    SetDisplay();
    DialogMoving::OnShow();
}

void DialogViewCodes::SetDisplay()
{
    if (auto* header = ChildAs<Label>(this, "HEADER"))
        header->SetText(Text("TEXT_VIEW_CODES_HEADER"));
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    const bool links = ShowMoreGames();
    for (int i = 0; i < QuarrixPlayer::PROMO_CODE_COUNT; ++i)
        if (auto* label = ChildAs<Label>(this, CODES[i].child))
        {
            // Without a current player each code counts as not won.
            const bool won = player && player->GetWonInGamePromoCode(i);
            // Locked takes precedence: the links flag only chooses between the two texts of a code
            // already won.
            label->SetText(Text(!won ? CODES[i].locked : links ? CODES[i].message : CODES[i].noLink));
        }
}

void DialogViewCodes::HandleCommand(const std::string& command, BaseObject*)
{
    Scene* scene = MainScene();
    // Without a scene, OK does nothing and the panel stays.
    if (command != COMMAND_OK || !scene)
        return;
    // Holds the dialog until the function ends, since the scene may release it while handling the
    // command.
    SmartPtr<DialogViewCodes> keep(this);
    scene->HandleCommand(COMMAND_CLOSED, nullptr);
    scene->RemoveDialog(DIALOG_NAME);
}
