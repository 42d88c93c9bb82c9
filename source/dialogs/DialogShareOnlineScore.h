#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogQuarrix.h"

// The question whether to share scores online from now on, asked when a score
// could go to the online table while sharing is off. Either answer tells the
// scene in front ("SET_HIGHSCORES") and removes the question at once; "YES"
// first turns sharing on.
class DialogShareOnlineScore : public DialogQuarrix
{
public:
    static const char* const NAME;
    static const char* const COMMAND_SET_HIGHSCORES;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogShareOnlineScore();
    ~DialogShareOnlineScore() override;

    void Setup(const TZ2::LuaVar& table) override;
    // "YES" and "NO"; anything else is ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
};
