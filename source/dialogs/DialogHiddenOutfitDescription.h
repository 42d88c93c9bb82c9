#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogMoving.h"

// Drops in before a quest level whose bonus goal is the hidden one; continuing
// tells the play scene the introduction is over, and the notice goes at once.
class DialogHiddenOutfitDescription : public DialogMoving
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    DialogHiddenOutfitDescription();
    ~DialogHiddenOutfitDescription() override;

    void OnShow() override;
    // "CONTINUE"; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    // The content is all in the description.
    void CreateContent() {}
};
