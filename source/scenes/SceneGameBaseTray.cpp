// The play scene's power-up tray: the quest player's bought power-ups, used
// at once or picked up and placed on a board.
#include "scenes/SceneGameBase.h"

#include <vector>

#include "framework/Application.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardBase.h"
#include "main/PowerupTraySprite.h"
#include "main/Powerups.h"
#include "main/QuarrixPlayer.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sprite/ParticleEffect.h"
#include "utils/Children.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
// Resource section that the tray's sounds and particles are looked up in.
const char* const SECTION = "scenegamebase";
const char* const POWERUP_HOLDER = "CONSOLE_POWERUP_HOLDER";

// The tray's slots, in slot order.
std::vector<const Powerups::Powerup*> Slots()
{
    // Rows are asked for from slot 0 upwards until OfTraySlot gives null, so slot numbers must
    // have no gap: with rows for 0, 1, 2 and 4 the list ends after 2.
    std::vector<const Powerups::Powerup*> slots;
    for (int slot = 0; const Powerups::Powerup* powerup = Powerups::OfTraySlot(slot); ++slot)
        slots.push_back(powerup);
    return slots;
}

// The tray's row of a type; null for a type the tray has no slot for.
const Powerups::Powerup* TrayPowerup(int type)
{
    // A row with a negative traySlot exists as a power-up but has no place in the tray, so it is
    // treated like an unknown type.
    const Powerups::Powerup* powerup = Powerups::Find(type);
    return powerup && powerup->traySlot >= 0 ? powerup : nullptr;
}

// True for power-ups that are picked up and put on a board, false for those used at once and for
// types without a tray slot.
bool IsPlaced(int type)
{
    const Powerups::Powerup* powerup = TrayPowerup(type);
    return powerup && powerup->placed;
}

void PlayTraySound(const char* name) { PlaySoundOnce(name, SECTION, "Play scene"); }
} // namespace

PowerupTraySprite* SceneGameBase::FindTraySlot(int type) const
{
    // By node name: list-style entries may stand in front of the slots.
    const Powerups::Powerup* powerup = TrayPowerup(type);
    if (!powerup)
        return nullptr;
    for (const SmartPtr<PowerupTraySprite>& each : m_TraySlots)
        if (each->GetName() == powerup->trayNode)
            return each.get();
    return nullptr;
}

// Adds delta to the player's stock and returns the new count. Stock() gives a reference, so the
// player's own record changes, and the slot's number is refreshed to match. The count stops at
// zero: 0 with delta -1 stays 0, while 3 with delta 1 becomes 4. Without a tray row or a current
// player nothing changes and the result is 0.
int SceneGameBase::ChangeTrayStock(int type, int delta)
{
    const Powerups::Powerup* powerup = TrayPowerup(type);
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!powerup || !player)
        return 0;
    int& stock = player->Stock(powerup->type);
    stock += delta;
    if (stock < 0)
        stock = 0;
    if (PowerupTraySprite* tray = FindTraySlot(type))
        tray->SetInventoryCount(stock);
    return stock;
}

bool SceneGameBase::FirstDrawPlace(const std::string& component, Point_t<float>&) const
{
    // Only the power-up holder is held back, and only outside quest mode.
    return component != POWERUP_HOLDER || m_QuestMode;
}

void SceneGameBase::CreatePowerupTray()
{
    if (!m_QuestMode)
    {
        if (GameNode* holder = FindChild(POWERUP_HOLDER))
            holder->SetVisible(false);
        return;
    }
    // Emptied first so that a second call does not append the slots twice.
    m_TraySlots.clear();
    const std::vector<const Powerups::Powerup*> slots = Slots();
    for (const Powerups::Powerup* each : slots)
    {
        auto* slot = ChildAs<PowerupTraySprite>(this, each->trayNode);
        if (!slot)
        {
            // The slots are found by list position; a layout without one has no tray.
            Platform::OutputDebugStringFormat("Play scene \"%s\": no tray slot \"%s\"; the tray stays empty\n",
                                              GetName().c_str(), each->trayNode);
            // The tray is all or nothing. Dropping the slots found so far keeps m_TraySlots[i] and
            // slots[i] in step, and the loop below then has nothing to set up.
            m_TraySlots.clear();
            break;
        }
        m_TraySlots.push_back(SmartPtr<PowerupTraySprite>(slot));
    }
    for (int i = 0; i < static_cast<int>(m_TraySlots.size()); ++i)
    {
        m_TraySlots[i]->SetPalette(m_PaletteNumber);
        m_TraySlots[i]->SetVisible(true);
        m_TraySlots[i]->SetType(slots[i]->type);
    }
    // The held block is made once and reused. It is the picture of a picked-up power-up, and its
    // visibility tells PutPlaceablePowerupBack whether something is being carried.
    if (!m_HeldBlock)
    {
        m_HeldBlock = new BlockSprite(m_PaletteNumber, nullptr);
        AddChild(m_HeldBlock.get());
    }
    m_HeldBlock->SetVisible(false);
}

void SceneGameBase::SetPowerupTrayInventory()
{
    if (!m_QuestMode)
        return;
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
        for (const Powerups::Powerup* each : Slots())
            if (PowerupTraySprite* slot = FindTraySlot(each->type))
                slot->SetInventoryCount(player->Stock(each->type));
    // Comes after the counts so that switching slots off is the last thing done to them.
    InitializePowerupTray();
}

void SceneGameBase::InitializePowerupTray()
{
    // The warp bomb needs a second board; the hint is the puzzle's.
    PowerupTraySprite* warp = FindTraySlot(BLOCK_WARP_BOMB);
    if (warp && m_Boards.size() != 2)
        warp->SetActive(false);
    if (PowerupTraySprite* hint = FindTraySlot(BLOCK_HINT))
        hint->SetActive(false);
}

// Handles a click in two ways. A placed type leaves the stock at once, appears as the held block
// and is announced to the player's boards, to be put down or given back later. The hourglass and
// the scramble bomb take effect here and leave nothing held. Boards run by the computer are passed
// over in both cases.
void SceneGameBase::CommunicateTrayPowerupClick(int type)
{
    if (m_GameState != eGameState::PLAYING)
        return;
    m_HeldTrayType = type;
    if (IsPlaced(type))
    {
        // Paid on pick-up, not on placing; PutPlaceablePowerupBack refunds it. A stock of 2 shows
        // 1 while the block is carried and 2 again if it is put back.
        ChangeTrayStock(type, -1);
        if (m_HeldBlock)
        {
            m_HeldBlock->SetType(type);
            m_HeldBlock->SetVisible(true);
        }
        for (const SmartPtr<GameBoardBase>& board : m_Boards)
            if (!board->IsAI())
                board->ActivatePlaceablePowerup(type);
        PlayTraySound("SOUND_POWERUPTRAY_PICKUP");
        return;
    }
    // Other types cost nothing here, but m_HeldTrayType stays set and can be read through
    // GetPowerupTrayClickedType.
    if (type != BLOCK_HOURGLASS && type != BLOCK_SCRAMBLE_BOMB)
        return;

    const bool hourglass = type == BLOCK_HOURGLASS;
    ChangeTrayStock(type, -1);
    const char* particles = Powerups::Effect(type);
    ResourceManager* resources = Resources();
    std::shared_ptr<ParticleLibrary> library = resources ? resources->GetParticleLibrary(particles, SECTION) : nullptr;
    // Missing particles cost only the picture; the sound and the effect on the boards still
    // follow.
    if (!library)
        Platform::OutputDebugStringFormat("Play scene: no particles \"%s\" in section \"%s\"\n", particles, SECTION);
    else if (PowerupTraySprite* slot = FindTraySlot(type))
    {
        const Point_t<float> corner = slot->ToGlobal(0.0f, 0.0f);
        auto* effect = new ParticleEffect(library);
        // Centres the effect on the slot: a corner at x 100 and a width of 60 give x 130.
        effect->SetLocation(corner.x + slot->GetWidth() / 2, corner.y + slot->GetHeight() / 2);
        AddChild(effect);
        effect->Play();
    }
    if (hourglass)
        PlayHourglassSoundLoop();
    else
        PlaySoundNode(Powerups::Sound(type), true);
    CheckSecondaryNoPowerups();
    for (const SmartPtr<GameBoardBase>& board : m_Boards)
        if (!board->IsAI())
        {
            if (hourglass)
                board->StartHourglassPowerup();
            else
                board->ScrambleBoard();
        }
    ResetPowerupTrayClickedType();
}

int SceneGameBase::GetPowerupTrayClickedType() { return m_HeldTrayType; }

// Sets the held type to -1, meaning none, and hides the held block. It refunds nothing, so a
// caller that wants the stock back must do that first.
void SceneGameBase::ResetPowerupTrayClickedType()
{
    m_HeldTrayType = -1;
    if (m_HeldBlock)
        m_HeldBlock->SetVisible(false);
}

void SceneGameBase::PutPlaceablePowerupBack()
{
    if (!m_HeldBlock || !m_HeldBlock->IsVisible())
        return;
    // Must run before the reset below, which wipes the type that the refund needs.
    if (IsPlaced(m_HeldTrayType))
        ChangeTrayStock(m_HeldTrayType, 1);
    PlayTraySound("SOUND_POWERUPTRAY_PUTBACK");
    ResetPowerupTrayClickedType();
}

// Puts a new entry at the bottom of a list-style tray. The entries already there move up by their
// own height, and the new one goes to the front of the list at y 0, so index 0 is the lowest.
void SceneGameBase::AddTraySprite(int type)
{
    for (const SmartPtr<PowerupTraySprite>& slot : m_TraySlots)
        slot->SetLocation(slot->GetX(), slot->GetY() - slot->GetHeight());
    SmartPtr<PowerupTraySprite> entry(new PowerupTraySprite(m_PaletteNumber));
    entry->SetType(type);
    entry->SetVisible(true);
    entry->SetAnchorPoint(ANCHOR_BOTTOM_LEFT);
    entry->SetLocation(0.0f, 0.0f);
    // Kept in the list only: the entry is not part of the scene's tree.
    m_TraySlots.insert(m_TraySlots.begin(), entry);
}

void SceneGameBase::RemovePowerupTraySprite()
{
    // Clears the held type without hiding the held block, unlike ResetPowerupTrayClickedType.
    m_HeldTrayType = -1;
    for (auto it = m_TraySlots.begin(); it != m_TraySlots.end();)
    {
        if ((*it)->IsPicked())
        {
            (*it)->SetVisible(false);
            // A linked entry leaves the tree at the next purge.
            if ((*it)->GetParent())
                (*it)->SetObsolete(true);
            // erase gives the entry after the removed one, so the iterator is advanced only in the
            // other branch.
            it = m_TraySlots.erase(it);
        }
        else
            ++it;
    }
    ReorganizeTrayPowerups();
}

// Closes the gaps by stacking upwards from y 0 in list order. Entries 40 high land at 0, -40 and
// -80; each offset uses the entry's own height, so the stack is even when the heights are equal.
void SceneGameBase::ReorganizeTrayPowerups()
{
    for (size_t i = 0; i < m_TraySlots.size(); ++i)
        m_TraySlots[i]->SetLocation(0.0f, -m_TraySlots[i]->GetHeight() * static_cast<float>(i));
}
