/*
 * Closes the story when "BUTTON_OK" arrives, by passing the dialog's name to
 * DialogCommands::SendThenRemove. Showing and dropping in are inherited from DialogMoving
 * unchanged.
 */
#include "dialogs/DialogOpeningStory.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogCommands.h"

using namespace TZ2;

std::shared_ptr<Factory> DialogOpeningStory::Factory() { return std::make_shared<NodeFactory<DialogOpeningStory>>(); }

DialogOpeningStory::DialogOpeningStory() = default;

DialogOpeningStory::~DialogOpeningStory() = default;

void DialogOpeningStory::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == "BUTTON_OK")
        DialogCommands::SendThenRemove(std::string(), nullptr, "DIALOG_OPENING_STORY");
}
