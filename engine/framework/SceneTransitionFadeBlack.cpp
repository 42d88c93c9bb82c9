#include "framework/SceneTransitionFadeBlack.h"

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "window/GameWindow.h"
#include "math/Color.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "modifier/Animate.h"
#include "script/LuaVar.h"
#include "sprite/Label.h"

namespace TZ2
{
SceneTransitionFadeBlack::SceneTransitionFadeBlack()
    : SceneTransition(g_App ? g_App->m_SceneManager : std::shared_ptr<SceneManager>()),
      m_ShowDelay(DEFAULT_SHOW_DELAY), m_ShowTime(DEFAULT_SHOW_TIME), m_FadeTime(DEFAULT_FADE_TIME),
      m_Phase(FADE_BLACK_TO_BLACK)
{
    if (GameWindow* window = g_App ? g_App->m_GameWindow.get() : nullptr)
        SetDimension(static_cast<float>(window->GetWidth()), static_cast<float>(window->GetHeight()));
    SetDrawMode(DRAW_COLOR);
    SetColorAndAlpha(Color(0.0f, 0.0f, 0.0f, 0.0f));
}

SceneTransitionFadeBlack::~SceneTransitionFadeBlack() = default;

std::shared_ptr<Factory> SceneTransitionFadeBlack::Factory()
{
    return std::make_shared<NodeFactory<SceneTransitionFadeBlack>>();
}

void SceneTransitionFadeBlack::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    SceneTransition::SetProperties(node);
    if (node->HasProperty(PROP_TIME))
        m_FadeTime = AbstractProperty::AsInt(node->GetProp(PROP_TIME));
    if (node->HasProperty(PROP_SHOW_DELAY))
        m_ShowDelay = AbstractProperty::AsInt(node->GetProp(PROP_SHOW_DELAY));
    if (node->HasProperty(PROP_SHOW_TIME))
        m_ShowTime = AbstractProperty::AsInt(node->GetProp(PROP_SHOW_TIME));
}

void SceneTransitionFadeBlack::Setup(const LuaVar& table)
{
    SceneTransition::Setup(table);
    table.QueryKey(PROP_TIME, m_FadeTime);
    table.QueryKey(PROP_SHOW_DELAY, m_ShowDelay);
    table.QueryKey(PROP_SHOW_TIME, m_ShowTime);
}

Label* SceneTransitionFadeBlack::GetLoadingLabel() const { return m_LoadingLabel.lock().get(); }

void SceneTransitionFadeBlack::OnActivate()
{
    SceneTransition::OnActivate();
    const std::shared_ptr<ModifierGroup>& group = GetAnimationGroup();
    if (group)
        group->Then(Animate::Alpha(this, 1.0f, m_FadeTime, false))
            ->Then(Animate::Call(this, &SceneTransitionFadeBlack::OnBlackened));
    if (Scene* previous = GetPrevScene())
        previous->SetVisible(true);

    Label* label = dynamic_cast<Label*>(GetChild(NODE_LOADING_LABEL, true));
    if (!label)
        return;
    m_LoadingLabel = label;
    if (group)
        group->Then(Animate::TextDots(label, label->GetText(), LABEL_DOTS_PERIOD, LABEL_DOTS));
    if (m_ShowDelay > 0)
        label->SetAlpha(0.0f);
    // Drawn last of the components, over the black.
    GameTree::LinkNodeUnder(this, label);
}

void SceneTransitionFadeBlack::Tick(int ms)
{
    SceneTransition::Tick(ms);
    if (m_Phase == FADE_BLACK_TO_BLACK)
        if (Scene* previous = GetPrevScene())
            previous->SetVisible(true);
    if (m_Phase != FADE_BLACK_WAITING)
        return;

    SmartPtr<Label> label(GetLoadingLabel());
    if (TickLoadingWait(ms, label.get(), m_ShowDelay, m_ShowTime, LABEL_FADE_IN_TIME, WAIT_SLEEP_MS))
    {
        m_Phase = FADE_BLACK_FROM_BLACK;
        OnBlackenedAndLoaded();
    }
}

void SceneTransitionFadeBlack::OnBlackened()
{
    if (SmartPtr<Scene> previous = GetPrevScene())
        previous->Hide();
    m_Phase = FADE_BLACK_WAITING;
}

void SceneTransitionFadeBlack::OnBlackenedAndLoaded()
{
    SmartPtr<Scene> next(GetNextScene());
    if (next)
        next->Show();
    const std::shared_ptr<ModifierGroup>& group = GetAnimationGroup();
    if (group)
        group->Then(Animate::Alpha(this, 1.0f, 0.0f, m_FadeTime))
            ->Then(Animate::Call(this, &SceneTransition::OnLoaded));
    if (Scene* previous = GetPrevScene())
        previous->SetVisible(false);
    if (next)
        next->SetVisible(true);
    if (Label* label = GetLoadingLabel())
        if (group)
            group->Then(Animate::Alpha(label, label->GetColor().a, 0.0f, m_FadeTime));
}
} // namespace TZ2
