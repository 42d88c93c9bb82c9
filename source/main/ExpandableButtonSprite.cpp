/*
 * Runs one drop-down of outfit icons: a bar that toggles it, a panel that slides, an arrow and a
 * highlight. A click on the bar arrives through HandleCommand_Callback and HandleCommand at
 * Expand, which moves the panel and tells the owning wardrobe how far and how long, so that the
 * other pickers can make room. A press on an unlocked icon goes to the same owner as an outfit
 * change. Initialize has to run first, since it finds the children, closes the panel and builds
 * the icon list whose positions serve as outfit indices.
 */
#include "main/ExpandableButtonSprite.h"

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "input/MouseMessageData.h"
#include "io/GameSettings.h"
#include "main/ClosetLayout.h"
#include "main/QuarrixPlayer.h"
#include "math/Rectangle.h"
#include "modifier/AnimTree.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sprite/Button.h"
#include "utils/Children.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const CHILD_BAR = "BAR";
const char* const CHILD_PANEL = "ICON_DROPDOWN";
const char* const CHILD_ARROW = "ARROW_DROPDOWN";
const char* const CHILD_HILITE = "ICON_HILITE";
const char* const CHILD_NEW_HILITE = "ICON_NEW_HILITE";
const char* const IMAGE_LOCKED = "IMAGE_ICON_LOCKED";
const char* const SOUND_EXPAND = "SOUND_CLOSET_MENU_EXPAND";
const char* const SOUND_RETRACT = "SOUND_CLOSET_MENU_RETRACT";

// Frame numbers of the arrow sprite; each state is followed by its look with the pointer over the
// bar.
enum eArrowFrame
{
    ARROW_CLOSED = 0,
    ARROW_CLOSED_OVER = 1,
    ARROW_OPEN = 2,
    ARROW_OPEN_OVER = 3,
};
} // namespace

const char* const ExpandableButtonSprite::SECTION = "scenecloset";
const char* const ExpandableButtonSprite::COMMAND_CLICKED = "BUTTON_CLICKED";
const char* const ExpandableButtonSprite::GROUP_EXPAND = "ExpandExpandableButtonSprite";
const char* const ExpandableButtonSprite::GROUP_RETRACT = "RetractingExpandableButtonSprite";

std::shared_ptr<Factory> ExpandableButtonSprite::Factory()
{
    return std::make_shared<NodeFactory<ExpandableButtonSprite>>();
}

ExpandableButtonSprite::ExpandableButtonSprite() : m_ExpandGroup(Animate::Container("ExpandableButtonSprite::Expand"))
{
    // Without an application or animation tree the container exists but belongs to no tree.
    if (g_App && g_App->m_AnimTree)
        g_App->m_AnimTree->Then(m_ExpandGroup);
}

ExpandableButtonSprite::~ExpandableButtonSprite()
{
    // The container would otherwise stay in the tree after the picker.
    Animate::Stop(m_ExpandGroup);
}

void ExpandableButtonSprite::SetProperties(PropertyNode* node) { Sprite::SetProperties(node); }

void ExpandableButtonSprite::Setup(const LuaVar&) {}

void ExpandableButtonSprite::Initialize()
{
    m_Bar = ChildAs<Button>(this, CHILD_BAR);
    m_IconDropdown = ChildAs<Sprite>(this, CHILD_PANEL);
    m_ExpandArrow = ChildAs<Sprite>(this, CHILD_ARROW);
    m_IconHilite = ChildAs<Sprite>(this, CHILD_HILITE);
    m_IconNewHilite = ChildAs<Sprite>(this, CHILD_NEW_HILITE);
    const std::pair<const char*, bool> found[] = {{CHILD_BAR, m_Bar != nullptr},
                                                  {CHILD_PANEL, m_IconDropdown != nullptr},
                                                  {CHILD_ARROW, m_ExpandArrow != nullptr},
                                                  {CHILD_HILITE, m_IconHilite != nullptr},
                                                  {CHILD_NEW_HILITE, m_IconNewHilite != nullptr}};
    // A missing child is reported and the picker goes on without it, so the other methods test
    // these pointers before use.
    for (const auto& child : found)
        if (!child.second)
            Platform::OutputDebugStringFormat("Outfit picker '%s': no fitting child \"%s\"\n", GetName().c_str(),
                                              child.first);

    // The clip rectangle is the panel's place when open. A panel 300 high closes at y = 6 - 300 +
    // 57 = -237, so its bottom edge at 63 is the part still inside.
    if (m_IconDropdown)
        m_IconDropdown->SetClipRect(Rectangle_t<float>(m_IconDropdown->GetX(), ClosetLayout::OPEN_Y,
                                                       m_IconDropdown->GetWidth(), m_IconDropdown->GetHeight()));
    // Not animated, so the panel is placed even if it already counts as closed. The last two
    // arguments have no effect here: sound and notice belong to the animated branch.
    Expand(false, false, true, true);
    if (m_ExpandArrow)
        m_ExpandArrow->SetCurrentFrame(ARROW_CLOSED);
    if (m_Bar)
    {
        m_Bar->SetTargetObject(this);
        m_Bar->SetFunction(&ExpandableButtonSprite::HandleCommand_Callback);
    }
    // The highlights must have been looked up before this, as they end the icon list, and the lock
    // pass below goes through the list made here.
    PopulateOutfitIconVector();
    InitializeLockedStateOfAllOutfitIcons();
    if (m_IconNewHilite)
        m_IconNewHilite->SetVisible(false);
}

iOutfitPickerOwner* ExpandableButtonSprite::Owner() const
{
    // A scene keeps its components under a content node, so the wardrobe is
    // the nearest ancestor that takes a picker's calls, not a fixed level up.
    for (GameNode* node = GetParent(); node; node = node->GetParent())
        if (auto* owner = dynamic_cast<iOutfitPickerOwner*>(node))
            return owner;
    return nullptr;
}

void ExpandableButtonSprite::PlaySound(const char* name) const
{
    PlaySoundOnce(name, SECTION, "Outfit picker '" + GetName() + "'");
}

// Returns the signed distance the panel travels, positive when it opens, or 0 when it is placed at
// once, is missing or is already in the wanted state.
float ExpandableButtonSprite::Expand(bool expand, bool animate, bool notify, bool playSound)
{
    if (animate && expand == m_Expanded)
        return 0.0f;
    // The arrow follows at once, not at the next mouse move (a picker closed
    // because another opened is not under the pointer); before the wardrobe
    // hears of it, as its restack may set the arrow again.
    ShowArrow(expand);
    if (!m_IconDropdown)
    {
        m_Expanded = expand;
        return 0.0f;
    }
    Sprite* panel = m_IconDropdown.get();
    // Drops a slide still acting on the panel, so that the new one starts from wherever the panel
    // is now and does not compete with it.
    panel->RemoveAllModifiers();
    const float height = panel->GetHeight();
    const float x = panel->GetX();
    const float y = panel->GetY();
    const float target = expand ? ClosetLayout::OPEN_Y : ClosetLayout::ClosedY(height);
    float travel = 0.0f;
    if (!animate)
        panel->SetLocation(x, target);
    else
    {
        if (playSound)
            PlaySound(expand ? SOUND_EXPAND : SOUND_RETRACT);
        // A panel 300 high opens from -237 to 6, a travel of 243 in 373 ms; closing it is -243 in
        // 121 ms.
        travel = target - y;
        const int duration = expand ? ClosetLayout::OpenDurationMs(travel) : ClosetLayout::CloseDurationMs(travel);
        // Bar clicks are ignored from here until OnDoneExpanding runs at the end of the motion, or
        // until the branch without a group clears it.
        m_Animating = true;
        const char* name = expand ? GROUP_EXPAND : GROUP_RETRACT;
        std::shared_ptr<ModifierGroup> group = Animate::Animation(name);
        // Before any scene is current (a check of the data builds scenes
        // that way) the motion runs in the picker's own container.
        if (!group && m_ExpandGroup)
            group = m_ExpandGroup->ThenGroup(name);
        // The call is chained behind the motion, so the picker takes clicks again only after the
        // panel has arrived.
        if (group)
            group->Then(Animate::Motion(panel, x, y, x, target, duration, DISTRIBUTION_EASE_OUT))
                ->Then(Animate::Call(this, &ExpandableButtonSprite::OnDoneExpanding));
        else
        {
            Platform::OutputDebugStringFormat("Outfit picker '%s': no animation tree; the panel moves at once\n",
                                              GetName().c_str());
            panel->SetLocation(x, target);
            m_Animating = false;
        }
        if (notify)
        {
            // The owner is called before m_Expanded changes, so during this call the picker still
            // reports its old state.
            if (iOutfitPickerOwner* owner = Owner())
                owner->OnExpandableButtonClicked(expand, duration, travel, this);
            else
                Platform::OutputDebugStringFormat("Outfit picker '%s': no wardrobe above it; the other "
                                                  "pickers stay where they are\n",
                                                  GetName().c_str());
        }
    }
    m_Expanded = expand;
    return travel;
}

void ExpandableButtonSprite::OnDoneExpanding() { m_Animating = false; }

void ExpandableButtonSprite::HandleCommand(const std::string& command, BaseObject*)
{
    // A click during a slide is dropped, not kept for later.
    if (command == COMMAND_CLICKED && !m_Animating)
        Expand(!m_Expanded, true, true, true);
}

// Static, because the button takes a plain function and a target object; the cast finds the picker
// again. A sender without a command is known by its name, so the bar must carry BUTTON_CLICKED as
// its command: its own name, BAR, would toggle nothing.
void ExpandableButtonSprite::HandleCommand_Callback(BaseObject* target, BaseObject* sender)
{
    auto* picker = dynamic_cast<ExpandableButtonSprite*>(target);
    if (!picker)
        return;
    std::string command;
    if (auto* sprite = dynamic_cast<Sprite*>(sender))
        command = sprite->GetCommand().empty() ? sprite->GetName() : sprite->GetCommand();
    else if (auto* node = dynamic_cast<GameNode*>(sender))
        command = node->GetName();
    picker->HandleCommand(command, sender);
}

void ExpandableButtonSprite::ShowArrow(bool open)
{
    if (!m_ExpandArrow)
        return;
    if (open)
        m_ExpandArrow->SetCurrentFrame(m_MouseOverBar ? ARROW_OPEN_OVER : ARROW_OPEN);
    else
        m_ExpandArrow->SetCurrentFrame(m_MouseOverBar ? ARROW_CLOSED_OVER : ARROW_CLOSED);
}

bool ExpandableButtonSprite::OnMouseMoved(const MouseMessageData& data)
{
    // Remembered because Expand also picks an arrow frame, at a time when no pointer position is
    // at hand.
    m_MouseOverBar = m_Bar && m_Bar->IsInside(data.x, data.y);
    ShowArrow(m_Expanded);
    // Not consumed, so other listeners can follow the pointer as well.
    return false;
}

bool ExpandableButtonSprite::OnMouseLeftDown(const MouseMessageData& data)
{
    if (!m_Expanded || !m_IconDropdown || !m_IconDropdown->IsInside(data.x, data.y))
        return false;
    const int index = GetBoardGridLocation(data.x, data.y);
    // The index may lie past the last icon, in the empty rows of the grid, hence the upper bound.
    // Pressing the outfit already selected does nothing.
    if (index >= 0 && index < static_cast<int>(m_OutfitIcons.size()) && CostumeIsUnlocked(index) &&
        index != m_SelectedIcon)
    {
        if (iOutfitPickerOwner* owner = Owner())
            owner->ChangeOutfit(m_OutfitSlot, index);
        else
            Platform::OutputDebugStringFormat("Outfit picker '%s': no wardrobe above it; outfit %d is not "
                                              "worn\n",
                                              GetName().c_str(), index);
    }
    // A press on the open panel is consumed even on a margin or a locked icon, so that it does not
    // reach what lies behind.
    return true;
}

// The panel's position counts from the picker, so both are subtracted. With the picker at (100,
// 50) and the panel at (0, 6), the point (250, 220) becomes (150, 164): column 1, row 1, index 6.
int ExpandableButtonSprite::GetBoardGridLocation(float x, float y) const
{
    if (!m_IconDropdown)
        return -1;
    // Truncated toward zero first, as whole pixels relative to the panel.
    const float px = static_cast<float>(static_cast<int>(x - GetX() - m_IconDropdown->GetX()));
    const float py = static_cast<float>(static_cast<int>(y - GetY() - m_IconDropdown->GetY()));
    return ClosetLayout::IconAt(px, py);
}

void ExpandableButtonSprite::SetSelectedIcon(int index)
{
    // An index past the icons leaves the old selection in place, while a negative one clears it
    // and hides the highlight.
    if (index >= static_cast<int>(m_OutfitIcons.size()))
        return;
    if (index < 0)
    {
        if (m_IconHilite)
            m_IconHilite->SetVisible(false);
        m_SelectedIcon = index;
        return;
    }
    if (m_IconHilite && m_OutfitIcons[index])
    {
        // The highlight starts 8 pixels left of and above the icon: an icon at (99, 65) puts it at
        // (91, 57).
        m_IconHilite->SetLocation(m_OutfitIcons[index]->GetX() + ClosetLayout::HILITE_OFFSET,
                                  m_OutfitIcons[index]->GetY() + ClosetLayout::HILITE_OFFSET);
        m_IconHilite->SetVisible(true);
    }
    m_SelectedIcon = index;
}

// Sets the frame without asking m_Expanded or the pointer; the next mouse move shows what
// ShowArrow picks.
void ExpandableButtonSprite::ResetExpandArrow()
{
    if (m_ExpandArrow)
        m_ExpandArrow->SetCurrentFrame(ARROW_OPEN);
}

// Index 0 needs no costume and is open in each slot. The others are numbered slot after slot from
// 0, so index 3 of slot 1 is costume OUTFIT_COUNT + 2. Without a current player they count as
// locked.
bool ExpandableButtonSprite::CostumeIsUnlocked(int index) const
{
    if (index == 0)
        return true;
    if (index < 0 || m_OutfitSlot < 0 || m_OutfitSlot >= QuarrixPlayer::AVATAR_SLOT_COUNT ||
        index > QuarrixPlayer::OUTFIT_COUNT)
        return false;
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    return player && player->HasCostume(m_OutfitSlot * QuarrixPlayer::OUTFIT_COUNT + index - 1);
}

void ExpandableButtonSprite::PopulateOutfitIconVector()
{
    m_OutfitIcons.clear();
    if (!m_IconDropdown)
        return;
    // The order of the panel's children decides the outfit index. The first highlight ends the
    // list, so icons have to come before both highlights; a child that is no sprite is skipped and
    // takes no index.
    for (GameNode* child = m_IconDropdown->GetFirstChild(); child; child = child->GetSibling())
    {
        if (child == m_IconHilite.get() || child == m_IconNewHilite.get())
            break;
        if (auto* icon = dynamic_cast<Sprite*>(child))
            m_OutfitIcons.push_back(SmartPtr<Sprite>(icon));
        else
            Platform::OutputDebugStringFormat("Outfit picker '%s': panel child \"%s\" is no sprite; it is no icon\n",
                                              GetName().c_str(), child->GetName().c_str());
    }
}

void ExpandableButtonSprite::InitializeLockedStateOfAllOutfitIcons()
{
    const int count = static_cast<int>(m_OutfitIcons.size());
    const GameSettings* settings = g_App ? g_App->m_GameSettings.get() : nullptr;
    // Without settings, promos count as not shown.
    const bool showPromos = settings && settings->ShowPromos();
    ResourceManager* resources = Resources();
    std::shared_ptr<Image> lockImage = resources ? resources->GetImage(IMAGE_LOCKED, SECTION) : nullptr;
    bool said = false;
    for (int i = 0; i < count; ++i)
    {
        Sprite* icon = m_OutfitIcons[i].get();
        if (!icon || CostumeIsUnlocked(i))
            continue;
        // The last two icons are the promo ones: while locked and not shown they are hidden
        // instead of getting a lock. Of 12 icons these are indices 10 and 11.
        if (i >= count - 2 && !showPromos)
        {
            icon->SetVisible(false);
            continue;
        }
        // Reported once per pass, not for each locked icon. The lock sprites are still added,
        // without an image.
        if (!lockImage && !said)
        {
            Platform::OutputDebugStringFormat("Outfit picker '%s': no image \"%s\" in section \"%s\"\n",
                                              GetName().c_str(), IMAGE_LOCKED, SECTION);
            said = true;
        }
        GameNode* panel = GetChild(CHILD_PANEL, true);
        if (!panel)
            return;
        // The lock takes the icon's own coordinates, which fit because both are children of the
        // same panel.
        SmartPtr<Sprite> lock(new Sprite(icon->GetX(), icon->GetY(), lockImage));
        lock->SetName("ICON_LOCK");
        panel->AddChild(lock.get());
    }
}
