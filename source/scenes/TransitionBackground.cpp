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
    : SceneTransition(g_App ? g_App->m_SceneManager : std::shared_ptr<SceneManager>()), m_ShowDelay(DEFAULT_SHOW_DELAY),
      m_ShowTime(DEFAULT_SHOW_TIME), m_FadeTime(DEFAULT_FADE_TIME), m_Phase(BACKGROUND_FADING_IN)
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
    ReadCoverTiming(node, m_FadeTime, m_ShowDelay, m_ShowTime);
}

void TransitionBackground::Setup(const LuaVar& table)
{
    SceneTransition::Setup(table);
    ReadCoverTiming(table, m_FadeTime, m_ShowDelay, m_ShowTime);
}

void TransitionBackground::SetBackground(const std::string& image, const std::string& section)
{
    ResourceManager* resources = Resources();
    m_Background = resources ? resources->GetImage(image, section) : std::shared_ptr<Image>();
    if (!m_Background)
    {
        Platform::OutputDebugStringFormat("Background transition: no image \"%s\" in section \"%s\"; the described "
                                          "picture shows\n",
                                          image.c_str(), section.c_str());
        return;
    }
    // Its texture is made now, in the frame of the click that chose it, whose
    // screen stays as it was: the transition's first frame only draws it.
    TexturesAhead ahead;
    ahead.Add(*m_Background);
    ahead.Make(TEXTURES_AHEAD_MS);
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
    Label* label = ChildAs<Label>(this, LOADING);
    if (label)
        m_LoadingLabel = label;
    StartCovering(
        m_FadeTime, [this] { OnFadedIn(); }, label, m_ShowDelay, DOTS_PERIOD, DOTS);
}

void TransitionBackground::OnFadedIn() { m_Phase = BACKGROUND_WAITING; }

void TransitionBackground::Tick(int ms)
{
    SceneTransition::Tick(ms);
    if (TickNextSceneTextures(m_FadeTime, GetLoadingLabel()))
        return;
    if (m_NextToShow)
    {
        if (!ResourcesComplete())
        {
            Platform::Sleep(WAIT_SLEEP_MS);
            return;
        }
        m_NextToShow = false;
        m_Phase = BACKGROUND_FADING_OUT;
        // Behind the picture, so that it fades out over a screen already drawn.
        ShowNextSceneBehindCover(m_FadeTime, GetLoadingLabel());
        return;
    }
    if (TickCovered(m_Phase, ms, GetLoadingLabel(), m_ShowDelay, m_ShowTime, LABEL_FADE_IN_TIME, WAIT_SLEEP_MS))
        OnFadedInAndLoaded();
}

void TransitionBackground::OnFadedInAndLoaded()
{
    // Held to the end: the scene hides again below.
    SmartPtr<Scene> previous(GetPrevScene());
    if (previous)
        previous->Hide();
    // The scene left may have given back what the next one fetches (a land's
    // play background, of the land's section): asked for again, it is decoded
    // on the loader while the picture covers the screen, and the next scene is
    // built in a frame of its own once it is there.
    Scene* next = GetNextScene();
    if (ResourceManager* resources = Resources(); resources && next)
        resources->LoadAhead(next->GetDescribedResources());
    m_Phase = BACKGROUND_WAITING;
    m_NextToShow = true;
}

} // namespace TZ2
