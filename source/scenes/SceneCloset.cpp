/*
 * Keeps three things in step: the profile, the figure and the outfit pickers. When the scene
 * shows, the profile's indexes go through ChangeOutfit to the figure and the pickers. The step and
 * random buttons change the figure first and then mark the index it reports in the picker. When
 * the scene deactivates, the outfit is read back from the figure, not from the pickers, and
 * stored. The figure and pickers come from OnInitialize, and loading or saving without a figure or
 * a current player does nothing. The pickers' moves are worked out by ClosetLayout and animated
 * here.
 */
#include "scenes/SceneCasino.h"
#include "scenes/SceneCloset.h"

#include <array>
#include <vector>

#include "core/ObjectFactory.h"
#include "core/UTF8String.h"
#include "dialogs/DialogChangeAvatarColor.h"
#include "framework/Application.h"
#include "framework/SceneManager.h"
#include "main/AvatarSprite.h"
#include "main/ClosetLayout.h"
#include "main/QuarrixPlayer.h"
#include "modifier/AnimTree.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneMap.h"
#include "scenes/SceneSelection.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "utils/Children.h"
#include "utils/DeveloperBuild.h"
#include "utils/GameConstants.h"
#include "utils/SceneLaunch.h"
#include "utils/Services.h"
#include "scenes/SceneShop.h"

using namespace TZ2;

namespace
{
const char* const SOUND_RANDOM = "SOUND_CLOSET_RANDOM";
const char* const SCENE_SHOP = "SCENE_SHOP";
const char* const SCENE_CASINO = "SCENE_CASINO";
const char* const LAND_PREFIX = "SCENE_LAND_";
const char* const BUTTON_MENU = "BUTTON_MENU";

// Ties one button command to the slot it changes and the direction of the step.
struct StepCommand
{
    const char* command;
    int slot;
    bool forward;
};

// HandleCommand searches this table before it looks at its other commands. "CHANGE_FACE_UP", for
// example, ends in StepOutfit(1, true). The slots are the positions in PICKER_NAMES, so both
// tables must keep the same order.
const StepCommand STEPS[] = {
    {"CHANGE_HEAD_DOWN", 0, false}, {"CHANGE_HEAD_UP", 0, true},    {"CHANGE_FACE_DOWN", 1, false},
    {"CHANGE_FACE_UP", 1, true},    {"CHANGE_BODY_DOWN", 2, false}, {"CHANGE_BODY_UP", 2, true},
};
} // namespace

const char* const SceneCloset::NAME = "SCENE_CLOSET";
const char* const SceneCloset::SECTION = "scenecloset";
const char* const SceneCloset::MUSIC = "SOUND_CLOSET_LOOP";
const char* const SceneCloset::GROUP_MOVING = "MovingExpandableButtonSprite";
// The position of a name is its slot number: 0 head, 1 face, 2 body. ChangeOutfit, StepOutfit and
// the profile indexes in LoadOutfitInfo use the same numbers.
const char* const SceneCloset::PICKER_NAMES[3] = {"EXPANDABLE_BUTTON_HEAD", "EXPANDABLE_BUTTON_FACE",
                                                  "EXPANDABLE_BUTTON_BODY"};

std::shared_ptr<Factory> SceneCloset::Factory() { return std::make_shared<NodeFactory<SceneCloset>>(); }

SceneCloset::SceneCloset() : m_ExpandGroup(Animate::Container("ExpandableButtonSprite::Expand"))
{
    // Without an application or an animation tree the container still exists but hangs in no tree.
    if (g_App && g_App->m_AnimTree)
        g_App->m_AnimTree->Then(m_ExpandGroup);
}

SceneCloset::~SceneCloset()
{
    // The container would otherwise stay in the tree after the scene.
    Animate::Stop(m_ExpandGroup);
}

void SceneCloset::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneCloset::Setup(const LuaVar&) {}

bool SceneCloset::OnMouseLeftDown(const MouseMessageData&) { return false; }

// The list can be shorter than the number of slots, because OnInitialize stops at the first
// missing picker. Callers therefore have to check for null.
ExpandableButtonSprite* SceneCloset::GetPicker(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(m_ExpandableButtons.size()))
        return nullptr;
    return m_ExpandableButtons[slot];
}

void SceneCloset::OnInitialize()
{
    // The figure is made once; initializing again keeps it instead of adding a second child.
    if (!m_Avatar)
    {
        m_Avatar = new AvatarSprite(true, false, true);
        m_Avatar->SetParentScene(this);
        m_Avatar->SetAnchorPoint(ANCHOR_TOP_LEFT);
        m_Avatar->SetLocation(AVATAR_X, AVATAR_Y);
        AddChild(m_Avatar.get());
    }
    // The pickers are looked up afresh each time. Leftover entries would push the new ones to
    // indexes that no longer equal their slots.
    m_ExpandableButtons.clear();
    for (int slot = 0; slot < ClosetLayout::PICKER_COUNT; ++slot)
    {
        auto* picker = ChildAs<ExpandableButtonSprite>(this, PICKER_NAMES[slot]);
        if (!picker)
        {
            Platform::OutputDebugStringFormat("Wardrobe '%s': no outfit picker \"%s\"; the pickers below it are "
                                              "not used\n",
                                              GetName().c_str(), PICKER_NAMES[slot]);
            // Stopping here, rather than skipping one name, keeps index and slot equal. If the
            // face picker were skipped, the body picker would land at index 1 and answer for the
            // face.
            break;
        }
        m_ExpandableButtons.push_back(picker);
        picker->m_OutfitSlot = slot;
        picker->Initialize();
    }
    if (ExpandableButtonSprite* head = GetPicker(0))
        head->Expand(true, true, true, false);
    // As the main menu's debug button: only a developer build keeps the way
    // to the developer launch scene.
    if (!DeveloperBuild::IsOn())
        if (GameNode* menu = GetChild(BUTTON_MENU, true))
            menu->SetObsolete(true);
}

void SceneCloset::OnShow()
{
    ResourceManager* resources = Resources();
    std::shared_ptr<SoundStream> music = resources ? resources->GetStream(MUSIC, SECTION) : nullptr;
    // Missing music is only reported; the figure is still dressed and the visit still recorded.
    if (!music)
        Platform::OutputDebugStringFormat("Wardrobe: no music \"%s\" in section \"%s\"\n", MUSIC, SECTION);
    else if (SoundManager* sounds = Sounds())
        sounds->CrossFadeStream(MUSIC_FADE_OUT_MS, 1.0f, MUSIC_FADE_IN_MS, music, MUSIC_DELAY_MS, MUSIC_MODE_LOOP);
    LoadOutfitInfo();
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
        player->SetBeenToWardrobe(true);
}

void SceneCloset::OnActivate()
{
    if (m_Avatar)
        m_Avatar->ChangeEyes(-1);
}

// Done and the menu command do not save by themselves; the outfit is stored here, when the scene
// loses its active state.
void SceneCloset::OnDeactivate() { SaveOutfitInfo(); }

void SceneCloset::OnHide()
{
    if (ResourceManager* resources = Resources())
        resources->UnloadSection(SECTION);
    SceneQuarrix::OnHide();
}

// Puts a given outfit on the figure and marks it in the slot's picker. The slot is checked against
// PICKER_COUNT and not against the pickers found, so the figure changes even where a picker is
// missing: with only the head picker present, slot 2 still changes the body and just the marking
// is left out.
void SceneCloset::ChangeOutfit(int slot, int outfit)
{
    if (!m_Avatar || slot < 0 || slot >= ClosetLayout::PICKER_COUNT)
        return;
    if (slot == 0)
        m_Avatar->ChangeHeadOutfit(outfit);
    else if (slot == 1)
        m_Avatar->ChangeFaceOutfit(outfit);
    else
        m_Avatar->ChangeBodyOutfit(outfit);
    if (ExpandableButtonSprite* picker = GetPicker(slot))
        picker->SetSelectedIcon(outfit);
}

// Makes room when one picker opens or closes: closes another open one if needed, asks
// ClosetLayout::Restack how far each picker has to move, and starts those moves.
void SceneCloset::OnExpandableButtonClicked(bool expanding, int durationMs, float travel,
                                            ExpandableButtonSprite* picker)
{
    // Restack works with positions in the list, so the caller is looked up first. It stays -1 for
    // a picker that is not in the list, and nothing moves.
    int caller = -1;
    for (int i = 0; i < static_cast<int>(m_ExpandableButtons.size()); ++i)
        if (m_ExpandableButtons[i] == picker)
            caller = i;
    if (caller < 0)
    {
        Platform::OutputDebugStringFormat("Wardrobe '%s': a picker that is not one of its own moved; the others "
                                          "stay\n",
                                          GetName().c_str());
        return;
    }
    // Modifiers still running on the other pickers are removed before new moves are added to them.
    // The caller keeps its own.
    for (ExpandableButtonSprite* other : m_ExpandableButtons)
        if (other != picker)
            other->RemoveAllModifiers();

    // Stays -1 when no other picker has to close, as is the case whenever the caller itself is
    // closing. If the head is open and the body is clicked, caller is 2 and closed becomes 0. The
    // search ends at the first open picker, so one is closed per click.
    int closed = -1;
    float closedTravel = 0.0f;
    if (expanding)
        for (int k = 0; k < static_cast<int>(m_ExpandableButtons.size()); ++k)
            if (m_ExpandableButtons[k] != picker && m_ExpandableButtons[k]->IsExpanded())
            {
                // The return value is the distance that the closing accounts for; Restack needs it
                // together with the caller's own travel.
                closedTravel = m_ExpandableButtons[k]->Expand(false, true, false, true);
                closed = k;
                break;
            }

    const std::array<ClosetLayout::Move, ClosetLayout::PICKER_COUNT> moves =
        ClosetLayout::Restack(caller, durationMs, travel, closed, closedTravel);
    // The list never holds more than PICKER_COUNT pickers, so j stays inside the moves array.
    for (int j = 0; j < static_cast<int>(m_ExpandableButtons.size()); ++j)
    {
        // A picker that keeps its place gets neither an arrow reset nor an empty animation.
        if (moves[j].offset == 0.0f)
            continue;
        ExpandableButtonSprite* each = m_ExpandableButtons[j];
        if (moves[j].resetArrow)
            each->ResetExpandArrow();
        std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_MOVING);
        // Before any scene is current the move runs in the wardrobe's own container.
        if (!group && m_ExpandGroup)
            group = m_ExpandGroup->ThenGroup(GROUP_MOVING);
        // The offset is relative to where the picker stands. With no group to run in, it jumps
        // there at once: from y 200 an offset of 40 puts it at 240.
        if (group)
            group->Then(Animate::Motion(each, 0.0f, moves[j].offset, moves[j].durationMs, true, DISTRIBUTION_EASE_OUT));
        else
            each->SetY(each->GetY() + moves[j].offset);
    }
}

// Dresses the figure through ChangeOutfit, so that the pickers' marks change along with it. It
// runs on every show and again on the colour dialog's update command.
void SceneCloset::LoadOutfitInfo()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!player || !m_Avatar)
        return;
    int head = 0, face = 0, body = 0;
    player->GetAvatarOutfitIndexes(head, face, body);
    const int indexes[3] = {head, face, body};
    for (int slot = 0; slot < ClosetLayout::PICKER_COUNT; ++slot)
        ChangeOutfit(slot, indexes[slot]);
    m_Avatar->ChangeColor(player->m_AvatarColorIndex);
}

// Copies indexes, outfit names and colour from the figure into the profile before asking the
// application to save. Without a player or a figure the profile stays untouched and no save is
// requested.
void SceneCloset::SaveOutfitInfo()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!player || !m_Avatar)
        return;
    int head = 0, face = 0, body = 0;
    m_Avatar->GetOutfitIndexes(head, face, body);
    player->SetAvatarOutfitIndexes(head, face, body);
    const TZVector<UTF8String> names = m_Avatar->GetCurrentOutfitNames();
    // Bounded by both the profile's slots and the names delivered; a slot without a delivered name
    // keeps its old one.
    for (int slot = 0; slot < QuarrixPlayer::AVATAR_SLOT_COUNT && slot < static_cast<int>(names.size()); ++slot)
        player->m_AvatarNames[slot] = names[slot];
    player->m_AvatarColorIndex = m_Avatar->GetColorIndex();
    if (g_App)
        g_App->SaveData();
}

// The figure picks the neighbouring outfit and hands its index back through the reference, which
// the picker then shows. There is no range check: slots other than 0 and 1 count as the body, and
// STEPS supplies only 0 to 2.
void SceneCloset::StepOutfit(int slot, bool forward)
{
    if (!m_Avatar)
        return;
    int index = 0;
    if (slot == 0)
        m_Avatar->ChangeHeadOutfit(forward, index);
    else if (slot == 1)
        m_Avatar->ChangeFaceOutfit(forward, index);
    else
        m_Avatar->ChangeBodyOutfit(forward, index);
    if (ExpandableButtonSprite* picker = GetPicker(slot))
    {
        picker->SetSelectedIcon(index);
        picker->Expand(true, true, true, true);
    }
}

void SceneCloset::ChooseRandomOutfit()
{
    PlaySoundOnce(SOUND_RANDOM, SECTION, "Wardrobe");
    if (!m_Avatar)
        return;
    int head = 0, face = 0, body = 0;
    m_Avatar->RandomizeOutfit(head, face, body);
    m_Avatar->RandomizeColor();
    // Pairs of slot and new outfit index. The figure already wears the outfit, so only the
    // pickers' marks are left to set, and ChangeOutfit is not needed.
    const int order[3][2] = {{2, body}, {0, head}, {1, face}};
    for (const auto& each : order)
        if (ExpandableButtonSprite* picker = GetPicker(each[0]))
            picker->SetSelectedIcon(each[1]);
}

// Chooses the way back by m_ReturnSceneName. A name that matches no branch starts no switch, so
// the wardrobe stays open.
void SceneCloset::Done()
{
    if (ResourceManager* resources = Resources())
        resources->ClearLoadProgress();
    const std::string& back = m_ReturnSceneName;
    if (back == SCENE_SELECTION)
        SceneLaunch::Goto<SceneSelection>(SCENE_SELECTION, {SECTION_SCENE_SELECTION}, TRANSITION_TIP_NODELAY, false,
                                          [](SceneSelection& menu) {
                                              menu.m_ShowExtrasOnInitialize = true;
                                              return true;
                                          });
    else if (back == SCENE_SHOP)
        SceneLaunch::Goto(SCENE_SHOP, SceneClass::Of<SceneShop>(), {"sceneshop"}, TRANSITION_TIP_NODELAY, false);
    else if (back.find(LAND_PREFIX) != std::string::npos)
    {
        QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
        // The map scene comes from the return name, but its number and section come from the
        // profile. Lands count from 1, so land 3 takes element 2 of the section names. Without a
        // player the land is 0, and only the shared map section is requested.
        const int land = player ? player->m_CurrentLand : 0;
        std::vector<std::string> sections = {"scenelandmap"};
        // The land's own section went when its map was hidden.
        if (land >= 1 && land <= static_cast<int>(g_vLandMapResourceSectionNames.size()))
            sections.push_back(g_vLandMapResourceSectionNames[land - 1].c_str());
        else
            Platform::OutputDebugStringFormat("Wardrobe: no land section for the profile's land %d\n", land);
        // The map is reached through the iLandMapLaunch interface because its scene is known here
        // only by name.
        SceneLaunch::Goto<iLandMapLaunch>(
            back, sections, TRANSITION_TIP_NODELAY, false,
            [land](iLandMapLaunch& map) {
                map.SetMapNumber(land);
                return true;
            },
            iLandMapLaunch::Class());
    }
    else if (back == SCENE_CASINO)
        SceneLaunch::Goto(SCENE_CASINO, SceneClass::Of<SceneCasino>(), {"scenecasino"}, TRANSITION_TIP_NODELAY, false);
    else if (back == SCENE_MAP)
        SceneLaunch::Goto(SCENE_MAP, SceneClass::Of<SceneMap>(), {SECTION_SCENE_MAP}, TRANSITION_TIP_NODELAY, false);
}

void SceneCloset::HandleCommand(const std::string& command, BaseObject*)
{
    for (const StepCommand& step : STEPS)
        if (command == step.command)
        {
            StepOutfit(step.slot, step.forward);
            return;
        }
    if (command == "CHOOSE_RANDOM_OUTFIT")
        ChooseRandomOutfit();
    else if (command == "DONE")
        Done();
    else if (command == "MENU")
    {
        // The developer launch scene, which only a developer build offers.
        if (DeveloperBuild::IsOn())
            SceneLaunch::Goto(SCENE_MAP, SceneClass::Of<SceneMap>(), {SECTION_SCENE_MAP}, TRANSITION_TIP, true);
    }
    else if (command == "SHOW_CHANGE_COLOR_DIALOG")
    {
        // Must come before the dialog: its update command reloads the figure from the profile, and
        // outfit changes not yet stored would be lost.
        SaveOutfitInfo();
        Dialog* dialog = ConstructDialog(DialogChangeAvatarColor::NAME);
        if (!dialog)
        {
            Platform::OutputDebugStringFormat("Wardrobe: the data has no dialog \"%s\"\n",
                                              DialogChangeAvatarColor::NAME);
            return;
        }
        ActivateDialog(dialog);
    }
    else if (command == DialogChangeAvatarColor::COMMAND_UPDATE_AVATAR)
        LoadOutfitInfo();
}
