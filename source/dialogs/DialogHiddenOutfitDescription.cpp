/*
 * Announces a hidden bonus goal: it drops in when shown and, on the continue command, has
 * DialogCommands report the close and remove it by name.
 */
#include "dialogs/DialogHiddenOutfitDescription.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogCommands.h"
#include "dialogs/DialogSecondaryObjectiveDescription.h"

using namespace TZ2;

namespace
{
const char* const DIALOG_HIDDEN_OUTFIT_INTRO = "DIALOG_HIDDEN_OUTFIT_INTRO";
} // namespace

std::shared_ptr<Factory> DialogHiddenOutfitDescription::Factory()
{
    return std::make_shared<NodeFactory<DialogHiddenOutfitDescription>>();
}

DialogHiddenOutfitDescription::DialogHiddenOutfitDescription() = default;

DialogHiddenOutfitDescription::~DialogHiddenOutfitDescription() = default;

void DialogHiddenOutfitDescription::OnShow() { DropIn(); }

void DialogHiddenOutfitDescription::HandleCommand(const std::string& command, BaseObject*)
{
    // Both commands belong to DialogSecondaryObjectiveDescription, so changing them there also
    // changes what this dialog listens for and sends.
    if (command == DialogSecondaryObjectiveDescription::COMMAND_CONTINUE)
        DialogCommands::SendThenRemove(DialogSecondaryObjectiveDescription::COMMAND_CLOSED, this,
                                       DIALOG_HIDDEN_OUTFIT_INTRO);
}
