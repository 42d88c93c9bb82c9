/*
 * Presents a won prize in one of two layouts held by the same dialog: the quick-play mode
 * children, or the outfit children together with a mannequin. SetPrize only stores the display
 * number; OnShow leads to SetDisplay, which reads it, switches the children's visibility and has
 * SetupMannequin build the figure for an outfit. A number changed after that takes effect when
 * SetDisplay runs again. OK reports the close through DialogCommands.
 */
#include "dialogs/DialogPrize.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogCommands.h"
#include "main/AvatarSprite.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"

using namespace TZ2;

namespace
{
const char* const MODE_CHILDREN[] = {"UNLOCK_MODE", "DOUBLE_CONTINOUS", "MODE_ICONS_BG", "HEADER_MODE", "MESSAGE_MODE"};
const char* const OUTFIT_CHILDREN[] = {"AVATAR_PANEL", "HEADER", "MESSAGE"};
const char* const CHILD_GUIDE = "AVATAR_GUIDE";
const char* const CHILD_PANEL = "AVATAR_PANEL";
const char* const CHILD_HEADER = "HEADER";
const char* const NAKED[3] = {"OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY"};
const char* const WHEEL_OUTFIT[3] = {"SPN_1_1", "SPN_1_2", "SPN_1_3"};
} // namespace

const char* const DialogPrize::NAME = "DIALOG_PRIZE";
const char* const DialogPrize::CLOSED_COMMAND = "PRIZE_DIALOG_CLOSE";

std::shared_ptr<Factory> DialogPrize::Factory() { return std::make_shared<NodeFactory<DialogPrize>>(); }

DialogPrize::DialogPrize() : m_PrizeDisplay(DISPLAY_MODE) {}

DialogPrize::~DialogPrize() = default;

void DialogPrize::SetProperties(PropertyNode* node) { DialogQuarrix::SetProperties(node); }

void DialogPrize::Setup(const LuaVar&) {}

void DialogPrize::OnShow()
{
    DialogQuarrix::OnShow();
    SetDisplay();
}

// Displays count from 1 and slots from 0, so display 2 matches slot 1 and gives OUTFIT_NAKED_HEAD,
// SPN_1_2, OUTFIT_NAKED_BODY. The order head, face, body is fixed by the two tables.
std::vector<UTF8String> DialogPrize::OutfitNames(int display)
{
    std::vector<UTF8String> names;
    for (int slot = 0; slot < 3; ++slot)
        names.push_back(UTF8String(display == slot + 1 ? WHEEL_OUTFIT[slot] : NAKED[slot]));
    return names;
}

void DialogPrize::SetDisplay()
{
    const bool mode = m_PrizeDisplay == DISPLAY_MODE;
    // An unknown number is logged but not refused: the outfit layout still opens.
    if (!mode && (m_PrizeDisplay < 1 || m_PrizeDisplay > 3))
        Platform::OutputDebugStringFormat("%s: no prize display %d; the mannequin shows no outfit\n", NAME,
                                          m_PrizeDisplay);
    for (const char* name : MODE_CHILDREN)
        if (GameNode* child = GetChild(name, true))
            child->SetVisible(mode);
    for (const char* name : OUTFIT_CHILDREN)
        if (GameNode* child = GetChild(name, true))
            child->SetVisible(!mode);
    // The guide serves only as a position for SetupMannequin, so it is hidden in both layouts.
    if (GameNode* guide = GetChild(CHILD_GUIDE, true))
        guide->SetVisible(false);
    if (!mode)
        SetupMannequin();
}

void DialogPrize::SetupMannequin()
{
    // SetDisplay may run more than once; the previous mannequin is marked obsolete before the
    // pointer to it is replaced.
    if (m_Mannequin)
        m_Mannequin->SetObsolete(true);
    m_Mannequin = new AvatarSprite(true, true, false);
    // Linking after the header makes the mannequin its sibling; without a header in the tree it
    // becomes a child of the dialog itself.
    GameNode* header = GetChild(CHILD_HEADER, true);
    if (header && header->GetParent())
        GameTree::LinkNodeAfter(header, m_Mannequin.get());
    else
        GameTree::LinkNodeUnder(this, m_Mannequin.get());
    auto* guide = ChildAs<Sprite>(this, CHILD_GUIDE);
    GameNode* panel = GetChild(CHILD_PANEL, true);
    if (guide && panel)
        m_Mannequin->StandAtPanelGuide(*guide, *panel);
    else
        Platform::OutputDebugStringFormat("%s: no \"%s\" or \"%s\"; the mannequin stays at the corner\n", NAME,
                                          CHILD_GUIDE, CHILD_PANEL);
    m_Mannequin->SetOutfit(OutfitNames(m_PrizeDisplay));
    m_Mannequin->SetPivotPoint(ANCHOR_TOP_LEFT);
}

void DialogPrize::HandleCommand(const std::string& command, BaseObject*)
{
    if (command != "BUTTON_OK")
        return;
    // Holds a reference so that the dialog outlives its own removal until this method returns.
    SmartPtr<DialogPrize> keep(this);
    DialogCommands::SendThenRemove(CLOSED_COMMAND, nullptr, NAME);
}
