#include "scenes/TransitionBackground.h"

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "utils/Children.h"
#include "utils/Services.h"
#include "window/GameWindow.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "script/LuaVar.h"
#include "sprite/Label.h"

namespace TZ2
{
const char* const TransitionBackground::BACKGROUND = "BACKGROUND";
const char* const TransitionBackground::LOADING = "LOADING";

std::shared_ptr<Factory> TransitionBackground::Factory()
{
    return std::make_shared<NodeFactory<TransitionBackground>>();
}

TransitionBackground::TransitionBackground()
    : SceneTransition(g_App ? g_App->m_SceneManager : std::shared_ptr<SceneManager>()),
      m_ShowDelay(DEFAULT_SHOW_DELAY), m_ShowTime(DEFAULT_SHOW_TIME), m_FadeTime(DEFAULT_FADE_TIME),
      m_Phase(BACKGROUND_FADING_IN)
{
    SetAlpha(0.0f);
    if (GameWindow* window = g_App ? g_App->m_GameWindow.get() : nullptr)
        SetDimension(static_cast<float>(window->GetWidth()), static_cast<float>(window->GetHeight()));
}

TransitionBackground::~TransitionBackground() = default;

void TransitionBackground::SetProperties(PropertyNode* node)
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

void TransitionBackground::Setup(const LuaVar& table)
{
    SceneTransition::Setup(table);
    table.QueryKey(PROP_TIME, m_FadeTime);
    table.QueryKey(PROP_SHOW_DELAY, m_ShowDelay);
    table.QueryKey(PROP_SHOW_TIME, m_ShowTime);
}

void TransitionBackground::SetBackground(const std::string& image, const std::string& section)
{
    ResourceManager* resources = Resources();
    m_Background = resources ? resources->GetImage(image, section) : std::shared_ptr<Image>();
    if (!m_Background)
        Platform::OutputDebugStringFormat("Background transition: no image \"%s\" in section \"%s\"; the described "
                                          "picture shows\n",
                                          image.c_str(), section.c_str());
}

void TransitionBackground::OnActivate()
{
    SceneTransition::OnActivate();
    Sprite* background = ChildAs<Sprite>(this, BACKGROUND);
    if (m_Background)
    {
        if (background)
            background->SetImage(m_Background);
        else
            Platform::OutputDebugStringFormat("Background transition '%s': no sprite \"%s\" for the chosen picture\n",
                                              GetName().c_str(), BACKGROUND);
    }

    const std::shared_ptr<ModifierGroup>& group = GetAnimationGroup();
    if (group)
        group->Then(Animate::Alpha(this, 1.0f, m_FadeTime, false))
            ->Then(Animate::Call(this, &TransitionBackground::OnFadedIn));
    if (Scene* previous = GetPrevScene())
        previous->SetVisible(true);

    Label* label = ChildAs<Label>(this, LOADING);
    if (!label)
        return;
    m_LoadingLabel = label;
    if (m_ShowDelay > 0)
        label->SetAlpha(0.0f);
    if (group)
        group->Then(Animate::TextDots(label, label->GetText(), DOTS_PERIOD, DOTS));
    // Drawn over the picture.
    GameTree::LinkNodeUnder(this, label);
}

void TransitionBackground::OnFadedIn() { m_Phase = BACKGROUND_WAITING; }

void TransitionBackground::Tick(int ms)
{
    SceneTransition::Tick(ms);
    if (m_Phase == BACKGROUND_FADING_IN)
        if (Scene* previous = GetPrevScene())
            previous->SetVisible(true);
    if (m_Phase != BACKGROUND_WAITING)
        return;

    SmartPtr<Label> label(GetLoadingLabel());
    if (TickLoadingWait(ms, label.get(), m_ShowDelay, m_ShowTime, LABEL_FADE_IN_TIME, WAIT_SLEEP_MS))
    {
        m_Phase = BACKGROUND_FADING_OUT;
        OnFadedInAndLoaded();
    }
}

void TransitionBackground::OnFadedInAndLoaded()
{
    // Held to the end: the scenes show or hide again below.
    SmartPtr<Scene> previous(GetPrevScene());
    SmartPtr<Scene> next(GetNextScene());
    SceneTransition::ActivateNextScene();
    const std::shared_ptr<ModifierGroup>& group = GetAnimationGroup();
    if (group)
        group->Then(Animate::Alpha(this, 1.0f, 0.0f, m_FadeTime))
            ->Then(Animate::Call(this, &SceneTransition::OnLoaded));
    if (previous)
        previous->SetVisible(false);
    if (next)
        next->SetVisible(true);
    if (Label* label = GetLoadingLabel())
        if (group)
            group->Then(Animate::Alpha(label, label->GetColor().a, 0.0f, m_FadeTime));
}
} // namespace TZ2
