/*
 * Keeps a water level over a classic board and lets it govern the bombs. m_nWaterLines is the
 * level the rules read; m_sprWater is its picture, which MoveWater slides while a delayed call
 * changes the count. Each such change and each row push sets all the fuses again, and a block that
 * lands or shifts gets its fuse set by its cell. Highlights and clicks on bombs below the surface
 * are refused. Clearing a lava group lowers the water through RemoveLineOfWater.
 */
#include "main/GameBoardWaterBoss.h"

#include <memory>

#include "framework/Application.h"
#include "graphics/Image.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/BoardModel.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/GameConstants.h"
#include "utils/GameData.h"
#include "utils/Services.h"

using namespace TZ2;

const char* const GameBoardWaterBoss::SECTION = "scenegamewaterboss";
const char* const GameBoardWaterBoss::IMAGE_WATER_TOP_ANIM = "IMAGE_WATER_TOP_ANIM";
const char* const GameBoardWaterBoss::IMAGE_WATER_DEPTH = "IMAGE_WATER_DEPTH";
const char* const GameBoardWaterBoss::SOUND_BOMB_FIZZLE = "SOUND_BOMB_FIZZLE";
const char* const GameBoardWaterBoss::SOUND_STEAM = "SOUND_STEAM";
const char* const GameBoardWaterBoss::PARTICLE_ATTACK_STEAM = "PARTICLE_ATTACK_STEAM";
const char* const GameBoardWaterBoss::KEY_LAVA_PROBABILITY = "LAVA_BLOCK_PROBABILITY";
// Animations are stopped by these group names, so the three must stay different; if the surface
// loop shared a name with a move, starting that move would stop it.
const char* const GameBoardWaterBoss::GROUP_RAISE = "RaiseWater";
const char* const GameBoardWaterBoss::GROUP_LOWER = "LowerWater";
const char* const GameBoardWaterBoss::GROUP_SURFACE = "AnimateWaterLoop";

namespace
{

std::shared_ptr<Image> WaterImage(const char* name)
{
    ResourceManager* resources = Resources();
    std::shared_ptr<Image> image = resources ? resources->GetImage(name, GameBoardWaterBoss::SECTION) : nullptr;
    if (!image)
        Platform::OutputDebugStringFormat("Water board: no image \"%s\" in section \"%s\"; it is not drawn\n", name,
                                          GameBoardWaterBoss::SECTION);
    return image;
}

void PlaySample(const char* name) { PlaySoundOnce(name, GameBoardWaterBoss::SECTION, "Water board", "nothing plays"); }

bool IsABomb(int type) { return IsAColorBomb(type) || IsASuperBomb(type); }
} // namespace

GameBoardWaterBoss::GameBoardWaterBoss() = default;

GameBoardWaterBoss::~GameBoardWaterBoss() = default;

void GameBoardWaterBoss::SetProperties(PropertyNode* node) { GameBoardClassic::SetProperties(node); }

void GameBoardWaterBoss::Setup(const LuaVar&) {}

void GameBoardWaterBoss::Initialize(int palette)
{
    GameBoardClassic::Initialize(palette);
    m_sprWater = new Sprite();
    AddChild(m_sprWater.get());
    // Linked right after the last block sprite, the water is drawn over the blocks.
    if (!m_BlockSprites.empty())
        GameTree::LinkNodeAfter(m_BlockSprites.back().get(), m_sprWater.get());
    m_sprWaterTop = new Sprite();
    m_sprWaterDepth = new Sprite();
    if (std::shared_ptr<Image> depth = WaterImage(IMAGE_WATER_DEPTH))
        m_sprWaterDepth->SetImage(depth);
    if (std::shared_ptr<Image> top = WaterImage(IMAGE_WATER_TOP_ANIM))
        m_sprWaterTop->SetImage(top);
    m_sprWater->AddChild(m_sprWaterDepth.get());
    m_sprWaterDepth->SetAnchorPoint(ANCHOR_TOP_LEFT);
    m_sprWaterDepth->SetVisible(true);
    m_sprWaterDepth->SetLocation(0.0f, DEPTH_Y);
    m_sprWater->AddChild(m_sprWaterTop.get());
    m_sprWaterTop->SetAnchorPoint(ANCHOR_TOP_LEFT);
    m_sprWaterTop->SetVisible(true);
    m_sprWaterTop->SetLocation(0.0f, 0.0f);
    m_sprWater->SetAnchorPoint(ANCHOR_TOP_LEFT);
    // The width comes from the depth sprite, so its image must be set first; the steam is centred
    // by this width.
    m_sprWater->SetWidth(m_sprWaterDepth->GetWidth());
    m_sprWater->SetAlpha(WATER_ALPHA);
}

void GameBoardWaterBoss::InitializeNewGame()
{
    // Zeroed before the base call, so that any fuse set while the base starts the game goes by a
    // dry board. The sprite goes to row 0's cell, the same height that MoveWater gives level 0.
    m_nWaterLines = 0;
    if (m_sprWater)
    {
        const BlockSprite* cell = GetBlockSprite(0, 0);
        m_sprWater->SetLocation(0.0f, cell ? cell->GetY() : 0.0f);
    }
    GameBoardClassic::InitializeNewGame();
}

void GameBoardWaterBoss::StartGame()
{
    GameBoardClassic::StartGame();
    // Stops the loop of an earlier game, which would otherwise run beside the new one on the same
    // sprite.
    Animate::StopAll(GROUP_SURFACE);
    if (!m_sprWaterTop)
        return;
    if (std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_SURFACE))
        group->Then(Animate::Frame(m_sprWaterTop.get(), SURFACE_FRAME_MS, 0, FRAME_FORWARD, ANIMATION_LOOP));
}

int GameBoardWaterBoss::GetNumberOfWaterLines() { return m_nWaterLines; }

bool GameBoardWaterBoss::IsUnderWater(int row)
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    // With a bottom row of 1 and two lines, row 2 gives 1 < 2 and is under water, while row 3
    // gives 2 < 2 and is dry.
    return row - bottom < m_nWaterLines;
}

void GameBoardWaterBoss::IncrementWaterLevelNumber()
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    // AddNewLineOfWater checked this limit before the move began; it is checked again here because
    // the call arrives later.
    if (m_nWaterLines < top)
        ++m_nWaterLines;
    ResetBombFuses();
}

void GameBoardWaterBoss::DecrementWaterLevelNumber(int lines)
{
    if (m_nWaterLines > 0)
    {
        m_nWaterLines -= lines;
        if (m_nWaterLines < 0)
            m_nWaterLines = 0;
    }
    ResetBombFuses();
}

void GameBoardWaterBoss::SetFuseByLevel(int row, int column)
{
    BlockSprite* block = GetBlockSprite(row, column);
    if (!block)
        return;
    // Row 0 is never above the level, so a bomb in the feed row stays unlit even on a dry board.
    // At level 2, rows 0 to 2 go out and row 3 is lit.
    if (row <= m_nWaterLines)
        block->TurnOffFuse(true);
    else
        block->TurnOnFuse(true);
}

void GameBoardWaterBoss::ResetBombFuses()
{
    for (int row = 0; row < m_Rows; ++row)
        for (int column = 0; column < m_Columns; ++column)
            SetFuseByLevel(row, column);
}

void GameBoardWaterBoss::MoveWater(const char* group, int row, bool raise, int lines)
{
    const BlockSprite* cell = GetBlockSprite(row, 0);
    if (!cell || !m_sprWater)
        return;
    // Both groups stop first, so that a raise and a lowering do not pull the sprite two ways at
    // once.
    Animate::StopAll(GROUP_RAISE);
    Animate::StopAll(GROUP_LOWER);
    std::shared_ptr<ModifierGroup> move = Animate::Animation(group);
    if (!move)
    {
        Platform::OutputDebugString("Water board: no current main scene to move the water in");
        return;
    }
    move->Then(Animate::MotionY(m_sprWater.get(), cell->GetY(), WATER_MOVE_MS, false, DISTRIBUTION_LINEAR));
    // The delay hangs on the group itself, as the motion does, so both start together; the call
    // alone waits, for 500 of the motion's 1000 ms.
    if (raise)
        move->Then(Animate::Delay(LEVEL_CHANGE_MS))
            ->Then(Animate::Call(this, &GameBoardWaterBoss::IncrementWaterLevelNumber));
    else
        move->Then(Animate::Delay(LEVEL_CHANGE_MS))
            ->Then(Animate::Call(this, &GameBoardWaterBoss::DecrementWaterLevelNumber, lines));
}

void GameBoardWaterBoss::AddNewLineOfWater(int)
{
    if (m_GameState == eGameState::GAME_OVER)
        return;
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    if (m_nWaterLines >= top)
        return;
    // At level 2 the surface slides to row 3, and the level becomes 3 when the delayed call runs.
    MoveWater(GROUP_RAISE, m_nWaterLines + 1, true, 1);
}

void GameBoardWaterBoss::RemoveLineOfWater(int lines)
{
    if (m_nWaterLines == 0)
        return;
    // A negative count would raise the water; it lowers nothing.
    const int k = lines < 0 ? 0 : (lines > m_nWaterLines ? m_nWaterLines : lines);
    PlaySample(SOUND_STEAM);
    // Asked for 5 lines at level 3, k is 3 and the water goes down to row 0.
    MoveWater(GROUP_LOWER, m_nWaterLines - k, false, k);
}

void GameBoardWaterBoss::PlayRainParticle()
{
    if (m_GameState == eGameState::GAME_OVER)
        return;
    const std::string section =
        m_ParentScene ? m_ParentScene->GetBossEffectSection().value_or(std::string()) : std::string();
    ResourceManager* resources = Resources();
    std::shared_ptr<ParticleLibrary> library;
    if (resources && !section.empty() && resources->HasResource(PARTICLE_ATTACK_BLOCKS, section))
        library = resources->GetParticleLibrary(PARTICLE_ATTACK_BLOCKS, section);
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    const BlockSprite* cell = GetBlockSprite(top, RAIN_COLUMN);
    // A missing parent scene, section or particle ends here with a log line; the rain is only an
    // effect and leaves the water level alone.
    if (!library || !cell)
    {
        Platform::OutputDebugStringFormat("Water board: no particle \"%s\" in the boss section \"%s\"; no rain\n",
                                          PARTICLE_ATTACK_BLOCKS, section.c_str());
        return;
    }
    SmartPtr<ParticleEffect> rain(new ParticleEffect(library));
    AddChild(rain.get());
    rain->SetLocation(cell->GetX(), cell->GetY());
    rain->Play();
}

int GameBoardWaterBoss::GetNextBlockType(int row, int column)
{
    const int type = GameBoardClassic::GetNextBlockType(row, column);
    // Power-ups and the other special blocks go through; only a plain colour may turn to lava.
    if (type < 0 || type >= BLOCK_COLOR_BOMB)
        return type;
    // The draw is made for plain colours alone. A tuning value of 0 yields no lava, since no draw
    // from 0 up is below it.
    if (m_Random->GetInt(0, 100) < TuningInt(KEY_LAVA_PROBABILITY))
        return BLOCK_LAVA;
    return type;
}

bool GameBoardWaterBoss::AddBlock()
{
    // Read first, because the base call moves the feed on and m_FeedPosition then no longer names
    // the new block's column.
    const int column = m_FeedPosition;
    const bool added = GameBoardClassic::AddBlock();
    if (IsABomb(GetGridValue(0, column)))
        if (BlockSprite* block = GetBlockSprite(0, column))
            block->TurnOffFuse(true);
    return added;
}

void GameBoardWaterBoss::MoveBlocksUpOneRow()
{
    GameBoardClassic::MoveBlocksUpOneRow();
    // Blocks now stand one row higher, so a bomb pushed clear of the water is lit again.
    ResetBombFuses();
}

void GameBoardWaterBoss::OnTempBlockDoneFalling(BlockSprite* block)
{
    // Row and column are taken before the base call, which may change the block; the fuse rule
    // then looks up the board's own sprite at that cell.
    const int row = block ? block->GetRow() : -1;
    const int column = block ? block->GetColumn() : -1;
    GameBoardClassic::OnTempBlockDoneFalling(block);
    if (block)
        SetFuseByLevel(row, column);
}

void GameBoardWaterBoss::OnTempBlockDoneShifting(BlockSprite* block)
{
    const int row = block ? block->GetRow() : -1;
    const int column = block ? block->GetColumn() : -1;
    GameBoardClassic::OnTempBlockDoneShifting(block);
    if (block)
        SetFuseByLevel(row, column);
}

void GameBoardWaterBoss::ClearCustomModifiers() { GameBoardClassic::ClearCustomModifiers(); }

int GameBoardWaterBoss::HighlightBlocksAt(const Point_t<float>& point, int type)
{
    int row, column;
    GetBlockRowColumn(row, column, point);
    if (IsUnderWater(row))
    {
        if (type == BLOCK_RAINBOW_BOMB || type == BLOCK_SUPER_BOMB)
            return -1;
        if (IsABomb(GetGridValue(row, column)))
            return -1;
    }
    return GameBoardClassic::HighlightBlocksAt(point, type);
}

bool GameBoardWaterBoss::ProcessClickOnGameBoard(const Point_t<float>& point, int type)
{
    int row, column;
    GetBlockRowColumn(row, column, point);
    if (IsUnderWater(row) && IsABomb(GetGridValue(row, column)))
    {
        // The refused click still counts, as a bad one, and clears the time of the last good
        // click; the base board does not get to handle it.
        if (m_ParentScene)
        {
            m_ParentScene->CountClick();
            m_ParentScene->CountBadClick();
        }
        m_LastGoodClickTime = 0;
        if (BlockSprite* block = GetBlockSprite(row, column))
            block->Fizzle();
        PlaySample(SOUND_BOMB_FIZZLE);
        return false;
    }
    return GameBoardClassic::ProcessClickOnGameBoard(point, type);
}

int GameBoardWaterBoss::UpdateGameInResponseToClick(const Point_t<float>& point, int type, bool powerup)
{
    const int removed = GameBoardClassic::UpdateGameInResponseToClick(point, type, powerup);
    // Lava removed by a power-up does not lower the water.
    if (!powerup && type == BLOCK_LAVA && removed > 2)
    {
        if (m_nWaterLines > 0 && m_sprWater && m_sprWaterTop)
        {
            ResourceManager* resources = Resources();
            std::shared_ptr<ParticleLibrary> library =
                resources && resources->HasResource(PARTICLE_ATTACK_STEAM, SECTION)
                    ? resources->GetParticleLibrary(PARTICLE_ATTACK_STEAM, SECTION)
                    : nullptr;
            if (library)
            {
                SmartPtr<ParticleEffect> steam(new ParticleEffect(library));
                m_sprWater->AddChild(steam.get());
                // Placed before the surface sprite, the steam is drawn behind it; as a child of
                // the water it moves down with it.
                GameTree::LinkNodeBefore(m_sprWaterTop.get(), steam.get());
                steam->SetLocation(m_sprWater->GetWidth() / 2.0f, STEAM_Y);
                steam->Play();
            }
            else
                Platform::OutputDebugStringFormat("Water board: no particle \"%s\" in section \"%s\"; no steam\n",
                                                  PARTICLE_ATTACK_STEAM, SECTION);
        }
        // The division drops the remainder: 3 blocks lower the water by 1 line, 5 by 2, 8 by 4.
        RemoveLineOfWater(removed / 2);
    }
    return removed;
}
