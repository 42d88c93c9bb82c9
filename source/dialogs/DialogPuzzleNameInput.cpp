/*
 * Collects a puzzle name in a NameField and hands it to the current puzzle editor scene.
 * SetProperties binds the field and the cancel button to static callbacks, which cast their target
 * back to the dialog and call on from there. Submit stores the name, starts the fade-out and then
 * notifies the editor; cancel goes straight to the fade-out.
 */
#include "dialogs/DialogPuzzleNameInput.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogSupport.h"
#include "scenes/SceneGamePuzzleEditor.h"
#include "sprite/Button.h"
#include "sprite/LabelInput.h"
#include "utils/Children.h"

using namespace TZ2;
using namespace DialogSupport;

namespace
{
const char* const CHILD_CANCEL = "BUTTON_CANCEL";
} // namespace

std::shared_ptr<Factory> DialogPuzzleNameInput::Factory()
{
    return std::make_shared<NodeFactory<DialogPuzzleNameInput>>();
}

DialogPuzzleNameInput::DialogPuzzleNameInput() = default;

DialogPuzzleNameInput::~DialogPuzzleNameInput() = default;

void DialogPuzzleNameInput::SetProperties(PropertyNode* node)
{
    DialogQuarrix::SetProperties(node);
    m_Field.Bind(*this, "DialogPuzzleNameInput", &DialogPuzzleNameInput::OnInputChange,
                 &DialogPuzzleNameInput::OnOkClick);
    if (!BindComponent(CHILD_CANCEL, this, &DialogPuzzleNameInput::OnCancelClick))
        Platform::OutputDebugStringFormat("DialogPuzzleNameInput '%s': no button \"%s\"\n", GetName().c_str(),
                                          CHILD_CANCEL);
}

void DialogPuzzleNameInput::Setup(const LuaVar&) {}

void DialogPuzzleNameInput::OnShow()
{
    DialogQuarrix::OnShow();
    CreateStandardShowAnimation();
    m_Field.Focus();
}

// The field gets the focus back before the base handles the click; the release does the same.
bool DialogPuzzleNameInput::OnMouseLeftDown(const MouseMessageData& data)
{
    m_Field.Focus();
    return DialogQuarrix::OnMouseLeftDown(data);
}

bool DialogPuzzleNameInput::OnMouseLeftUp(const MouseMessageData& data)
{
    m_Field.Focus();
    return DialogQuarrix::OnMouseLeftUp(data);
}

void DialogPuzzleNameInput::OnInputChange(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogPuzzleNameInput*>(target))
        dialog->m_Field.Changed(*dialog);
}

void DialogPuzzleNameInput::OnOkClick(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogPuzzleNameInput*>(target))
    {
        // Submit still uses the field after calling the editor and starting the hide, so the
        // dialog must stay alive until it returns.
        SmartPtr<DialogPuzzleNameInput> keep(dialog);
        dialog->Submit();
    }
}

void DialogPuzzleNameInput::Submit()
{
    const UTF8String name = m_Field.TrimmedName();
    // A blank name closes nothing: the dialog stays open and the field takes the focus again.
    if (!name.empty())
    {
        SceneGamePuzzleEditor* editor = SceneGamePuzzleEditor::GetCurrent();
        if (!editor)
            Platform::OutputDebugString("DialogPuzzleNameInput: the current scene is no puzzle editor; the name is "
                                        "not kept\n");
        else
            editor->SetPuzzleName(name);
        CreateStandardHideAnimation();
        // The editor is told after SetPuzzleName, so it can already read the new name, and without
        // waiting for the fade-out to end.
        if (editor)
            editor->OnInputPuzzleName();
    }
    m_Field.Focus();
}

void DialogPuzzleNameInput::OnCancelClick(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogPuzzleNameInput*>(target))
        dialog->CreateStandardHideAnimation();
}
