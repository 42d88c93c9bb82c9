#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "main/WheelRules.h"
#include "scenes/CasinoGameFrame.h"
#include "scenes/SceneQuarrix.h"

namespace TZ2
{
class BaseObject;
class Button;
class Label;
class SoundNode;
class Sprite;
} // namespace TZ2

class NumberLabel;

// The casino's prize wheel. A spin costs one token: the winner is drawn by
// the sections' weights, the wheel turns 4 to 7 full turns and stops with
// the winner under the pointer, and the section's prize is presented and
// paid: coins by the land reached, a power-up, tokens, a piece of the wheel's
// own outfit or the double continuous quick-play mode. Sections 3, 9, 15
// (outfit) and 10 (mode) show other art once their prize is owned.
class SceneWheelOfFortune : public SceneQuarrix, public iCasinoGame
{
public:
    static const char* const NAME;
    static const char* const SECTION;
    static constexpr int SECTIONS = WheelRules::SECTIONS;
    static constexpr int BLING_COUNT = 35;
    static constexpr int PRESENT_DELAY_MS = 500;
    static constexpr int CELEBRATE_DELAY_MS = 200;
    static constexpr int SPIN_HIGHLIGHT_DELAY_MS = 2300;
    static constexpr int DIALOG_DELAY_MS = 1000;
    static constexpr int STATE_DELAY_MS = 3000;
    static constexpr int AFTER_DIALOG_MS = 2500;
    static constexpr int FADE_MS = 300;

    enum
    {
        STATE_NO_TOKENS = 0,
        STATE_READY = 1,
        STATE_SPIN_REQUESTED = 2,
        STATE_SPINNING = 3,
        STATE_PRESENTING = 4,
    };

    // One section of the wheel: what is drawn on it and what it pays.
    struct SectionInfo
    {
        TZ2::SmartPtr<TZ2::Sprite> m_Wedge;
        TZ2::SmartPtr<TZ2::Sprite> m_WinIcon;
        // Only the coin sections 1, 4, 7, 10, 13 and 16 have one.
        TZ2::SmartPtr<TZ2::Sprite> m_CoinValue;
        int m_Prize = 0;
        int m_Weight = 0;
    };

    static std::shared_ptr<TZ2::Factory> Factory();

    SceneWheelOfFortune();
    ~SceneWheelOfFortune() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    void Tick(int ms) override;
    void OnShow() override;
    void OnHide() override;
    void OnInitialize() override;
    void OnActivate() override;
    void OnDeactivate() override;

    CasinoGameFrame& GetCasinoFrame() override;

    // ---- Rules ----
    void SetGameState(int state);
    bool IsSpinAvailable() const;
    void SetSpinsLeft(int spins);
    int GetLand() const;
    int CalculateCoinValue(int kind) const;
    int CalculateWinningSection();
    SectionInfo* GetSectionInfo(int kind) const;
    void SetWedgePiece(int kind, bool withIcon);
    void SetCoinValues();
    void SpinWheel();
    void SetFlapper(int state);
    void SetPrize(int kind);
    void SetPrizeDialog(int kind);

    // ---- Presentation ----
    void PresentPrize();
    void ShowPrizeDialog(int index);
    void SetWinIcon(int kind);
    void SetWinIcons();
    void SwitchPrizeIcons();
    void ShowWinIcon(int kind, bool show);
    void FadeOutWinIcon();
    void SetWinItemName(int kind);
    void HilightTopSection();
    void SetSectionFrames(int frame);
    void PlaySpinFrameAnim(int delay);
    void StopSpinFrameAnim();
    void StopPrizeFrameAnim();
    void PlayPrizeFrameAnim();
    void PlayRandomSectionFrame();
    void PlayWheelWedgeParticle();
    void CelebrateWin(int kind);
    void PlayRandomWinSheens();
    void Shuffle(int* values, int count);
    void PlaySheen(int index, int delay);
    void AlertWinTotals(TZ2::SmartPtr<NumberLabel> label);
    void CreateSoundNodeMap();
    void PlaySoundNode(const TZ2::UTF8String& name);
    void RemoveSectionInfo();

    // ---- State, for the tests ----
    int GetGameState() const { return m_GameState; }
    int GetWinningSection() const { return m_Rules.GetWinningSection(); }
    int GetTopSection() const { return m_Rules.GetTopSection(); }
    float GetSpinOffset() const { return m_Rules.GetSpinOffset(); }
    int GetMysteryPrize() const { return m_Rules.GetMysteryPrize(); }
    int GetAttractIndex() const { return m_AttractIndex; }
    int GetShownWinIcon() const { return m_ShownWinIcon; }
    const TZ2::TZVector<SectionInfo*>& GetSections() const { return m_Sections; }
    const WheelRules::Model& GetRules() const { return m_Rules; }
    TZ2::SoundNode* GetSoundNode(const std::string& name) const;
    TZ2::Button* GetSpinButton() const { return m_SpinButton; }

private:
    // One flash of the attract run; false once the wheel is not ready.
    bool FlashRandomSection();
    // The scene's own named group, started anew.
    std::shared_ptr<TZ2::ModifierGroup> Group(const std::string& name);
    void ReportMissing(const std::string& what);
    TZ2::Sprite* FindSprite(const std::string& name);
    bool Owned(int kind) const;
    bool ModeUnlocked() const;
    void SetCoinAlpha(SectionInfo* record, float alpha);

    std::unique_ptr<CasinoGameFrame> m_Frame;
    WheelRules::Model m_Rules;
    TZ2::TZVector<SectionInfo*> m_Sections;
    TZ2::Button* m_SpinButton;
    TZ2::SmartPtr<TZ2::Sprite> m_Wheel;
    TZ2::SmartPtr<TZ2::Sprite> m_Flapper;
    TZ2::SmartPtr<NumberLabel> m_SpinsLeftLabel;
    TZ2::SmartPtr<NumberLabel> m_TotalCoinsLabel;
    TZ2::SmartPtr<TZ2::Sprite> m_PrizeFrameAnim;
    TZ2::SmartPtr<TZ2::Sprite> m_SpinButtonAnim;
    TZ2::SmartPtr<TZ2::Label> m_WinItemName;
    TZ2::SmartPtr<TZ2::Button> m_CasinoButton;
    TZ2::SmartPtr<TZ2::Sprite> m_SheenHeader;
    TZ2::SmartPtr<TZ2::Sprite> m_BlingElements[BLING_COUNT];
    std::map<TZ2::UTF8String, TZ2::SmartPtr<TZ2::SoundNode>> m_SoundNodes;
    int m_GameState;
    int m_AttractIndex;
    int m_ShownWinIcon;
    float m_FlapperAngle;
};
