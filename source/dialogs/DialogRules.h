#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogQuarrix.h"

// The rules of a casino game, shown at once over the game. The slot machine
// has a panel of its own whose texts are its description's; for the other
// games the header and the rules are filled in and the panel grows with the
// rules. OK only closes it.
class DialogRules : public DialogQuarrix
{
public:
    static const char* const NAME;
    static const char* const NAME_SLOTS;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogRules();
    ~DialogRules() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void OnShow() override;
    // "BUTTON_OK" removes the panel of the index's name; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    // The casino game index: 0 hi-lo, 1 slots, 2 wheel, 3 pachinko.
    void SetRules(int index);
    int GetIndex() const { return m_Index; }

private:
    int m_Index;
};
