/*
 * Shows the profiles as rows and lets the player switch, add and remove them. SetProperties builds
 * the rows from two prototype nodes, binds the buttons and ends in UpdatePlayers, which copies the
 * player manager's list into labels, frame and button states. Row i stands for profile i of that
 * list, and clicks act on the profile through the name in the row's label. After a removal
 * UpdatePlayers has to run again, since the rows do not follow the list by themselves. The avatar
 * is made in OnShow and reloaded when the current profile changes.
 */
#include "dialogs/DialogPlayerSelect.h"

#include <functional>
#include <vector>

#include "core/ObjectFactory.h"
#include "core/WeakPtr.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/DialogYesNo.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixPlayer.h"
#include "node/GameTree.h"
#include "scenes/SceneSelection.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "utils/Children.h"

using namespace TZ2;
using namespace DialogSupport;

namespace
{
const char* const PROTOTYPE_BUTTON = "namebutton";
const char* const PROTOTYPE_LABEL = "namelabel";
const char* const PROP_SPACING = "spacing";
const char* const PROP_X = "x";
const char* const CHILD_ADD = "BUTTON_ADD";
const char* const CHILD_REMOVE = "BUTTON_REMOVE";
const char* const CHILD_OK = "BUTTON_OK";
const char* const CHILD_BORDER = "BORDER";
const char* const DIALOG_NEWPLAYER = "DIALOG_NEWPLAYER";
const char* const TEXT_REMOVE = "CTEXT_REMOVE_PLAYER";
const char* const TEXT_REMOVE_HEADER = "CTEXT_REMOVE_PLAYER_HEADER";
// Placeholder until SetProperties reads the frame's own y.
const float FRAME_OFFSET_UNSET = -1000.0f;

void UpdateMenu()
{
    // In any scene other than SceneSelection the cast gives null and nothing is updated.
    if (auto* menu = dynamic_cast<SceneSelection*>(MainScene()))
        menu->UpdatePlayerInfo();
}
} // namespace

std::shared_ptr<Factory> DialogPlayerSelect::Factory() { return std::make_shared<NodeFactory<DialogPlayerSelect>>(); }

DialogPlayerSelect::DialogPlayerSelect() : m_SelectedRow(ROW_UNSET), m_FrameOffset(FRAME_OFFSET_UNSET) {}

DialogPlayerSelect::~DialogPlayerSelect() = default;

Button* DialogPlayerSelect::GetNameButton(int row) const
{
    // The range check also covers the values m_SelectedRow takes when no row is selected, -100 and
    // -1. A row that was never built gives null as well.
    return row >= 0 && row < ROW_COUNT ? m_NameButtons[row].get() : nullptr;
}

Label* DialogPlayerSelect::GetNameLabel(int row) const
{
    return row >= 0 && row < ROW_COUNT ? m_NameLabels[row].get() : nullptr;
}

void DialogPlayerSelect::SetProperties(PropertyNode* node)
{
    DialogQuarrix::SetProperties(node);
    std::shared_ptr<PropertyNode> buttonNode = node ? node->GetNode(PROTOTYPE_BUTTON) : nullptr;
    std::shared_ptr<PropertyNode> labelNode = node ? node->GetNode(PROTOTYPE_LABEL) : nullptr;
    ObjectFactory* factory = g_App ? g_App->m_ObjectFactory.get() : nullptr;
    Dialog::Update();
    if (!buttonNode || !labelNode || !factory)
        Platform::OutputDebugStringFormat("DialogPlayerSelect '%s': no \"%s\" or \"%s\" prototype; no rows\n",
                                          GetName().c_str(), PROTOTYPE_BUTTON, PROTOTYPE_LABEL);
    else
    {
        // Both layout values come from the button prototype: without a spacing the rows share one
        // y, and without an x they are placed at half the dialog's width.
        const float spacing =
            buttonNode->HasProperty(PROP_SPACING) ? AbstractProperty::AsFloat(buttonNode->GetProp(PROP_SPACING)) : 0;
        const float x =
            buttonNode->HasProperty(PROP_X) ? AbstractProperty::AsFloat(buttonNode->GetProp(PROP_X)) : GetWidth() / 2;
        float offset = 0;
        for (int row = 0; row < ROW_COUNT; ++row)
        {
            SmartPtr<Button> button(dynamic_cast<Button*>(factory->CreateObject(buttonNode.get()).get()));
            SmartPtr<Label> label(dynamic_cast<Label*>(factory->CreateObject(labelNode.get()).get()));
            if (!button || !label)
            {
                Platform::OutputDebugStringFormat("DialogPlayerSelect '%s': the prototypes build no button and "
                                                  "label; %d rows\n",
                                                  GetName().c_str(), row);
                // The remaining rows stay null, which is why the other methods test each row
                // before using it.
                break;
            }
            AddComponent(button.get(), true);
            button->SetX(x);
            // The offset is added to the prototype's y: with y 100 and spacing 40 the rows stand
            // at 100, 140, 180, 220 and 260.
            button->SetY(button->GetY() + offset);
            // The handler is stored in a button that the dialog itself holds, so a strong pointer
            // here would form a cycle and keep the dialog alive. The raw sender is only compared
            // with the row buttons.
            WeakPtr<DialogPlayerSelect> self(this);
            Button* sender = button.get();
            button->GetLuaTable()["onClick"] = std::function<void()>([self, sender] {
                if (SmartPtr<DialogPlayerSelect> dialog = self.lock())
                    dialog->OnNameClick(sender);
            });
            // Under its button the label moves with it, so it needs no offset of its own.
            GameTree::LinkNodeUnder(button.get(), label.get());
            m_NameButtons[row] = button;
            m_NameLabels[row] = label;
            offset += spacing;
        }
    }
    m_AddButton = BindButton(CHILD_ADD, &DialogPlayerSelect::OnAddClick);
    m_RemoveButton = BindButton(CHILD_REMOVE, &DialogPlayerSelect::OnRemoveClick);
    Button* ok = BindButton(CHILD_OK, &DialogPlayerSelect::OnOkClick);
    if (!m_AddButton || !m_RemoveButton || !ok)
        Platform::OutputDebugStringFormat("DialogPlayerSelect '%s': a button of \"%s\", \"%s\", \"%s\" is missing\n",
                                          GetName().c_str(), CHILD_ADD, CHILD_REMOVE, CHILD_OK);
    m_Frame = ChildAs<Sprite>(this, CHILD_BORDER);
    if (m_Frame && GetContentNode())
    {
        // Under the component node it is drawn over the name buttons.
        GameTree::LinkNodeUnder(GetContentNode(), m_Frame.get());
        // The frame's described y is taken as its distance from a row button. It has to be read
        // before UpdatePlayers moves the frame: with -4 here, a button at 180 puts the frame at
        // 176.
        m_FrameOffset = m_Frame->GetY();
    }
    else
        Platform::OutputDebugStringFormat("DialogPlayerSelect '%s': no sprite \"%s\"\n", GetName().c_str(),
                                          CHILD_BORDER);
    // Comes last because it fills the rows, frame and buttons set up above.
    UpdatePlayers();
}

void DialogPlayerSelect::Setup(const LuaVar&) {}

void DialogPlayerSelect::OnShow()
{
    DialogQuarrix::OnShow();
    CreateStandardShowAnimation();
    // On a repeated show the previous avatar is marked obsolete before its pointer is replaced, so
    // that it does not stay beside the new one.
    if (m_Avatar)
        m_Avatar->SetObsolete(true);
    m_Avatar = new AvatarSprite(true, false, false);
    PlaceAvatar();
    LoadAvatarOutfitInfo();
}

void DialogPlayerSelect::PlaceAvatar()
{
    if (m_Avatar)
        m_Avatar->StandOnDialogGuide(*this, "DialogPlayerSelect");
}

void DialogPlayerSelect::LoadAvatarOutfitInfo()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!m_Avatar || !player)
        return;
    std::vector<UTF8String> outfit(player->m_AvatarNames.begin(), player->m_AvatarNames.end());
    // SetOutfit gets one name for each avatar slot: a shorter list is padded with empty names, a
    // longer one is cut.
    outfit.resize(QuarrixPlayer::AVATAR_SLOT_COUNT);
    m_Avatar->SetOutfit(outfit);
    m_Avatar->ChangeColor(player->m_AvatarColorIndex);
}

int DialogPlayerSelect::PlayerCount() const
{
    PlayerManager* players = Players();
    // Without a player manager the count is 0, so the list is treated as empty.
    return players ? static_cast<int>(players->GetPlayers().size()) : 0;
}

void DialogPlayerSelect::MoveFrameTo(int row)
{
    if (m_Frame && GetNameButton(row))
        m_Frame->SetY(m_NameButtons[row]->GetY() + m_FrameOffset);
}

void DialogPlayerSelect::UpdatePlayers()
{
    PlayerManager* players = Players();
    const int count = PlayerCount();
    // Blanks the rows past the last profile, so a removed name does not linger: with three
    // profiles these are rows 3 and 4.
    for (int row = count; row < ROW_COUNT; ++row)
        if (m_NameLabels[row])
            m_NameLabels[row]->SetText(UTF8String());
    if (count > 0)
    {
        std::shared_ptr<AbstractPlayer> current = players->GetCurrentPlayer();
        for (int i = 0; i < count; ++i)
        {
            const std::shared_ptr<AbstractPlayer>& player = players->GetPlayers()[i];
            if (i < ROW_COUNT && m_NameLabels[i])
                m_NameLabels[i]->SetText(player->GetName());
            // The current profile is found by identity, not by name; its row takes the frame and
            // becomes the selected one.
            if (i < ROW_COUNT && player == current)
            {
                if (m_Frame)
                    m_Frame->SetVisible(true);
                MoveFrameTo(i);
                m_SelectedRow = i;
            }
        }
    }
    else
        m_SelectedRow = -1;
    if (m_AddButton)
        m_AddButton->SetEnabled(count < ROW_COUNT);
    if (m_RemoveButton)
        m_RemoveButton->SetEnabled(count > 0);
}

// Goes through all rows, because those not clicked are enabled again while the clicked one is
// handled.
void DialogPlayerSelect::OnNameClick(BaseObject* sender)
{
    for (int row = 0; row < ROW_COUNT; ++row)
    {
        if (!m_NameButtons[row])
            continue;
        if (m_NameButtons[row].get() != sender)
        {
            m_NameButtons[row]->SetEnabled(true);
            continue;
        }
        // Rows count from 0, so with three profiles a click on row 3 or 4 asks for a new one.
        if (row >= PlayerCount())
        {
            OnAddClick();
            continue;
        }
        m_SelectedRow = row;
        if (PlayerManager* players = Players(); players && m_NameLabels[row])
        {
            // The switch goes by the label's text, so the labels must hold the exact profile names
            // that UpdatePlayers put there.
            players->ChangePlayer(m_NameLabels[row]->GetText());
            // The game's profiles live in the list file, which the switch
            // alone does not write: the profile left is saved here.
            players->SaveToDisk();
        }
        MoveFrameTo(row);
        LoadAvatarOutfitInfo();
    }
}

void DialogPlayerSelect::OnAddClick()
{
    // A click on an empty row also leads here, so the limit is checked again and not left to the
    // disabled button.
    if (PlayerCount() >= ROW_COUNT)
        return;
    OpenIn(CurrentScene(), DIALOG_NEWPLAYER);
}

void DialogPlayerSelect::OnRemoveClick()
{
    Scene* scene = CurrentScene();
    SmartPtr<DialogYesNo> question = DialogYesNo::CreateYesNoDialog(TEXT_REMOVE, TEXT_REMOVE_HEADER, scene);
    if (!question)
        return;
    // The question is a separate dialog that may still be open when this one is gone; the weak
    // pointer then makes Yes do nothing.
    WeakPtr<DialogPlayerSelect> self(this);
    if (Button* yes = question->GetButtonYes())
        yes->GetLuaTable()["onClick"] = std::function<void()>([self] {
            if (SmartPtr<DialogPlayerSelect> dialog = self.lock())
                dialog->OnRemoveYes();
        });
    scene->ActivateDialog(question.get());
}

void DialogPlayerSelect::OnRemoveYes()
{
    // Holds the dialog while the profile list and the scene's dialogs change under it.
    SmartPtr<DialogPlayerSelect> keep(this);
    PlayerManager* players = Players();
    Label* label = GetNameLabel(m_SelectedRow);
    if (!players || !label)
        return;
    // Taken before the removal, because UpdatePlayers rewrites the labels afterwards.
    const UTF8String name = label->GetText();
    std::shared_ptr<AbstractPlayer> current = players->GetCurrentPlayer();
    if (current && current->GetName() == name)
    {
        const int count = PlayerCount();
        // Picks the neighbour that becomes current: the next row, or the one before if the last
        // row goes. With three profiles, removing row 1 selects row 2, and removing row 2 gives 3,
        // which is past the end, so 3 - 2 = 1. With a single profile the result is -1 and no
        // switch is made.
        ++m_SelectedRow;
        if (m_SelectedRow >= count)
            m_SelectedRow = count - 2;
        if (m_SelectedRow >= 0 && m_SelectedRow < count)
        {
            players->ChangePlayer(players->GetPlayers()[m_SelectedRow]->GetName());
            LoadAvatarOutfitInfo();
        }
    }
    // Comes after the switch, so that where another profile exists the one removed is no longer
    // current.
    players->RemovePlayer(name);
    // Also corrects m_SelectedRow, which still counts by the old list: after row 1 of three is
    // removed, the profile chosen at row 2 is found at row 1.
    UpdatePlayers();
    Scene* scene = CurrentScene();
    if (scene)
        scene->RemoveDialog(TEXT_REMOVE);
    // Opened after the removal, so the name dialog finds an empty list and disables its Cancel.
    if (PlayerCount() == 0)
        OpenIn(CurrentScene(), DIALOG_NEWPLAYER);
}

void DialogPlayerSelect::OnOkClick()
{
    // Clicking a row does not touch the menu, so its player information catches up here, before
    // the fade-out.
    UpdateMenu();
    CreateStandardHideAnimation();
}
