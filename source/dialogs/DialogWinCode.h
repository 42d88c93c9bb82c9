#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogMoving.h"

// Announces a reward code the game has just handed out: type 0 the mobile
// code, any other the fan-page code.
class DialogWinCode : public DialogMoving
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    DialogWinCode();
    ~DialogWinCode() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The texts, then the drop-in.
    void OnShow() override;
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    void SetDisplay();

    void SetType(int type) { m_Type = type; }
    int GetType() const { return m_Type; }

private:
    int m_Type;
};
