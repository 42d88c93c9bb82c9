/*
 * Runs a pachinko machine on top of a Box2D scene. During initialisation the markers of the scene
 * layout are turned into pegs, buckets, bars and a latch, and the bets, multipliers and power
 * limits are read from tuning values. A round goes from STATE_READY through STATE_IN_PLAY back to
 * whatever GetNextGameState answers: the mouse sets the pull, the release takes the stake and
 * starts an animation chain whose last step shoots the ball, and a bucket contact pays out. A ball
 * that reaches no bucket is caught by the watch in Tick, which returns the stake. m_Stake,
 * m_InFlight and m_Ball tie these paths together, so the order in which they are cleared matters.
 */
#include "scenes/ScenePachinko.h"

#include <algorithm>
#include <functional>
#include <string>

#include "Box2D/BallNormal.h"
#include "Box2D/Body.h"
#include "Box2D/Latch.h"
#include "Box2D/RevolvingPeg.h"
#include "Box2D/RevolvingPegSprite.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/Image.h"
#include "input/MouseMessageData.h"
#include "io/BasicProperties.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/SoundNode.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "sprite/Switch.h"
#include "utils/Children.h"
#include "utils/GameData.h"
#include "utils/NumberLabel.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const SECTION_DEFAULT = "default";

const int METER_MS = 500;
const int QUICK_MS = 1;
const int FADE_IN_MS = 200;
const int LIT_MS = 200;
// Pixels the handle may sit below its grab height while a release without a drag still counts as a
// plain click on the handle.
const float CLICK_SLACK = 5.0f;
const float METER_CLIP_WIDTH = 1024.0f;
// Scaled by m_Power and applied with a negative y, because screen y grows downwards and the ball
// must go up. A power of 0.5 gives a force of -800.
const float LAUNCH_FORCE = 1600.0f;
const float KICK_SCALE = 800.0f;
const float MOTOR_TORQUE = 10000000.0f;
const float MOTOR_SPEED = 10.0f;

// Group names are shared handles: NamedGroup returns a live group of the same name, so new steps
// join it. Code that wants a fresh start calls Animate::Stop on the name first.
const char* const GROUP_INCREASE = "IncreaseMeter";
const char* const GROUP_DECREASE = "DecreaseMeter";
const char* const GROUP_FADE_IN = "FadeInLauncherBall";
const char* const GROUP_PEG = "HitNormalPeg";
const char* const GROUP_BUMPER = "HitHiddenSuperBouncerPeg";
const char* const GROUP_REVOLVING = "HitRevolvingPeg";
const char* const GROUP_WIN_TOTAL = "AnimateWinTotalAlert";
const char* const GROUP_FLASH = "FlashBucketHighlight";
const char* const GROUP_SCORE = "AnimateScore";
const char* const GROUP_SORRY = "AnimateSorry";

// The payout labels, the coin label's blossom and the bucket presentations, in ms and pixels.
const int GROW_MS = 200;
const int SWELL_MS = 400;
const int BLOSSOM_MS = 200;
const int SHEEN_FRAME_MS = 60;
const int SHEEN_REPEAT = 4;
const int WIN_HOLD_MS = 2500;
const int FLASH_MS = 400;
const int TIKI_FRAME_MS = 100;
const int TIKI_REPEAT = 2;
const float RISE = 100.0f;
const int RISE_MS = 1500;
const int RETURN_MS = 100;
const int REAPPEAR_MS = 200;
const int SORRY_IN_MS = 100;

// A ball in play is given up when it has been still this long, or flown this long.
const float STILL_SPEED = 0.05f; // m/s
// Both limits are compared in WatchFlight with milliseconds summed from Tick, so they measure game
// time and not wall-clock time.
const int STILL_LIMIT_MS = 3000;
const int FLIGHT_LIMIT_MS = 30000;

const char* const SOUND_LAUNCH = "SOUND_PACHINKO_BALL_LAUNCH";
const char* const SOUND_PEG = "SOUND_PACHINKO_PEG_HIT";
const char* const SOUND_BUMPER = "SOUND_PACHINKO_BUMPER_HIT";
const char* const SOUND_DEFLECTOR = "SOUND_PACHINKO_DEFLECTOR_HIT";
const char* const SOUND_ARRIVE = "SOUND_PACHINKO_BALL_ARRIVE";
const char* const SOUND_GATE_OPEN = "SOUND_PACHINKO_GATE_OPEN";
const char* const SOUND_GATE_CLOSE = "SOUND_PACHINKO_GATE_CLOSE";
const char* const SOUND_BUBBLES = "SOUND_PACHINKO_BUBBLES";
const char* const SOUND_POPCORN = "SOUND_PACHINKO_POPCORN";

// These words are part of the marker names and, through them, of the body names.
// OnBallPegCollision searches for the same three words to choose the particles, so a new kind
// needs a branch there too.
const char* const BUMPER_KINDS[] = {"STAR", "CACTUS", "CORN"};

// The spin-bar groups: marker prefix, last index, image, order offset, motor speed (0: free).
struct SpinBarGroup
{
    // The index from 1 to last is appended to the prefix; indices without a marker are skipped.
    const char* prefix;
    int last;
    const char* image;
    // Added to the base order so that motor bars do not share numbers with the free ones: with
    // base 6000, offset 20 and index 3 the bar gets 6023.
    int offset;
    // The sign gives the turning direction. Zero means that the joint's motor is left alone and
    // the bar turns only when something pushes it.
    float motor;
};
const SpinBarGroup SPIN_BAR_GROUPS[] = {
    {"SPINBAR_FREE_SMALL_SUNFLOWER_", 9, "SPINBARSMALL_SUNFLOWER_LEAVES", 0, 0.0f},
    {"SPINBAR_FREE_SMALL_MOTOR_LEFT_SUNFLOWER_", 10, "SPINBARSMALL_SUNFLOWER_LEAVES", 20, -MOTOR_SPEED},
    {"SPINBAR_FREE_SMALL_MOTOR_RIGHT_SUNFLOWER_", 10, "SPINBARSMALL_SUNFLOWER_LEAVES", 20, MOTOR_SPEED},
    {"SPINBAR_FREE_SMALL_FLOWER_", 9, "SPINBARSMALL_FLOWER_LEAVES", 0, 0.0f},
    {"SPINBAR_FREE_SMALL_MOTOR_LEFT_FLOWER_", 10, "SPINBARSMALL_FLOWER_LEAVES", 20, -MOTOR_SPEED},
    {"SPINBAR_FREE_SMALL_MOTOR_RIGHT_FLOWER_", 10, "SPINBARSMALL_FLOWER_LEAVES", 20, MOTOR_SPEED},
};

// Used twice: OnInitialize hides these pictures and SetZOrders raises them. A losing bucket
// without such a picture gets a plain pause in OnBallBucketCollision.
const char* const SORRY_ODD[] = {"SORRY_BUCKET_1", "SORRY_BUCKET_3",  "SORRY_BUCKET_5", "SORRY_BUCKET_7",
                                 "SORRY_BUCKET_9", "SORRY_BUCKET_11", "SORRY_BUCKET_13"};

// The top layers; two names come twice and the later place counts.
const char* const TOP_LAYERS[] = {"TOP_LAYER_SUNFLOWER_SPINBAR_RIGHT_2",
                                  "TOP_LAYER_SUNFLOWER_SPINBAR_1",
                                  "TOP_LAYER_STUD_TEETER_1",
                                  "TOP_LAYER_STUD_TEETER_2",
                                  "TOP_LAYER_SUNFLOWER_SPINBAR_RIGHT_2",
                                  "TOP_LAYER_SUNFLOWER_SPINBAR_1",
                                  "TOP_LAYER_FLOWER_SPINBAR_5",
                                  "TOP_LAYER_FLOWER_SPINBAR_FLOWER_4",
                                  "TOP_LAYER_SUNFLOWER_SPINBAR_RIGHT_3",
                                  "TOP_LAYER_SUNFLOWER_SPINBAR_2"};
const char* const TITLE_LAYERS[] = {"TOTAL_BET_TITLE", "TOTAL_COINS_TITLE", "FONT_TTL_WINNINGS", "TITLE_PACHINKO",
                                    "BUTTON_RULES",    "BUTTON_CASINO",     "BUTTON_BET_1",      "BUTTON_BET_2",
                                    "BUTTON_BET_3",    "BUTTON_BET_4"};

std::string Num(int n) { return std::to_string(n); }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Accepts null, so the result of a failed child lookup can be passed straight in.
void SetShown(GameNode* node, bool visible)
{
    if (node)
        node->SetVisible(visible);
}

// Keeps a handle position between HANDLE_TOP, the smaller y, and HANDLE_BOTTOM. Pointer positions
// pass through here before they become m_HandleY, which bounds the pull and with it the launch
// power.
float Clamp(float y) { return std::min(std::max(y, ScenePachinko::HANDLE_TOP), ScenePachinko::HANDLE_BOTTOM); }
} // namespace

const char* const ScenePachinko::NAME = "SCENE_PACHINKO";
// The resource section in which this scene looks up its images, particle libraries and most of its
// sounds.
const char* const ScenePachinko::SECTION = "scenepachinko";

std::shared_ptr<Factory> ScenePachinko::Factory() { return std::make_shared<NodeFactory<ScenePachinko>>(); }

// Only neutral values are set here. Rest positions, power limits and bets depend on the scene's
// children and the tuning data, which OnInitialize reads.
ScenePachinko::ScenePachinko()
    : m_GameState(STATE_NONE), m_Bets{}, m_SelectedBet(0), m_TotalBet(0), m_PayoutMultipliers{}, m_Payouts{},
      m_IsDraggingHandle(false), m_IsHandleGrabbed(false), m_HandleY(0.0f), m_HandleRestY(0.0f), m_HandleGrabY(0.0f),
      m_PowerMeterMin(0.0f), m_PowerMeterMax(0.0f), m_Power(0.0f), m_SuperBounceMin(0.0f), m_SuperBounceMax(0.0f),
      m_LauncherBallRestY(0.0f), m_IsBallLaunched(false)
{
}

ScenePachinko::~ScenePachinko()
{
    // The ball is taken out of the world and loses its Box2D side while m_Ball still holds it;
    // after the reset the object may already be gone.
    if (m_Ball)
    {
        m_Ball->KillWorld();
        m_Ball->KillBox2D();
        m_Ball.reset();
    }
    m_BetButtons.clear();
    m_PayoutLabels.clear();
    m_SoundNodes.clear();
}

CasinoGameFrame& ScenePachinko::GetCasinoFrame()
{
    // The frame is reached through this accessor instead of m_Frame directly. It hands over this
    // scene, the game's identifier and PlaySoundNode, so that the frame's sounds come from this
    // scene's own nodes.
    return CasinoGameFrame::Held(m_Frame, *this, CasinoGameFrame::PACHINKO, &ScenePachinko::PlaySoundNode);
}

void ScenePachinko::SetProperties(PropertyNode* node) { SceneBox2D::SetProperties(node); }

void ScenePachinko::Setup(const LuaVar& table) { SceneBox2D::Setup(table); }

void ScenePachinko::OnShow()
{
    SceneBox2D::OnShow();
    GetCasinoFrame().OnShow();
}

void ScenePachinko::OnHide()
{
    // The reverse of OnShow: the frame is told first, while the base scene is still up, and the
    // base is hidden afterwards.
    GetCasinoFrame().OnHide();
    SceneBox2D::OnHide();
}

void ScenePachinko::OnActivate() { GetCasinoFrame().OnActivate(); }

// Deactivation comes only when another scene takes over (a dialog over the
// machine leaves the scene active). Unlike SceneBox2D, which releases its
// world here, the machine keeps its world until the scene hides, when
// CleanUpScene takes it down: it stays whole while the transition still
// shows it.
void ScenePachinko::OnDeactivate() {}

int ScenePachinko::Coins() const { return CasinoGameFrame::Coins(); }

void ScenePachinko::ReportMissing(const std::string& what)
{
    Platform::OutputDebugStringFormat("Pachinko: %s\n", what.c_str());
}

// Prefers a live group of this name and otherwise adds a new one to the scene's animation group.
// The result is null when the scene has no animation group, so callers test it before adding
// steps.
std::shared_ptr<ModifierGroup> ScenePachinko::NamedGroup(const std::string& name)
{
    if (std::shared_ptr<ModifierGroup> live = Animate::GetGroup(name))
        return live;
    return GetAnimationGroup() ? GetAnimationGroup()->ThenGroup(name) : nullptr;
}

// ---- Initialisation ----

void ScenePachinko::OnInitialize()
{
    // The order below matters. The world and the board come first because the ball is created in
    // them; rest positions are read before anything moves; bets, multipliers and payout labels
    // must be ready before PlaceBet uses them; the first game state is entered last.
    GetCasinoFrame();
    SceneBox2D::OnInitialize();
    m_GameState = STATE_NONE;
    BuildUpScene();

    m_CasinoButton.reset(RequireChild<Button>(this, "BUTTON_CASINO", "Pachinko"));
    m_CoinsLabel.reset(RequireChild<NumberLabel>(this, "FONT_TTL_WINNINGS", "Pachinko"));
    if (m_CoinsLabel)
        m_CoinsLabel->SetNumber(Coins());
    SetupBetButtons();
    m_CoinFly.reset(RequireChild<Sprite>(this, "COIN_FLY", "Pachinko"));
    SetShown(m_CoinFly.get(), false);

    m_PowerMeterEmpty.reset(RequireChild<Sprite>(this, "POWERMETER_EMPTY", "Pachinko"));
    m_PowerMeterFull.reset(RequireChild<Sprite>(this, "POWERMETER_FULL", "Pachinko"));
    m_LauncherHandle.reset(RequireChild<Sprite>(this, "LAUNCHER_HANDLE", "Pachinko"));
    m_LauncherBall.reset(RequireChild<Sprite>(this, "LAUNCHER_BALL", "Pachinko"));
    // The layout's position is remembered here, since dragging and the launch animations move this
    // sprite and SetLauncherBall needs the original height to put it back.
    m_LauncherBallRestY = m_LauncherBall ? m_LauncherBall->GetY() : 0.0f;
    m_IsDraggingHandle = m_IsHandleGrabbed = false;

    m_PowerMeterMin = TuningFloat("PACHINKO_POWERMETER_MIN_VALUE");
    m_PowerMeterMax = TuningFloat("PACHINKO_POWERMETER_MAX_VALUE");
    m_SuperBounceMin = TuningFloat("PACHINKO_SUPERBOUNCE_BUMPER_MIN_VALUE");
    m_SuperBounceMax = TuningFloat("PACHINKO_SUPERBOUNCE_BUMPER_MAX_VALUE");

    // Set explicitly because ApplyPowerRule leaves the power unchanged while the handle is at
    // rest; without this line the first power would stay 0 instead of the tuned minimum.
    m_Power = m_PowerMeterMin;
    m_HandleY = m_HandleRestY = m_LauncherHandle ? m_LauncherHandle->GetY() : HANDLE_TOP;
    m_IsBallLaunched = false;
    m_HandleGrabY = 0.0f;
    ApplyPowerRule();
    UpdatePowerMeter();

    m_SheenHeader.reset(RequireChild<Sprite>(this, "SHEEN_HEADER", "Pachinko"));
    for (const char* name : SORRY_ODD)
        SetShown(GetChild(name, true), false);

    // A hidden ball parked outside the picture at -100, -100. The first BallShoot moves this one
    // to the launcher; EndFlight then drops it, so each later launch creates its own ball.
    m_Ball.reset(CreateBallNormal(-100.0f, -100.0f));
    SetShown(m_Ball.get(), false);

    for (int i = 1; i <= HIGHLIGHTS; ++i)
    {
        // Names count from 1 and the array from 0. A highlight that the layout lacks stays null,
        // and OnBallBucketCollision tests for that.
        m_BucketHighlights[i - 1].reset(ChildAs<Sprite>(this, "HIGHLIGHT_BUCKET_" + Num(i)));
        SetShown(m_BucketHighlights[i - 1].get(), false);
    }

    // The count limits how many bursts of a kind can run at once: PlayFromPool skips a burst when
    // no effect of its pool is free.
    MakePool(m_PegParticles, "PARTICLE_PEG", 20);
    MakePool(m_StarfishParticles, "PARTICLE_STARFISH", 10);
    MakePool(m_PopcornParticles, "PARTICLE_POPCORN", 10);
    MakePool(m_CactusThornParticles, "PARTICLE_CACTUS_THORN", 10);
    MakePool(m_FruitBasketParticles, "PARTICLE_FRUIT_BASKET", 5);
    MakePool(m_BubblesParticles, "PARTICLE_BUBBLES", 10);

    CreateSoundNodeMap();

    // With no coin at all the machine goes straight to its closed state. Bets and multipliers are
    // not read on this path, so m_TotalBet stays 0.
    if (Coins() < 1)
    {
        SetupPayoutLabels(false);
        SetZOrders();
        SetGameState(STATE_OUT_OF_COINS);
        return;
    }
    ReadBets();
    ReadMultipliers();
    SetupPayoutLabels(true);
    // Does nothing when the first bet cannot be paid, which leaves m_TotalBet at 0. The buttons
    // are still disabled at this point, so the checked mark appears only when STATE_READY enables
    // them and places the bet again.
    PlaceBet(0, false);
    SetGameState(GetNextGameState());
    SetZOrders();
}

// Fills the pool with hidden, centred effects linked under the scene. A missing library is
// reported once per pool, and the pool keeps its full size either way.
void ScenePachinko::MakePool(TZVector<SmartPtr<ParticleEffect>>& pool, const char* library, int count)
{
    pool.clear();
    ResourceManager* resources = Resources();
    std::shared_ptr<ParticleLibrary> found = resources ? resources->GetParticleLibrary(library, SECTION) : nullptr;
    if (!found)
        ReportMissing(std::string("no particle library \"") + library + "\" in \"" + SECTION + "\"");
    for (int i = 0; i < count; ++i)
    {
        SmartPtr<ParticleEffect> effect(new ParticleEffect(found));
        effect->SetAnchorPoint(ANCHOR_CENTER);
        effect->SetPivotPoint(ANCHOR_CENTER);
        effect->SetVisible(false);
        // The effect must survive its own end, because the pool plays the same object again for a
        // later hit.
        effect->m_RemoveWhenFinished = false;
        GameTree::LinkNodeUnder(this, effect.get());
        pool.push_back(effect);
    }
}

// ---- Board ----

void ScenePachinko::BuildUpScene()
{
    // The base comes first because the steps below create objects and look up joints in m_World.
    // The base orders lie 1000 apart, which leaves room for the indices added to them: the last
    // peg gets 4499 and the first bumper 5001.
    SceneBox2D::BuildUpScene();
    CreateBuckets(3000);
    CreatePegs(4000);
    CreateSuperBounceBumpers(5000);
    CreateSpinbarFrees(6000);
    CreateTeeters(7000);
    CreateRevolvingPegs(8000);
    CreateLatch(9000);
    CreateBottomBucketWalls(10000);
}

WorldObject* ScenePachinko::MakeAt(const std::string& name, const std::string& templateId, float x, float y, int order)
{
    return CreateObject(name, templateId, x, y, 0.0f, order);
}

void ScenePachinko::CreatePegs(int order)
{
    // Turns one marker into one peg. The body's name is chosen so that SPRITE_ plus that name is
    // the marker again: OnBallPegCollision finds the picture of PEG_12 as SPRITE_PEG_12.
    auto place = [this, order](const std::string& marker, const std::string& name, int index, bool hidden) {
        GameNode* node = GetChild(marker, true);
        if (!node)
            return;
        GameNode* parent = node->GetParent();
        // Peg markers may sit inside a container, so the parent's offset is added, one level deep.
        // A marker at x 30 in a parent at x 200 places the peg at 230.
        const float x = node->GetX() + (parent ? parent->GetX() : 0.0f);
        const float y = node->GetY() + (parent ? parent->GetY() : 0.0f);
        auto* peg = dynamic_cast<Sprite*>(MakeAt(name, "PEG_NORMAL", x, y, order + index));
        if (peg && !hidden)
            peg->SetCurrentFrame(0);
        // A hidden peg and its marker are both made invisible, yet the ball can still strike the
        // body; the collision handler then plays the sound without light or particles.
        if (hidden)
        {
            SetShown(peg, false);
            node->SetVisible(false);
        }
    };
    for (int i = 1; i <= 499; ++i)
        place("SPRITE_PEG_" + Num(i), "PEG_" + Num(i), i, false);
    for (int j = 1; j <= 49; ++j)
        place("HIDDEN_PEG_" + Num(j), "HIDDEN_PEG_" + Num(j), j, true);
}

// Large buckets are numbered without gaps in the order found: if only markers 1, 2 and 4 exist,
// the bodies are BUCKET_1, BUCKET_2 and BUCKET_3. The number in the body's name decides the
// payout, so adding or removing a marker shifts the buckets after it.
void ScenePachinko::CreateBuckets(int order)
{
    int n = 0;
    for (int i = 1; i <= 49; ++i)
    {
        const char* templateId = "BUCKET_NORMAL";
        GameNode* marker = GetChild("BUCKET_" + Num(i), true);
        if (!marker)
        {
            marker = GetChild("BUCKET_LONG_" + Num(i), true);
            templateId = "BUCKET_LONG";
        }
        if (!marker)
            continue;
        ++n;
        MakeAt("BUCKET_" + Num(n), templateId, marker->GetX(), marker->GetY(), order + n);
    }
    for (int j = 1; j <= 49; ++j)
    {
        // Unlike the large buckets, the small ones must be numbered without gaps: the first
        // missing number ends the search. A bucket without a trigger is skipped with its walls,
        // and the search goes on.
        GameNode* small = GetChild("BUCKET_SMALL_" + Num(j), true);
        if (!small)
            break;
        const float sx = small->GetX();
        const float sy = small->GetY();
        GameNode* trigger = GetChild("BUCKET_SMALL_COLLISION_TRIGGER_" + Num(j), true);
        if (!trigger)
            continue;
        // The trigger, bottom and side markers are positioned relative to their small bucket, so
        // its position is added to each. With the bucket at x 400 and the trigger at x 15, the
        // body is placed at 415.
        MakeAt("BUCKET_SMALL_COLLISION_TRIGGER_" + Num(j), "BUCKET_SMALL_COLLISION", sx + trigger->GetX(),
               sy + trigger->GetY(), order + j);
        if (GameNode* bottom = GetChild("BUCKET_SMALL_COLLISION_BOTTOM_" + Num(j), true))
            MakeAt("BUCKET_SMALL_COLLISION_BORDER_BOTTOM_" + Num(j), "BUCKET_SMALL_COLLISION_BORDER_BOTTOM",
                   sx + bottom->GetX(), sy + bottom->GetY(), order + 100 + j);
        else
            ReportMissing("small bucket " + Num(j) + " has no \"BUCKET_SMALL_COLLISION_BOTTOM_" + Num(j) + "\"");
        for (int k = 1; k <= 19; ++k)
        {
            // Side walls may have gaps in their numbers. Their bodies are hidden after creation,
            // as they serve only to hold the ball in.
            GameNode* side = GetChild("BUCKET_SMALL_COLLISION_SIDE_" + Num(j) + "_" + Num(k), true);
            if (!side)
                continue;
            WorldObject* wall =
                MakeAt("BUCKET_SMALL_COLLISION_BORDER_SIDE_" + Num(j) + "_" + Num(k),
                       "BUCKET_SMALL_COLLISION_BORDER_SIDE", sx + side->GetX(), sy + side->GetY(), order + 100 + j + k);
            SetShown(wall, false);
        }
    }
}

void ScenePachinko::CreateSuperBounceBumpers(int order)
{
    for (const char* kind : BUMPER_KINDS)
        for (int i = 1; i <= 19; ++i)
        {
            // Kind and number stay in the body's name, for example BUMPER_SUPER_BOUNCE_STAR_2. The
            // collision handler needs both: the prefix marks a bumper, and the whole name leads
            // back to its sprite marker, which stays visible as the picture.
            const std::string suffix = std::string(kind) + "_" + Num(i);
            GameNode* marker = GetChild("SPRITE_BUMPER_SUPER_BOUNCE_" + suffix, true);
            if (!marker)
                continue;
            MakeAt("BUMPER_SUPER_BOUNCE_" + suffix, "BUMPER_SUPER_BOUNCE_NORMAL", marker->GetX(), marker->GetY(),
                   order + i);
            SetShown(GetChild("HIDDEN_BUMPER_SUPER_BOUNCE_" + suffix, true), false);
        }
}

void ScenePachinko::CreateSpinbarFrees(int order)
{
    ResourceManager* resources = Resources();
    for (const SpinBarGroup& group : SPIN_BAR_GROUPS)
    {
        // Fetched once for each group and shared by its bars. If it is not found, the bars keep
        // the picture from their template.
        std::shared_ptr<Image> image = resources ? resources->GetImage(group.image, SECTION) : nullptr;
        for (int i = 1; i <= group.last; ++i)
        {
            const std::string name = group.prefix + Num(i);
            GameNode* marker = GetChild(name, true);
            if (!marker)
                continue;
            auto* bar = dynamic_cast<Sprite*>(
                MakeAt(name, "SPINBAR_FREE_SMALL", marker->GetX(), marker->GetY(), order + group.offset + i));
            if (bar && image)
                bar->SetImage(image);
            // The new bar draws itself and turns, so the motionless marker underneath must
            // disappear.
            marker->SetVisible(false);
            if (group.motor == 0.0f || !m_World)
                continue;
            // The body was created under the marker's name just above, which is why this lookup by
            // name finds the bar's own body.
            Body* body = m_World->GetBody(name);
            b2RevoluteJoint* joint = body ? body->GetRevoluteJoint() : nullptr;
            if (!joint)
            {
                ReportMissing("the motor bar \"" + name + "\" has no pivot; it stands still");
                continue;
            }
            // Box2D drives a revolute joint towards the motor speed with at most this torque, and
            // only while the motor is enabled. The large torque lets a bar keep its speed when the
            // ball hits it.
            joint->SetMaxMotorTorque(MOTOR_TORQUE);
            joint->SetMotorSpeed(group.motor);
            joint->EnableMotor(true);
        }
    }
}

void ScenePachinko::CreateTeeters(int order)
{
    ResourceManager* resources = Resources();
    std::shared_ptr<Image> image = resources ? resources->GetImage("IMAGE_TEETER_LOG", SECTION) : nullptr;
    for (int i = 1; i <= 19; ++i)
    {
        const std::string name = "TEETER_" + Num(i);
        GameNode* marker = GetChild(name, true);
        if (!marker)
            continue;
        auto* teeter = dynamic_cast<Sprite*>(MakeAt(name, "TEETER_NORMAL", marker->GetX(), marker->GetY(), order + i));
        if (teeter && image)
            teeter->SetImage(image);
        marker->SetVisible(false);
    }
}

// Differs from the other builders in that the marker is not hidden but handed to the peg as its
// picture. Centre, radius and speed of the circling come from the marker's own properties.
void ScenePachinko::CreateRevolvingPegs(int order)
{
    for (int i = 1; i <= 39; ++i)
    {
        const std::string name = "REVOLVING_PEG_" + Num(i);
        auto* marker = ChildAs<RevolvingPegSprite>(this, name);
        // A marker with a refused value said so as it was read.
        if (!marker || !marker->IsUsable())
            continue;
        auto* peg = dynamic_cast<RevolvingPeg*>(
            MakeAt(name, "REVOLVING_PEG_NORMAL", marker->GetX(), marker->GetY(), order + i));
        if (!peg)
            continue;
        peg->SetRevolveAnchor(marker->GetRevolveAnchorX(), marker->GetRevolveAnchorY());
        peg->SetRevolveRadius(marker->GetRevolveRadius());
        peg->SetRevolveSpeed(marker->GetRevolveSpeed());
        // The angle must be copied to the peg before the marker's is zeroed, or it would be lost.
        // From here on the peg holds the rotation and the picture starts unturned.
        peg->SetRotation(marker->GetRotation());
        marker->SetRotation(0.0f);
        peg->SetSprite(SmartPtr<Sprite>(marker));
    }
}

// The layout shows the latch in its closed position. A marker drawn with rotation 40 gives a latch
// that closes at 40 and opens at 0. Without a marker or a usable template m_Latch stays null, and
// its users test for that.
void ScenePachinko::CreateLatch(int order)
{
    GameNode* node = GetChild("LATCH", true);
    auto* marker = dynamic_cast<Sprite*>(node);
    if (!marker)
        return;
    m_Latch.reset(dynamic_cast<Latch*>(MakeAt("LATCH", "LATCH_NORMAL", marker->GetX(), marker->GetY(), order)));
    if (!m_Latch)
        return;
    ResourceManager* resources = Resources();
    if (std::shared_ptr<Image> image = resources ? resources->GetImage("IMAGE_LATCH", SECTION) : nullptr)
        m_Latch->SetImage(image);
    marker->SetVisible(false);
    m_Latch->SetOpenRotation(0.0f);
    m_Latch->SetClosedRotation(marker->GetRotation());
    // Anchor and pivot are copied so that the latch swings about the same point as the marker in
    // the layout.
    m_Latch->SetAnchorPoint(marker->GetAnchorPoint().point.x, marker->GetAnchorPoint().point.y);
    m_Latch->SetPivotPoint(marker->GetPivotPoint().point.x, marker->GetPivotPoint().point.y);
    // Comes last because closing needs the closed rotation set above.
    m_Latch->Close();
}

void ScenePachinko::CreateBottomBucketWalls(int order)
{
    for (int i = 1; i <= 29; ++i)
    {
        const std::string name = "BOTTOM_BUCKET_WALL_" + Num(i);
        if (GameNode* marker = GetChild(name, true))
            MakeAt(name, "BOTTOM_BUCKET_WALL", marker->GetX(), marker->GetY(), order + i);
    }
}

BallNormal* ScenePachinko::CreateBallNormal(float x, float y)
{
    // Yields null when the object cannot be created or is not a BallNormal, so both users check
    // m_Ball afterwards.
    return dynamic_cast<BallNormal*>(CreateObject("BALL_NORMAL", x, y));
}

// Links the listed nodes under the scene again, one after the other, so that later ones lie above
// earlier ones; the call order below is the drawing order from bottom to top. It must run again
// whenever a new ball is added, or the ball would cover the frame and the labels.
void ScenePachinko::SetZOrders()
{
    auto top = [this](GameNode* node) {
        if (node)
            GameTree::LinkNodeUnder(this, node);
    };
    auto named = [this, &top](const std::string& name) { top(GetChild(name, true)); };
    for (int i = 1; i <= 10; ++i)
        named("SPRITE_BUMPER_SUPER_BOUNCE_CORN_" + Num(i));
    for (int i = 1; i <= 5; ++i)
        named("SPRITE_BUMPER_SUPER_BOUNCE_STAR_" + Num(i));
    for (int i = 1; i <= 4; ++i)
        named("SPRITE_BUMPER_SUPER_BOUNCE_CACTUS_" + Num(i));
    named("TOP_LAYER_FRAME");
    top(m_SheenHeader.get());
    for (const char* name : SORRY_ODD)
        named(name);
    for (int i = 1; i <= 4; ++i)
        named("AMBIENT_CLOUD_" + Num(i));
    for (int b = 14; b <= 19; ++b)
    {
        named("TOP_LAYER_BUCKET_" + Num(b));
        named("LABEL_BUCKET_" + Num(b));
    }
    for (const char* name : TOP_LAYERS)
        named(name);
    for (const char* name : TITLE_LAYERS)
        named(name);
    // Only labels already collected by SetupPayoutLabels are raised here, so that method has to
    // run first.
    for (int i = 0; i < HIGHLIGHTS && i < m_PayoutLabels.size(); ++i)
        top(m_PayoutLabels[i].get());
    for (auto* pool : {&m_StarfishParticles, &m_CactusThornParticles, &m_PopcornParticles, &m_FruitBasketParticles,
                       &m_BubblesParticles})
        for (int i = 0; i < pool->size(); ++i)
            top((*pool)[i].get());
    named("COINS");
}

// ---- Launcher ----

void ScenePachinko::ApplyPowerRule()
{
    // The pull as a percentage of PULL_RANGE, mapped linearly between the two limits. A quarter of
    // the range with limits 2 and 6 gives 2 + 4 * 25 / 100 = 3. At or above the rest position
    // nothing changes, so the last power remains after the handle has gone back.
    const float pct = (m_HandleY - m_HandleRestY) / PULL_RANGE * 100.0f;
    if (pct > 0.0f)
        m_Power = m_PowerMeterMin + (m_PowerMeterMax - m_PowerMeterMin) * pct / 100.0f;
}

void ScenePachinko::SetHandleFrame(int frame)
{
    // Frames that the handle's picture does not have are ignored, so a picture with fewer frames
    // keeps the one it shows.
    if (m_LauncherHandle && frame < m_LauncherHandle->GetFrameCount())
        m_LauncherHandle->SetCurrentFrame(frame);
}

void ScenePachinko::Tick(int ms)
{
    SceneBox2D::Tick(ms);
    // Runs after the base update. The two calls that follow use different sources: the power comes
    // from m_HandleY, the chosen position, while the meter follows the sprite, so the bar fills
    // smoothly while the handle is still moving.
    WatchFlight(ms);
    ApplyPowerRule();
    UpdatePowerMeter();
}

void ScenePachinko::UpdatePowerMeter()
{
    if (!m_PowerMeterFull || !m_LauncherHandle)
        return;
    const float top = m_PowerMeterFull->GetY();
    // Reveals the full meter from its top edge down to the handle. With the meter at y 450 and the
    // handle at 520, a strip 70 pixels high is visible.
    m_PowerMeterFull->SetClipRect(Rectangle_t<float>(0.0f, top, METER_CLIP_WIDTH, m_LauncherHandle->GetY() - top));
}

// Picks a handle position, not a power, so that the handle visibly travels to it and
// ApplyPowerRule derives the power as for a manual pull. Without a random generator the position
// is 480.
void ScenePachinko::SetRandomPowerMeterValue()
{
    m_HandleY = static_cast<float>(Random::g_Random ? Random::g_Random->GetInt(480, 652) : 480);
    ApplyPowerRule();
}

bool ScenePachinko::OnMouseLeftDown(const MouseMessageData& data)
{
    // The handle is held only while the coins cover the bet it would take.
    if (m_GameState != STATE_READY || !m_LauncherHandle || !m_LauncherBall || Coins() < m_TotalBet)
        return SceneBox2D::OnMouseLeftDown(data);
    const bool onHandle = m_LauncherHandle->IsInside(data.x, data.y);
    const bool onMeter = m_PowerMeterFull && m_PowerMeterFull->IsInside(data.x, data.y);
    if (!onHandle && !onMeter)
        return SceneBox2D::OnMouseLeftDown(data);
    // Both values start equal. OnMouseMoved takes that equality as the sign that a held handle
    // begins to move, and OnMouseLeftUp uses it to tell a click from a drag.
    m_HandleY = m_HandleGrabY = m_LauncherHandle->GetY();
    SetHandleFrame(HANDLE_HELD);
    m_IsHandleGrabbed = true;
    m_LauncherBall->SetLocation(m_LauncherHandle->GetX(), m_LauncherBallRestY);
    return true;
}

// Holding alone is not dragging: the first move after a grab sets the drag flag, and from then on
// the handle follows the pointer's height. While nothing is dragged, only the handle's picture is
// updated.
bool ScenePachinko::OnMouseMoved(const MouseMessageData& data)
{
    if (m_IsHandleGrabbed && m_HandleY == m_HandleGrabY)
        m_IsDraggingHandle = true;
    if (m_IsDraggingHandle && m_GameState == STATE_READY && m_LauncherHandle && m_LauncherBall)
    {
        // The sprite stands at m_HandleY after every drag step, so the last two terms cancel and
        // the handle lands on the pointer: with the handle at 500 and the pointer at 530 the
        // result is 530, within the clamp.
        m_HandleY = Clamp(data.y - m_LauncherHandle->GetY() + m_HandleY);
        m_LauncherHandle->SetY(m_HandleY);
        SetHandleFrame(HANDLE_HELD);
        // The ball rides one and a half of its heights above the handle: a 20 pixel ball over a
        // handle at 530 sits at 500.
        m_LauncherBall->SetLocation(m_LauncherHandle->GetX(), m_HandleY - 1.5f * m_LauncherBall->GetHeight());
    }
    else if (m_LauncherHandle)
    {
        if (m_GameState == STATE_READY)
            SetHandleFrame(m_LauncherHandle->IsInside(data.x, data.y) ? HANDLE_HOVER : HANDLE_IDLE);
        else
            SetHandleFrame(HANDLE_DISABLED);
    }
    return SceneBox2D::OnMouseMoved(data);
}

bool ScenePachinko::OnMouseLeftUp(const MouseMessageData& data)
{
    if (m_GameState != STATE_READY || !m_IsHandleGrabbed || !m_LauncherHandle || !m_LauncherBall)
    {
        // A release without a valid grab must still clear both flags, or the next mouse move would
        // go on dragging a handle that nobody holds.
        m_IsHandleGrabbed = false;
        m_IsDraggingHandle = false;
        return false;
    }
    // The stake is taken now and remembered apart from m_TotalBet. Payout and refund both use
    // m_Stake, so they match what this ball cost.
    m_Stake = m_TotalBet;
    GetCasinoFrame().SetTotalCoins(PachinkoRules::Stake(Coins(), m_Stake));
    EnableBetButtons(false);

    int duration = METER_MS;
    // The release picks the power in one of four ways. A real drag uses the pointer's height; a
    // drag back to the start keeps the power; a click on the handle draws a random pull; a click
    // on the meter uses the height clicked, and any other release draws a random pull too.
    if (m_IsDraggingHandle && m_HandleY != m_HandleGrabY)
    {
        m_HandleY = Clamp(data.y);
        ApplyPowerRule();
        if (m_HandleY != m_HandleGrabY)
            duration = QUICK_MS;
    }
    else if (m_IsDraggingHandle)
    {
        // Dragged back to the grab height: the power stays as it is.
    }
    else if (m_HandleY <= m_HandleGrabY + CLICK_SLACK && m_LauncherHandle->IsInside(data.x, data.y))
        SetRandomPowerMeterValue();
    else if (m_PowerMeterEmpty && m_PowerMeterEmpty->IsInside(data.x, data.y))
    {
        m_HandleY = Clamp(data.y);
        ApplyPowerRule();
    }
    else
        SetRandomPowerMeterValue();

    // The distance the handle still has to travel. The ball moves by the same amount: from 480 to
    // a target of 560 this is 80, so a ball at 440 goes to 520.
    const float off = m_HandleY - m_LauncherHandle->GetY();
    if (std::shared_ptr<ModifierGroup> group = NamedGroup(GROUP_INCREASE))
    {
        Sprite* handle = m_LauncherHandle.get();
        Sprite* ball = m_LauncherBall.get();
        group
            ->Then(Animate::Motion(handle, handle->GetX(), handle->GetY(), handle->GetX(), m_HandleY, METER_MS,
                                   DISTRIBUTION_EASE_OUT))
            ->Also(Animate::Motion(ball, ball->GetX(), ball->GetY(), handle->GetX(), ball->GetY() + off, duration,
                                   DISTRIBUTION_EASE_OUT))
            ->Then(Animate::Call(this, &ScenePachinko::LaunchBall));
    }
    SetHandleFrame(HANDLE_DISABLED);
    // The state changes before the ball is shot, which blocks further grabs during the animation.
    // WatchFlight does not count this time, because m_InFlight is still false until BallShoot.
    SetGameState(STATE_IN_PLAY);
    m_IsDraggingHandle = m_IsHandleGrabbed = false;
    return true;
}

// Last step of the launch chain. The casino button stays disabled until EndFlight, so the player
// cannot leave by it while a stake is in the air. The flag set here makes the next Step send the
// handle back.
void ScenePachinko::LaunchBall()
{
    if (m_CasinoButton)
        m_CasinoButton->SetEnabled(false);
    m_IsBallLaunched = true;
    BallShoot();
    PlaySoundNode(SOUND_GATE_OPEN);
    if (m_Latch)
        m_Latch->Open();
}

void ScenePachinko::BallShoot()
{
    PlaySoundNode(SOUND_LAUNCH);
    const float x = m_LauncherBall ? m_LauncherBall->GetX() : 0.0f;
    const float y = m_LauncherBall ? m_LauncherBall->GetY() : 0.0f;
    // The parked ball from OnInitialize serves the first launch; later m_Ball is empty here and a
    // new one is made at the launcher.
    if (!m_Ball)
        m_Ball.reset(CreateBallNormal(x, y));
    else
        m_Ball->SetLocation(x, y);
    if (!m_Ball)
    {
        ReportMissing("no ball could be made; nothing is launched");
        return;
    }
    m_Ball->SetVisible(true);
    // Needed after a ball has been created, since a newly added object would otherwise lie above
    // the layers meant to cover it.
    SetZOrders();
    SetShown(m_LauncherBall.get(), false);
    m_Ball->SetDoGravity(true);
    // From this moment the watch in Tick counts the flight, so both counters must start from zero.
    m_InFlight = true;
    m_FlightMs = m_StillMs = 0;
    if (m_World)
        m_World->ApplyForce(m_Ball.get(), Point_t<float>(0.0f, -LAUNCH_FORCE * m_Power));
}

void ScenePachinko::Step(float seconds)
{
    SceneBox2D::Step(seconds);
    if (!m_IsBallLaunched)
        return;
    // Cleared at once so that one launch starts one return, however many physics steps follow. The
    // base step above has then already run with the launch force.
    m_IsBallLaunched = false;
    if (!m_LauncherHandle || !m_LauncherBall)
        return;
    std::shared_ptr<ModifierGroup> group = NamedGroup(GROUP_DECREASE);
    if (!group)
        return;
    Sprite* handle = m_LauncherHandle.get();
    Sprite* ball = m_LauncherBall.get();
    const float height = ball->GetHeight();
    group
        ->Then(Animate::Motion(handle, handle->GetX(), handle->GetY(), handle->GetX(), m_HandleRestY, METER_MS,
                               DISTRIBUTION_EASE_OUT))
        ->Also(Animate::Motion(ball, handle->GetX(), handle->GetY() - height, handle->GetX(), m_HandleRestY - height,
                               METER_MS, DISTRIBUTION_EASE_OUT))
        ->Then(Animate::Call(this, &ScenePachinko::ResetLauncher, true));
}

void ScenePachinko::ResetLauncher(bool playSound)
{
    // Putting the chosen position back to rest makes the pull 0, so ApplyPowerRule in Tick no
    // longer changes the power.
    m_HandleY = m_HandleRestY;
    if (playSound)
        PlaySoundNode(SOUND_GATE_CLOSE);
    if (m_Latch)
        m_Latch->Close();
}

void ScenePachinko::SetLauncherBall()
{
    PlaySoundNode(SOUND_ARRIVE);
    if (m_LauncherBall)
    {
        m_LauncherBall->SetY(m_LauncherBallRestY);
        m_LauncherBall->SetVisible(true);
        // Fades the ball in only if something left it partly transparent; a fully opaque ball
        // simply appears.
        if (m_LauncherBall->GetColor().a != 1.0f)
            if (std::shared_ptr<ModifierGroup> group = NamedGroup(GROUP_FADE_IN))
                group->Then(Animate::Alpha(m_LauncherBall.get(), 0.0f, 1.0f, FADE_IN_MS));
    }
    SetHandleFrame(HANDLE_IDLE);
}

// ---- Collisions ----

// The latch's pending move is cleared before Box2D steps, so it never reads
// "open" while contacts are reported: the wall sound stays silent.
void ScenePachinko::OnBallWallCollision(Ball*, Body*) {}

void ScenePachinko::OnBallSpinBarCollision(Ball*, Body*) { PlaySoundNode(SOUND_DEFLECTOR); }

// Lights the picture with frame 1 and returns it to frame 0 after LIT_MS. The caller passes a
// picture that is not null; hits that share a group name add their return to the same chain.
void ScenePachinko::Flash(Sprite* picture, const std::string& group)
{
    picture->SetCurrentFrame(1);
    if (std::shared_ptr<ModifierGroup> named = NamedGroup(group))
        named->Then(Animate::Delay(LIT_MS))->Then(Animate::Frame(picture, 0));
}

void ScenePachinko::OnBallPegCollision(Ball* ball, Body* body, const ContactPoint*)
{
    if (!body)
        return;
    const std::string& name = body->GetName();
    // The body's name leads back to the marker's sprite. For hidden pegs, or where no such sprite
    // exists, this is null and the light is left out.
    auto* picture = ChildAs<Sprite>(this, "SPRITE_" + name);
    if (!Contains(name, "BUMPER_SUPER_BOUNCE_"))
    {
        PlaySoundNode(SOUND_PEG);
        if (Contains(name, "HIDDEN_PEG_"))
            return;
        if (picture)
            Flash(picture, GROUP_PEG);
        PlayPegParticle(body->GetX(), body->GetY());
        return;
    }
    PlaySoundNode(SOUND_BUMPER);
    if (Contains(name, "STAR"))
        PlaySuperPegStarParticle(body->GetX(), body->GetY());
    else if (Contains(name, "CORN"))
        PlaySuperPegCornParticle(body->GetX(), body->GetY());
    else if (Contains(name, "CACTUS"))
        PlaySuperPegCactusParticle(body->GetX(), body->GetY());
    if (picture)
        Flash(picture, GROUP_BUMPER);
    const float r = Random::g_Random ? Random::g_Random->NextFloat() : 0.0f;
    // A random strength between the two tuned limits, applied equally to x and y, so the kick runs
    // along the diagonal. Limits 0.5 and 1.5 with r = 0.25 give 0.75 * 800 = 600 on each axis.
    const float m = (m_SuperBounceMin + r * (m_SuperBounceMax - m_SuperBounceMin)) * KICK_SCALE;
    if (m_World)
        m_World->ApplyForce(ball, Point_t<float>(m, m));
}

void ScenePachinko::OnBallRevolvingPegCollision(Ball*, Body* body)
{
    PlaySoundNode(SOUND_PEG);
    auto* peg = dynamic_cast<RevolvingPeg*>(body);
    Sprite* picture = peg ? peg->GetSprite() : nullptr;
    // A picture not on frame 0 is still lit from an earlier hit: the sound plays again, but
    // neither the light nor the bubbles restart.
    if (!picture || picture->GetCurrentFrame() != 0)
        return;
    // Each peg returns to its first frame in its own group, so a hit on
    // another peg cannot cancel the return and leave this one lit for good.
    const std::string group = std::string(GROUP_REVOLVING) + body->GetName();
    Animate::Stop(group);
    Flash(picture, group);
    PlayRotatingPegParticle(picture->GetX(), picture->GetY());
}

// ---- Particles ----

void ScenePachinko::PlayFromPool(TZVector<SmartPtr<ParticleEffect>>& pool, float x, float y, const char* sound)
{
    for (int i = 0; i < pool.size(); ++i)
    {
        ParticleEffect* effect = pool[i].get();
        if (!effect)
            continue;
        const float s = effect->m_InitialTime;
        const float t = effect->m_ElapsedTime;
        // Compared in whole milliseconds: with 0.5 and 1.0 this is 1500 against 1000 and the
        // effect is passed over; with 0 and 1.0 it is 1000 against 1000 and the effect is reused
        // even though it is marked as playing.
        if (effect->m_Playing && static_cast<int>(1000.0f * (s + t)) > static_cast<int>(1000.0f * t))
            continue;
        effect->SetLocation(x, y);
        effect->SetVisible(true);
        effect->Play();
        if (sound)
            PlaySoundNode(sound);
        return;
    }
}

void ScenePachinko::PlayPegParticle(float x, float y) { PlayFromPool(m_PegParticles, x, y, nullptr); }
void ScenePachinko::PlaySuperPegStarParticle(float x, float y) { PlayFromPool(m_StarfishParticles, x, y, nullptr); }
void ScenePachinko::PlaySuperPegCactusParticle(float x, float y)
{
    PlayFromPool(m_CactusThornParticles, x, y, nullptr);
}
void ScenePachinko::PlaySuperPegCornParticle(float x, float y)
{
    PlayFromPool(m_PopcornParticles, x, y, SOUND_POPCORN);
}
void ScenePachinko::PlayRotatingPegParticle(float x, float y) { PlayFromPool(m_BubblesParticles, x, y, SOUND_BUBBLES); }
void ScenePachinko::PlaySuperPegFruitParticle(float x, float y) { PlayFromPool(m_FruitBasketParticles, x, y, nullptr); }

// Looks a pool up by its library name and returns null for an unknown one. The pointer refers to a
// member of this scene, so it must not outlive the scene.
const TZVector<SmartPtr<ParticleEffect>>* ScenePachinko::GetParticlePool(const std::string& library) const
{
    const std::pair<const char*, const TZVector<SmartPtr<ParticleEffect>>*> pools[] = {
        {"PARTICLE_PEG", &m_PegParticles},         {"PARTICLE_STARFISH", &m_StarfishParticles},
        {"PARTICLE_POPCORN", &m_PopcornParticles}, {"PARTICLE_CACTUS_THORN", &m_CactusThornParticles},
        {"PARTICLE_BUBBLES", &m_BubblesParticles}, {"PARTICLE_FRUIT_BASKET", &m_FruitBasketParticles}};
    for (const auto& pool : pools)
        if (library == pool.first)
            return pool.second;
    return nullptr;
}

// ---- Sounds ----

void ScenePachinko::CreateSoundNodeMap()
{
    // PlaySoundNode searches this map, so a sound used by the scene or its frame needs an entry
    // here together with the section that holds it.
    CasinoGameFrame::FillSoundNodes(m_SoundNodes,
                                    {{SOUND_LAUNCH, SECTION},
                                     {SOUND_PEG, SECTION},
                                     {SOUND_BUMPER, SECTION},
                                     {SOUND_DEFLECTOR, SECTION},
                                     {"SOUND_PACHINKO_WIN", SECTION},
                                     {"SOUND_PACHINKO_LOSE", SECTION},
                                     {SOUND_ARRIVE, SECTION},
                                     {"SOUND_PACHINKO_WALL_HIT", SECTION},
                                     {SOUND_GATE_OPEN, SECTION},
                                     {SOUND_GATE_CLOSE, SECTION},
                                     {SOUND_BUBBLES, SECTION},
                                     {SOUND_POPCORN, SECTION},
                                     {CasinoGameFrame::SOUND_TOTAL, SECTION_DEFAULT},
                                     {CasinoGameFrame::SOUND_FALLING_COIN, CasinoGameFrame::SECTION_CASINO_GENERIC}},
                                    [this](const std::string& what) { ReportMissing(what); });
}

SoundNode* ScenePachinko::GetSoundNode(const std::string& name) const
{
    return CasinoGameFrame::FindSoundNode(m_SoundNodes, name);
}

void ScenePachinko::PlaySoundNode(UTF8String name) { CasinoGameFrame::RestartSoundNode(m_SoundNodes, name, true); }

// ---- Bets, bucket hits and the game states ----

void ScenePachinko::SetGameState(int state)
{
    // Entering the current state again does nothing, so the work below runs once per change.
    if (state == m_GameState)
        return;
    if (state == STATE_READY)
    {
        // The launcher is reset silently, because the handle's return has already played the
        // closing sound after a launch. The buttons come last, and enabling them also places the
        // bet for the new round.
        ResetLauncher(false);
        SetLauncherBall();
        EnableBetButtons(true);
    }
    else if (state == STATE_OUT_OF_COINS)
    {
        // The way back to the casino must stay open here, since no further launch is possible. The
        // launcher's ball is hidden and the handle shows its disabled frame.
        if (m_CasinoButton)
            m_CasinoButton->SetEnabled(true);
        ResetLauncher(false);
        SetupPayoutLabels(false);
        EnableBetButtons(false);
        SetHandleFrame(HANDLE_DISABLED);
        GetCasinoFrame().WarnWhenActive();
        SetShown(m_LauncherBall.get(), false);
    }
    m_GameState = state;
}

// Out of coins as soon as no bet can be paid, not only at 0: a balance below
// the smallest bet would otherwise launch balls that cost and pay nothing.
int ScenePachinko::GetNextGameState() const { return m_Rules.NextState(Coins()); }

void ScenePachinko::ReadBets()
{
    for (int i = 1; i <= BETS; ++i)
    {
        const std::string key = "PACHINKO_BET_" + Num(i);
        m_Rules.SetBet(i - 1, TuningInt(key), key);
        // Stores what the rules hold after SetBet rather than the raw tuning value, so that the
        // displayed payouts and the affordability check use the same number.
        m_Bets[i - 1] = m_Rules.GetBet(i - 1);
    }
}

void ScenePachinko::ReadMultipliers()
{
    for (int n = 1; n <= BUCKETS; ++n)
    {
        const std::string key = "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_" + Num(n);
        // The rules take bucket numbers from 1, while m_PayoutMultipliers counts from 0; the bets
        // above count from 0 in both places.
        m_Rules.SetMultiplier(n, TuningInt(key), key);
        m_PayoutMultipliers[n - 1] = m_Rules.GetMultiplier(n);
    }
}

void ScenePachinko::PlaceBet(int index, bool animate)
{
    // An index out of range or a bet beyond the balance leaves the previous bet and its labels
    // untouched.
    if (index < 0 || index >= BETS || !m_Rules.CanAfford(Coins(), index))
        return;
    m_SelectedBet = index;
    SetTotalBet(m_Bets[index]);
    AlertPayouts(m_TotalBet, animate);
    UnSelectAllBetButtons();
    // A disabled button is not checked, even if its bet has just been placed.
    if (index < m_BetButtons.size() && m_BetButtons[index] && m_BetButtons[index]->IsEnabled())
        m_BetButtons[index]->SetChecked(true);
}

void ScenePachinko::SetTotalBet(int coins)
{
    ReadBets();
    m_TotalBet = coins;
}

void ScenePachinko::SetupBetButtons()
{
    m_BetButtons.clear();
    for (int k = 1; k <= BETS; ++k)
    {
        SmartPtr<Switch> button(RequireChild<Switch>(this, "BUTTON_BET_" + Num(k), "Pachinko"));
        if (button)
            button->SetEnabled(false);
        // A missing button is stored as an empty entry, so that position k - 1 always belongs to
        // bet k. Each button starts disabled until STATE_READY enables it.
        m_BetButtons.push_back(button);
    }
}

// Enables the bets that the balance covers, then settles on one. When enabling, it starts at the
// last chosen bet and moves down until an enabled button is found.
void ScenePachinko::EnableBetButtons(bool enable)
{
    const int coins = Coins();
    if (coins <= 0)
        enable = false;
    for (int i = 0; i < BETS && i < m_BetButtons.size(); ++i)
    {
        Switch* button = m_BetButtons[i].get();
        if (!button)
            continue;
        if (enable && m_Rules.CanAfford(coins, i))
            button->SetEnabled(true);
        else
        {
            button->SetChecked(false);
            button->SetEnabled(false);
        }
    }
    if (!enable)
        return;
    // If the third bet was chosen but only the first two can now be paid, index 2 fails and index
    // 1 is placed. If none is enabled, m_SelectedBet ends at 0 and no bet is placed.
    for (int i = std::min(m_SelectedBet, BETS - 1); i >= 0; --i)
    {
        m_SelectedBet = i;
        if (i < m_BetButtons.size() && m_BetButtons[i] && m_BetButtons[i]->IsEnabled())
        {
            PlaceBet(i, false);
            return;
        }
    }
}

void ScenePachinko::UnSelectAllBetButtons()
{
    for (int i = 0; i < m_BetButtons.size(); ++i)
        if (m_BetButtons[i])
            m_BetButtons[i]->SetChecked(false);
}

void ScenePachinko::SetupPayoutLabels(bool)
{
    m_PayoutLabels.clear();
    // Missing labels are kept as empty entries, so that index n - 1 matches bucket n in the payout
    // arrays.
    for (int n = 1; n <= BUCKETS; ++n)
        m_PayoutLabels.push_back(SmartPtr<Label>(ChildAs<Label>(this, "LABEL_BUCKET_" + Num(n))));
}

void ScenePachinko::CalculatePayouts(int bet, bool animate)
{
    for (int i = 0; i < BUCKETS; ++i)
    {
        // Bet 5 with multiplier 3 gives 15 and the text "+15". A payout of 0 or less leaves its
        // label as it is.
        m_Payouts[i] = bet * m_PayoutMultipliers[i];
        Label* label = i < m_PayoutLabels.size() ? m_PayoutLabels[i].get() : nullptr;
        if (m_Payouts[i] <= 0 || !label)
            continue;
        label->SetText(UTF8String("+" + Num(m_Payouts[i])));
        label->SetAlpha(1.0f);
        label->SetVisible(true);
        if (!animate)
            continue;
        label->SetScale(0.0f);
        // Each label has its own group, so all can grow at the same time while a restart of one
        // does not stop the others.
        const std::string name = "AlertPayoutsGrow" + Num(i);
        Animate::Stop(name);
        if (std::shared_ptr<ModifierGroup> group = NamedGroup(name))
            group->Then(Animate::Scale(label, 0.0f, 0.0f, 1.0f, 1.0f, GROW_MS, DISTRIBUTION_EASE_OUT))
                ->Also(Animate::Alpha(label, 0.0f, 1.0f, GROW_MS));
    }
}

void ScenePachinko::AlertPayouts(int bet, bool animate)
{
    // Computed before the loop because the amounts decide which labels take part. CalculatePayouts
    // repeats the same sum when it writes the texts.
    for (int i = 0; i < BUCKETS; ++i)
        m_Payouts[i] = bet * m_PayoutMultipliers[i];
    bool written = false;
    for (int i = 0; i < m_PayoutLabels.size(); ++i)
    {
        Label* label = m_PayoutLabels[i].get();
        if (!label || m_Payouts[i] <= 0)
            continue;
        label->SetScale(1.0f);
        label->SetAlpha(1.0f);
        if (!animate)
        {
            // One call writes the texts of all labels, so the flag keeps it from being repeated
            // for every label in the loop.
            if (!written)
                CalculatePayouts(bet, false);
            written = true;
            continue;
        }
        const std::string name = "AlertPayouts" + Num(i);
        Animate::Stop(name);
        // The old amount swells to double size and fades out before the text changes; the last
        // step then writes the new amounts and lets them grow in.
        if (std::shared_ptr<ModifierGroup> group = NamedGroup(name))
            group->Then(Animate::Visible(label, true))
                ->Then(Animate::Scale(label, 1.0f, 1.0f, 2.0f, 2.0f, SWELL_MS, DISTRIBUTION_EASE_OUT))
                ->Also(Animate::Alpha(label, 0.85f, 0.0f, SWELL_MS))
                ->Then(Animate::Call(this, &ScenePachinko::CalculatePayouts, bet, true));
    }
}

void ScenePachinko::AlertWinTotals()
{
    if (!m_CoinsLabel)
        return;
    PlaySoundNode(CasinoGameFrame::SOUND_TOTAL);
    Animate::Stop(GROUP_WIN_TOTAL);
    NumberLabel* label = m_CoinsLabel.get();
    // Stopping the group can leave the label half grown, so size and opacity are restored before
    // the blossom starts.
    label->SetScale(1.0f);
    label->SetAlpha(1.0f);
    if (std::shared_ptr<ModifierGroup> group = NamedGroup(GROUP_WIN_TOTAL))
        group->Then(Animate::Visible(label, true))
            ->Then(Animate::Scale(label, 0.0f, 0.0f, 1.5f, 1.5f, BLOSSOM_MS, DISTRIBUTION_LINEAR))
            ->Then(Animate::Scale(label, 1.5f, 1.5f, 1.0f, 1.0f, BLOSSOM_MS, DISTRIBUTION_LINEAR));
}

void ScenePachinko::CelebrateWin()
{
    if (m_SheenHeader)
        if (std::shared_ptr<ModifierGroup> sheen = NamedGroup("SheenHeader"))
            sheen->Then(
                Animate::Frame(m_SheenHeader.get(), SHEEN_FRAME_MS, SHEEN_REPEAT, FRAME_FORWARD, ANIMATION_LOOP));
    // Read after the payout has been credited by the caller, so a win on the last coins can keep
    // the machine playable. The state itself changes only at the end of the shower.
    const int next = GetNextGameState();
    std::shared_ptr<ModifierGroup> shower = NamedGroup(CasinoGameFrame::GROUP_SHOWER);
    if (!shower)
    {
        SetGameState(next);
        return;
    }
    // One chain: the coins set off together after the sound, the next state follows the wait.
    std::shared_ptr<Modifier> step =
        shower->Then(Animate::Delay(CasinoGameFrame::SHOWER_DELAY_MS))
            ->Then(Animate::Call(this, std::function<void()>([this]() { GetCasinoFrame().PlayFallingCoinSound(); })));
    std::shared_ptr<Modifier> coins;
    for (int delay : {100, 150, 450, 750, 1050, 300, 600, 900})
    {
        std::shared_ptr<Modifier> coin =
            Animate::Call(this, std::function<void()>([this, delay]() { GetCasinoFrame().AnimateFallingCoin(delay); }));
        // The first coin follows the sound step and the others run beside it, so that all are set
        // off together; the different delays given to AnimateFallingCoin spread them out.
        if (coins)
            coins->Also(coin);
        else
            coins = step->Then(coin);
    }
    // Hung on the first coin, which exists because the list is not empty. The hold of 2500 ms is
    // longer than the largest coin delay of 1050 ms.
    coins->Then(Animate::Delay(WIN_HOLD_MS))->Then(Animate::Call(this, &ScenePachinko::SetGameState, next));
}

void ScenePachinko::FlashHighlight(Sprite* highlight)
{
    Animate::Stop(GROUP_FLASH);
    // Out, in and out again, 400 ms each, so the highlight is hidden after about 1200 ms. One
    // group serves all highlights.
    if (std::shared_ptr<ModifierGroup> group = NamedGroup(GROUP_FLASH))
        group->Then(Animate::Visible(highlight, true))
            ->Also(Animate::Alpha(highlight, 1.0f, 0.0f, FLASH_MS))
            ->Then(Animate::Alpha(highlight, 0.0f, 1.0f, FLASH_MS))
            ->Then(Animate::Alpha(highlight, 1.0f, 0.0f, FLASH_MS))
            ->Then(Animate::Visible(highlight, false));
}

// Valid for the six numbers after HIGHLIGHTS. The first three play a picture animation, the next
// three a fruit burst at a fixed place; a larger number would read past the table below.
void ScenePachinko::PlaySmallBucket(int bucket)
{
    if (bucket <= HIGHLIGHTS + 3)
    {
        const int k = bucket - HIGHLIGHTS;
        const std::string name = "SmallBucketAnimate" + Num(k);
        Animate::Stop(name);
        auto* tiki = ChildAs<Sprite>(this, "WIN_ANIM_TIKI_BUCKET_" + Num(bucket));
        if (!tiki)
            return;
        // The animation runs through the frames and back and then returns to frame 0; the picture
        // itself stays visible.
        tiki->SetVisible(true);
        if (std::shared_ptr<ModifierGroup> group = NamedGroup(name))
            group
                ->Then(Animate::Frame(tiki, TIKI_FRAME_MS, 0, std::max(0, tiki->GetFrameCount() - 1), TIKI_REPEAT,
                                      FRAME_FORWARD, ANIMATION_PINGPONG))
                ->Then(Animate::Frame(tiki, 0));
        return;
    }
    static const float FRUIT_AT[3][2] = {{486.0f, 366.0f}, {687.0f, 431.0f}, {282.0f, 431.0f}};
    const float* at = FRUIT_AT[bucket - HIGHLIGHTS - 4];
    PlaySuperPegFruitParticle(at[0], at[1]);
}

void ScenePachinko::OnBallBucketCollision(Ball* ball, Body* body)
{
    // Only the ball in play pays, and only once: a second contact in the same
    // step arrives after the first has already emptied m_Ball.
    if (!ball || !body || !m_Ball || ball != m_Ball.get())
        return;
    // A result of 0 means that the body is no paying bucket, and the ball stays in play.
    const int bucket = PachinkoRules::BucketOfBody(body->GetName());
    if (bucket == 0)
        return;
    m_LastBucket = body->GetName();
    Label* label = ChildAs<Label>(this, "LABEL_BUCKET_" + Num(bucket));
    if (bucket <= HIGHLIGHTS)
    {
        if (Sprite* highlight = m_BucketHighlights[bucket - 1].get())
            FlashHighlight(highlight);
        else
            label = nullptr;
    }
    else
        PlaySmallBucket(bucket);

    // Ends the flight before any coins move, so a second contact finds m_Ball empty and the watch
    // no longer sees a flight.
    EndFlight();
    const int payout = m_Rules.Payout(bucket, m_Stake);
    // Cleared as soon as the payout is computed, so the same stake can be neither paid again nor
    // given back.
    m_Stake = 0;
    GetCasinoFrame().SetTotalCoins(PachinkoRules::Credit(Coins(), payout));

    if (payout > 0)
    {
        AlertWinTotals();
        PlaySoundNode("SOUND_PACHINKO_WIN");
        CelebrateWin();
        if (label)
        {
            // The label rises 100 pixels while fading, returns unseen and reappears. That takes
            // 1500 + 100 + 200 = 1800 ms, less than the hold that precedes the next state after a
            // win.
            const float y = label->GetY();
            Animate::Stop(GROUP_SCORE);
            label->SetVisible(true);
            if (std::shared_ptr<ModifierGroup> group = NamedGroup(GROUP_SCORE))
                group->Then(Animate::MotionY(label, y, y - RISE, RISE_MS, DISTRIBUTION_EASE_OUT))
                    ->Also(Animate::Alpha(label, 1.0f, 0.0f, RISE_MS))
                    ->Then(Animate::MotionY(label, y - RISE, y, RETURN_MS, DISTRIBUTION_LINEAR))
                    ->Then(Animate::Alpha(label, 0.0f, 1.0f, REAPPEAR_MS));
        }
        return;
    }
    PlaySoundNode("SOUND_PACHINKO_LOSE");
    const int next = GetNextGameState();
    auto* sorry = ChildAs<Sprite>(this, "SORRY_BUCKET_" + Num(bucket));
    Animate::Stop(GROUP_SORRY);
    std::shared_ptr<ModifierGroup> group = NamedGroup(GROUP_SORRY);
    if (!group)
    {
        SetGameState(next);
        return;
    }
    if (!sorry)
    {
        // No picture for this bucket: the same pause the picture would take.
        group->Then(Animate::Delay(SORRY_IN_MS + RISE_MS + RETURN_MS))
            ->Then(Animate::Call(this, &ScenePachinko::SetGameState, next));
        return;
    }
    // Made transparent before it is shown, so it does not flash at full strength before the fade
    // begins.
    sorry->SetAlpha(0.0f);
    sorry->SetVisible(true);
    const float y = sorry->GetY();
    group->Then(Animate::Alpha(sorry, 0.0f, 1.0f, SORRY_IN_MS))
        ->Then(Animate::MotionY(sorry, y, y - RISE, RISE_MS, DISTRIBUTION_EASE_OUT))
        ->Also(Animate::Alpha(sorry, 1.0f, 0.0f, RISE_MS))
        ->Then(Animate::MotionY(sorry, y, RETURN_MS, false, DISTRIBUTION_LINEAR))
        ->Then(Animate::Visible(sorry, false))
        ->Then(Animate::Call(this, &ScenePachinko::SetGameState, next));
}

// Shared end for a paid and a recovered ball. It leaves m_Stake alone, because both callers still
// need the amount afterwards.
void ScenePachinko::EndFlight()
{
    if (m_Ball)
    {
        m_Ball->SetVisible(false);
        // The ball is marked and released rather than destroyed directly, since this can run while
        // contacts are being reported, when Box2D does not allow bodies to be destroyed.
        m_Ball->SetExtinct(true);
        m_Ball.reset();
    }
    m_InFlight = false;
    m_FlightMs = 0;
    m_StillMs = 0;
    if (m_CasinoButton)
        m_CasinoButton->SetEnabled(true);
}

// The machine, not the player, lost a ball that left the world, came to rest
// off the buckets or never landed: the stake goes back and play goes on.
void ScenePachinko::WatchFlight(int ms)
{
    if (m_GameState != STATE_IN_PLAY || !m_InFlight)
        return;
    if (!m_Ball)
    {
        RecoverBall("the ball is gone");
        return;
    }
    m_FlightMs += ms;
    const bool still = m_Ball->IsSleeping() || m_Ball->GetLinearVelocity().Length() < STILL_SPEED;
    // Stillness must be unbroken: a ball that rests 2900 ms and then moves starts again from 0. A
    // ball that Box2D has put to sleep counts as still.
    m_StillMs = still ? m_StillMs + ms : 0;
    if (m_Ball->IsFrozen())
        RecoverBall("the ball left the world");
    else if (m_StillMs >= STILL_LIMIT_MS)
        RecoverBall("the ball came to rest outside the buckets");
    else if (m_FlightMs >= FLIGHT_LIMIT_MS)
        RecoverBall("the ball did not land in time");
}

void ScenePachinko::RecoverBall(const char* why)
{
    Platform::OutputDebugStringFormat("Pachinko: %s; the bet of %d is given back\n", why, m_Stake);
    ++m_Recovered;
    EndFlight();
    // The stake is credited before it is cleared, and the next state is chosen last, so that it
    // takes the returned coins into account.
    GetCasinoFrame().SetTotalCoins(PachinkoRules::Credit(Coins(), m_Stake));
    m_Stake = 0;
    SetGameState(GetNextGameState());
}

void ScenePachinko::HandleCommand(const std::string& command, BaseObject*)
{
    for (int k = 1; k <= BETS; ++k)
        if (command == "BET_" + Num(k))
        {
            // Outside STATE_READY a bet command is swallowed: it changes nothing and is not passed
            // on to the frame, so the bet cannot change while a ball is in play.
            if (m_GameState == STATE_READY)
                PlaceBet(k - 1, true);
            return;
        }
    GetCasinoFrame().HandleCommand(command);
}
