#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "core/UTF8String.h"
#include "dialogs/DialogQuarrix.h"

namespace TZ2
{
class Label;
class LabelInput;
struct MouseMessageData;
} // namespace TZ2

// Takes a reward code from the player. The accepted words are the game data's
// "REWARD_CODE_0" and "REWARD_CODE_1" (an empty one accepts nothing); letter
// case and surrounding blanks do not matter. An accepted code is stored in the
// profile and opens the costume dialog with its reward; each result flashes a
// text, which the next typing or click hides.
class DialogRedeemCodes : public DialogQuarrix
{
public:
    static const char* const CODE_KEYS[2];
    static const char* const FLASH_ANIMATION;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogRedeemCodes();
    ~DialogRedeemCodes() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void OnShow() override;
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;
    bool OnMouseLeftUp(const TZ2::MouseMessageData& data) override;
    void Tick(int ms) override;
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    static void OnInputPromoCodeChange(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    void OnOkPromoCodeClick();
    void SetCheckMarks();
    void HideAllPromoCodeTexts();
    bool IsAPromoCodeTextVisible() const;

    // The index of the accepted word the code matches, -1 for none.
    static int GetPromoCodeIndex(const TZ2::UTF8String& code);
    static bool IsValidPromoCode(const TZ2::UTF8String& code) { return GetPromoCodeIndex(code) >= 0; }
    static bool IsPromoCodeDuplicate(int index);

    TZ2::LabelInput* GetInput() const { return m_Input.get(); }
    TZ2::Label* GetAccepted() const { return m_Accepted.get(); }
    TZ2::Label* GetIncorrect() const { return m_Incorrect.get(); }
    TZ2::Label* GetAlreadyEntered() const { return m_AlreadyEntered.get(); }

private:
    void Focus();
    void InputChanged();
    void FlashOnText(TZ2::Label* label);

    TZ2::SmartPtr<TZ2::LabelInput> m_Input;
    TZ2::SmartPtr<TZ2::Label> m_Accepted;
    TZ2::SmartPtr<TZ2::Label> m_Incorrect;
    TZ2::SmartPtr<TZ2::Label> m_AlreadyEntered;
};
