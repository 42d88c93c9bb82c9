/*
 * Takes a typed name through NameField and turns it into the current profile. SetProperties binds
 * the field's change and OK handlers, and OnShow fades in and focuses the field. OK leads to
 * Submit, which either shows a message that the name is taken or adds, selects and saves the
 * profile and closes the dialog. The handlers are static and get the dialog as their target.
 */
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
const char* const CHILD_CANCEL = "BUTTON_CANCEL";
const char* const DIALOG_PLAYERSELECT = "DIALOG_PLAYERSELECT";
const char* const TEXT_EXISTS = "CTEXT_PLAYER_EXISTS";
const char* const TEXT_EXISTS_HEADER = "CTEXT_PLAYER_EXISTS_HEADER";
} // namespace

std::shared_ptr<Factory> DialogNameInput::Factory() { return std::make_shared<NodeFactory<DialogNameInput>>(); }

DialogNameInput::DialogNameInput() = default;

DialogNameInput::~DialogNameInput() = default;

void DialogNameInput::SetProperties(PropertyNode* node)
{
    DialogQuarrix::SetProperties(node);
    m_Field.Bind(*this, "DialogNameInput", &DialogNameInput::OnInputChange, &DialogNameInput::OnOkClick);
    PlayerManager* players = Players();
    if (auto* cancel = ChildAs<Button>(this, CHILD_CANCEL))
    {
        // Without a player manager Cancel is disabled too, just as with an empty list.
        if (players && !players->GetPlayers().empty())
            BindComponent(cancel, this, &DialogNameInput::OnCancelClick);
        else
        {
            cancel->SetEnabled(false);
            Update();
        }
    }
}

void DialogNameInput::Setup(const LuaVar&) {}

void DialogNameInput::OnShow()
{
    DialogQuarrix::OnShow();
    CreateStandardShowAnimation();
    m_Field.Focus();
}

bool DialogNameInput::OnMouseLeftDown(const MouseMessageData& data)
{
    // The event still goes on to the base, so taking the focus back does not swallow the click.
    m_Field.Focus();
    return DialogQuarrix::OnMouseLeftDown(data);
}

bool DialogNameInput::OnMouseLeftUp(const MouseMessageData& data)
{
    m_Field.Focus();
    return DialogQuarrix::OnMouseLeftUp(data);
}

void DialogNameInput::OnInputChange(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogNameInput*>(target))
        dialog->m_Field.Changed(*dialog);
}

void DialogNameInput::OnOkClick(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogNameInput*>(target))
    {
        // Submit changes the scene's dialogs and still uses m_Field at its end, so this reference
        // keeps the dialog alive until it returns.
        SmartPtr<DialogNameInput> keep(dialog);
        dialog->Submit();
    }
}

void DialogNameInput::Submit()
{
    const UTF8String name = m_Field.TrimmedName();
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
            // The order matters: the profile has to be in the list before ChangePlayer looks for
            // its name, and the save comes last so that it covers both changes.
            players->AddPlayer(std::make_shared<QuarrixPlayer>(name));
            players->ChangePlayer(name);
            players->SaveToDisk();
            if (scene)
            {
                // An open profile list still shows the rows from before this name was added, so it
                // is removed.
                if (scene->GetDialog(DIALOG_PLAYERSELECT))
                    scene->RemoveDialog(DIALOG_PLAYERSELECT);
                if (auto* menu = dynamic_cast<SceneSelection*>(scene))
                    menu->UpdatePlayerInfo();
            }
            CreateStandardHideAnimation();
        }
    }
    // Reached whatever the outcome, so after a blank or taken name the typing still goes to the
    // field.
    m_Field.Focus();
}

void DialogNameInput::OnCancelClick(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogNameInput*>(target))
        dialog->CreateStandardHideAnimation();
}
