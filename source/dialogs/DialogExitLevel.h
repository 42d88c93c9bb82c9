#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogQuarrix.h"

// Asks before a running game is left. Leaving sends "EXIT_CONFIRMED" to the
// scene in front, whose open menu then goes where the player asked; either
// answer removes the dialog at once. It shows at once, without a fade.
class DialogExitLevel : public DialogQuarrix
{
public:
    static const char* const COMMAND_EXIT_CONFIRMED;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogExitLevel();
    ~DialogExitLevel() override;

    // "BUTTON_EXIT" and "BUTTON_CANCEL"; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
};
