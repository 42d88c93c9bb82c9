/*
 * Fades the window to black, swaps the scenes behind it and fades back. OnActivate starts the
 * cover, whose end calls OnBlackened to hide the old scene and begin the wait. Tick then drives
 * the wait and, once it is over, has the next scene shown and its textures made before the black
 * goes.
 */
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
    // Starts fully transparent; StartCovering raises the alpha to 1.
    SetColorAndAlpha(Color(0.0f, 0.0f, 0.0f, 0.0f));
}

SceneTransitionFadeBlack::~SceneTransitionFadeBlack() = default;

std::shared_ptr<Factory> SceneTransitionFadeBlack::Factory()
{
    return std::make_shared<NodeFactory<SceneTransitionFadeBlack>>();
}

void SceneTransitionFadeBlack::SetProperties(PropertyNode* node)
{
    // Checked here as well as in the base, because ReadCoverTiming uses the node unchecked.
    if (!node)
        return;
    SceneTransition::SetProperties(node);
    ReadCoverTiming(node, m_FadeTime, m_ShowDelay, m_ShowTime);
}

void SceneTransitionFadeBlack::Setup(const LuaVar& table)
{
    SceneTransition::Setup(table);
    ReadCoverTiming(table, m_FadeTime, m_ShowDelay, m_ShowTime);
}

Label* SceneTransitionFadeBlack::GetLoadingLabel() const { return m_LoadingLabel.lock().get(); }

void SceneTransitionFadeBlack::OnActivate()
{
    SceneTransition::OnActivate();
    // A child of that name that is not a Label counts as no label.
    Label* label = dynamic_cast<Label*>(GetChild(NODE_LOADING_LABEL, true));
    if (label)
        m_LoadingLabel = label;
    StartCovering(
        m_FadeTime, [this] { OnBlackened(); }, label, m_ShowDelay, LABEL_DOTS_PERIOD, LABEL_DOTS);
}

void SceneTransitionFadeBlack::Tick(int ms)
{
    SceneTransition::Tick(ms);
    // Comes first, as the phase is already uncovering while textures are being made and nothing
    // else is due in the frame.
    if (TickNextSceneTextures(m_FadeTime, GetLoadingLabel()))
        return;
    // The delay and show time are counted down in the members themselves, so their getters give
    // what is left, not what was configured.
    if (TickCovered(m_Phase, ms, GetLoadingLabel(), m_ShowDelay, m_ShowTime, LABEL_FADE_IN_TIME, WAIT_SLEEP_MS))
        OnBlackenedAndLoaded();
}

void SceneTransitionFadeBlack::OnBlackened()
{
    if (SmartPtr<Scene> previous = GetPrevScene())
        previous->Hide();
    m_Phase = FADE_BLACK_WAITING;
}

void SceneTransitionFadeBlack::OnBlackenedAndLoaded()
{
    // Behind the black, so that it fades back over a screen already drawn.
    ShowNextSceneBehindCover(m_FadeTime, GetLoadingLabel());
}
} // namespace TZ2
