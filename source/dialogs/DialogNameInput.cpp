#include "dialogs/DialogNameInput.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/DialogYesNo.h"
#include "main/QuarrixPlayer.h"
#include "scenes/SceneSelection.h"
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
const char* const DIALOG_PLAYERSELECT = "DIALOG_PLAYERSELECT";
const char* const TEXT_EXISTS = "CTEXT_PLAYER_EXISTS";
const char* const TEXT_EXISTS_HEADER = "CTEXT_PLAYER_EXISTS_HEADER";
const char* const SOUND_TICK = "SOUND_TICK";
} // namespace

std::shared_ptr<Factory> DialogNameInput::Factory() { return std::make_shared<NodeFactory<DialogNameInput>>(); }

DialogNameInput::DialogNameInput() = default;

DialogNameInput::~DialogNameInput() = default;

void DialogNameInput::SetProperties(PropertyNode* node)
{
    DialogQuarrix::SetProperties(node);
    m_Input = dynamic_cast<LabelInput*>(BindComponent(CHILD_INPUT, this, &DialogNameInput::OnInputChange));
    if (m_Input)
    {
        m_Input->ReturnCallback().SetTargetObject(this);
        m_Input->ReturnCallback().SetFunction(&DialogNameInput::OnOkClick);
    }
    else
        Platform::OutputDebugStringFormat("DialogNameInput '%s': no text field \"%s\"\n", GetName().c_str(),
                                          CHILD_INPUT);
    auto* ok = dynamic_cast<Button*>(BindComponent(CHILD_OK, this, &DialogNameInput::OnOkClick));
    if (ok && (!m_Input || m_Input->GetInputText().empty()))
        ok->SetEnabled(false);
    PlayerManager* players = Players();
    if (auto* cancel = ChildAs<Button>(this, CHILD_CANCEL))
    {
        if (players && !players->GetPlayers().empty())
            BindComponent(cancel, this, &DialogNameInput::OnCancelClick);
        else
        {
            cancel->SetEnabled(false);
            Update();
        }
    }
    if (!ok)
        Platform::OutputDebugStringFormat("DialogNameInput '%s': no button \"%s\"\n", GetName().c_str(), CHILD_OK);
}

void DialogNameInput::Setup(const LuaVar&) {}

void DialogNameInput::OnShow()
{
    DialogQuarrix::OnShow();
    CreateStandardShowAnimation();
    Focus();
}

void DialogNameInput::Focus()
{
    if (m_Input)
        m_Input->SetFocus(true);
}

bool DialogNameInput::OnMouseLeftDown(const MouseMessageData& data)
{
    Focus();
    return DialogQuarrix::OnMouseLeftDown(data);
}

bool DialogNameInput::OnMouseLeftUp(const MouseMessageData& data)
{
    Focus();
    return DialogQuarrix::OnMouseLeftUp(data);
}

UTF8String DialogNameInput::TrimmedName() const
{
    UTF8String name = m_Input ? m_Input->GetInputText() : UTF8String();
    name.Trim(UTF8String(" \t"), true, true);
    return name;
}

void DialogNameInput::OnInputChange(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogNameInput*>(target))
        dialog->InputChanged();
}

void DialogNameInput::InputChanged()
{
    PlayDefaultSound(SOUND_TICK);
    if (auto* ok = ChildAs<Button>(this, CHILD_OK))
        ok->SetEnabled(!TrimmedName().empty());
}

void DialogNameInput::OnOkClick(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogNameInput*>(target))
    {
        SmartPtr<DialogNameInput> keep(dialog);
        dialog->Submit();
    }
}

void DialogNameInput::Submit()
{
    const UTF8String name = TrimmedName();
    PlayerManager* players = Players();
    if (!name.empty() && players)
    {
        Scene* scene = MainScene();
        if (players->HasPlayer(name))
        {
            if (SmartPtr<DialogYesNo> message =
                    DialogYesNo::CreateMessageDialog(TEXT_EXISTS, TEXT_EXISTS_HEADER, scene))
                scene->ActivateDialog(message.get());
        }
        else
        {
            players->AddPlayer(std::make_shared<QuarrixPlayer>(name));
            players->ChangePlayer(name);
            players->SaveToDisk();
            if (scene)
            {
                if (scene->GetDialog(DIALOG_PLAYERSELECT))
                    scene->RemoveDialog(DIALOG_PLAYERSELECT);
                if (auto* menu = dynamic_cast<SceneSelection*>(scene))
                    menu->UpdatePlayerInfo();
            }
            CreateStandardHideAnimation();
        }
    }
    Focus();
}

void DialogNameInput::OnCancelClick(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogNameInput*>(target))
        dialog->CreateStandardHideAnimation();
}
