/*
 * Each showing builds a fresh preview, dresses it from the current player's profile and writes the
 * matching code into a label. Copying reads that label and not the profile, so the clipboard gets
 * the text on display. The preview has to exist before it is placed and dressed, which fixes the
 * order of calls in OnShow.
 */
#include "dialogs/DialogCopyCostume.h"

#include <vector>

#include "core/ObjectFactory.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixPlayer.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "sprite/Label.h"
#include "utils/Children.h"

using namespace TZ2;

namespace
{
const char* const CHILD_AVATAR_CODE = "AVATAR_CODE";
const char* const COMMAND_OK = "BUTTON_OK";
const char* const COMMAND_COPY = "BUTTON_COPY_COSTUME";

// A slot's bare piece and the code it stands for, by slot.
const char* const NAKED_NAMES[QuarrixPlayer::AVATAR_SLOT_COUNT] = {"OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE",
                                                                   "OUTFIT_NAKED_BODY"};
const char* const NAKED_CODES[QuarrixPlayer::AVATAR_SLOT_COUNT] = {"0_0_1", "0_0_2", "0_0_3"};
// The special outfit sets appear in codes as numbered sets, replaced in this order.
const std::pair<const char*, const char*> SET_NUMBERS[] = {{"SPN", "9"}, {"FBK", "10"}, {"MBL", "11"}};

// Turns one outfit name into its part of the code. A bare piece is recognised only in its own slot
// and gets a fixed code; in other names the lettered sets become numbers, so "SPN_1_2" would come
// out as "9_1_2".
UTF8String OutfitCode(const UTF8String& name, int slot)
{
    if (name == NAKED_NAMES[slot])
        return UTF8String(NAKED_CODES[slot]);
    UTF8String code = name;
    for (const auto& set : SET_NUMBERS)
        code.Replace(set.first, set.second, true);
    return code;
}
} // namespace

std::shared_ptr<Factory> DialogCopyCostume::Factory() { return std::make_shared<NodeFactory<DialogCopyCostume>>(); }

std::string DialogCopyCostume::AvatarCode(const UTF8String& head, const UTF8String& face, const UTF8String& body,
                                          int color)
{
    // The position in the text tells the slot, so the order head, face, body must stay. Three bare
    // pieces in colour 3 give "0_0_1:0_0_2:0_0_3:3".
    return OutfitCode(head, 0) + ":" + OutfitCode(face, 1) + ":" + OutfitCode(body, 2) + ":" + std::to_string(color);
}

DialogCopyCostume::DialogCopyCostume() = default;

DialogCopyCostume::~DialogCopyCostume() { m_Avatar.reset(); }

void DialogCopyCostume::SetProperties(PropertyNode* node) { DialogQuarrix::SetProperties(node); }

void DialogCopyCostume::Setup(const LuaVar&) {}

void DialogCopyCostume::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == COMMAND_OK)
        CreateStandardHideAnimation();
    else if (command == COMMAND_COPY)
    {
        auto* code = ChildAs<Label>(this, CHILD_AVATAR_CODE);
        if (!code)
        {
            Platform::OutputDebugStringFormat("DialogCopyCostume '%s': no label \"%s\"; nothing is copied\n",
                                              GetName().c_str(), CHILD_AVATAR_CODE);
            return;
        }
        Platform::SetTextOnClipboard(nullptr, code->GetText());
    }
}

void DialogCopyCostume::OnShow()
{
    DialogQuarrix::OnShow();
    CreateStandardShowAnimation();
    // On a repeated showing the old preview has to be marked while m_Avatar still points to it;
    // the next assignment drops that reference.
    if (m_Avatar)
        m_Avatar->SetObsolete(true);
    m_Avatar = new AvatarSprite(true, false, false);
    PlaceAvatar();
    LoadAvatarOutfitInfo();
}

void DialogCopyCostume::PlaceAvatar() { m_Avatar->StandOnDialogGuide(*this, "DialogCopyCostume"); }

void DialogCopyCostume::LoadAvatarOutfitInfo()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!player)
    {
        Platform::OutputDebugStringFormat("DialogCopyCostume '%s': no current player; no code is shown\n",
                                          GetName().c_str());
        return;
    }
    // A short list (an old profile) reads the missing slots as bare.
    std::vector<UTF8String> names(player->m_AvatarNames.begin(), player->m_AvatarNames.end());
    // A profile with only a head name gets the bare face and bare body added here. The resize
    // after the loop cuts a longer list, so exactly one name per slot remains and the three
    // indexed reads at the end are valid.
    for (size_t slot = names.size(); slot < QuarrixPlayer::AVATAR_SLOT_COUNT; ++slot)
        names.push_back(NAKED_NAMES[slot]);
    names.resize(QuarrixPlayer::AVATAR_SLOT_COUNT);
    const int color = player->m_AvatarColorIndex;
    // SetOutfit is handed a copy because the names are needed again for the code below.
    m_Avatar->SetOutfit(std::vector<UTF8String>(names));
    m_Avatar->ChangeColor(color);

    auto* code = ChildAs<Label>(this, CHILD_AVATAR_CODE);
    // The preview is already dressed at this point, so a description without the label loses only
    // the text.
    if (!code)
    {
        Platform::OutputDebugStringFormat("DialogCopyCostume '%s': no label \"%s\"; the code is not shown\n",
                                          GetName().c_str(), CHILD_AVATAR_CODE);
        return;
    }
    code->SetText(AvatarCode(names[0], names[1], names[2], color));
}
