/*
 * Displays a message handed in by the caller and closes on OK. SetupText writes straight into the
 * label and keeps no copy, so the label must exist by then.
 */
#include "dialogs/DialogCasinoWarning.h"

#include "core/ObjectFactory.h"
#include "core/UTF8String.h"
#include "dialogs/CasinoNotices.h"
#include "dialogs/DialogCommands.h"
#include "sprite/Label.h"

using namespace TZ2;

const char* const DialogCasinoWarning::NAME = "DIALOG_CASINO_WARNING";

std::shared_ptr<Factory> DialogCasinoWarning::Factory() { return std::make_shared<NodeFactory<DialogCasinoWarning>>(); }

DialogCasinoWarning::DialogCasinoWarning() = default;

DialogCasinoWarning::~DialogCasinoWarning() = default;

void DialogCasinoWarning::SetProperties(PropertyNode* node) { DialogMoving::SetProperties(node); }

void DialogCasinoWarning::Setup(const LuaVar&) {}

void DialogCasinoWarning::OnShow() { DialogMoving::OnShow(); }

// The text is used as it comes, with no string table lookup. If the label is absent, the message
// is dropped after FindLabel's debug line.
void DialogCasinoWarning::SetupText(const std::string& text)
{
    if (Label* message = CasinoNotices::FindLabel(*this, "MESSAGE_1"))
        message->SetText(UTF8String(text));
}

void DialogCasinoWarning::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == "BUTTON_OK")
        DialogCommands::SendThenRemove(std::string(), nullptr, NAME);
}
