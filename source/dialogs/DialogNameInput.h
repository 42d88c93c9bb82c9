#pragma once

#include <memory>

#include "dialogs/DialogQuarrix.h"
#include "dialogs/NameField.h"

namespace TZ2
{
struct MouseMessageData;
} // namespace TZ2

// Asks for the name of a new profile, creates it and makes it current. OK
// follows the field (disabled while the name is blank) and Return in the field
// acts as OK; Cancel is disabled when there is no profile yet, so a first
// player must make one. Names keep their letter case and lose surrounding blanks.
class DialogNameInput : public DialogQuarrix
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    DialogNameInput();
    ~DialogNameInput() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // Fade-in, and the typing goes to the field.
    void OnShow() override;
    // A click anywhere keeps the typing in the field.
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;
    bool OnMouseLeftUp(const TZ2::MouseMessageData& data) override;

    static void OnInputChange(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnOkClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnCancelClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);

    TZ2::LabelInput* GetInput() const { return m_Field.GetInput(); }

private:
    void Submit();

    NameField m_Field;
};
