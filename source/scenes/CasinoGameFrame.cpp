/*
 * Runs what the casino's games share around their own play: the coin total, the falling coins, the
 * introduction, rules and warning dialogs, the entry music and the way back to the lobby. A
 * constant row describes each game, and a frame serves one scene with one row, so the games differ
 * here by data alone. A bunch or a shower of coins becomes a set of simultaneous calls, each of
 * which builds one coin, places it in the drawing order and animates it until it is removed. A
 * warning requested before the scene is active waits for activation. Missing resources are
 * reported, and the effect that needs them is skipped or reduced.
 */
#include "scenes/CasinoGameFrame.h"

#include <iterator>
#include <memory>
#include <vector>

#include "dialogs/DialogCasinoGameIntro.h"
#include "dialogs/DialogCasinoWarning.h"
#include "dialogs/DialogRules.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "io/BasicProperties.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneCasino.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sound/SoundNode.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/NumberLabel.h"
#include "utils/SceneLaunch.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
// The shower's coins, in ms after its sound.
const int SHOWER_DELAYS[] = {1,    150,  250,  300,  350,  450,  500,  600,  750,  800,  900,  950,
                             1050, 1250, 1300, 1350, 1400, 1450, 1500, 1600, 1650, 1700, 1750, 1800,
                             1850, 1900, 1950, 2000, 2050, 2100, 2150, 2200, 2250, 2300, 2350, 2400,
                             2450, 2500, 2550, 2600, 2650, 2700, 2750, 2850, 2900, 2950};

// Hi-lo's pieces that stay in front of the coins, in the order they are re-added.
const char* const HILO_FRONT[] = {
    "FOREGROUND_PIECE_01", "FOREGROUND_PIECE_02", "FOREGROUND_PIECE_03", "FOREGROUND_PIECE_04", "FOREGROUND_PIECE_05",
    "FOREGROUND_PIECE_06", "FOREGROUND_PIECE_07", "FOREGROUND_PIECE_08", "SHEEN_CLUB2",         "SHEEN_SPADE1",
    "SHEEN_SPADE2",        "SHEEN_CLUB1",         "SHEEN_HEART2",        "SHEEN_HEART1",        "SHEEN_DIAMOND2",
    "SHEEN_DIAMOND1",      "SHEEN_HEADER"};
// The wheel's pieces are numbered from 1, so the names run from BLING_ELEMENT_1 to
// BLING_ELEMENT_35.
const int WHEEL_BLING_COUNT = 35;
// In radians: half of pi.
const float QUARTER_TURN = 1.57079633f;
const char* const TOP_CHILD = "SHEEN_HEADER";
const char* const FRONT_BUTTONS[] = {"BUTTON_RULES", "BUTTON_CASINO"};

const char* const SCENE_CASINO = "SCENE_CASINO";
const char* const SECTION_CASINO = "scenecasino";

// Null until a generator exists; the coin code then falls back to fixed choices.
Random* Generator() { return Random::g_Random.get(); }
} // namespace

// Fields a row leaves out keep the defaults of Row. This is the only row that sets coinX, which
// sends its coins down the two sides instead of the middle.
const CasinoGameFrame::Row CasinoGameFrame::SLOTS = [] {
    Row row;
    row.scene = "SCENE_SLOTS";
    row.section = "sceneslots";
    row.coinLabel = "FONT_TTL_COINS";
    // The index keys the player's seen flag and also selects the introduction and the rules, so
    // two games must not share one.
    row.introIndex = 1;
    row.stinger = "SOUND_SLOTS_STINGER";
    row.unloadSections[0] = "sceneslots";
    row.coinX = COIN_X_SIDES;
    row.coinPlace = COIN_BEFORE_ANCHOR;
    row.coinAnchor = "HIGHLIGHT_COLOR_BLOCK_6";
    row.backCommand = "BACK_TO_CASINO";
    row.rulesDialog = DialogRules::NAME_SLOTS;
    return row;
}();
const CasinoGameFrame::Row CasinoGameFrame::HILO = [] {
    Row row;
    row.scene = "SCENE_HILO";
    row.section = "scenehilo";
    row.coinLabel = "FONT_TTL_WINNINGS";
    row.introIndex = 0;
    row.stinger = "SOUND_HILO_STINGER";
    row.unloadSections[0] = "scenehilo";
    row.coinPlace = COIN_UNDER_HILO_TOP;
    row.coinAnchor = TOP_CHILD;
    row.rulesDialog = DialogRules::NAME;
    return row;
}();
// The only row whose introduction depends on tokens and the only one with a warning text.
// SECTION_CASINO_GENERIC is defined further down, yet can be used here: a constant pointer to a
// literal is initialised before any of these lambdas runs.
const CasinoGameFrame::Row CasinoGameFrame::WHEEL = [] {
    Row row;
    row.scene = "SCENE_WHEEL_OF_FORTUNE";
    row.section = "scenewheeloffortune";
    row.coinLabel = "FONT_TTL_COINS";
    row.introIndex = 2;
    row.introOnTokens = true;
    row.stinger = "SOUND_SPINNWIN_STINGER";
    row.warningKey = "TEXT_CASINO_WARNING_NEED_TOKENS";
    row.unloadSections[0] = "scenewheeloffortune";
    row.unloadSections[1] = SECTION_CASINO_GENERIC;
    row.coinPlace = COIN_UNDER_WHEEL_TOP;
    row.coinAnchor = TOP_CHILD;
    row.rulesDialog = DialogRules::NAME;
    return row;
}();
const CasinoGameFrame::Row CasinoGameFrame::PACHINKO = [] {
    Row row;
    row.scene = "SCENE_PACHINKO";
    row.section = "scenepachinko";
    row.coinLabel = "FONT_TTL_WINNINGS";
    row.introIndex = 3;
    row.stinger = "SOUND_PACHINKO_STINGER";
    row.unloadSections[0] = "scenepachinko";
    // Hiding this game still unloads its section, but the scene itself stays with the scene
    // manager.
    row.removeOnHide = false;
    row.coinPlace = COIN_AFTER_ANCHOR;
    row.coinAnchor = "BUTTON_BET_4";
    row.rulesDialog = DialogRules::NAME;
    return row;
}();

const char* const CasinoGameFrame::GROUP_FALLING_COIN = "AnimateFallingCoin";
const char* const CasinoGameFrame::GROUP_BUNCH = "SceneSlots::AnimateABunchOfCoinsFalling";
const char* const CasinoGameFrame::GROUP_SHOWER = "ShowerWithCoins";
// Holds the coin's image and sparkle, so it must be loaded for coins to fall. Of the four rows
// only the wheel's unloads it on hiding.
const char* const CasinoGameFrame::SECTION_CASINO_GENERIC = "casinogeneric";
const char* const CasinoGameFrame::IMAGE_COIN = "IMAGE_COIN_SPIN_01";
const char* const CasinoGameFrame::PARTICLE_COIN = "PARTICLE_COIN_SPARKLER";
const char* const CasinoGameFrame::SOUND_FALLING_COIN = "SOUND_SLOTS_LINE_WIN_JACKPOT";
const char* const CasinoGameFrame::SOUND_SHOWER = "SOUND_SPINNWIN_WINCOINS";
const char* const CasinoGameFrame::SOUND_TOTAL = "SOUND_CASINOGENERIC_TOTALBLOSSOM";

// Compares the text of the name, not the pointer. The result points to a static row and is never
// to be freed; an unknown name gives null, which the caller has to check.
const CasinoGameFrame::Row* CasinoGameFrame::RowOf(const std::string& sceneName)
{
    for (const Row* row : {&SLOTS, &HILO, &WHEEL, &PACHINKO})
        if (sceneName == row->scene)
            return row;
    return nullptr;
}

// Replaces the whole set of nodes. A sound that is not found is reported but still gets a node, so
// a later lookup of its name succeeds. The map is keyed by name without the section, so of two
// entries with one name only the later can be looked up. The report function must not be empty.
void CasinoGameFrame::FillSoundNodes(SoundNodes& nodes,
                                     std::initializer_list<std::pair<const char*, const char*>> sounds,
                                     const std::function<void(const std::string&)>& report, GameNode* parent)
{
    // Clearing the map only drops its own references; nodes that were added to a parent have to be
    // marked as well.
    for (auto& entry : nodes)
        if (entry.second)
            entry.second->SetObsolete(true);
    nodes.clear();
    ResourceManager* resources = Resources();
    for (const auto& sound : sounds)
    {
        std::shared_ptr<Sound> resource = resources ? resources->GetSound(sound.first, sound.second) : nullptr;
        if (!resource)
            report(std::string("no sound \"") + sound.first + "\" in \"" + sound.second + "\"");
        SmartPtr<SoundNode> node(new SoundNode(resource));
        if (parent)
            parent->AddChild(node.get());
        nodes[UTF8String(sound.first)] = node;
    }
}

SoundNode* CasinoGameFrame::FindSoundNode(const SoundNodes& nodes, const std::string& name)
{
    auto found = nodes.find(UTF8String(name));
    return found == nodes.end() ? nullptr : found->second.get();
}

// Stops the node before playing it, so a sound that is still running starts over. An unknown name
// is ignored silently, unlike in PlaySound.
void CasinoGameFrame::RestartSoundNode(const SoundNodes& nodes, const UTF8String& name, bool stopAtOnce)
{
    auto found = nodes.find(name);
    if (found == nodes.end() || !found->second)
        return;
    found->second->StopSample(stopAtOnce);
    found->second->PlaySample(false);
}

CasinoGameFrame::CasinoGameFrame(Scene& scene, const Row& row) : m_FromSceneMap(0), m_Scene(scene), m_Row(row) {}

CasinoGameFrame::~CasinoGameFrame() = default;

// Each distinct text is logged once per frame object. Without this, a missing coin image would log
// 46 equal lines for a single shower, one per coin.
void CasinoGameFrame::ReportMissing(const std::string& what)
{
    if (m_Reported.insert(what).second)
        Platform::OutputDebugStringFormat("Casino game \"%s\": %s\n", m_Row.scene, what.c_str());
}

// The scene constructs the dialog by name, and the cast checks that it is the expected type. One
// of another type is removed again so that it does not linger in the scene. The caller still has
// to fill in the result and activate it.
template <class D>
D* CasinoGameFrame::BuildDialog(const char* name, const char* lost)
{
    Dialog* built = m_Scene.ConstructDialog(name);
    auto* dialog = dynamic_cast<D*>(built);
    if (!dialog)
    {
        ReportMissing(std::string("no dialog \"") + name + "\"; " + lost);
        if (built)
            m_Scene.RemoveDialog(built);
    }
    return dialog;
}

// Looked up on first use and then kept. A failed lookup is not remembered, so each call tries
// again, while the report appears only once.
NumberLabel* CasinoGameFrame::CoinLabel()
{
    if (!m_CoinLabel)
    {
        m_CoinLabel.reset(ChildAs<NumberLabel>(&m_Scene, m_Row.coinLabel));
        if (!m_CoinLabel)
            ReportMissing(std::string("no number label \"") + m_Row.coinLabel + "\"; the coins are not shown");
    }
    return m_CoinLabel.get();
}

int CasinoGameFrame::Coins()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    return player ? player->m_Coins : 0;
}

// The total is absolute, not a change, and a negative one becomes 0: setting -5 stores and shows
// 0. Profile and label are updated independently, so either may be missing.
void CasinoGameFrame::SetTotalCoins(int total)
{
    if (total < 0)
        total = 0;
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
        player->m_Coins = total;
    if (NumberLabel* label = CoinLabel())
        label->SetNumber(total);
}

// Builds the coin at once; the delay only holds back its spin and fall, during which it waits at
// its start height.
void CasinoGameFrame::AnimateFallingCoin(int delay)
{
    ResourceManager* resources = Resources();
    std::shared_ptr<Image> image = resources ? resources->GetImage(IMAGE_COIN, SECTION_CASINO_GENERIC) : nullptr;
    if (!image)
    {
        ReportMissing(std::string("no image \"") + IMAGE_COIN + "\" in section \"" + SECTION_CASINO_GENERIC +
                      "\"; no coin falls");
        return;
    }
    std::shared_ptr<ParticleLibrary> library = resources->GetParticleLibrary(PARTICLE_COIN, SECTION_CASINO_GENERIC);
    if (!library)
        ReportMissing(std::string("no particles \"") + PARTICLE_COIN + "\" in section \"" + SECTION_CASINO_GENERIC +
                      "\"; coins fall without sparkle");

    // An empty sprite carries both sparkle and coin, so one motion moves the two together and
    // removing it removes both.
    SmartPtr<Sprite> container(new Sprite(0, 0, 0, 0));
    container->SetAnchorPoint(ANCHOR_CENTER);
    ParticleEffect* effect = library ? new ParticleEffect(library) : nullptr;
    if (effect)
    {
        effect->SetAnchorPoint(ANCHOR_CENTER);
        effect->SetPivotPoint(ANCHOR_CENTER);
    }
    auto* coin = new Sprite(0, 0, image);
    coin->SetAnchorPoint(ANCHOR_CENTER);
    coin->SetPivotPoint(ANCHOR_CENTER);
    Random* random = Generator();
    if (random && random->GetInt(0, 2) == 0)
        coin->SetRotation(QUARTER_TURN);
    // The sparkle is added first so that the coin is drawn over it.
    if (effect)
    {
        effect->SetVisible(true);
        container->AddChild(effect);
    }
    coin->SetVisible(true);
    container->AddChild(coin);

    PlaceCoin(container.get());
    if (effect)
    {
        effect->m_RelativeNode = &m_Scene;
        effect->Play();
    }

    // With r from 0 to 1 the sides are 25 to 115 on the left and 900 to 1000 on the right, and the
    // middle is 200 to 820. Without a generator the coin falls at 25 or at 200.
    float x = 0;
    if (m_Row.coinX == COIN_X_SIDES)
    {
        const bool right = random && random->GetInt(0, 2) == 1;
        const float r = random ? random->NextFloat() : 0.0f;
        x = right ? 900 + 100 * r : 25 + 90 * r;
    }
    else
        x = 200 + 620 * (random ? random->NextFloat() : 0.0f);
    container->SetLocation(x, COIN_START_Y);
    container->SetVisible(true);

    std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_FALLING_COIN);
    if (!group)
    {
        ReportMissing("no animation container in front; coins stand still");
        return;
    }
    std::shared_ptr<Modifier> wait = group->Then(Animate::Delay(delay));
    // The spin loops with a repeat count of -1, so nothing may be chained to its end. The fall
    // runs beside it, and the removal hangs on the fall.
    std::shared_ptr<Modifier> spin = wait->Then(Animate::Frame(coin, COIN_FRAME_MS, -1, FRAME_FORWARD, ANIMATION_LOOP));
    std::shared_ptr<Modifier> fall =
        spin->Also(Animate::MotionY(container.get(), COIN_FALL, COIN_FALL_MS, true, DISTRIBUTION_LINEAR));
    // The captured smart pointer keeps the container alive until the call. The frame is captured
    // as a bare pointer, so it must outlive its pending calls.
    fall->Then(Animate::Call(&m_Scene, std::function<void()>([this, container]() { CoinDoneFalling(container); })));
}

// Links the container into the scene's tree at the depth the row asks for. Siblings are drawn in
// order, so the position in the tree decides what covers the coin.
void CasinoGameFrame::PlaceCoin(Sprite* container)
{
    const auto anchorOrLast = [this, container](const char* name, bool before) {
        GameNode* anchor = m_Scene.GetChild(name, true);
        if (!anchor)
        {
            ReportMissing(std::string("no child \"") + name + "\"; coins go over the whole scene");
            // Without the anchor the coin goes last under the content node, or under the scene
            // itself when there is none.
            GameNode* content = m_Scene.GetContentNode();
            GameTree::LinkNodeUnder(content ? content : &m_Scene, container);
        }
        else if (before)
            GameTree::LinkNodeBefore(anchor, container);
        else
            GameTree::LinkNodeAfter(anchor, container);
    };
    switch (m_Row.coinPlace)
    {
    case COIN_BEFORE_ANCHOR:
        anchorOrLast(m_Row.coinAnchor, true);
        break;
    case COIN_AFTER_ANCHOR:
        anchorOrLast(m_Row.coinAnchor, false);
        break;
    case COIN_UNDER_HILO_TOP:
    case COIN_UNDER_WHEEL_TOP:
        // The order of the three steps matters: pieces are re-added first, then the coin is linked
        // at its anchor, and the buttons come last so that they stay above the coins as long as
        // they share a parent. This is repeated for every coin.
        if (m_Row.coinPlace == COIN_UNDER_HILO_TOP)
            for (const char* name : HILO_FRONT)
                MoveToEnd(name);
        else
            for (int i = 1; i <= WHEEL_BLING_COUNT; ++i)
                MoveToEnd("BLING_ELEMENT_" + std::to_string(i));
        anchorOrLast(m_Row.coinAnchor, true);
        for (const char* name : FRONT_BUTTONS)
            MoveToEnd(name);
        break;
    }
}

// The node keeps its parent and only changes its place among the siblings. When several are moved
// in turn, the one moved last ends up on top.
void CasinoGameFrame::MoveToEnd(const std::string& name)
{
    GameNode* node = m_Scene.GetChild(name, true);
    if (!node)
    {
        ReportMissing("no child \"" + name + "\" to keep in front of the coins");
        return;
    }
    // Added again among its siblings: drawn after all of them.
    GameTree::LinkNodeUnder(node->GetParent(), node);
}

void CasinoGameFrame::CoinDoneFalling(SmartPtr<Sprite> coin)
{
    if (!coin)
        return;
    coin->SetVisible(false);
    coin->SetObsolete(true);
}

// The scene supplies the function that plays a sound by name; until it is set, a request is only
// reported.
void CasinoGameFrame::PlaySound(const char* name)
{
    if (m_PlaySoundNode)
        m_PlaySoundNode(name);
    else
        ReportMissing(std::string("no sound map to play \"") + name + "\"");
}

void CasinoGameFrame::PlayFallingCoinSound() { PlaySound(SOUND_FALLING_COIN); }

// Coin k waits delay + k * BUNCH_STEP_MS, so the first falls after the plain delay and the third
// two steps later.
void CasinoGameFrame::AnimateABunchOfCoinsFalling(int delay)
{
    std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_BUNCH);
    if (!group)
    {
        ReportMissing("no animation container in front; no coins fall");
        return;
    }
    std::vector<int> delays;
    for (int k = 0; k < COINS_IN_A_BUNCH; ++k)
        delays.push_back(delay + k * BUNCH_STEP_MS);
    DropCoinsTogether(group, delays);
}

// The first sound plays even if no shower can follow. The coins are chained behind the second
// sound, so their delays count from there: the last one starts falling 2950 ms after it.
void CasinoGameFrame::ShowerWithCoins()
{
    PlaySound(SOUND_SHOWER);
    const std::shared_ptr<ModifierGroup>& own = m_Scene.GetAnimationGroup();
    std::shared_ptr<ModifierGroup> group = own ? own->ThenGroup(GROUP_SHOWER) : nullptr;
    if (!group)
    {
        ReportMissing("no animation group of its own; no shower");
        return;
    }
    std::shared_ptr<Modifier> sound =
        group->Then(Animate::Delay(SHOWER_DELAY_MS))->Then(Animate::Call(&m_Scene, std::function<void()>([this]() {
            PlayFallingCoinSound();
        })));
    DropCoinsTogether(sound, std::vector<int>(std::begin(SHOWER_DELAYS), std::end(SHOWER_DELAYS)));
}

// The first call follows the given modifier and the others run beside that first call. For delays
// 1, 150 and 250 all three coins are built at the same moment, and each then waits out its own
// delay. Chaining the calls one after another is not needed for the stagger. An empty list adds
// nothing.
void CasinoGameFrame::DropCoinsTogether(const std::shared_ptr<Modifier>& after, const std::vector<int>& delays)
{
    std::shared_ptr<Modifier> first;
    for (int delay : delays)
    {
        std::shared_ptr<Modifier> call =
            Animate::Call(&m_Scene, std::function<void()>([this, delay]() { AnimateFallingCoin(delay); }));
        if (first)
            first->Also(call);
        else
            first = after->Then(call);
    }
}

void CasinoGameFrame::DisplayCasinoWarningDialog()
{
    auto* warning = BuildDialog<DialogCasinoWarning>(DialogCasinoWarning::NAME, "the warning is not shown");
    if (!warning)
        return;
    BasicProperties* strings = g_App ? g_App->m_BasicProperties.get() : nullptr;
    // Without the string table the dialog still opens, with an empty text.
    warning->SetupText(strings ? strings->GetString(m_Row.warningKey) : std::string());
    m_Scene.ActivateDialog(warning);
}

// The stinger lies in the game's own section, which must be loaded by now. It is looked up before
// the sound manager is touched, so a missing one leaves the current music running.
void CasinoGameFrame::OnShow()
{
    ResourceManager* resources = Resources();
    std::shared_ptr<SoundStream> stinger = resources ? resources->GetStream(m_Row.stinger, m_Row.section) : nullptr;
    if (!stinger)
    {
        ReportMissing(std::string("no stream \"") + m_Row.stinger + "\" in section \"" + m_Row.section +
                      "\"; the music stays");
        return;
    }
    if (SoundManager* sounds = Sounds())
        sounds->CrossFadeStream(MUSIC_FADE_OUT_MS, 1.0f, MUSIC_FADE_IN_MS, stinger, MUSIC_DELAY_MS, MUSIC_MODE_ONCE);
}

// The introduction is offered before a waiting warning is shown, so the warning is activated
// second.
void CasinoGameFrame::OnActivate()
{
    OfferIntroduction();
    m_Activated = true;
    if (m_WarningPending)
    {
        // Cleared before showing, so a later activation does not repeat the warning.
        m_WarningPending = false;
        DisplayCasinoWarningDialog();
    }
}

void CasinoGameFrame::ShowRules()
{
    const char* dialog = m_Row.rulesDialog;
    if (!dialog)
    {
        ReportMissing("no rules dialog in the game's row");
        return;
    }
    auto* rules = BuildDialog<DialogRules>(dialog, "the rules are not shown");
    if (!rules)
        return;
    rules->SetRules(m_Row.introIndex);
    m_Scene.ActivateDialog(rules);
}

// The pending state is a single flag: several requests before activation lead to one warning.
void CasinoGameFrame::WarnWhenActive()
{
    if (m_Activated)
        DisplayCasinoWarningDialog();
    else
        m_WarningPending = true;
}

void CasinoGameFrame::OfferIntroduction()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!player)
        return;
    // With 500 coins and no tokens the wheel offers no introduction, while the other games would.
    // The seen flag is left alone in that case, so the offer comes on a later activation with
    // something to stake.
    const int stake = m_Row.introOnTokens ? player->m_Tokens : player->m_Coins;
    if (stake <= 0 || player->GetSeenCasinoGameIntro(m_Row.introIndex))
        return;
    // Marked before the dialog is built, so a dialog that cannot be built is not tried again next
    // time.
    player->SetSeenCasinoGameIntro(m_Row.introIndex);
    auto* intro = BuildDialog<DialogCasinoGameIntro>(DialogCasinoGameIntro::NAME, "no introduction");
    if (!intro)
        return;
    intro->SetIntro(m_Row.introIndex);
    m_Scene.ActivateDialog(intro);
}

// Unused entries of the section list are null and skipped. Removing the scene is the last step,
// after which nothing here touches it.
void CasinoGameFrame::OnHide()
{
    if (ResourceManager* resources = Resources())
        for (const char* section : m_Row.unloadSections)
            if (section)
                resources->UnloadSection(section);
    SceneManager* scenes = Scenes();
    if (m_Row.removeOnHide && scenes)
        scenes->RemoveScene(&m_Scene);
}

// False means the command was not consumed and the caller may try it elsewhere.
bool CasinoGameFrame::HandleBackCommand(const std::string& command)
{
    if (command != m_Row.backCommand)
        return false;
    ReturnToLobby();
    return true;
}

bool CasinoGameFrame::HandleCommand(const std::string& command)
{
    if (HandleBackCommand(command))
        return true;
    if (command != "BUTTON_RULES")
        return false;
    ShowRules();
    return true;
}

void CasinoGameFrame::ReturnToLobby()
{
    // Copied to a local so that the callback does not depend on this frame, whose scene is being
    // left. The lobby receives the value and so still knows where the player came from.
    const int fromSceneMap = m_FromSceneMap;
    SceneLaunch::Goto<SceneCasino>(SCENE_CASINO, {SECTION_CASINO}, TRANSITION_TIP_NODELAY, true,
                                   [fromSceneMap](SceneCasino& lobby) {
                                       lobby.m_FromSceneMap = fromSceneMap;
                                       return true;
                                   });
}
