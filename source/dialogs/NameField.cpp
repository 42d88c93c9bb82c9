/*
 * Connects a name field and an OK button to handlers of the dialog that owns them. Bind has to
 * come first, since it stores the field that the other methods read. The dialog's onChange handler
 * is the place to call Changed, which brings the button in line with the text.
 */
#include "dialogs/NameField.h"

#include "dialogs/DialogSupport.h"
#include "platform/Platform.h"
#include "sprite/Button.h"
#include "sprite/Dialog.h"
#include "sprite/LabelInput.h"
#include "utils/Children.h"

using namespace TZ2;

namespace
{
const char* const CHILD_INPUT = "INPUT_NAME";
const char* const CHILD_OK = "BUTTON_OK";
const char* const SOUND_TICK = "SOUND_TICK";
} // namespace

void NameField::Bind(Dialog& dialog, const std::string& who, iGuiMethod::Function onChange, iGuiMethod::Function onOk)
{
    const std::string named = who + " '" + dialog.GetName() + "'";
    m_Input = dynamic_cast<LabelInput*>(dialog.BindComponent(CHILD_INPUT, &dialog, onChange));
    if (m_Input)
    {
        m_Input->ReturnCallback().SetTargetObject(&dialog);
        m_Input->ReturnCallback().SetFunction(onOk);
    }
    else
        Platform::OutputDebugString(named + ": no text field \"" + CHILD_INPUT + "\"\n");
    auto* ok = dynamic_cast<Button*>(dialog.BindComponent(CHILD_OK, &dialog, onOk));
    if (!ok)
        Platform::OutputDebugString(named + ": no button \"" + CHILD_OK + "\"\n");
    else if (!m_Input || m_Input->GetInputText().empty())
        ok->SetEnabled(false);
}

void NameField::Focus()
{
    if (m_Input)
        m_Input->SetFocus(true);
}

// Two spaces trim to nothing and disable OK; " Ann " trims to "Ann" and enables it.
void NameField::Changed(Dialog& dialog)
{
    DialogSupport::PlayDefaultSound(SOUND_TICK);
    if (auto* ok = ChildAs<Button>(&dialog, CHILD_OK))
        ok->SetEnabled(!TrimmedName().empty());
}

UTF8String NameField::TrimmedName() const
{
    UTF8String name = m_Input ? m_Input->GetInputText() : UTF8String();
    name.Trim(UTF8String(" \t"), true, true);
    return name;
}
