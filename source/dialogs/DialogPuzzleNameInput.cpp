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
const char* const CHILD_INPUT = "INPUT_NAME";
const char* const CHILD_OK = "BUTTON_OK";
const char* const CHILD_CANCEL = "BUTTON_CANCEL";
const char* const SOUND_TICK = "SOUND_TICK";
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
    m_Input = dynamic_cast<LabelInput*>(BindComponent(CHILD_INPUT, this, &DialogPuzzleNameInput::OnInputChange));
    if (m_Input)
    {
        m_Input->ReturnCallback().SetTargetObject(this);
        m_Input->ReturnCallback().SetFunction(&DialogPuzzleNameInput::OnOkClick);
    }
    else
        Platform::OutputDebugStringFormat("DialogPuzzleNameInput '%s': no text field \"%s\"\n", GetName().c_str(),
                                          CHILD_INPUT);
    auto* ok = dynamic_cast<Button*>(BindComponent(CHILD_OK, this, &DialogPuzzleNameInput::OnOkClick));
    if (!ok)
        Platform::OutputDebugStringFormat("DialogPuzzleNameInput '%s': no button \"%s\"\n", GetName().c_str(),
                                          CHILD_OK);
    else if (!m_Input || m_Input->GetInputText().empty())
        ok->SetEnabled(false);
    if (!BindComponent(CHILD_CANCEL, this, &DialogPuzzleNameInput::OnCancelClick))
        Platform::OutputDebugStringFormat("DialogPuzzleNameInput '%s': no button \"%s\"\n", GetName().c_str(),
                                          CHILD_CANCEL);
}

void DialogPuzzleNameInput::Setup(const LuaVar&) {}

void DialogPuzzleNameInput::OnShow()
{
    DialogQuarrix::OnShow();
    CreateStandardShowAnimation();
    Focus();
}

void DialogPuzzleNameInput::Focus()
{
    if (m_Input)
        m_Input->SetFocus(true);
}

bool DialogPuzzleNameInput::OnMouseLeftDown(const MouseMessageData& data)
{
    Focus();
    return DialogQuarrix::OnMouseLeftDown(data);
}

bool DialogPuzzleNameInput::OnMouseLeftUp(const MouseMessageData& data)
{
    Focus();
    return DialogQuarrix::OnMouseLeftUp(data);
}

UTF8String DialogPuzzleNameInput::TrimmedName() const
{
    UTF8String name = m_Input ? m_Input->GetInputText() : UTF8String();
    name.Trim(UTF8String(" \t"), true, true);
    return name;
}

void DialogPuzzleNameInput::OnInputChange(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogPuzzleNameInput*>(target))
        dialog->InputChanged();
}

void DialogPuzzleNameInput::InputChanged()
{
    PlayDefaultSound(SOUND_TICK);
    if (auto* ok = ChildAs<Button>(this, CHILD_OK))
        ok->SetEnabled(!TrimmedName().empty());
}

void DialogPuzzleNameInput::OnOkClick(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogPuzzleNameInput*>(target))
    {
        SmartPtr<DialogPuzzleNameInput> keep(dialog);
        dialog->Submit();
    }
}

void DialogPuzzleNameInput::Submit()
{
    const UTF8String name = TrimmedName();
    if (!name.empty())
    {
        SceneGamePuzzleEditor* editor = SceneGamePuzzleEditor::GetCurrent();
        if (!editor)
            Platform::OutputDebugString("DialogPuzzleNameInput: the current scene is no puzzle editor; the name is "
                                        "not kept\n");
        else
            editor->SetPuzzleName(name);
        CreateStandardHideAnimation();
        if (editor)
            editor->OnInputPuzzleName();
    }
    Focus();
}

void DialogPuzzleNameInput::OnCancelClick(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogPuzzleNameInput*>(target))
        dialog->CreateStandardHideAnimation();
}
