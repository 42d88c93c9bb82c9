/*
 * Slides the next scene in, the previous one out, or both. Tick waits for loading and for the
 * first textures, then calls StartSlide once, which activates the next scene and queues the
 * motions. These move two holder nodes rather than the scenes, and Render draws each scene shifted
 * by its holder's location. A delay as long as the motions ends the transition through OnLoaded.
 */
#include "framework/SceneTransitionSlide.h"

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "node/GameNode.h"
#include "window/GameWindow.h"
#include "framework/TaskRender.h"
#include "graphics/Graphics.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "math/AnchorPoint.h"
#include "math/Rand.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
// Per direction, in units of the window's width and height: where the
// previous scene goes, where the next scene starts, and the axes that move.
struct SlideMove
{
    int prevX, prevY;
    int nextX, nextY;
    bool axisX, axisY;
};

// Indexed by the direction's value, so the order must match the anchor constants, with an entry
// for each value below ANCHOR_FREE. For left in a window 1280 wide, the previous scene goes to x
// 1280 while the next one comes from x -1280, both at y 0.
const SlideMove g_SlideMoves[9] = {
    {1, 1, -1, -1, true, true},   // topleft
    {0, 1, 0, -1, false, true},   // top
    {-1, 1, 1, -1, true, true},   // topright
    {1, 0, -1, 0, true, false},   // left
    {0, 0, 0, 0, true, true},     // center
    {-1, 0, 1, 0, true, false},   // right
    {1, -1, -1, 1, true, true},   // bottomleft
    {0, -1, 0, 1, false, true},   // bottom
    {-1, -1, 1, 1, true, true},   // bottomright
};

const SlideMove& MoveFor(int direction)
{
    // Values outside the table use the center entry, whose offsets are all 0, so the scenes stay
    // in place for the length of the slide.
    if (direction < 0 || direction >= ANCHOR_FREE)
        return g_SlideMoves[ANCHOR_CENTER];
    return g_SlideMoves[direction];
}
} // namespace

const char* const SceneTransitionSlide::MovePrevImageName = "SceneTransitionSlide.MovePrevImage";
const char* const SceneTransitionSlide::MoveNextImageName = "SceneTransitionSlide.MoveNextImage";

SceneTransitionSlide::SceneTransitionSlide()
    : SceneTransition(g_App ? g_App->m_SceneManager : std::shared_ptr<SceneManager>()),
      m_PrevImage(new GameNode()), m_NextImage(new GameNode()), m_Time(0), m_MovePrevious(false), m_MoveNext(true),
      m_Direction(SLIDE_RANDOM), m_Distribution(DISTRIBUTION_LINEAR), m_Started(false)
{
    AddComponent(m_PrevImage.get(), true);
    AddComponent(m_NextImage.get(), true);
}

SceneTransitionSlide::~SceneTransitionSlide() = default;

std::shared_ptr<Factory> SceneTransitionSlide::Factory()
{
    return std::make_shared<NodeFactory<SceneTransitionSlide>>();
}

void SceneTransitionSlide::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    SceneTransition::SetProperties(node);
    m_Direction = PropertyStore::ParameterToInt(node, PROP_DIRECTION, g_AnchorKeywords, -1, m_Direction);
    m_Distribution =
        PropertyStore::ParameterToInt(node, PROP_DISTRIBUTION, g_DistributionKeywords, -1, m_Distribution);
    if (node->HasProperty(PROP_TIME))
        m_Time = AbstractProperty::AsInt(node->GetProp(PROP_TIME));
    if (node->HasProperty(PROP_MOVE_PREVIOUS))
        m_MovePrevious = AbstractProperty::AsBool(node->GetProp(PROP_MOVE_PREVIOUS));
    if (node->HasProperty(PROP_MOVE_NEXT))
        m_MoveNext = AbstractProperty::AsBool(node->GetProp(PROP_MOVE_NEXT));
}

void SceneTransitionSlide::Setup(const LuaVar& table)
{
    SceneTransition::Setup(table);
    const int direction = table.CheckOption(PROP_DIRECTION, g_AnchorKeywords, -1);
    // The -1 passed as the default marks a missing option, so the direction set before is kept.
    // The distribution below works the same way.
    if (direction >= 0)
        m_Direction = direction;
    const int distribution = table.CheckOption(PROP_DISTRIBUTION, g_DistributionKeywords, -1);
    if (distribution >= 0)
        m_Distribution = distribution;
    table.QueryKey(PROP_TIME, m_Time);
    table.QueryKey(PROP_MOVE_PREVIOUS, m_MovePrevious);
    table.QueryKey(PROP_MOVE_NEXT, m_MoveNext);
}

void SceneTransitionSlide::Tick(int ms)
{
    SceneTransition::Tick(ms);
    // Once started, the queued animation does the rest; a second StartSlide would activate the
    // scene and queue the motions again.
    if (m_Started || !ResourcesComplete())
        return;
    // The next scene is drawn from the frame that builds it: what it surely
    // draws gets its textures in frames of their own before that one.
    if (!FirstDrawnTexturesDone() && MakeFirstDrawnTexturesAhead() > 0)
        return;
    StartSlide();
}

void SceneTransitionSlide::StartSlide()
{
    // The previous scene is hidden from here on, yet stays on screen because RenderScene makes it
    // visible for the time of its drawing.
    ActivateNextScene();
    m_Started = true;

    GameWindow* window = g_App ? g_App->m_GameWindow.get() : nullptr;
    const float width = window ? static_cast<float>(window->GetWidth()) : 0.0f;
    const float height = window ? static_cast<float>(window->GetHeight()) : 0.0f;
    if (m_Direction == SLIDE_RANDOM)
    {
        Rand random(static_cast<int64_t>(Platform::GetMilliseconds()));
        // Gives odd table entries, the straight directions: a draw of 0 is top, 1 left, 2 right
        // and 3 bottom. The choice replaces SLIDE_RANDOM in the member.
        m_Direction = 2 * random.GetInt(0, 4) + 1;
    }
    const SlideMove& move = MoveFor(m_Direction);
    const eDistribution distribution = static_cast<eDistribution>(m_Distribution);
    const std::shared_ptr<ModifierGroup>& group = GetAnimationGroup();

    if (m_MovePrevious)
    {
        std::shared_ptr<ModifierLocationLine> motion =
            Animate::Motion(m_PrevImage.get(), move.prevX * width, move.prevY * height, m_Time, false, distribution);
        // Only the axes of the direction are driven; a slide to the left or right leaves the
        // holder's y alone.
        motion->SetApplyX(move.axisX);
        motion->SetApplyY(move.axisY);
        if (group)
            group->ThenGroup(MovePrevImageName)->Then(motion);
        m_PrevImage->SetLocation(0.0f, 0.0f);
    }
    if (m_MoveNext)
    {
        const float startX = move.nextX * width;
        const float startY = move.nextY * height;
        std::shared_ptr<ModifierLocationLine> motion =
            Animate::Motion(m_NextImage.get(), startX, startY, 0.0f, 0.0f, m_Time, distribution);
        motion->SetApplyX(move.axisX);
        motion->SetApplyY(move.axisY);
        if (group)
            group->ThenGroup(MoveNextImageName)->Then(motion);
        // Placed at the start at once, so that the next scene is not drawn at its final place
        // before the motion takes its first step. For right, in a window 1280 wide, that is x
        // 1280, moving to 0.
        m_NextImage->SetLocation(startX, startY);
    }
    // Runs beside the motions for the same time, so the switch is completed even when neither
    // scene is set to move.
    if (group)
        group->Then(Animate::Delay(m_Time))->Then(Animate::Call(this, &SceneTransition::OnLoaded));
}

void SceneTransitionSlide::Render(Graphics& graphics)
{
    // Held while drawing, since the members are weak. The next scene is drawn second and so lies
    // over the previous one where they overlap.
    SmartPtr<Scene> previous(GetPrevScene());
    SmartPtr<Scene> next(GetNextScene());
    RenderScene(previous.get(), m_PrevImage.get(), graphics);
    RenderScene(next.get(), m_NextImage.get(), graphics);
}

void SceneTransitionSlide::RenderScene(Scene* scene, GameNode* holder, Graphics& graphics)
{
    if (!scene)
        return;
    // A hidden game scene has left the registry and is marked obsolete; it is
    // still drawn here until the slide ends.
    const bool wasObsolete = scene->IsObsolete();
    const bool wasVisible = scene->IsVisible();
    scene->SetObsolete(false);
    scene->SetVisible(true);
    graphics.PushTranslation(holder->GetX(), holder->GetY());
    TaskRender::Render(this, scene, graphics);
    graphics.PopTransformation();
    // Both flags go back to what they were, so that outside this drawing a hidden scene still
    // counts as hidden and obsolete.
    scene->SetObsolete(wasObsolete);
    scene->SetVisible(wasVisible);
}
} // namespace TZ2
