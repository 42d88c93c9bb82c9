/*
 * Announces an unlocked quick-play mode by looking the mode up in GameModes and putting its
 * picture and message into the dialog's children. SetModeToBeUnlocked applies the change directly,
 * without waiting for a show, and HandleCommand reports the close when OK is pressed.
 */
#include "dialogs/DialogQuickPlayUnlock.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogCommands.h"
#include "dialogs/LandNotice.h"
#include "platform/Platform.h"
#include "sprite/Sprite.h"

using namespace TZ2;

const char* const DialogQuickPlayUnlock::DIALOG_NAME = "DIALOG_QP_UNLOCK";
const char* const DialogQuickPlayUnlock::COMMAND_CLOSED = "QUICKPLAY_UNLOCK_DIALOG_CLOSE";

std::shared_ptr<Factory> DialogQuickPlayUnlock::Factory()
{
    return std::make_shared<NodeFactory<DialogQuickPlayUnlock>>();
}

DialogQuickPlayUnlock::DialogQuickPlayUnlock() = default;

DialogQuickPlayUnlock::~DialogQuickPlayUnlock() = default;

void DialogQuickPlayUnlock::SetProperties(PropertyNode* node) { DialogMoving::SetProperties(node); }

void DialogQuickPlayUnlock::Setup(const LuaVar&) {}

void DialogQuickPlayUnlock::SetModeToBeUnlocked(eGameMode mode)
{
    const GameModes::Mode* row = GameModes::Find(mode);
    // A mode needs both a table row and an unlock message; lacking either, nothing in the dialog
    // changes and the mode is logged.
    if (row && row->questUnlockMessage)
    {
        // The mode's quickPlayIndex is used as the frame number, so the lock sprite's frames must
        // follow that order.
        if (Sprite* lock = LandNotice::FindSprite(*this, DIALOG_NAME, "LOCK_IMAGE"))
            lock->SetCurrentFrame(row->quickPlayIndex);
        LandNotice::Show(LandNotice::FindLabel(*this, DIALOG_NAME, "MESSAGE"), DIALOG_NAME, row->questUnlockMessage);
        return;
    }
    Platform::OutputDebugStringFormat("%s: no quick-play mode %d to unlock; the description's picture stays\n",
                                      DIALOG_NAME, static_cast<int>(mode));
}

void DialogQuickPlayUnlock::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == "BUTTON_OK")
        DialogCommands::SendThenRemove(COMMAND_CLOSED, nullptr, DIALOG_NAME);
}
