/*
 * Grants a costume's parts to the current profile and shows them on a mannequin, all as part of
 * being shown. SetCostumeIndex has to run before OnShow, since SetupMannequin reads m_CostumeIndex
 * both for the grant and for the outfit names. The OK command closes the dialog, while the
 * wardrobe command leads on to the closet scene.
 */
#include "dialogs/DialogWinRedeemedCostume.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogSupport.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixPlayer.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "scenes/SceneCloset.h"
#include "sprite/Button.h"
#include "utils/Children.h"
#include "utils/SceneLaunch.h"

using namespace TZ2;
using namespace DialogSupport;

namespace
{
const char* const DIALOG_NAME = "DIALOG_WIN_REDEEMED_COSTUME";
const char* const CHILD_GUIDE = "AVATAR_GUIDE";
const char* const CHILD_PANEL = "AVATAR_PANEL";
const char* const COMMAND_OK = "BUTTON_OK";
const char* const COMMAND_WARDROBE = "BUTTON_WARDROBE";
const char* const COMMAND_CLOSED = "OUTFIT_EARNED_DIALOG_CLOSE";
const char* const SECTION_CLOSET = "scenecloset";
const char* const TRANSITION = "TRANSITION_TIP_NODELAY";
const char* const SCENE_CLOSET = "SCENE_CLOSET";
// In the order head, face, body, which AvatarSprite::SetOutfit expects of its names.
const char* const PART_SUFFIXES[QuarrixPlayer::AVATAR_SLOT_COUNT] = {"_1_1", "_1_2", "_1_3"};
} // namespace

std::shared_ptr<Factory> DialogWinRedeemedCostume::Factory()
{
    return std::make_shared<NodeFactory<DialogWinRedeemedCostume>>();
}

DialogWinRedeemedCostume::DialogWinRedeemedCostume() : m_CostumeIndex(1) {}

DialogWinRedeemedCostume::~DialogWinRedeemedCostume() = default;

void DialogWinRedeemedCostume::SetProperties(PropertyNode* node) { DialogQuarrix::SetProperties(node); }

void DialogWinRedeemedCostume::Setup(const LuaVar&) {}

std::string DialogWinRedeemedCostume::OutfitSetName(int costumeIndex)
{
    if (costumeIndex == COSTUME_CODE_0)
        return "MBL";
    if (costumeIndex == COSTUME_CODE_1)
        return "FBK";
    return std::to_string(costumeIndex);
}

// Index 18 gives MBL_1_1, MBL_1_2 and MBL_1_3; land 4 gives 4_1_1, 4_1_2 and 4_1_3.
std::vector<UTF8String> DialogWinRedeemedCostume::OutfitNames(int costumeIndex)
{
    std::vector<UTF8String> names;
    for (const char* suffix : PART_SUFFIXES)
        names.push_back(UTF8String(OutfitSetName(costumeIndex) + suffix));
    return names;
}

// Outfit numbers count from 1, and a land takes the even one: land 3 gives 6.
int DialogWinRedeemedCostume::OutfitNumber(int costumeIndex)
{
    if (costumeIndex == COSTUME_CODE_0)
        return 19;
    if (costumeIndex == COSTUME_CODE_1)
        return 18;
    return 2 * costumeIndex;
}

void DialogWinRedeemedCostume::SetCostumeFlags(QuarrixPlayer& player, int costumeIndex)
{
    // A land's costume follows the profile's current land.
    const bool code = costumeIndex == COSTUME_CODE_0 || costumeIndex == COSTUME_CODE_1;
    const int outfit = OutfitNumber(code ? costumeIndex : player.m_CurrentLand);
    // The flags of the slots lie end to end, so a number outside the range would reach into
    // another slot or before the first flag. A current land of 0, for example, gives outfit 0 and
    // flag -1.
    if (outfit < 1 || outfit > QuarrixPlayer::OUTFIT_COUNT)
    {
        Platform::OutputDebugStringFormat("DialogWinRedeemedCostume: outfit %d is out of range 1..%d; no costume "
                                          "granted\n",
                                          outfit, QuarrixPlayer::OUTFIT_COUNT);
        return;
    }
    // Outfit 6 sets flag 5 for the head, OUTFIT_COUNT + 5 for the face and 2 * OUTFIT_COUNT + 5
    // for the body.
    for (int slot = 0; slot < QuarrixPlayer::AVATAR_SLOT_COUNT; ++slot)
        player.SetHasCostume(slot * QuarrixPlayer::OUTFIT_COUNT + outfit - 1);
}

void DialogWinRedeemedCostume::OnShow()
{
    DialogQuarrix::OnShow();
    SetupMannequin();
}

void DialogWinRedeemedCostume::SetupMannequin()
{
    // Showing the dialog again replaces the mannequin instead of adding a second one.
    if (m_Mannequin)
        m_Mannequin->SetObsolete(true);
    // Large, a mannequin, and without kept outfits, so SetOutfit builds the pieces it needs by
    // name.
    m_Mannequin = new AvatarSprite(true, true, false);
    GameTree::LinkNodeUnder(this, m_Mannequin.get());
    auto* guide = ChildAs<Sprite>(this, CHILD_GUIDE);
    GameNode* panel = GetChild(CHILD_PANEL, true);
    if (guide && panel)
        m_Mannequin->StandAtPanelGuide(*guide, *panel);
    else
        Platform::OutputDebugStringFormat("DialogWinRedeemedCostume '%s': no \"%s\" or \"%s\"; the mannequin stays "
                                          "at the corner\n",
                                          GetName().c_str(), CHILD_GUIDE, CHILD_PANEL);
    // The grant does not depend on the guide or the panel; without a current profile the mannequin
    // is still dressed.
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
        SetCostumeFlags(*player, m_CostumeIndex);
    m_Mannequin->SetOutfit(OutfitNames(m_CostumeIndex));
    m_Mannequin->SetPivotPoint(ANCHOR_TOP_LEFT);
}

void DialogWinRedeemedCostume::HandleCommand(const std::string& command, BaseObject*)
{
    Scene* scene = MainScene();
    if (!scene)
        return;
    if (command == COMMAND_OK)
    {
        // Keeps the dialog alive while the scene reacts to the command and then removes it.
        SmartPtr<DialogWinRedeemedCostume> keep(this);
        scene->HandleCommand(COMMAND_CLOSED, nullptr);
        scene->RemoveDialog(DIALOG_NAME);
    }
    else if (command == COMMAND_WARDROBE)
    {
        // The name is copied into the callback, so the callback needs neither this dialog nor the
        // old scene when it runs.
        const std::string back = scene->GetName();
        SceneLaunch::Goto<SceneCloset>(SCENE_CLOSET, {SECTION_CLOSET}, TRANSITION, true, [back](SceneCloset& closet) {
            closet.m_ReturnSceneName = back;
            return true;
        });
    }
}
