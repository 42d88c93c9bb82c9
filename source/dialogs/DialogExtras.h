#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogQuarrix.h"

// The extras menu: links to outside pages (when the settings allow them) and
// commands that open the reward code dialogs, the credits and the costume
// copy over it. Serves the three extras descriptions.
class DialogExtras : public DialogQuarrix
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    DialogExtras();
    ~DialogExtras() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void OnShow() override;
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
};
