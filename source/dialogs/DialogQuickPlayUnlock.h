#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogMoving.h"
#include "main/GameModes.h"

// Tells the player on the land map that a quick-play mode is now open to
// them: the mode's picture on the lock and a line about the mode.
class DialogQuickPlayUnlock : public DialogMoving
{
public:
    static const char* const DIALOG_NAME;
    static const char* const COMMAND_CLOSED;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogQuickPlayUnlock();
    ~DialogQuickPlayUnlock() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // "BUTTON_OK" reports the close and removes the dialog; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    // A mode that a quest level unlocks (relapse, strategy and their double
    // modes) sets the lock's frame and the message at once, also when the
    // dialog is already shown; any other mode keeps the description's picture
    // and message.
    void SetModeToBeUnlocked(eGameMode mode);
};
