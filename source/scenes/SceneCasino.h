#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "scenes/SceneQuarrix.h"

namespace TZ2
{
class BaseObject;
class Button;
class Label;
class Sprite;
class MouseMessageData;
} // namespace TZ2

class NumberLabel;

// The casino's door: a button per game (slot machine, hi-lo, prize wheel,
// pachinko) with its picture, the player's coins and spins, a gift of coins
// and one spin the first time the player comes in from each land, the
// options menu, and the way out to the land map the player came from (or
// back to the developer launch screen). Games that the player's progress has
// not opened yet are shown locked. It is built anew on every visit; the
// profile reaches the disk when the player leaves the casino.
class SceneCasino : public SceneQuarrix
{
public:
    static const char* const NAME;
    static const char* const SECTION;
    static const char* const MUSIC;
    // The music's change when the lobby comes up: looping.
    static constexpr int MUSIC_FADE_OUT_MS = 1000;
    static constexpr int MUSIC_FADE_IN_MS = 100;
    static constexpr int MUSIC_DELAY_MS = 600;
    static constexpr unsigned MUSIC_MODE_LOOP = 306;
    // A locked game's picture.
    static constexpr float LOCKED_ALPHA = 0.5f;
    static constexpr int LOCKED_COLOUR = 0xA3D3DC;

    static std::shared_ptr<TZ2::Factory> Factory();

    SceneCasino();
    ~SceneCasino() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The play, exit and menu buttons, the gift's confirmation and the exit
    // confirmation of the menu; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    // An open game's picture lights up while the pointer is over its button.
    bool OnMouseMoved(const TZ2::MouseMessageData& data) override;
    // The coins and spins again.
    void OnShow() override;
    // Leaves the scene manager's registry.
    void OnHide() override;
    // The children, the labels, the gift's amount and the locks.
    void OnInitialize() override;
    // The music, the gift when this land's is still due, the shared casino section.
    void OnActivate() override;
    void OnDeactivate() override;

    // Locks by the profile's furthest land, then shows the locks.
    void LockGames();
    void SetLockStates();
    void DisplayCasinoCompDialog();

    bool IsSlotsLocked() const { return m_SlotsLocked; }
    bool IsWheelLocked() const { return m_WheelLocked; }
    bool IsPachinkoLocked() const { return m_PachinkoLocked; }
    bool IsHiLoLocked() const { return m_HiLoLocked; }
    int GetCompCoins() const { return m_CompCoins; }

    // 1 when the casino was entered from the developer launch scene "SCENE_MAP":
    // "EXIT_CASINO" then goes back there. The opener sets it after creating
    // the lobby; each game carries it forward and hands it back.
    int m_FromSceneMap;

private:
    // Enters the game scene through the tip transition; its frame gets the flag.
    void EnterGame(const char* scene, const char* section);
    void ExitCasino();
    void ShowCoinsAndSpins();
    // One game's lock: button, picture and lock sprite.
    void ShowLock(TZ2::Button* button, TZ2::Sprite* icon, const char* lockName, bool locked);

    TZ2::Button* m_SlotsButton;
    TZ2::Button* m_HiLoButton;
    TZ2::Button* m_WheelButton;
    TZ2::Button* m_PachinkoButton;
    TZ2::Sprite* m_SlotsIcon;
    TZ2::Sprite* m_WheelIcon;
    TZ2::Sprite* m_PachinkoIcon;
    TZ2::Sprite* m_HiLoIcon;
    TZ2::SmartPtr<NumberLabel> m_CoinsLabel;
    TZ2::SmartPtr<TZ2::Label> m_SpinsLabel;
    int m_CompCoins;
    bool m_SlotsLocked;
    bool m_WheelLocked;
    bool m_PachinkoLocked;
    bool m_HiLoLocked;
};
