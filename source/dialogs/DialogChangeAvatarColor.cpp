/*
 * Lets the player try colours on a preview figure and stores the choice only on OK. OnShow builds
 * a new AvatarSprite, places it where the guide sprite stands, dresses it from the current player
 * and checks the matching colour button. Selector commands then recolour the preview alone, so
 * m_Avatar holds the pending choice until HandleCommand copies it to the player or the dialog is
 * cancelled.
 */
#include "dialogs/DialogChangeAvatarColor.h"

#include "core/ObjectFactory.h"
#include "core/Utils.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "main/AvatarSprite.h"
#include "main/ExpandableButtonSprite.h"
#include "main/QuarrixPlayer.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sprite/Switch.h"
#include "utils/Children.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const CHILD_GUIDE = "AVATAR_GUIDE";
const char* const CHILD_PANEL = "AVATAR_PANEL";
const char* const SOUND_COLOR = "SOUND_CLOSET_COLOR";

} // namespace

const char* const DialogChangeAvatarColor::NAME = "DIALOG_CHANGE_AVATAR_COLOR";
const char* const DialogChangeAvatarColor::SELECTOR_PREFIX = "COLOR_SELECTOR_";
const char* const DialogChangeAvatarColor::COMMAND_UPDATE_AVATAR = "UPDATE_AVATAR";

std::shared_ptr<Factory> DialogChangeAvatarColor::Factory()
{
    return std::make_shared<NodeFactory<DialogChangeAvatarColor>>();
}

DialogChangeAvatarColor::DialogChangeAvatarColor() = default;

DialogChangeAvatarColor::~DialogChangeAvatarColor() { m_Avatar.reset(); }

void DialogChangeAvatarColor::SetProperties(PropertyNode* node) { DialogQuarrix::SetProperties(node); }

void DialogChangeAvatarColor::Setup(const LuaVar&) {}

bool DialogChangeAvatarColor::OnMouseLeftDown(const MouseMessageData&) { return false; }

void DialogChangeAvatarColor::OnShow()
{
    DialogQuarrix::OnShow();
    // On a repeated show the panel may still hold the earlier figure, so it is marked obsolete
    // before the pointer moves to its successor.
    if (m_Avatar)
        m_Avatar->SetObsolete(true);
    m_Avatar = new AvatarSprite(true, false, false);
    PlaceAvatar();
    LoadAvatarOutfitInfo();
    InitializeColorButtons();
    m_Avatar->ChangeEyes(-1);
}

void DialogChangeAvatarColor::PlaceAvatar()
{
    auto* guide = ChildAs<Sprite>(this, CHILD_GUIDE);
    GameNode* panel = GetChild(CHILD_PANEL, true);
    // When either child is missing the figure stays without a parent, but it still exists: colours
    // can be chosen and OK still stores them.
    if (!guide || !panel)
    {
        Platform::OutputDebugStringFormat("DialogChangeAvatarColor '%s': no \"%s\" or \"%s\"; the preview is not "
                                          "shown\n",
                                          GetName().c_str(), CHILD_GUIDE, CHILD_PANEL);
        return;
    }
    // The guide is a placeholder from the layout. Its anchor, pivot, scale and position are
    // copied, so moving the guide in the description moves the preview.
    m_Avatar->SetAnchorPoint(guide->GetAnchorPoint());
    m_Avatar->SetPivotPoint(guide->GetPivotPoint());
    m_Avatar->SetScaleX(guide->GetScaleX());
    m_Avatar->SetScaleY(guide->GetScaleY());
    panel->AddChild(m_Avatar.get());
    m_Avatar->SetLocation(guide->GetX(), guide->GetY());
    m_Avatar->SetVisible(true);
}

void DialogChangeAvatarColor::LoadAvatarOutfitInfo()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!player || !m_Avatar)
        return;
    const TZVector<UTF8String> names = player->m_AvatarNames;
    m_Avatar->ChangeColor(player->m_AvatarColorIndex);
    m_Avatar->SetOutfit(names);
}

Switch* DialogChangeAvatarColor::GetColorSwitch(int color) const
{
    // Colours count from 1. Anything outside the range yields null, so a player with no valid
    // colour simply gets no checked button.
    if (color < 1 || color > AvatarSprite::COLOR_COUNT)
        return nullptr;
    return ChildAs<Switch>(this, SELECTOR_PREFIX + std::to_string(color));
}

void DialogChangeAvatarColor::UnSelectAllColorButtons()
{
    // Selectors absent from the layout are skipped.
    for (int color = 1; color <= AvatarSprite::COLOR_COUNT; ++color)
        if (Switch* selector = GetColorSwitch(color))
        {
            selector->SetChecked(false);
            selector->UpdateVisualState();
        }
}

void DialogChangeAvatarColor::InitializeColorButtons()
{
    UnSelectAllColorButtons();
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!player)
        return;
    if (Switch* selector = GetColorSwitch(player->m_AvatarColorIndex))
    {
        selector->SetChecked(true);
        selector->UpdateVisualState();
    }
}

void DialogChangeAvatarColor::HandleCommand(const std::string& command, BaseObject*)
{
    // The prefix must open the command; one that contains it further on is not a colour choice.
    if (UTF8String(command).Find(SELECTOR_PREFIX) == 0)
    {
        PlaySoundOnce(SOUND_COLOR, ExpandableButtonSprite::SECTION, "DialogChangeAvatarColor");
        std::string rest = command;
        const std::string prefix = SELECTOR_PREFIX;
        // Removes the prefix wherever it occurs, leaving the number: "COLOR_SELECTOR_5" becomes
        // "5", which parses to colour 5.
        for (size_t at = rest.find(prefix); at != std::string::npos; at = rest.find(prefix))
            rest.erase(at, prefix.size());
        const int color = Utils::ParseInt(rest);
        // Only a colour the figure has: -1 would step to the next colour and
        // 0 or 17 would ask for pictures that do not exist.
        if (color < 1 || color > AvatarSprite::COLOR_COUNT)
        {
            Platform::OutputDebugStringFormat("DialogChangeAvatarColor: \"%s\" names no colour 1 to %d; nothing "
                                              "changes\n",
                                              command.c_str(), AvatarSprite::COLOR_COUNT);
            return;
        }
        if (m_Avatar)
            m_Avatar->ChangeColor(color);
        // Clearing every button before checking the chosen one makes the switches act as a
        // single-choice group.
        UnSelectAllColorButtons();
        if (Switch* selector = GetColorSwitch(color))
            selector->SetChecked(true);
        return;
    }
    if (command == "BUTTON_OK")
    {
        // Removing the dialog may drop the last other reference to it, so this one keeps the
        // object alive until the block ends.
        SmartPtr<DialogChangeAvatarColor> keep(this);
        QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
        // Stored before the scene is told, so that its UPDATE_AVATAR handler already finds the new
        // colour on the player.
        if (player && m_Avatar)
            player->m_AvatarColorIndex = m_Avatar->GetColorIndex();
        if (Scene* scene = MainScene())
        {
            scene->HandleCommand(COMMAND_UPDATE_AVATAR, nullptr);
            scene->RemoveDialog(NAME);
        }
    }
    else if (command == "BUTTON_CANCEL")
    {
        // Nothing has to be undone on cancel, because the player's colour was never changed; the
        // reference again guards the object during its own removal.
        SmartPtr<DialogChangeAvatarColor> keep(this);
        if (Scene* scene = MainScene())
            scene->RemoveDialog(NAME);
    }
}
