#pragma once

#include <map>
#include <memory>
#include <string>

#include "Box2D/Pachinko/PachinkoRules.h"
#include "Box2D/SceneBox2D.h"
#include "Box2D/iBallCollisionHandler.h"
#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "scenes/CasinoGameFrame.h"

namespace TZ2
{
class BaseObject;
class Button;
class Label;
class ModifierGroup;
class MouseMessageData;
class ParticleEffect;
class SoundNode;
class Sprite;
class Switch;
} // namespace TZ2

class BallNormal;
class Latch;
class NumberLabel;

// The casino's pachinko machine. The playfield's walls come from the world
// files; the furniture (pegs, buckets, bumpers, spin bars, teeters, revolving
// pegs, the latch and the walls between the bottom buckets) is built at the
// markers of the scene's description. The player pulls the launcher handle
// to set the power, the ball is shot up the lane through the latch, and the
// machine answers its hits with sounds, lit pictures, particles and kicks.
class ScenePachinko : public SceneBox2D, public iBallCollisionHandler, public iCasinoGame
{
public:
    static const char* const NAME;
    static const char* const SECTION;
    static constexpr int HIGHLIGHTS = 13;
    static constexpr int BETS = 4;
    static constexpr int BUCKETS = 19;
    // The handle's pull range in scene units, Y growing downwards.
    static constexpr float HANDLE_TOP = 480.0f;
    static constexpr float HANDLE_BOTTOM = 652.0f;
    static constexpr float PULL_RANGE = 172.0f;

    enum
    {
        STATE_NONE = -1,
        STATE_READY = 1,
        STATE_IN_PLAY = 3,
        STATE_OUT_OF_COINS = 4,
    };
    // Frames of the launcher handle.
    enum
    {
        HANDLE_IDLE = 0,
        HANDLE_HOVER = 1,
        HANDLE_HELD = 2,
        HANDLE_DISABLED = 3,
    };

    static std::shared_ptr<TZ2::Factory> Factory();

    ScenePachinko();
    ~ScenePachinko() override;

    // ---- Scene ----
    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    void Tick(int ms) override;
    bool OnMouseLeftUp(const TZ2::MouseMessageData& data) override;
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;
    bool OnMouseMoved(const TZ2::MouseMessageData& data) override;
    void OnShow() override;
    void OnHide() override;
    void OnInitialize() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void BuildUpScene() override;
    void Step(float seconds) override;

    CasinoGameFrame& GetCasinoFrame() override;

    // ---- Board ----
    void CreateBuckets(int order);
    void CreatePegs(int order);
    void CreateSuperBounceBumpers(int order);
    void CreateSpinbarFrees(int order);
    void CreateTeeters(int order);
    void CreateRevolvingPegs(int order);
    void CreateLatch(int order);
    void CreateBottomBucketWalls(int order);
    BallNormal* CreateBallNormal(float x, float y);
    void SetZOrders();

    // ---- Launcher ----
    void UpdatePowerMeter();
    void SetRandomPowerMeterValue();
    void ResetLauncher(bool playSound);
    void SetLauncherBall();
    void LaunchBall();
    void BallShoot();

    // ---- Collisions ----
    void OnBallWallCollision(Ball* ball, Body* body) override;
    void OnBallBucketCollision(Ball* ball, Body* body) override;
    void OnBallPegCollision(Ball* ball, Body* body, const ContactPoint* point) override;
    void OnBallRevolvingPegCollision(Ball* ball, Body* body) override;
    void OnBallSpinBarCollision(Ball* ball, Body* body) override;

    // ---- Particles ----
    void PlayPegParticle(float x, float y);
    void PlaySuperPegStarParticle(float x, float y);
    void PlaySuperPegCactusParticle(float x, float y);
    void PlaySuperPegCornParticle(float x, float y);
    void PlayRotatingPegParticle(float x, float y);
    void PlaySuperPegFruitParticle(float x, float y);

    // ---- Bets, bucket hits and the game states ----
    void SetGameState(int state);
    int GetNextGameState() const;
    void PlaceBet(int index, bool animate);
    void SetTotalBet(int coins);
    void SetupBetButtons();
    void EnableBetButtons(bool enable);
    void UnSelectAllBetButtons();
    void SetupPayoutLabels(bool keep);
    void CalculatePayouts(int bet, bool animate);
    void AlertPayouts(int bet, bool animate);
    void AlertWinTotals();
    void CelebrateWin();
    void CreateSoundNodeMap();
    void PlaySoundNode(TZ2::UTF8String name);
    // A ball in play that will not land is taken back with its bet (see WatchFlight).
    void RecoverBall(const char* why);

    // ---- State, for the tests ----
    int GetGameState() const { return m_GameState; }
    float GetPower() const { return m_Power; }
    float GetHandleY() const { return m_HandleY; }
    float GetHandleRestY() const { return m_HandleRestY; }
    float GetHandleGrabY() const { return m_HandleGrabY; }
    bool IsHandleGrabbed() const { return m_IsHandleGrabbed; }
    bool IsDraggingHandle() const { return m_IsDraggingHandle; }
    bool IsBallLaunched() const { return m_IsBallLaunched; }
    float GetPowerMeterMin() const { return m_PowerMeterMin; }
    float GetPowerMeterMax() const { return m_PowerMeterMax; }
    float GetSuperBounceMin() const { return m_SuperBounceMin; }
    float GetSuperBounceMax() const { return m_SuperBounceMax; }
    int GetTotalBet() const { return m_TotalBet; }
    BallNormal* GetBall() const { return m_Ball.get(); }
    Latch* GetLatch() const { return m_Latch.get(); }
    TZ2::Sprite* GetLauncherHandle() const { return m_LauncherHandle.get(); }
    TZ2::Sprite* GetLauncherBall() const { return m_LauncherBall.get(); }
    TZ2::Sprite* GetPowerMeterFull() const { return m_PowerMeterFull.get(); }
    TZ2::Sprite* GetPowerMeterEmpty() const { return m_PowerMeterEmpty.get(); }
    TZ2::SoundNode* GetSoundNode(const std::string& name) const;
    // The pool of a particle library ("PARTICLE_PEG" ...); null for another name.
    const TZ2::TZVector<TZ2::SmartPtr<TZ2::ParticleEffect>>* GetParticlePool(const std::string& library) const;
    // The body name of the last bucket the ball reached; empty before.
    const std::string& GetLastBucket() const { return m_LastBucket; }
    const PachinkoRules& GetRules() const { return m_Rules; }
    int GetSelectedBet() const { return m_SelectedBet; }
    int GetPayout(int bucket) const { return bucket >= 1 && bucket <= BUCKETS ? m_Payouts[bucket - 1] : 0; }
    // Balls given back since the scene began.
    int GetRecoveredBalls() const { return m_Recovered; }

private:
    int Coins() const;
    // One line on stderr per missing thing.
    void ReportMissing(const std::string& what);
    // The scene's named group: the live one, else a new one in the scene's animation.
    std::shared_ptr<TZ2::ModifierGroup> NamedGroup(const std::string& name);
    // Made at the marker's position (x, y given) with angle 0.
    WorldObject* MakeAt(const std::string& name, const std::string& templateId, float x, float y, int order);
    void SetHandleFrame(int frame);
    void ReadBets();
    void ReadMultipliers();
    void FlashHighlight(TZ2::Sprite* highlight);
    // The tiki of cups 14 to 16, the fruit basket of cups 17 to 19.
    void PlaySmallBucket(int bucket);
    // The ball leaves play: hidden, extinct, forgotten; the casino button is back.
    void EndFlight();
    // In play, a ball frozen, still for 3 s or flying for 30 s is recovered.
    void WatchFlight(int ms);
    // The power from the handle position; pct ≤ 0 keeps the power.
    void ApplyPowerRule();
    void MakePool(TZ2::TZVector<TZ2::SmartPtr<TZ2::ParticleEffect>>& pool, const char* library, int count);
    // The first idle member of the pool, placed and started; the sound with it.
    void PlayFromPool(TZ2::TZVector<TZ2::SmartPtr<TZ2::ParticleEffect>>& pool, float x, float y, const char* sound);
    // Lights the picture, back to frame 0 after 200 ms in the group.
    void Flash(TZ2::Sprite* picture, const std::string& group);

    std::unique_ptr<CasinoGameFrame> m_Frame;

    int m_GameState;
    TZ2::SmartPtr<TZ2::Sprite> m_LauncherBall;
    TZ2::SmartPtr<BallNormal> m_Ball;
    TZ2::SmartPtr<Latch> m_Latch;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::Switch>> m_BetButtons;
    TZ2::SmartPtr<NumberLabel> m_CoinsLabel;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::Label>> m_PayoutLabels;
    TZ2::SmartPtr<TZ2::Sprite> m_BucketHighlights[HIGHLIGHTS];
    int m_Bets[BETS];
    int m_SelectedBet;
    int m_TotalBet;
    int m_PayoutMultipliers[BUCKETS];
    int m_Payouts[BUCKETS];
    TZ2::SmartPtr<TZ2::Sprite> m_PowerMeterEmpty;
    TZ2::SmartPtr<TZ2::Sprite> m_PowerMeterFull;
    TZ2::SmartPtr<TZ2::Sprite> m_LauncherHandle;
    bool m_IsDraggingHandle;
    bool m_IsHandleGrabbed;
    float m_HandleY;
    float m_HandleRestY;
    float m_HandleGrabY;
    float m_PowerMeterMin;
    float m_PowerMeterMax;
    float m_Power;
    float m_SuperBounceMin;
    float m_SuperBounceMax;
    float m_LauncherBallRestY;
    bool m_IsBallLaunched;
    TZ2::SmartPtr<TZ2::Sprite> m_CoinFly;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::ParticleEffect>> m_PegParticles;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::ParticleEffect>> m_StarfishParticles;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::ParticleEffect>> m_PopcornParticles;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::ParticleEffect>> m_CactusThornParticles;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::ParticleEffect>> m_BubblesParticles;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::ParticleEffect>> m_FruitBasketParticles;
    TZ2::SmartPtr<TZ2::Sprite> m_SheenHeader;
    TZ2::SmartPtr<TZ2::Button> m_CasinoButton;
    std::map<TZ2::UTF8String, TZ2::SmartPtr<TZ2::SoundNode>> m_SoundNodes;
    std::string m_LastBucket;
    PachinkoRules m_Rules;
    // The coins taken at the last launch, paid on or given back.
    int m_Stake = 0;
    bool m_InFlight = false;
    int m_FlightMs = 0;
    int m_StillMs = 0;
    int m_Recovered = 0;
};
