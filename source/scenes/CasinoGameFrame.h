#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/SmartPtr.h"
#include "framework/SceneClass.h"
#include "core/UTF8String.h"

namespace TZ2
{
class GameNode;
class Modifier;
class Scene;
class SoundNode;
class Sprite;
} // namespace TZ2

class NumberLabel;

// What the four casino games share: the coin total, the falling coins of a
// win, the warning that the player cannot play on, the first-visit
// introduction, the music on showing, the clean-up on hiding, the return to
// the lobby and the flag that says where the casino is left to. Each game
// scene holds one, configured with the game's row, and calls it from its own
// overrides and commands.
class CasinoGameFrame
{
public:
    // Where a falling coin's start x is drawn from.
    enum eCoinX
    {
        COIN_X_SIDES,  // 25..115 or 900..1000, a side chosen first
        COIN_X_MIDDLE, // 200..820
    };
    // Where a falling coin goes in the scene's drawing order.
    enum eCoinPlace
    {
        COIN_BEFORE_ANCHOR,   // just under the anchor child
        COIN_AFTER_ANCHOR,    // just over the anchor child
        COIN_UNDER_HILO_TOP,  // hi-lo's foreground and sheens re-added, the coin under the header sheen
        COIN_UNDER_WHEEL_TOP, // the wheel's bling re-added, the coin under the header sheen
    };

    // What differs from game to game.
    struct Row
    {
        const char* scene = nullptr;
        const char* section = nullptr;
        const char* coinLabel = nullptr;
        // The casino game index: 0 hi-lo, 1 slots, 2 wheel, 3 pachinko.
        int introIndex = 0;
        // The introduction needs tokens (the wheel's spins) instead of coins.
        bool introOnTokens = false;
        const char* stinger = nullptr;
        const char* warningKey = "TEXT_CASINO_WARNING_NEED_COINS";
        // Unloaded on hide; null ends the list.
        const char* unloadSections[2] = {nullptr, nullptr};
        // False: the scene's own base removes it after its clean-up.
        bool removeOnHide = true;
        eCoinX coinX = COIN_X_MIDDLE;
        eCoinPlace coinPlace = COIN_BEFORE_ANCHOR;
        const char* coinAnchor = nullptr;
        const char* backCommand = "BUTTON_CASINO";
        // The rules dialog that "BUTTON_RULES" opens.
        const char* rulesDialog = nullptr;
    };
    static const Row SLOTS;
    static const Row HILO;
    static const Row WHEEL;
    static const Row PACHINKO;
    // The row of a game's scene name; null for another name.
    static const Row* RowOf(const std::string& sceneName);

    // The falling coin's timing.
    static constexpr int COIN_FRAME_MS = 40;
    static constexpr float COIN_START_Y = -100.0f;
    static constexpr float COIN_FALL = 1200.0f;
    static constexpr int COIN_FALL_MS = 1500;
    static constexpr int COINS_IN_A_BUNCH = 8;
    static constexpr int BUNCH_STEP_MS = 150;
    static constexpr int SHOWER_DELAY_MS = 400;
    // The music on showing: the lobby's fades out, the game's stinger plays once.
    static constexpr int MUSIC_FADE_OUT_MS = 1000;
    static constexpr int MUSIC_FADE_IN_MS = 100;
    static constexpr int MUSIC_DELAY_MS = 600;
    static constexpr unsigned MUSIC_MODE_ONCE = 304;

    static const char* const GROUP_FALLING_COIN;
    static const char* const GROUP_BUNCH;
    static const char* const GROUP_SHOWER;
    static const char* const SECTION_CASINO_GENERIC;
    static const char* const IMAGE_COIN;
    static const char* const PARTICLE_COIN;
    static const char* const SOUND_FALLING_COIN;
    static const char* const SOUND_SHOWER;
    // The pop of a total that a win raised, in the section "default".
    static const char* const SOUND_TOTAL;

    // A game's sound nodes by sound name.
    typedef std::map<TZ2::UTF8String, TZ2::SmartPtr<TZ2::SoundNode>> SoundNodes;
    // The old nodes go (obsolete), then one node a sound (name, section). A
    // sound the data lacks gets a silent node and report hears
    // "no sound "<name>" in "<section>"". With a parent the nodes become its
    // children, so that they tick with it.
    static void FillSoundNodes(SoundNodes& nodes, std::initializer_list<std::pair<const char*, const char*>> sounds,
                               const std::function<void(const std::string&)>& report, TZ2::GameNode* parent = nullptr);
    // The node of that sound; null for a name the map lacks.
    static TZ2::SoundNode* FindSoundNode(const SoundNodes& nodes, const std::string& name);
    // The node's sample from the start: stopped first (at once, or letting a
    // fade end with stopAtOnce false), then played; nothing for a name the map lacks.
    static void RestartSoundNode(const SoundNodes& nodes, const TZ2::UTF8String& name, bool stopAtOnce);

    // The scene outlives the frame it holds.
    CasinoGameFrame(TZ2::Scene& scene, const Row& row);
    ~CasinoGameFrame();

    // The frame a game holds, made on its first use with the game's row; the
    // frame's sounds play through the game's own sound map.
    template <class Game, class Name>
    static CasinoGameFrame& Held(std::unique_ptr<CasinoGameFrame>& frame, Game& game, const Row& row,
                                 void (Game::*play)(Name))
    {
        if (!frame)
        {
            frame = std::make_unique<CasinoGameFrame>(game, row);
            frame->m_PlaySoundNode = [&game, play](const std::string& name) { (game.*play)(std::decay_t<Name>(name)); };
        }
        return *frame;
    }

    const Row& GetRow() const { return m_Row; }

    // The current profile's coins; 0 without a profile.
    static int Coins();
    // The profile's coins (below 0: 0) and the coin label at once.
    void SetTotalCoins(int total);
    void AnimateFallingCoin(int delay);
    // Hides the coin and lets the purge remove it.
    void CoinDoneFalling(TZ2::SmartPtr<TZ2::Sprite> coin);
    void PlayFallingCoinSound();
    // Eight coins, 150 ms apart, the first after the delay.
    void AnimateABunchOfCoinsFalling(int delay);
    // The wheel's shower of 46 coins with its sounds.
    void ShowerWithCoins();
    void DisplayCasinoWarningDialog();
    // The game's rules in the row's rules dialog.
    void ShowRules();
    // The warning now when the scene is in front, else as soon as it is
    // activated: a game may run out of coins while it is being built.
    void WarnWhenActive();

    // The scene's overrides call these.
    void OnShow();
    void OnActivate();
    void OnHide();

    // True when the command is the game's way back: the lobby is then entered.
    bool HandleBackCommand(const std::string& command);
    // True when the command is one of the frame's: the way back, or
    // "BUTTON_RULES", which shows the row's rules dialog.
    bool HandleCommand(const std::string& command);
    void ReturnToLobby();

    // Plays a sound node of the game's own sound map; the game sets it.
    std::function<void(const std::string&)> m_PlaySoundNode;
    // 1: the casino was entered from the developer launch scene.
    int m_FromSceneMap;

private:
    NumberLabel* CoinLabel();
    // The game's introduction on the first visit with something to play with.
    void OfferIntroduction();
    // Says once per name that the scene lacks it.
    void ReportMissing(const std::string& what);
    // The named dialog built in the scene as a D; null, said with what is
    // lost and the built one removed, when the description makes none or
    // another kind.
    template <class D>
    D* BuildDialog(const char* name, const char* lost);
    // A falling coin for each delay, all started together after that step.
    void DropCoinsTogether(const std::shared_ptr<TZ2::Modifier>& after, const std::vector<int>& delays);
    // Links the coin's container into the scene at the row's place.
    void PlaceCoin(TZ2::Sprite* container);
    // Moves the named child to the end of the scene's children, when it has one.
    void MoveToEnd(const std::string& name);
    void PlaySound(const char* name);

    TZ2::Scene& m_Scene;
    const Row& m_Row;
    TZ2::SmartPtr<NumberLabel> m_CoinLabel;
    std::set<std::string> m_Reported;
    bool m_Activated = false;
    bool m_WarningPending = false;
};

// A scene built on the frame; the lobby reaches the frame of the game it enters through it.
class iCasinoGame
{
public:
    virtual ~iCasinoGame() = default;
    virtual CasinoGameFrame& GetCasinoFrame() = 0;
    // What a switch to a casino game needs.
    static TZ2::SceneClass Class() { return TZ2::SceneClass::Of<iCasinoGame>("casino game"); }
};
