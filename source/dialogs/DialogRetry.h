#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogQuarrix.h"

// The panel of a lost level: play it again, leave it, or in the quest pay
// coins to count it as passed. It only sets up the unlock offer and passes
// the choice to the scene in front, which does the rest; then it removes
// itself by the name the opener gave it.
class DialogRetry : public DialogQuarrix
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    DialogRetry();
    ~DialogRetry() override;

    void Setup(const TZ2::LuaVar& table) override;
    // "RETRY", "UNLOCK" and "EXIT"; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    // The price in coins and whether unlocking is offered at all.
    void SetUnlockCoins(int price, bool offered);

    // The resource name it was built under; the opener sets it.
    std::string m_DialogName;
};
