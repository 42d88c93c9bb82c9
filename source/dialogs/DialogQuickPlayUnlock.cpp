#include "dialogs/DialogQuickPlayUnlock.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogCommands.h"
#include "dialogs/LandNotice.h"
#include "platform/Platform.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
struct Unlock
{
    eGameMode mode;
    int lockFrame;
    const char* message;
};

const Unlock UNLOCKS[] = {
    {eGameMode::RELAPSE, 1, "TEXT_UNLOCK_QP_RELAPSE"},
    {eGameMode::STRATEGY, 2, "TEXT_UNLOCK_QP_STRATEGY"},
    {eGameMode::DOUBLE_RELAPSE, 5, "TEXT_UNLOCK_QP_DOUBLE_RELAPSE"},
    {eGameMode::DOUBLE_STRATEGY, 6, "TEXT_UNLOCK_QP_DOUBLE_STRATEGY"},
};
} // namespace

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
    for (const Unlock& unlock : UNLOCKS)
        if (unlock.mode == mode)
        {
            if (Sprite* lock = LandNotice::FindSprite(*this, DIALOG_NAME, "LOCK_IMAGE"))
                lock->SetCurrentFrame(unlock.lockFrame);
            LandNotice::Show(LandNotice::FindLabel(*this, DIALOG_NAME, "MESSAGE"), DIALOG_NAME, unlock.message);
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
