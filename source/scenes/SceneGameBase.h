#pragma once

#include <memory>
#include <vector>

#include "core/UTF8String.h"
#include "math/Point.h"
#include "scenes/SceneQuarrix.h"

class BlockSprite;
class GameBoardBase;

// The quest level record of one map node: where the node sits, what kind it
// is, and for a challenge everything the play scene and the board need to set
// the level up. A plain value, copied freely. The map line parser fills
// integer k from token k (see Integer) and the title from token 33.
struct MapNodeData
{
    static const int INTEGER_COUNT = 33;

    MapNodeData();

    // Integer k, 0..32, in the order below; null outside that range.
    int* Integer(int k);
    const int* Integer(int k) const;

    TZ2::UTF8String m_Title;
    int m_NodeNumber;     // counted from 1 within the land
    int m_X;              // position on the land map, in pixels
    int m_Y;
    int m_Type;           // 0 classic ... 8 boss, 9 shop, 10 casino, 11 start
    int m_AestheticMode;  // the play scene's block look
    int m_Lines;          // -1: the board's default
    int m_Speed;
    int m_Colors;
    int m_StartRows;
    int m_Hidden;         // 1: not shown on the map
    int m_Secret;         // 1: not shown either, and its bonus goal is hidden
    int m_Reserved11;
    int m_CoinReward;
    int m_SecondaryObjectiveType;  // bonus goal kind, 0 none
    int m_SecondaryObjectiveGoal;
    int m_Reserved15;
    // Power-up draw weights.
    int m_ColorBombFrequency;
    int m_SuperBombFrequency;
    int m_HourglassFrequency;
    int m_RowBombFrequency;
    int m_RowColumnBombFrequency;
    int m_GravityBombFrequency;
    int m_ScrambleBombFrequency;
    int m_WarpBombFrequency;
    int m_ColorSwapperFrequency;
    int m_ToughBlockFrequency;
    // Line counts at which a colour is added, and at which the feed speeds up; below 1 never.
    int m_ColorIncreaseLines[3];
    int m_SpeedUpLines[4];
};

// The play scene: it builds the boards of its mode, runs the HUD, the
// secondary objective and the level's end, and is the only party the boards
// report to. These are the operations boards, tray slots and launchers call;
// until the play scene itself lands they answer neutral defaults.
class SceneGameBase : public SceneQuarrix
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    // Bound to the application's scene manager, which must exist.
    SceneGameBase();
    ~SceneGameBase() override;

    // The current main scene when it is a play scene, else null.
    static SceneGameBase* GetCurrent();

    // ---- Boards report ----
    virtual void AddBoardFinishing();
    virtual void BlocksDoneEntering();
    virtual void CheckForPushingUpOtherBoard(GameBoardBase* board);
    virtual void CheckSecondaryBigGroup(int size);
    virtual void CheckSecondaryNoPowerups();
    virtual void CheckSecondaryObjectiveAllClear();
    virtual void CommunicateBigChunkBonus();
    virtual void CommunicateGameOver();
    virtual void CommunicateLevelComplete(bool flag);
    virtual void CountClick();
    virtual void CountBadClick();
    // Counts one line on the board's count and on the display.
    virtual void DecrementLinesLeft(int& lines, GameBoardBase* board);
    virtual void EnableUndoButton(bool enabled);
    virtual void FlashBoard(bool on, GameBoardBase* board);
    virtual void GiveCoins(int coins, bool fromToughBlocks);
    virtual void HideGameOver();
    virtual void HideLevelComplete();
    virtual void IncreaseScore(int points);
    virtual void PlaySoundNode(TZ2::UTF8String name, bool restart);
    virtual void StopSoundNode(TZ2::UTF8String name, bool flag);
    virtual void PlayHourglassSoundLoop();
    virtual void SetLevelSprite(int level);
    virtual void SetLinesLeftSprite(int lines);
    virtual void SetScoreSprite(int score);
    virtual void ShowBonusScore(int points, float x, float y);
    virtual void WarpBlocks(GameBoardBase* from, const std::vector<BlockSprite*>& blocks);
    virtual void SetSecondaryObjectiveFailed();

    // ---- Boards ask ----
    // 2 for the small-block board (24 by 18 cells); 0 by default.
    virtual int GetAestheticMode();
    virtual int GetLinesLeft();
    // The tray power-up waiting to be placed, -1 for none.
    virtual int GetPowerupTrayClickedType();
    virtual void ResetPowerupTrayClickedType();
    virtual int GetSecondaryObjective();
    virtual int GetSecondaryObjectiveGoal();
    // True for the double modes 21 to 24.
    virtual bool IsDoubleGame();
    // Whether the computer opponent is playing at the moment.
    virtual bool IsComputerOpponentActive();
    // Where the opponent's cursor points on screen; (-1, -1) without one.
    virtual TZ2::Point_t<float> GetOpponentCursorPosition();

    // ---- Tray ----
    virtual void AddTraySprite(int type);
    virtual void CommunicateTrayPowerupClick(int type);
    virtual void RemovePowerupTraySprite();

    // ---- Launchers set up ----
    virtual void SetGameData(const MapNodeData& data, int land);
    virtual void SetPaletteNumber(int palette);
    // The game mode of a scene made but not shown yet; nothing else.
    virtual void SetMode(int mode);
    int GetMode() const { return m_Mode; }

    // The level the scene starts with when it is shown (1 after construction).
    int m_StartLevel = 1;
    // Clicks and bad clicks made in the level.
    int m_ClickCount = 0;
    int m_BadClickCount = 0;

protected:
    int m_Mode = 0;
};
