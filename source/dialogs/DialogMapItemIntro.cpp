/*
 * Answers the OK button of three announcement dialogs and fills in the one for a new arcade game.
 * A button's command is looked up in a table whose row gives the close report to send and the
 * dialog to remove, while the message and icon are set separately through SetArcadeOpenLandNumber.
 */
#include "dialogs/DialogMapItemIntro.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogCommands.h"
#include "dialogs/LandNotice.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
const char* const DIALOG_NEW_ARCADE = "DIALOG_NEW_ARCADE";

struct Closing
{
    const char* button;
    const char* command;
    const char* dialog;
};

// Supporting another dialog takes one more row here; HandleCommand stops at the first row whose
// button matches.
const Closing CLOSINGS[] = {
    {"BUTTON_OK_ARCADE", "ARCADE_INTRO_DIALOG_CLOSED", "DIALOG_ARCADE_OPEN"},
    {"BUTTON_OK_ARCADE_INTRO", "ARCADE_INTRO_NEW_GAME_DIALOG_CLOSED", DIALOG_NEW_ARCADE},
    {"BUTTON_OK_SHOP", "SHOP_INTRO_DIALOG_CLOSED", "DIALOG_SHOP_OPEN"},
};
} // namespace

std::shared_ptr<Factory> DialogMapItemIntro::Factory() { return std::make_shared<NodeFactory<DialogMapItemIntro>>(); }

// -1 means that no land has been set yet.
DialogMapItemIntro::DialogMapItemIntro() : m_ArcadeLand(-1) {}

DialogMapItemIntro::~DialogMapItemIntro() = default;

void DialogMapItemIntro::SetProperties(PropertyNode* node) { DialogMoving::SetProperties(node); }

void DialogMapItemIntro::Setup(const LuaVar&) {}

void DialogMapItemIntro::SetArcadeOpenLandNumber(int land)
{
    m_ArcadeLand = land;
    const bool first = land == 2;
    LandNotice::Show(LandNotice::FindLabel(*this, DIALOG_NEW_ARCADE, "MESSAGE"), DIALOG_NEW_ARCADE,
                     first ? "TEXT_NEW_ARCADE_MESSAGE_1" : "TEXT_NEW_ARCADE_MESSAGE_2");
    // A description without the icon is accepted, and the message still appears.
    if (Sprite* icon = LandNotice::FindSprite(*this, DIALOG_NEW_ARCADE, "NEW_ARCADE_DIALOG_ICON"))
        icon->SetCurrentFrame(first ? 0 : 1);
}

void DialogMapItemIntro::HandleCommand(const std::string& command, BaseObject*)
{
    for (const Closing& closing : CLOSINGS)
        if (command == closing.button)
        {
            DialogCommands::SendThenRemove(closing.command, nullptr, closing.dialog);
            return;
        }
}
