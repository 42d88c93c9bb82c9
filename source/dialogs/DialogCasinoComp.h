#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogMoving.h"

// The casino's gift of a land: coins and one spin, offered once per land.
// It drops in with the land's two texts, the second naming the coins; the
// panel grows with that text. OK tells the scene in front, which credits the
// gift, and the notice goes at once.
class DialogCasinoComp : public DialogMoving
{
public:
    static const char* const NAME;
    static const char* const COMMAND_CONFIRMED;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogCasinoComp();
    ~DialogCasinoComp() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The drop-in first, then the texts, so the panel grows as it falls.
    void OnShow() override;
    // "BUTTON_OK"; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    // Before the dialog is shown: the land (1 to 8) and its coins.
    void SetCasinoCompInformation(int land, int coins);
    int GetLand() const { return m_Land; }
    int GetCoins() const { return m_Coins; }

private:
    int m_Land;
    int m_Coins;
};
