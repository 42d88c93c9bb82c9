/*
 * Runs the mode picker: each mode has a play button, and some also a level label with down and up
 * arrows, all found through node names in the GameModes table. Showing the scene locks or unlocks
 * the modes from the player's profile, then fills in the levels and sets the arrows. From then on
 * the number in the label is the working level: arrow commands change it and pass it to the
 * current player, and the play handler hands it to the game scene.
 */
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
#include "scenes/SceneSelection.h"

using namespace TZ2;

namespace
{
typedef QuarrixPlayer P;

// The profile the scene reads: the current one, or without one the values
// of a new player, which the arrows then do not write anywhere.
struct Profile
{
    // Looks the player up each time a Profile is made, so the methods build a short-lived one and
    // keep no player pointer between calls.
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

// A null node, or one that is no Button, is passed over, so callers can hand in the result of
// Child unchecked.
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

std::shared_ptr<Factory> SceneQuickPlay::Factory() { return std::make_shared<NodeFactory<SceneQuickPlay>>(); }

SceneQuickPlay::SceneQuickPlay() = default;

SceneQuickPlay::~SceneQuickPlay() = default;

void SceneQuickPlay::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneQuickPlay::Setup(const LuaVar&) {}

void SceneQuickPlay::Tick(int ms) { SceneQuarrix::Tick(ms); }

void SceneQuickPlay::OnDeactivate() { SceneQuarrix::OnDeactivate(); }

GameNode* SceneQuickPlay::GetPlayButton(int index) const
{
    // The stored reference is weak: a button that is gone gives null, just as an index out of
    // range does.
    return index >= 0 && index < MODE_COUNT ? m_PlayButtons[index].lock().get() : nullptr;
}

GameNode* SceneQuickPlay::Child(const char* name) const
{
    // A null name means the mode has no such node and quietly gives null; only a name that is not
    // found is reported.
    GameNode* node = name ? GetChild(name, true) : nullptr;
    if (name && !node)
        ReportMissing(name, "child");
    return node;
}

void SceneQuickPlay::ReportMissing(const char* name, const char* kind) const
{
    // The insert succeeds only the first time, so repeated lookups do not flood the output. The
    // name alone is the key: once reported as a child, it is not reported again as a number label.
    if (m_Missing.insert(name).second)
        Platform::OutputDebugStringFormat("Quick play '%s': no %s \"%s\"\n", GetName().c_str(), kind, name);
}

// The lookup is dereferenced untested, so index must belong to a quick-play mode. Callers loop
// below MODE_COUNT or check the range first.
const GameModes::QuickPlayNodes& SceneQuickPlay::Nodes(int index) { return GameModes::FindQuickPlay(index)->quickPlay; }

NumberLabel* SceneQuickPlay::Label(int index) const
{
    const char* name = Nodes(index).label;
    if (!name)
        return nullptr;
    NumberLabel* label = ChildAs<NumberLabel>(this, name);
    if (!label)
        ReportMissing(name, "number label");
    return label;
}

void SceneQuickPlay::EnableArrow(const char* name, bool enabled) const { EnableNode(Child(name), enabled); }

void SceneQuickPlay::OnInitialize()
{
    SceneQuarrix::OnInitialize();
    // The handlers belong to no instance: they get this scene back as their target and the clicked
    // node as the sender.
    m_BackButton = BindComponent(Child(BUTTON_BACK), this, &OnBackClick);
    for (int i = 0; i < MODE_COUNT; ++i)
        m_PlayButtons[i] = BindComponent(Child(Nodes(i).playButton), this, &OnPlayClick);
}

void SceneQuickPlay::OnShow()
{
    SceneQuarrix::OnShow();
    // Must come first: SetMode enables both arrows of an unlocked mode, and the next call narrows
    // that to the directions with a level left. Swapped, the up arrow would be enabled again at
    // the highest level.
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
    const GameModes::QuickPlayNodes& mode = Nodes(index);
    GameNode* play = GetPlayButton(index);
    EnableNode(play, unlocked);
    if (unlocked)
        if (Sprite* sprite = dynamic_cast<Sprite*>(play))
            sprite->SetCurrentFrame(0);

    // A label name marks a mode with levels, whose console and arrows swap places with the lock.
    // The others have only the lock and the description to swap.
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
        // Goes by the number shown at this moment; on showing, InitializeLevelLabels then writes
        // the profile's level and sets the arrows anew.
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
    // The table's current and max are pointers to QuarrixPlayer members, so one loop reads a
    // different field for each mode. A null current marks a mode without levels.
    for (int i = 0; i < MODE_COUNT; ++i)
        if (Nodes(i).current)
            if (NumberLabel* label = Label(i))
                label->SetNumber(profile.Get().*Nodes(i).current);
    InitializeLevelArrowButtons();
}

// Derives both arrows from the label: with a maximum of 5, level 1 leaves only up enabled and
// level 5 only down. With a maximum of 1 both are disabled.
void SceneQuickPlay::InitializeLevelArrowButtons()
{
    const Profile profile;
    for (int i = 0; i < MODE_COUNT; ++i)
        if (Nodes(i).current)
            if (NumberLabel* label = Label(i))
                EnableArrow(Nodes(i).down, label->GetNumber() > 1);
    for (int i = 0; i < MODE_COUNT; ++i)
        if (Nodes(i).current)
            if (NumberLabel* label = Label(i))
                EnableArrow(Nodes(i).up, label->GetNumber() < profile.Get().*Nodes(i).max);
}

void SceneQuickPlay::HandleCommand(const std::string& command, BaseObject*)
{
    for (int i = 0; i < MODE_COUNT; ++i)
    {
        // A string must not be compared with a null pointer, so modes without commands are
        // skipped. Only the up command is tested, so an entry that has one needs a down command
        // too.
        if (!Nodes(i).upCommand)
            continue;
        if (command == Nodes(i).upCommand)
            return Step(i, true);
        if (command == Nodes(i).downCommand)
            return Step(i, false);
    }
}

void SceneQuickPlay::Step(int index, bool up)
{
    const GameModes::QuickPlayNodes& mode = Nodes(index);
    Profile profile;
    NumberLabel* label = Label(index);
    if (!label)
        return;
    const int max = profile.Get().*mode.max;
    // Nothing clamps the level here; the disabled arrows at 1 and at the maximum keep it in range.
    // With a maximum of 5, going up from 4 gives 5, which disables up and enables down.
    const int level = label->GetNumber() + (up ? 1 : -1);
    label->SetNumber(level);
    // Without a current player the new level lives only in the label, from which Play still takes
    // it.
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
    const GameModes::Mode& mode = *GameModes::FindQuickPlay(index);
    const std::vector<std::string> sections(mode.quickPlaySections.begin(), mode.quickPlaySections.end());
    NumberLabel* label = mode.quickPlay.label ? scene->Label(index) : nullptr;
    // The callback captures locals by reference, so it has to run before Goto returns. If the mode
    // has no level label, or it was not found, the game's level is left as it was.
    SceneLaunch::Goto<SceneGameBase>(mode.scene, sections, TRANSITION_TIP, true, [&](SceneGameBase& game) {
        game.SetMode(mode.mode);
        if (label)
            game.m_Level = label->GetNumber();
        return true;
    });
}

void SceneQuickPlay::OnBackClick(BaseObject* target, BaseObject*)
{
    if (QuickPlay(target))
        SceneLaunch::Goto(SCENE_SELECTION, SceneClass::Of<SceneSelection>(), {SECTION_SCENE_SELECTION},
                          TRANSITION_TIP_NODELAY);
}

void SceneQuickPlay::OnPlayClick(BaseObject* target, BaseObject* sender)
{
    SceneQuickPlay* scene = QuickPlay(target);
    if (!scene)
        return;
    GameNode* button = dynamic_cast<GameNode*>(sender);
    // The sender is tested first because GetPlayButton gives null for an absent button, and a null
    // sender would otherwise match it and start that mode.
    for (int i = 0; button && i < MODE_COUNT; ++i)
        if (scene->GetPlayButton(i) == button)
            return Play(target, i);
    Platform::OutputDebugString("Quick play: a play click came from no mode's play button\n");
}
