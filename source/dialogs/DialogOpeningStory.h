#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogMoving.h"

// The quest's opening story: drops in, and OK removes it; nobody is told.
class DialogOpeningStory : public DialogMoving
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    DialogOpeningStory();
    ~DialogOpeningStory() override;

    // "BUTTON_OK"; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
};
