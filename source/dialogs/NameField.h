#pragma once

#include <string>

#include "core/SmartPtr.h"
#include "core/UTF8String.h"
#include "core/iGuiMethod.h"

namespace TZ2
{
class Dialog;
class LabelInput;
} // namespace TZ2

// The text field and OK button of a dialog that asks for a name. OK follows
// the field (disabled while the name is blank), Return in the field acts as
// OK, and the dialog keeps the typing in the field.
class NameField
{
public:
    // Binds the dialog's field "INPUT_NAME" to onChange and its button
    // "BUTTON_OK" and the field's Return to onOk, the dialog the target; OK
    // starts disabled while the field is empty. A missing one is said on
    // stderr, naming who and the dialog.
    void Bind(TZ2::Dialog& dialog, const std::string& who, TZ2::iGuiMethod::Function onChange,
              TZ2::iGuiMethod::Function onOk);
    void Focus();
    // After a change of the text: a tick, and OK enabled exactly when the name is not blank.
    void Changed(TZ2::Dialog& dialog);
    // The text without surrounding spaces and tabs.
    TZ2::UTF8String TrimmedName() const;
    TZ2::LabelInput* GetInput() const { return m_Input.get(); }

private:
    TZ2::SmartPtr<TZ2::LabelInput> m_Input;
};
