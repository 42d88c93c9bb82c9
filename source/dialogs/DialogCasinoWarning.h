#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogMoving.h"

// Tells the player that a casino game cannot go on without coins (or, at the
// wheel, spins). It drops in; OK only closes it.
class DialogCasinoWarning : public DialogMoving
{
public:
    static const char* const NAME;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogCasinoWarning();
    ~DialogCasinoWarning() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void OnShow() override;
    // "BUTTON_OK"; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    // The already translated message.
    void SetupText(const std::string& text);
};
