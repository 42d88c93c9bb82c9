#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogMoving.h"

// Introduces a casino game on the player's first visit with something to
// play with: a header and a few lines about the game. It drops in; OK only
// closes it. The game marks the introduction as seen.
class DialogCasinoGameIntro : public DialogMoving
{
public:
    static const char* const NAME;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogCasinoGameIntro();
    ~DialogCasinoGameIntro() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void OnShow() override;
    // "BUTTON_OK"; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    // The texts of casino game index 0 hi-lo, 1 slots, 2 wheel, 3 pachinko;
    // another index keeps the description's.
    void SetIntro(int index);
};
