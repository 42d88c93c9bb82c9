#pragma once

#include <memory>

#include "core/UTF8String.h"
#include "dialogs/DialogQuarrix.h"
#include "dialogs/NameField.h"

namespace TZ2
{
struct MouseMessageData;
} // namespace TZ2

// Asks the puzzle editor's developer for the puzzle's name. OK follows the
// field (disabled while the name is blank) and Return in the field acts as
// OK; the name loses surrounding blanks and goes straight to the editor
// scene. Cancel keeps the name the puzzle had.
class DialogPuzzleNameInput : public DialogQuarrix
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    DialogPuzzleNameInput();
    ~DialogPuzzleNameInput() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // A click anywhere keeps the typing in the field.
    bool OnMouseLeftUp(const TZ2::MouseMessageData& data) override;
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;
    // Fade-in, and the typing goes to the field.
    void OnShow() override;

    static void OnInputChange(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnOkClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnCancelClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);

    TZ2::LabelInput* GetInput() const { return m_Field.GetInput(); }

private:
    void Submit();

    NameField m_Field;
};
