#include "scenes/SceneQuickPlay.h"

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "main/QuarrixPlayer.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneGameBase.h"
#include "sprite/Button.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/NumberLabel.h"
#include "utils/SceneLaunch.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
typedef QuarrixPlayer P;

// The profile the scene reads: the current one, or without one the values
// of a new player, which the arrows then do not write anywhere.
struct Profile
{
    Profile() : current(QuarrixPlayer::GetCurrent()) {}
    const QuarrixPlayer& Get() const { return current ? *current : fresh; }
    QuarrixPlayer* current;
    QuarrixPlayer fresh;
};

SceneQuickPlay* QuickPlay(BaseObject* target)
{
    SceneQuickPlay* scene = dynamic_cast<SceneQuickPlay*>(target);
    if (!scene)
        Platform::OutputDebugString("Quick play: a click handler was given no quick-play scene\n");
    return scene;
}

void EnableNode(GameNode* node, bool enabled)
{
    if (Button* button = dynamic_cast<Button*>(node))
        button->SetEnabled(enabled);
}

void ShowNode(GameNode* node, bool visible)
{
    if (node)
        node->SetVisible(visible);
}
} // namespace

const char* const SceneQuickPlay::BUTTON_BACK = "BUTTON_BACK";

// A table, one row a line as far as it fits: the formatter would put each value on a line of its own.
// clang-format off
const SceneQuickPlay::Mode SceneQuickPlay::MODES[MODE_COUNT] = {
    {"BUTTON_PLAY_CLASSIC", "LOCK_CLASSIC", "LEVEL_CONSOLE_CLASSIC", "BUTTON_DOWN_CLASSIC_LEVEL",
     "BUTTON_UP_CLASSIC_LEVEL", "LABEL_CLASSIC_LEVEL", "CLASSIC_MODE_DESCRIPTION", eGameMode::CLASSIC,
     {"scenegamebase", "scenegameclassic"}, "CLASSIC_UP", "CLASSIC_DOWN", &P::m_CurrentClassicLevel,
     &P::m_MaxClassicLevel, &P::SetClassicLevel},
    {"BUTTON_PLAY_RELAPSE", "LOCK_RELAPSE", "LEVEL_CONSOLE_RELAPSE", "BUTTON_DOWN_RELAPSE_LEVEL",
     "BUTTON_UP_RELAPSE_LEVEL", "LABEL_RELAPSE_LEVEL", "RELAPSE_MODE_DESCRIPTION", eGameMode::RELAPSE,
     {"scenegamerelapse", nullptr}, "RELAPSE_UP", "RELAPSE_DOWN", &P::m_CurrentRelapseLevel, &P::m_MaxRelapseLevel,
     &P::SetRelapseLevel},
    {"BUTTON_PLAY_STRATEGY", "LOCK_STRATEGY", "LEVEL_CONSOLE_STRATEGY", "BUTTON_DOWN_STRATEGY_LEVEL",
     "BUTTON_UP_STRATEGY_LEVEL", "LABEL_STRATEGY_LEVEL", "STRATEGY_MODE_DESCRIPTION", eGameMode::STRATEGY,
     {"scenegamestrategy", nullptr}, "STRATEGY_UP", "STRATEGY_DOWN", &P::m_CurrentStrategyLevel,
     &P::m_MaxStrategyLevel, &P::SetStrategyLevel},
    {"BUTTON_PLAY_CONTINUOUS", "LOCK_CONTINUOUS", nullptr, nullptr, nullptr, nullptr, "CONTINUOUS_MODE_DESCRIPTION",
     eGameMode::CONTINUOUS, {"scenegamecontinuous", nullptr}, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"BUTTON_PLAY_DOUBLECLASSIC", "LOCK_DOUBLE_CLASSIC", "LEVEL_CONSOLE_DOUBLE_CLASSIC",
     "BUTTON_DOWN_DOUBLECLASSIC_LEVEL", "BUTTON_UP_DOUBLECLASSIC_LEVEL", "LABEL_DOUBLECLASSIC_LEVEL",
     "DOUBLE_CLASSIC_MODE_DESCRIPTION", eGameMode::DOUBLE_CLASSIC, {"scenegamedoubleclassic", nullptr},
     "DOUBLECLASSIC_UP", "DOUBLECLASSIC_DOWN", &P::m_CurrentDoubleClassicLevel, &P::m_MaxDoubleClassicLevel,
     &P::SetDoubleClassicLevel},
    {"BUTTON_PLAY_DOUBLERELAPSE", "LOCK_DOUBLE_RELAPSE", "LEVEL_CONSOLE_DOUBLE_RELAPSE",
     "BUTTON_DOWN_DOUBLERELAPSE_LEVEL", "BUTTON_UP_DOUBLERELAPSE_LEVEL", "LABEL_DOUBLERELAPSE_LEVEL",
     "DOUBLE_RELAPSE_MODE_DESCRIPTION", eGameMode::DOUBLE_RELAPSE, {"scenegamedoublerelapse", nullptr},
     "DOUBLERELAPSE_UP", "DOUBLERELAPSE_DOWN", &P::m_CurrentDoubleRelapseLevel, &P::m_MaxDoubleRelapseLevel,
     &P::SetDoubleRelapseLevel},
    {"BUTTON_PLAY_DOUBLESTRATEGY", "LOCK_DOUBLE_STRATEGY", "LEVEL_CONSOLE_DOUBLE_STRATEGY",
     "BUTTON_DOWN_DOUBLESTRATEGY_LEVEL", "BUTTON_UP_DOUBLESTRATEGY_LEVEL", "LABEL_DOUBLESTRATEGY_LEVEL",
     "DOUBLE_STRATEGY_MODE_DESCRIPTION", eGameMode::DOUBLE_STRATEGY, {"scenegamedoublestrategy", nullptr},
     "DOUBLESTRATEGY_UP", "DOUBLESTRATEGY_DOWN", &P::m_CurrentDoubleStrategyLevel, &P::m_MaxDoubleStrategyLevel,
     &P::SetDoubleStrategyLevel},
    {"BUTTON_PLAY_DOUBLECONTINUOUS", "LOCK_DOUBLE_CONTINUOUS", nullptr, nullptr, nullptr, nullptr,
     "DOUBLE_CONTINUOUS_MODE_DESCRIPTION", eGameMode::DOUBLE_CONTINUOUS, {"scenegamedoublecontinuous", nullptr},
     nullptr, nullptr, nullptr, nullptr, nullptr},
};
// clang-format on

std::shared_ptr<Factory> SceneQuickPlay::Factory() { return std::make_shared<NodeFactory<SceneQuickPlay>>(); }

SceneQuickPlay::SceneQuickPlay() = default;

SceneQuickPlay::~SceneQuickPlay() = default;

void SceneQuickPlay::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneQuickPlay::Setup(const LuaVar&) {}

void SceneQuickPlay::Tick(int ms) { SceneQuarrix::Tick(ms); }

void SceneQuickPlay::OnDeactivate() { SceneQuarrix::OnDeactivate(); }

GameNode* SceneQuickPlay::GetPlayButton(int index) const
{
    return index >= 0 && index < MODE_COUNT ? m_PlayButtons[index].lock().get() : nullptr;
}

GameNode* SceneQuickPlay::Child(const char* name) const
{
    GameNode* node = name ? GetChild(name, true) : nullptr;
    if (name && !node)
        ReportMissing(name, "child");
    return node;
}

void SceneQuickPlay::ReportMissing(const char* name, const char* kind) const
{
    if (m_Missing.insert(name).second)
        Platform::OutputDebugStringFormat("Quick play '%s': no %s \"%s\"\n", GetName().c_str(), kind, name);
}

NumberLabel* SceneQuickPlay::Label(int index) const
{
    if (!MODES[index].label)
        return nullptr;
    NumberLabel* label = ChildAs<NumberLabel>(this, MODES[index].label);
    if (!label)
        ReportMissing(MODES[index].label, "number label");
    return label;
}

void SceneQuickPlay::EnableArrow(const char* name, bool enabled) const { EnableNode(Child(name), enabled); }

void SceneQuickPlay::OnInitialize()
{
    SceneQuarrix::OnInitialize();
    static const iGuiMethod::Function HANDLERS[MODE_COUNT] = {
        &OnPlayClassicClick,       &OnPlayRelapseClick,       &OnPlayStrategyClick,       &OnPlayContinuousClick,
        &OnPlayDoubleClassicClick, &OnPlayDoubleRelapseClick, &OnPlayDoubleStrategyClick, &OnPlayDoubleContinuousClick,
    };
    m_BackButton = BindComponent(Child(BUTTON_BACK), this, &OnBackClick);
    for (int i = 0; i < MODE_COUNT; ++i)
        m_PlayButtons[i] = BindComponent(Child(MODES[i].playButton), this, HANDLERS[i]);
}

void SceneQuickPlay::OnShow()
{
    SceneQuarrix::OnShow();
    SetupModes();
    InitializeLevelLabels();
}

void SceneQuickPlay::OnActivate()
{
    SceneQuarrix::OnActivate();
    if (ResourceManager* resources = Resources())
        resources->WaitingFor(SECTION_SCENE_GAME_BASE, true);
}

void SceneQuickPlay::SetupModes()
{
    const Profile profile;
    for (int i = 0; i < MODE_COUNT; ++i)
        SetMode(i, profile.Get().IsQuickPlayModeUnlocked(i));
}

void SceneQuickPlay::SetMode(int index, bool unlocked)
{
    if (index < 0 || index >= MODE_COUNT)
        return;
    const Mode& mode = MODES[index];
    GameNode* play = GetPlayButton(index);
    EnableNode(play, unlocked);
    if (unlocked)
        if (Sprite* sprite = dynamic_cast<Sprite*>(play))
            sprite->SetCurrentFrame(0);

    if (mode.label)
    {
        GameNode* down = Child(mode.down);
        GameNode* up = Child(mode.up);
        ShowNode(Child(mode.console), unlocked);
        ShowNode(Child(mode.lock), !unlocked);
        EnableNode(down, unlocked);
        EnableNode(up, unlocked);
        ShowNode(down, unlocked);
        ShowNode(up, unlocked);
        NumberLabel* label = Label(index);
        ShowNode(label, unlocked);
        ShowNode(Child(mode.description), unlocked);
        if (label && label->GetNumber() == 1)
            EnableNode(down, false);
    }
    else
    {
        ShowNode(Child(mode.lock), !unlocked);
        ShowNode(Child(mode.description), unlocked);
    }
}

void SceneQuickPlay::InitializeLevelLabels()
{
    const Profile profile;
    for (int i = 0; i < MODE_COUNT; ++i)
        if (MODES[i].current)
            if (NumberLabel* label = Label(i))
                label->SetNumber(profile.Get().*MODES[i].current);
    InitializeLevelArrowButtons();
}

void SceneQuickPlay::InitializeLevelArrowButtons()
{
    const Profile profile;
    for (int i = 0; i < MODE_COUNT; ++i)
        if (MODES[i].current)
            if (NumberLabel* label = Label(i))
                EnableArrow(MODES[i].down, label->GetNumber() > 1);
    for (int i = 0; i < MODE_COUNT; ++i)
        if (MODES[i].current)
            if (NumberLabel* label = Label(i))
                EnableArrow(MODES[i].up, label->GetNumber() < profile.Get().*MODES[i].max);
}

void SceneQuickPlay::HandleCommand(const std::string& command, BaseObject*)
{
    for (int i = 0; i < MODE_COUNT; ++i)
    {
        if (!MODES[i].upCommand)
            continue;
        if (command == MODES[i].upCommand)
            return Step(i, true);
        if (command == MODES[i].downCommand)
            return Step(i, false);
    }
}

void SceneQuickPlay::Step(int index, bool up)
{
    const Mode& mode = MODES[index];
    Profile profile;
    NumberLabel* label = Label(index);
    if (!label)
        return;
    const int max = profile.Get().*mode.max;
    const int level = label->GetNumber() + (up ? 1 : -1);
    label->SetNumber(level);
    if (profile.current)
        (profile.current->*mode.setLevel)(false, level);
    if (up)
    {
        if (level == max)
            EnableArrow(mode.up, false);
        EnableArrow(mode.down, true);
    }
    else
    {
        if (level == 1)
            EnableArrow(mode.down, false);
        EnableArrow(mode.up, true);
    }
}

void SceneQuickPlay::Play(BaseObject* target, int index)
{
    SceneQuickPlay* scene = QuickPlay(target);
    if (!scene)
        return;
    const Mode& mode = MODES[index];
    std::vector<std::string> sections;
    for (const char* section : mode.sections)
        if (section)
            sections.push_back(section);
    NumberLabel* label = mode.label ? scene->Label(index) : nullptr;
    const char* playScene = GameModes::Find(mode.gameMode)->scene;
    SceneLaunch::Goto(playScene, sections, TRANSITION_TIP, true, [&](Scene* next) {
        SceneGameBase* game = dynamic_cast<SceneGameBase*>(next);
        if (!game)
        {
            Platform::OutputDebugStringFormat("Quick play: \"%s\" is no play scene; the game does not start\n",
                                              playScene);
            return false;
        }
        game->SetMode(mode.gameMode);
        if (label)
            game->m_Level = label->GetNumber();
        return true;
    });
}

void SceneQuickPlay::OnBackClick(BaseObject* target, BaseObject*)
{
    if (QuickPlay(target))
        SceneLaunch::Goto(SCENE_SELECTION, {SECTION_SCENE_SELECTION}, TRANSITION_TIP_NODELAY);
}

void SceneQuickPlay::OnPlayClassicClick(BaseObject* target, BaseObject*) { Play(target, 0); }
void SceneQuickPlay::OnPlayRelapseClick(BaseObject* target, BaseObject*) { Play(target, 1); }
void SceneQuickPlay::OnPlayStrategyClick(BaseObject* target, BaseObject*) { Play(target, 2); }
void SceneQuickPlay::OnPlayContinuousClick(BaseObject* target, BaseObject*) { Play(target, 3); }
void SceneQuickPlay::OnPlayDoubleClassicClick(BaseObject* target, BaseObject*) { Play(target, 4); }
void SceneQuickPlay::OnPlayDoubleRelapseClick(BaseObject* target, BaseObject*) { Play(target, 5); }
void SceneQuickPlay::OnPlayDoubleStrategyClick(BaseObject* target, BaseObject*) { Play(target, 6); }
void SceneQuickPlay::OnPlayDoubleContinuousClick(BaseObject* target, BaseObject*) { Play(target, 7); }
