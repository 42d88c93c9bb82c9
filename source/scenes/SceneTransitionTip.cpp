/*
 * Covers the change from one scene to another with a panel that carries a hint and animated
 * loading dots. OnShow looks the panel's parts up among the scene's children and queues their
 * animations; a part that is not found is reported and left out. Tick then runs the countdown, the
 * loading check and the early texture work, and calls TransferToNextScene once. m_TimeLeft and
 * m_Transferred carry the progress between ticks. The parts are held weakly, so each use has to
 * check that they still exist.
 */
#include "scenes/SceneTransitionTip.h"

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "utils/Children.h"
#include "utils/Services.h"
#include "window/GameWindow.h"
#include "io/AbstractProperty.h"
#include "io/BasicProperties.h"
#include "io/PropertyNode.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sprite/Label.h"
#include "utils/GameData.h"

using namespace TZ2;

const char* const SceneTransitionTip::CONTENTS = "CONTENTS";
const char* const SceneTransitionTip::TEXT = "TEXT";
const char* const SceneTransitionTip::LOADING = "LOADING";
const char* const SceneTransitionTip::HINT_COUNT_LAND_1 = "NUMBER_TRANSITION_HINTS_LAND_1";
const char* const SceneTransitionTip::HINT_COUNT_AFTER_LAND_1 = "NUMBER_TRANSITION_HINTS_AFTER_LAND_1";
const char* const SceneTransitionTip::HINT_PREFIX_LAND_1 = "TEXT_HINTS_TIPS_MESSAGE_LAND_1_";
const char* const SceneTransitionTip::HINT_PREFIX_AFTER_LAND_1 = "TEXT_HINTS_TIPS_MESSAGE_AFTER_LAND_1_";

std::shared_ptr<Factory> SceneTransitionTip::Factory() { return std::make_shared<NodeFactory<SceneTransitionTip>>(); }

SceneTransitionTip::SceneTransitionTip()
    : SceneTransition(g_App ? g_App->m_SceneManager : std::shared_ptr<SceneManager>()), m_TimeLeft(DEFAULT_TIME),
      m_Transferred(false)
{
    if (GameWindow* window = g_App ? g_App->m_GameWindow.get() : nullptr)
        SetDimension(static_cast<float>(window->GetWidth()), static_cast<float>(window->GetHeight()));
}

SceneTransitionTip::~SceneTransitionTip() = default;

void SceneTransitionTip::SetProperties(PropertyNode* node)
{
    SceneTransition::SetProperties(node);
    if (node && node->HasProperty(PROP_TIME))
        m_TimeLeft = AbstractProperty::AsInt(node->GetProp(PROP_TIME));
}

void SceneTransitionTip::Setup(const LuaVar&) {}

std::string SceneTransitionTip::ChooseHintKey()
{
    // Without a profile the player has not gone past the first land.
    const QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    const bool firstLand = !player || player->m_MaxUnlockedLand <= 1;
    const int count = TuningInt(firstLand ? HINT_COUNT_LAND_1 : HINT_COUNT_AFTER_LAND_1);
    // GetInt leaves its upper bound out, hence count + 1: a count of 5 draws from 1 to 5. With a
    // count of zero or less, or without a generator, the number stays 1.
    int k = 1;
    if (count > 0 && Random::g_Random)
        k = Random::g_Random->GetInt(1, count + 1);
    return std::string(firstLand ? HINT_PREFIX_LAND_1 : HINT_PREFIX_AFTER_LAND_1) + std::to_string(k);
}

void SceneTransitionTip::OnShow()
{
    // The base goes first, so that its own OnShow cannot undo the visibility set next.
    SceneTransition::OnShow();
    if (Scene* previous = GetPrevScene())
        previous->SetVisible(true);

    const std::shared_ptr<ModifierGroup>& group = GetAnimationGroup();
    Sprite* contents = ChildAs<Sprite>(this, CONTENTS);
    m_Contents = contents;
    if (contents)
    {
        GameTree::LinkNodeUnder(this, contents);
        // Transparent at once, so the panel cannot flash up before the fade's first step.
        contents->SetAlpha(0.0f);
        if (group)
            group->Then(Animate::Alpha(contents, 0.0f, 1.0f, FADE_TIME));
    }
    else
        Platform::OutputDebugStringFormat("Tip transition '%s': no sprite \"%s\"; no panel fades in\n",
                                          GetName().c_str(), CONTENTS);

    Label* text = ChildAs<Label>(this, TEXT);
    m_Text = text;
    if (text && g_App && g_App->m_BasicProperties)
        text->SetText(g_App->m_BasicProperties->GetString(ChooseHintKey()));
    else if (!text)
        Platform::OutputDebugStringFormat("Tip transition '%s': no label \"%s\"; no hint shows\n", GetName().c_str(),
                                          TEXT);

    Label* loading = ChildAs<Label>(this, LOADING);
    m_Loading = loading;
    if (loading && group)
        group->Then(Animate::TextDots(loading, loading->GetText(), DOTS_PERIOD, DOTS));
    else if (!loading)
        Platform::OutputDebugStringFormat("Tip transition '%s': no label \"%s\"; no loading dots run\n",
                                          GetName().c_str(), LOADING);
    m_Transferred = false;
}

void SceneTransitionTip::Tick(int ms)
{
    SceneTransition::Tick(ms);
    if (m_Transferred)
        return;
    // Time runs down during loading too, so the two waits overlap: with 4000 ms, a load of 3000 ms
    // still ends the tip at about 4000, and one of 6000 ms ends it at about 6000.
    m_TimeLeft -= ms;
    ResourceManager* resources = Resources();
    if (resources && !resources->IsComplete())
        return;
    // Once loaded, what the next scene's first frame surely draws gets its
    // textures in frames of their own while the tip shows, so that the frame
    // that shows the scene does not make them and the tip ends on its time.
    if (!FirstDrawnTexturesDone() && MakeFirstDrawnTexturesAhead() > 0)
        return;
    if (m_TimeLeft >= 1)
        return;
    TransferToNextScene();
    // Keeps later ticks, which may come while the fade runs, from transferring a second time.
    m_Transferred = true;
}

void SceneTransitionTip::TransferToNextScene()
{
    // Held to the end: the scenes show or hide again below.
    SmartPtr<Scene> previous(GetPrevScene());
    SmartPtr<Scene> next(GetNextScene());
    SceneTransition::ActivateNextScene();
    // OnLoaded is chained behind the fade, so it is called only after the FADE_TIME of 1000 ms.
    const std::shared_ptr<ModifierGroup>& group = GetAnimationGroup();
    if (group)
        group->Then(Animate::Alpha(this, 0.0f, FADE_TIME, false))
            ->Then(Animate::Call(this, &SceneTransition::OnLoaded));
    // Waits while the previous scene is still the visible one, before the two are swapped.
    if (ResourceManager* resources = Resources())
        resources->WaitForLoadingComplete(LOAD_POLL_MS);
    if (previous)
        previous->SetVisible(false);
    if (next)
        next->SetVisible(true);
    // Fades from the alpha the panel has now: with a "time" of 500 ms it may be only half faded
    // in, and a start at 1.0 would make it jump.
    if (Sprite* contents = GetContents())
        if (group)
            group->Then(Animate::Alpha(contents, contents->GetColor().a, 0.0f, FADE_TIME));
}
