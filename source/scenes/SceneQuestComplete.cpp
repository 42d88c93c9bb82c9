/*
 * Plays the closing screen in stages: initialization builds the hidden credit lines and the
 * avatar, showing calls a Lua function with a target height, and commands start the roll, the
 * squish or the exit. The credit lines are stacked once, in the style of template labels, and the
 * roll later moves them all by one shared distance, so their spacing holds. A timed group queued
 * with the roll leads to the same exit as the menu command.
 */
#include "scenes/SceneQuestComplete.h"

#include <functional>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "io/AbstractProperty.h"
#include "io/BasicProperties.h"
#include "io/PropertyVector.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixPlayer.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "script/LuaTableRef.h"
#include "sprite/Label.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/SceneLaunch.h"
#include "utils/Services.h"
#include "scenes/SceneSelection.h"

using namespace TZ2;

namespace
{
const char* const CHILD_BUTTON_MENU = "BUTTON_MENU";
const char* const CHILD_CONGRATULATIONS = "CONGRATULATIONS_TITLE";
const char* const CHILD_BEAT_GAME = "BEAT_GAME_TEXT";
const char* const CHILD_PLAYER_NAME = "PLAYER_NAME";
const char* const CHILD_MESSAGE_START = "MESSAGE_START";
const char* const CHILD_CREDITS_TITLE = "CREDITS_TITLE";
const char* const CHILD_CREDITS_NAME = "CREDITS_NAME";
const char* const CHILD_FOREGROUND = "FOREGROUND_RIGHT";
const char* const CHILD_AVATAR_GUIDE = "AVATAR_GUIDE";
const char* const AVATAR_NAME = "AVATAR";
const char* const COMMAND_MENU = "BUTTON_MENU";
const char* const COMMAND_ROLL = "ROLL_CREDITS";
const char* const COMMAND_SQUISH = "SQUISH_AVATAR";
// Colour layers copied from a template: the second to the fifth.
const int FIRST_COPIED_LAYER = 1;
const int LAST_COPIED_LAYER = 4;
} // namespace

const char* const SceneQuestComplete::SCENE_QUEST_COMPLETE = "SCENE_QUEST_COMPLETE";
const char* const SceneQuestComplete::SECTION_SCENE_QUEST_COMPLETE = "scenequestcomplete";
const char* const SceneQuestComplete::SECTION_FIREWORKS = "fireworks";
const char* const SceneQuestComplete::CREDITS_INFO = "CREDITS_INFO";
const char* const SceneQuestComplete::LUA_START_SEQUENCE = "SCENEQUESTCOMPLETE_StartSequence";
const char* const SceneQuestComplete::GROUP_MOVE_TO_MAIN_MENU = "Credits_MoveToMainMenu";

std::shared_ptr<Factory> SceneQuestComplete::Factory() { return std::make_shared<NodeFactory<SceneQuestComplete>>(); }

SceneQuestComplete::SceneQuestComplete() = default;

SceneQuestComplete::~SceneQuestComplete()
{
    m_CreditLabels.clear();
    m_Avatar.reset();
}

void SceneQuestComplete::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneQuestComplete::Setup(const LuaVar&) {}

GameNode* SceneQuestComplete::Child(const char* name)
{
    GameNode* child = GetChild(name, true);
    if (!child)
        Platform::OutputDebugStringFormat("SceneQuestComplete '%s': no child \"%s\"\n", GetName().c_str(), name);
    return child;
}

void SceneQuestComplete::OnInitialize()
{
    SceneQuarrix::OnInitialize();
    // Looked up only for the debug line that Child writes when the button is absent; the menu
    // command itself arrives through HandleCommand.
    Child(CHILD_BUTTON_MENU);
    // No method of this class shows these titles again, so they stay hidden until something
    // outside it, such as the sequence script, reveals them.
    for (const char* title : {CHILD_CONGRATULATIONS, CHILD_BEAT_GAME, CHILD_PLAYER_NAME})
        if (GameNode* node = Child(title))
            node->SetVisible(false);
    if (auto* name = ChildAs<Label>(this, CHILD_PLAYER_NAME))
    {
        QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
        // Without a current player the label is emptied, so no text from the scene's description
        // is left standing as a name.
        name->SetText(player ? player->GetName() : UTF8String());
    }
    CreateCreditLabels();
    CreateAvatar();
}

// Makes one label per text in CREDITS_INFO, which is a vector of blocks, each itself a vector of
// texts. Every line is first created at the start label's position and only the last loop spreads
// them downwards. When a template label or the data is absent, the method returns with
// m_CreditLabels empty, a state StartCredits accepts.
void SceneQuestComplete::CreateCreditLabels()
{
    auto* start = dynamic_cast<Label*>(Child(CHILD_MESSAGE_START));
    auto* titleStyle = dynamic_cast<Label*>(Child(CHILD_CREDITS_TITLE));
    auto* nameStyle = dynamic_cast<Label*>(Child(CHILD_CREDITS_NAME));
    // All three are fetched before this test, so each absent one gets its own debug line. A child
    // that exists but is no Label is reported only here.
    if (!start || !titleStyle || !nameStyle)
    {
        Platform::OutputDebugStringFormat("SceneQuestComplete '%s': the labels \"%s\", \"%s\" and \"%s\" are all "
                                          "needed; no credits are shown\n",
                                          GetName().c_str(), CHILD_MESSAGE_START, CHILD_CREDITS_TITLE,
                                          CHILD_CREDITS_NAME);
        return;
    }
    BasicProperties* properties = g_App ? g_App->m_BasicProperties.get() : nullptr;
    std::shared_ptr<PropertyVector> blocks;
    if (properties)
    {
        auto found = properties->m_VectorProperties.find(CREDITS_INFO);
        if (found != properties->m_VectorProperties.end())
            blocks = found->second;
    }
    if (!blocks)
    {
        Platform::OutputDebugStringFormat("SceneQuestComplete: the data has no vector \"%s\"; no credits are shown\n",
                                          CREDITS_INFO);
        return;
    }
    GameNode* foreground = Child(CHILD_FOREGROUND);
    const float x0 = start->GetX();
    const float y0 = start->GetY();
    for (int b = 0; b < blocks->GetCount(); ++b)
    {
        std::shared_ptr<PropertyVector> block = blocks->GetVector(b);
        if (!block)
        {
            Platform::OutputDebugStringFormat("SceneQuestComplete: entry %d of \"%s\" is no vector; skipped\n", b,
                                              CREDITS_INFO);
            continue;
        }
        for (int j = 0; j < block->GetCount(); ++j)
        {
            AbstractProperty* text = block->GetProp(j);
            if (!text)
                continue;
            // The style follows the index in the block, not the number of lines made: if entry 0
            // is null it is skipped, and entry 1 still gets the name style.
            Label* style = j == 0 ? titleStyle : nameStyle;
            SmartPtr<Label> line(new Label(style->GetFont(), x0, y0, 0.0f, 0.0f, WRAP_AUTO_WIDTH));
            line->SetAnchorPoint(start->GetAnchorPoint());
            line->SetAlignH(start->GetAlignH());
            // Only the colours the template was given: a layer without one
            // keeps the font's own colour instead of turning black.
            const TZVector<Color>& colors = style->GetLayerColors();
            // Both bounds apply: a template with three colours passes on layers 1 and 2, one with
            // six passes on 1 to 4. Layer 0 is not copied in either case.
            for (int layer = FIRST_COPIED_LAYER; layer <= LAST_COPIED_LAYER && layer < colors.size(); ++layer)
                line->SetLayerColor(colors[layer], layer);
            line->SetExtraCharSpacing(style->GetExtraCharSpacing());
            line->SetBlendMode(style->GetBlendMode());
            line->SetLineHeight(style->GetLineHeight());
            line->SetText(text->ToString());
            // Hidden until the roll, which turns each line visible right before its motion starts.
            line->SetVisible(false);
            AddChild(line.get());
            // Each line goes directly before the foreground node, so successive lines keep their
            // order. Without that node they stay where AddChild put them.
            if (foreground)
                GameTree::LinkNodeBefore(foreground, line.get());
            m_CreditLabels.push_back(line);
        }
    }
    if (m_CreditLabels.empty())
        return;
    const float x = m_CreditLabels.front()->GetX();
    const float y = m_CreditLabels.front()->GetY();
    float h = 0.0f;
    for (const SmartPtr<Label>& line : m_CreditLabels)
    {
        line->SetLocation(x, y + h);
        h += line->GetHeight();
    }
}

// Builds the figure and puts it at a starting point above and to the left of the guide. A missing
// guide, or one that is no Sprite, costs only the scale, pivot and placement: the figure is still
// named, added and dressed.
void SceneQuestComplete::CreateAvatar()
{
    auto* guide = dynamic_cast<Sprite*>(Child(CHILD_AVATAR_GUIDE));
    m_Avatar = new AvatarSprite(true, false, false);
    m_Avatar->SetParentScene(this);
    if (guide)
    {
        // The guide's anchor names the figure's point that lands on the guide;
        // the figure keeps its top-left anchor, which its pieces are placed from.
        AnchorPoint anchor = guide->GetAnchorPoint();
        // A named anchor type is turned into a point within the avatar's own width and height, not
        // the guide's; a free anchor already carries its point. This works on a copy, so the guide
        // keeps its anchor.
        if (anchor.type != ANCHOR_FREE)
            anchor.AlignToAnchorType(m_Avatar->GetWidth(), m_Avatar->GetHeight());
        m_Avatar->SetPivotPoint(guide->GetPivotPoint());
        // The guide's scale becomes the figure's rest scale, which its
        // animations (the squish) return to. The figure keeps one scale.
        if (guide->GetScaleX() != guide->GetScaleY())
            Platform::OutputDebugStringFormat("quest complete: \"%s\" scales %g across and %g down; the avatar "
                                              "keeps one scale and takes %g\n",
                                              CHILD_AVATAR_GUIDE, guide->GetScaleX(), guide->GetScaleY(),
                                              guide->GetScaleX());
        m_Avatar->SetScale(guide->GetScaleX());
        // With the guide at (500, 600) and an anchor point of (100, 200), the avatar starts at x =
        // 500 - 100 - 100 = 300 and y = 600 - 200 - 1375 = -975.
        m_Avatar->SetLocation(guide->GetX() - anchor.point.x - AVATAR_START_LEFT,
                              guide->GetY() - anchor.point.y - AVATAR_START_ABOVE);
    }
    m_Avatar->SetName(AVATAR_NAME);
    AddChild(m_Avatar.get());
    if (guide)
        GameTree::LinkNodeAfter(guide, m_Avatar.get());
    LoadAvatarOutfit();
}

void SceneQuestComplete::LoadAvatarOutfit()
{
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent(); player && m_Avatar)
        m_Avatar->DressAs(*player);
}

void SceneQuestComplete::OnShow()
{
    SceneQuarrix::OnShow();
    StartSequence();
}

void SceneQuestComplete::StartSequence()
{
    if (!g_App || !g_App->m_Lua)
        return;
    LuaTableRef start = g_App->GetLua(LUA_START_SEQUENCE);
    if (!start.IsFunction())
    {
        Platform::OutputDebugStringFormat("SceneQuestComplete: the game's scripts define no function %s\n",
                                          LUA_START_SEQUENCE);
        return;
    }
    const float y = m_Avatar ? m_Avatar->GetY() : 0.0f;
    // The script receives a Y position 974 below the avatar's present one, so a start at -975
    // gives -1. It is derived from where the avatar stands, so a change to AVATAR_START_ABOVE
    // shifts this value as well and needs a matching change here. Without an avatar the script
    // gets 974.
    start(y + 1000.0f - 26.0f);
}

void SceneQuestComplete::OnActivate()
{
    SceneQuarrix::OnActivate();
    if (m_Avatar)
        m_Avatar->ChangeEyes(-1);
}

void SceneQuestComplete::OnHide() { SceneQuarrix::OnHide(); }

void SceneQuestComplete::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == COMMAND_MENU)
        MoveToMainMenu();
    else if (command == COMMAND_ROLL)
        StartCredits();
    else if (command == COMMAND_SQUISH)
        SquishAvatar();
}

// Queues one chain per credit line and, apart from them, the timed exit. A line's chain lasts 10 +
// 85000 = 85010 ms, which equals CREDITS_LEAVE_MS. The three constants must change together, or
// the exit cuts the roll short or lags behind it.
void SceneQuestComplete::StartCredits()
{
    std::shared_ptr<ModifierGroup> scene = AnimationGroup();
    if (!scene)
    {
        Platform::OutputDebugStringFormat("SceneQuestComplete '%s': no animation group; the credits cannot roll\n",
                                          GetName().c_str());
        return;
    }
    // The way out comes even without credit lines.
    scene->ThenGroup(GROUP_MOVE_TO_MAIN_MENU)
        ->Then(Animate::Delay(CREDITS_LEAVE_MS))
        ->Then(Animate::Call(this, std::function<void()>([this] { MoveToMainMenu(); })));
    if (m_CreditLabels.empty())
        return;
    const Label& last = *m_CreditLabels.back();
    // Every line travels this far. If the last one stands at 1500 and is 20 high, the distance is
    // 1500 + 20 + 140 = 1660 and it ends at -160, its height plus the margin above the top. The
    // duration is fixed, so more credits roll faster.
    const float distance = last.GetY() + last.GetHeight() + CREDITS_END_MARGIN;
    for (const SmartPtr<Label>& line : m_CreditLabels)
        scene->Then(Animate::Delay(CREDITS_LINE_DELAY_MS))
            ->Then(Animate::Visible(line.get(), true))
            ->Then(Animate::Motion(line.get(), line->GetX(), line->GetY(), line->GetX(), line->GetY() - distance,
                                   CREDITS_ROLL_MS, DISTRIBUTION_LINEAR));
}

// Both the menu command and the timer queued by StartCredits end here, so the fireworks section is
// unloaded whether the player leaves early or watches to the end.
void SceneQuestComplete::MoveToMainMenu()
{
    if (ResourceManager* resources = Resources())
        resources->UnloadSection(SECTION_FIREWORKS);
    SceneLaunch::Goto(SCENE_SELECTION, SceneClass::Of<SceneSelection>(), {SECTION_SCENE_SELECTION},
                      TRANSITION_TIP_NODELAY);
}

void SceneQuestComplete::SquishAvatar()
{
    if (m_Avatar)
        m_Avatar->AnimateSquish();
}
