#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogMoving.h"

// Shows the two reward codes the game has handed to the profile, or for each
// code not yet handed out a message saying it is locked.
class DialogViewCodes : public DialogMoving
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    DialogViewCodes();
    ~DialogViewCodes() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The texts, then the drop-in.
    void OnShow() override;
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    void SetDisplay();
};
