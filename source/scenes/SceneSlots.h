#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "main/SlotMachineOutcome.h"
#include "main/iSlotWheelListener.h"
#include "scenes/CasinoGameFrame.h"
#include "scenes/SceneQuarrix.h"

namespace TZ2
{
class BaseObject;
class Button;
class Image;
class ModifierGroup;
class MouseMessageData;
class SoundNode;
class Sprite;
class Switch;
} // namespace TZ2

class NumberLabel;
class SlotWheelSprite;

// The casino's slot machine: the player picks how many of the five pay lines
// to play and a bet per line, and spins. The bet leaves the coins at once,
// the outcome is decided before the reels move, five reels spin to the
// decided board, and when the last one settles the whole win is credited
// with the bet of that spin. The presentation then shows each paying line in
// turn (or the scatter, or the loss) and counts the coin label up to the
// profile's coins; the controls come back once it has ended.
class SceneSlots : public SceneQuarrix, public iCasinoGame, public iSlotWheelListener
{
public:
    static const char* const NAME;
    static const char* const SECTION;
    static constexpr int REELS = SlotMachineOutcome::REELS;
    static constexpr int ROWS = SlotMachineOutcome::ROWS;
    static constexpr int LINES = SlotMachineOutcome::LINES;
    static constexpr int HIGHLIGHTS = 11;
    static constexpr int BETS = 4;
    static const int BET_VALUES[BETS];
    // The reels' place, which the layout is drawn around.
    static constexpr float REEL_X = 151.0f;
    static constexpr float REEL_STEP = 148.0f;
    static constexpr float REEL_Y = 97.0f;
    static constexpr float OVERLAY_TOP = -646.0f;
    static constexpr float OVERLAY_BOTTOM = 1346.0f;

    static std::shared_ptr<TZ2::Factory> Factory();

    SceneSlots();
    ~SceneSlots() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    // Clicks go on to the widgets.
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;
    void OnShow() override;
    // The coin label ends at the profile's coins; the scene unloads and leaves.
    void OnHide() override;
    void OnInitialize() override;
    // The first-visit introduction, then the two sheens.
    void OnActivate() override;
    void OnDeactivate() override;

    CasinoGameFrame& GetCasinoFrame() override;

    // ---- The reels' callbacks ----
    void StartSpinLoop() override;
    void CheckForStoppingSpinLoop() override;
    void CommunicateWheelDone() override;

    // ---- Controls ----
    void StoreLinesAndBetButtons();
    void InitializeLinesAndBetButtons();
    void UpdateLineButtons();
    void UpdateBetButtons();
    void CalculateTotalBet();
    void EnableSpinButton(bool enable);
    void ShowLines(int lines);
    void DisableAllBetAndLineButtons();
    void UnSelectAllLineButtons();
    void UnSelectAllBetButtons();
    void HideAllWinLines();

    // ---- Presentation ----
    bool CommunicateWins(const int* results);
    std::shared_ptr<TZ2::ModifierGroup> CommunicateLineWin(int lineIndex, int code, int delay);
    std::shared_ptr<TZ2::ModifierGroup> AnimateWinningLineIcons(int lineIndex, int code, int unused);
    void CommunicateScatterWin();
    void PlayScatterWinAudio();
    void OnWinningIconAnimationDone(TZ2::SmartPtr<TZ2::Sprite> sprite);
    // Sound and labels of one presented win; the coins were credited when the
    // last reel settled.
    void PayOutCoins(int code);

    // ---- Decoration ----
    void PlayRandomSheen();
    void StopRandomSheen();
    void PlaySheen(int highlight, int delay);
    void PlayOverlaySheen();
    void StopOverlaySheen();
    void StartWinSheens();
    void StopWinSheens();
    void SetSheensVisible(bool visible);

    void StoreWinFrameImages();
    void StoreIconAnimationImages();
    void CreateSoundNodeMap();

    // The next spin shows this board instead of a decided one (the tests'
    // way to present an exact outcome). Used once.
    void SetNextBoard(const SlotMachineOutcome::Board board);

    // ---- State, for the tests ----
    int GetNumLines() const { return m_NumLines; }
    int GetBetPerLine() const { return m_BetPerLine; }
    int GetTotalBet() const { return m_TotalBet; }
    int GetNumWheelsSpinning() const { return m_NumWheelsSpinning; }
    bool IsSpinLoopPlaying() const { return m_SpinLoopPlaying; }
    bool IsPresenting() const { return m_Presenting; }
    int GetLastSheen() const { return m_LastSheen; }
    const TZ2::TZVector<TZ2::SmartPtr<SlotWheelSprite>>& GetReels() const { return m_Reels; }
    const TZ2::TZVector<TZ2::SmartPtr<TZ2::Switch>>& GetLineButtons() const { return m_LineButtons; }
    const TZ2::TZVector<TZ2::SmartPtr<TZ2::Switch>>& GetBetButtons() const { return m_BetButtons; }
    TZ2::SoundNode* GetSoundNode(const std::string& key) const;
    SlotMachineOutcome* GetOutcome() const { return m_Outcome.get(); }

private:
    // One sheen of the decoration; false while the spin button is disabled.
    bool PlayOneRandomSheen();
    // True when every switch, coin and icon condition of a spin holds.
    bool CanSpin() const;
    void Spin();
    // The win of the played lines (or the scatter) at the spin's bet.
    int WinOf(const int* results) const;
    int PayoutOf(int code) const;
    // The end of a presentation: the controls come back once.
    void EndPresentation();
    void PlaySoundNode(const std::string& key);
    // One win animation sprite at a reel's row, just before or after the placeholder.
    TZ2::SmartPtr<TZ2::Sprite> AddWinSprite(const std::shared_ptr<TZ2::Image>& image, int reel, int row, bool before);
    int Coins() const;

    std::unique_ptr<CasinoGameFrame> m_Frame;
    std::unique_ptr<SlotMachineOutcome> m_Outcome;

    bool m_SpinLoopPlaying;
    int m_NumWheelsSpinning;
    SlotMachineOutcome::Board m_FinalSlotResult;
    TZ2::SmartPtr<TZ2::Button> m_SpinButton;
    TZ2::SmartPtr<NumberLabel> m_CoinsLabel;
    TZ2::SmartPtr<NumberLabel> m_BetLabel;
    TZ2::SmartPtr<NumberLabel> m_BetBlingLabel;
    TZ2::SmartPtr<NumberLabel> m_WinningsLabel;
    TZ2::TZVector<TZ2::SmartPtr<SlotWheelSprite>> m_Reels;
    int m_BetPerLine;
    int m_NumLines;
    int m_TotalBet;
    std::map<TZ2::UTF8String, TZ2::SmartPtr<TZ2::SoundNode>> m_SoundNodes;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::Sprite>> m_WinLines;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::Switch>> m_LineButtons;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::Switch>> m_BetButtons;
    TZ2::TZVector<std::shared_ptr<TZ2::Image>> m_IconAnimationImages;
    TZ2::TZVector<std::shared_ptr<TZ2::Image>> m_WinFrameImages;
    TZ2::SmartPtr<TZ2::Sprite> m_SheenHeader;
    TZ2::SmartPtr<TZ2::Sprite> m_Highlights[HIGHLIGHTS];
    TZ2::SmartPtr<TZ2::Sprite> m_SheenOverlay;
    int m_LastSheen;

    // The money of the spin in hand: its bet per line and lines, fixed at
    // "SPIN", and the coins the label shows while the win is counted up.
    int m_SpinBetPerLine;
    int m_SpinLines;
    int m_ShownCoins;
    int m_Winnings;
    bool m_Presenting;
    bool m_HasNextBoard;
    SlotMachineOutcome::Board m_NextBoard;
    // The reels' icon image has the kinds of icon a board needs.
    bool m_IconsUsable;
};
