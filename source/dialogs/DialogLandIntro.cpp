/*
 * Shows a land's name and story, with both texts chosen by the land's number, and reports the
 * close on OK.
 */
#include "dialogs/DialogLandIntro.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogCommands.h"
#include "dialogs/LandNotice.h"

using namespace TZ2;

const char* const DialogLandIntro::DIALOG_NAME = "DIALOG_LAND_INTRO";
const char* const DialogLandIntro::COMMAND_CLOSED = "LAND_INTRO_DIALOG_CLOSE";

std::shared_ptr<Factory> DialogLandIntro::Factory() { return std::make_shared<NodeFactory<DialogLandIntro>>(); }

DialogLandIntro::DialogLandIntro() : m_Land(0) {}

DialogLandIntro::~DialogLandIntro() = default;

void DialogLandIntro::SetProperties(PropertyNode* node) { DialogMoving::SetProperties(node); }

void DialogLandIntro::Setup(const LuaVar&) {}

void DialogLandIntro::OnShow()
{
    // The texts go in before the base class shows the dialog, because they change its size.
    Setup();
    DialogMoving::OnShow();
}

void DialogLandIntro::Setup()
{
    // Land 3 gives the keys TEXT_LAND_3 and TEXT_LAND_INTRO_LAND_3, so the number must be set by
    // now.
    const std::string land = std::to_string(m_Land);
    LandNotice::ShowAndGrow(*this, DIALOG_NAME, "TEXT_LAND_" + land, "TEXT_LAND_INTRO_LAND_" + land);
}

void DialogLandIntro::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == "BUTTON_OK")
        DialogCommands::SendThenRemove(COMMAND_CLOSED, nullptr, DIALOG_NAME);
}
