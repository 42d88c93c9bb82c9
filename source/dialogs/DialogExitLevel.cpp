/*
 * Turns the two answers into SendThenRemove calls. Cancel passes an empty command, so the scene is
 * told nothing and only loses the dialog.
 */
#include "dialogs/DialogExitLevel.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogCommands.h"

using namespace TZ2;

namespace
{
// Removal goes by this name, so the scene must hold the dialog under it.
const char* const DIALOG_EXIT_LEVEL = "DIALOG_EXIT_LEVEL";
} // namespace

const char* const DialogExitLevel::COMMAND_EXIT_CONFIRMED = "EXIT_CONFIRMED";

std::shared_ptr<Factory> DialogExitLevel::Factory() { return std::make_shared<NodeFactory<DialogExitLevel>>(); }

DialogExitLevel::DialogExitLevel() = default;

DialogExitLevel::~DialogExitLevel() = default;

void DialogExitLevel::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == "BUTTON_EXIT")
        DialogCommands::SendThenRemove(COMMAND_EXIT_CONFIRMED, nullptr, DIALOG_EXIT_LEVEL);
    else if (command == "BUTTON_CANCEL")
        DialogCommands::SendThenRemove(std::string(), nullptr, DIALOG_EXIT_LEVEL);
}
