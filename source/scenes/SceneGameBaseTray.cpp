// The play scene's power-up tray: the quest player's bought power-ups, used
// at once or picked up and placed on a board.
#include "scenes/SceneGameBase.h"

#include <iterator>

#include "framework/Application.h"
#include "main/BlockSprite.h"
#include "main/GameBoardBase.h"
#include "main/PowerupTraySprite.h"
#include "main/QuarrixPlayer.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sprite/ParticleEffect.h"

using namespace TZ2;

namespace
{
const char* const SECTION = "scenegamebase";

// The slots in list order: node, block type, and the profile stock it draws on.
struct TraySlot
{
    const char* node;
    int type;
    int QuarrixPlayer::*stock;
};
const TraySlot TRAY[] = {
    {"TRAY_SUPERBOMB", 80, &QuarrixPlayer::m_SuperBombs},
    {"TRAY_RAINBOWBOMB", 96, &QuarrixPlayer::m_RainbowBombs},
    {"TRAY_PAUSE", 82, &QuarrixPlayer::m_Hourglasses},
    {"TRAY_WARPBOMB", 138, &QuarrixPlayer::m_WarpBombs},
    {"TRAY_ROWBOMB", 84, &QuarrixPlayer::m_RowBombs},
    {"TRAY_ROWCOLUMNBOMB", 86, &QuarrixPlayer::m_RowColumnBombs},
    {"TRAY_SCRAMBLE", 88, &QuarrixPlayer::m_ScrambleBombs},
    {"TRAY_PUZZLEHINT", 160, &QuarrixPlayer::m_PuzzleHints},
};
const int SLOT_COUNT = static_cast<int>(std::size(TRAY));
const int SLOT_PAUSE = 2;
const int SLOT_WARP = 3;
const int SLOT_SCRAMBLE = 6;
const int SLOT_PUZZLEHINT = 7;

const int TYPE_HOURGLASS = 82;
const int TYPE_SCRAMBLE = 88;

int SlotOfType(int type)
{
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (TRAY[i].type == type)
            return i;
    return -1;
}

bool IsPlaced(int type) { return type == 80 || type == 96 || type == 138 || type == 84 || type == 86; }

void PlayTraySound(const char* name)
{
    ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
    std::shared_ptr<Sound> sound = resources ? resources->GetSound(name, SECTION) : nullptr;
    if (sound)
        sound->PlaySample(1.0f, 0.0f, 1.0f, false);
    else
        Platform::OutputDebugStringFormat("Play scene: no sound \"%s\" in section \"%s\"; nothing plays\n", name,
                                          SECTION);
}
} // namespace

PowerupTraySprite* SceneGameBase::FindTraySlot(int type) const
{
    // By node name: list-style entries may stand in front of the slots.
    const int slot = SlotOfType(type);
    if (slot < 0)
        return nullptr;
    for (const SmartPtr<PowerupTraySprite>& each : m_TraySlots)
        if (each->GetName() == TRAY[slot].node)
            return each.get();
    return nullptr;
}

int SceneGameBase::ChangeTrayStock(int type, int delta)
{
    const int slot = SlotOfType(type);
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (slot < 0 || !player)
        return 0;
    int& stock = player->*TRAY[slot].stock;
    stock += delta;
    if (stock < 0)
        stock = 0;
    if (PowerupTraySprite* tray = FindTraySlot(type))
        tray->SetInventoryCount(stock);
    return stock;
}

void SceneGameBase::CreatePowerupTray()
{
    if (!m_QuestMode)
    {
        if (GameNode* holder = FindChild("CONSOLE_POWERUP_HOLDER"))
            holder->SetVisible(false);
        return;
    }
    m_TraySlots.clear();
    for (const TraySlot& each : TRAY)
    {
        auto* slot = dynamic_cast<PowerupTraySprite*>(FindChild(each.node));
        if (!slot)
        {
            // The slots are found by list position; a layout without one has no tray.
            Platform::OutputDebugStringFormat("Play scene \"%s\": no tray slot \"%s\"; the tray stays empty\n",
                                              GetName().c_str(), each.node);
            m_TraySlots.clear();
            break;
        }
        m_TraySlots.push_back(SmartPtr<PowerupTraySprite>(slot));
    }
    for (int i = 0; i < static_cast<int>(m_TraySlots.size()); ++i)
    {
        m_TraySlots[i]->SetPalette(m_PaletteNumber);
        m_TraySlots[i]->SetVisible(true);
        m_TraySlots[i]->SetType(TRAY[i].type);
    }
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
        for (const TraySlot& each : TRAY)
            if (PowerupTraySprite* slot = FindTraySlot(each.type))
                slot->SetInventoryCount(player->*each.stock);
    InitializePowerupTray();
}

void SceneGameBase::InitializePowerupTray()
{
    PowerupTraySprite* warp = FindTraySlot(TRAY[SLOT_WARP].type);
    if (warp && m_Boards.size() != 2)
        warp->SetActive(false);
    if (PowerupTraySprite* hint = FindTraySlot(TRAY[SLOT_PUZZLEHINT].type))
        hint->SetActive(false);
}

void SceneGameBase::CommunicateTrayPowerupClick(int type)
{
    if (m_GameState != eGameState::PLAYING)
        return;
    m_HeldTrayType = type;
    if (IsPlaced(type))
    {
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
    if (type != TYPE_HOURGLASS && type != TYPE_SCRAMBLE)
        return;

    const bool hourglass = type == TYPE_HOURGLASS;
    ChangeTrayStock(type, -1);
    const int slotIndex = hourglass ? SLOT_PAUSE : SLOT_SCRAMBLE;
    const char* particles = hourglass ? "PARTICLE_TIMEWARP" : "PARTICLE_SCRAMBLEBLOCKS";
    ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
    std::shared_ptr<ParticleLibrary> library = resources ? resources->GetParticleLibrary(particles, SECTION) : nullptr;
    if (!library)
        Platform::OutputDebugStringFormat("Play scene: no particles \"%s\" in section \"%s\"\n", particles, SECTION);
    else if (PowerupTraySprite* slot = FindTraySlot(TRAY[slotIndex].type))
    {
        const Point_t<float> corner = slot->ToGlobal(0.0f, 0.0f);
        auto* effect = new ParticleEffect(library);
        effect->SetLocation(corner.x + slot->GetWidth() / 2, corner.y + slot->GetHeight() / 2);
        AddChild(effect);
        effect->Play();
    }
    if (hourglass)
        PlayHourglassSoundLoop();
    else
        PlaySoundNode("SOUND_SCRAMBLE_BOMB", true);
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
    if (IsPlaced(m_HeldTrayType))
        ChangeTrayStock(m_HeldTrayType, 1);
    PlayTraySound("SOUND_POWERUPTRAY_PUTBACK");
    ResetPowerupTrayClickedType();
}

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
    m_HeldTrayType = -1;
    for (auto it = m_TraySlots.begin(); it != m_TraySlots.end();)
    {
        if ((*it)->IsPicked())
        {
            (*it)->SetVisible(false);
            // A linked entry leaves the tree at the next purge.
            if ((*it)->GetParent())
                (*it)->SetObsolete(true);
            it = m_TraySlots.erase(it);
        }
        else
            ++it;
    }
    ReorganizeTrayPowerups();
}

void SceneGameBase::ReorganizeTrayPowerups()
{
    for (size_t i = 0; i < m_TraySlots.size(); ++i)
        m_TraySlots[i]->SetLocation(0.0f, -m_TraySlots[i]->GetHeight() * static_cast<float>(i));
}
