/*
 * Common steps for scenes that bridge a switch from one scene to another. For a covering
 * transition the path is: StartCovering queues the fade and a callback, the callback moves the
 * phase to waiting, and TickCovered runs TickLoadingWait every frame until it reports the end of
 * the wait. ShowNextSceneBehindCover then shows the next scene and TickNextSceneTextures spreads
 * its texture work over frames, before StartUncovering fades the cover away and OnLoaded asks the
 * manager for the next scene. The phase and label timers belong to the subclass and are passed by
 * reference, so they carry over between frames.
 */
#include "framework/SceneTransition.h"

#include <algorithm>

#include "core/Keywords.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "window/GameWindow.h"
#include "framework/SceneManager.h"
#include "framework/TaskRender.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "graphics/Renderer.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "script/LuaVar.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"

namespace TZ2
{
const char* const SceneTransition::Name = "TransitionScene";
const char* const SceneTransition::SnapshotImageName = "SceneTransition::CreateSceneImage";

SceneTransition::SceneTransition(std::shared_ptr<SceneManager> sceneManager)
    : Scene(std::move(sceneManager)), m_Wait(true)
{
    SetName(Name);
    if (GetAnimationGroup())
        GetAnimationGroup()->SetName(Name);
}

SceneTransition::~SceneTransition()
{
    m_PrevScene.reset();
    m_NextScene.reset();
}

void SceneTransition::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    Scene::SetProperties(node);
    if (node->HasProperty(PROP_WAIT))
        m_Wait = AbstractProperty::AsBool(node->GetProp(PROP_WAIT));
}

void SceneTransition::Setup(const LuaVar& table)
{
    Scene::Setup(table);
    table.QueryKey(PROP_WAIT, m_Wait);
}

void SceneTransition::OnShow()
{
    Scene::OnShow();
    if (Scene* previous = GetPrevScene())
        previous->SetInputListenerActive(false);
}

void SceneTransition::InitWithScenes(SmartPtr<Scene> previous, SmartPtr<Scene> next)
{
    // Both members are weak, so the counts held by the parameters end with this call and something
    // else must keep the scenes alive.
    m_PrevScene = previous;
    m_NextScene = next;
    // Pictures of on-demand sections would otherwise be decoded on this
    // thread while the next scene is built, in the frame that first shows it.
    ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
    if (next && resources)
        resources->LoadAhead(next->GetDescribedResources());
}

void SceneTransition::ActivateNextScene()
{
    // Held across the calls: a hook may drop the scene's last other count.
    SmartPtr<Scene> previous(GetPrevScene());
    SmartPtr<Scene> next(GetNextScene());
    // The old scene is hidden before the new one is shown, and either step is skipped when its
    // scene has gone.
    if (previous)
        previous->Hide();
    if (next)
        next->Show();
}

void SceneTransition::GotoNextScene()
{
    // Locking keeps the manager alive during the call; once it has gone, the request is dropped.
    if (std::shared_ptr<SceneManager> manager = m_SceneManager.lock())
        manager->GotoScene(GetNextScene());
}

// The lock's own count ends on return, so the raw pointer keeps nothing alive. Callers that run
// hooks on the scene take a SmartPtr first, as ActivateNextScene does.
Scene* SceneTransition::GetPrevScene() const { return m_PrevScene.lock().get(); }

Scene* SceneTransition::GetNextScene() const { return m_NextScene.lock().get(); }

bool SceneTransition::ResourcesComplete() const
{
    if (!m_Wait)
        return true;
    ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
    return !resources || resources->IsComplete();
}

void SceneTransition::OnLoaded() { GotoNextScene(); }

void SceneTransition::ShowNextSceneBehindCover(int fadeTime, Label* label)
{
    // Held to the end: the scene shows or hides again below.
    SmartPtr<Scene> next(GetNextScene());
    if (next)
        next->Show();
    // Collected only after Show, because a new scene is initialised there and has its content to
    // look through only then.
    m_TexturesAhead.Collect(next.get());
    m_MakingNextTextures = !m_TexturesAhead.IsDone();
    if (!m_MakingNextTextures)
        StartUncovering(fadeTime, label);
}

bool SceneTransition::TickNextSceneTextures(int fadeTime, Label* label)
{
    // False lets the caller go on to its own phases. Otherwise the frame is used up, including the
    // one that starts the uncovering.
    if (!m_MakingNextTextures)
        return false;
    // Uncovered in a frame after the last textures, which it then only draws.
    if (m_TexturesAhead.IsDone())
    {
        m_MakingNextTextures = false;
        StartUncovering(fadeTime, label);
    }
    else
        m_TexturesAhead.Make(TEXTURES_AHEAD_MS);
    return true;
}

size_t SceneTransition::MakeFirstDrawnTexturesAhead()
{
    if (!m_FirstDrawnCollected)
    {
        // Set even when there is no next scene or resource manager, since FirstDrawnTexturesDone
        // would otherwise stay false.
        m_FirstDrawnCollected = true;
        Scene* next = GetNextScene();
        ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
        if (next && resources)
            for (const auto& [name, section] : next->GetFirstDrawnPictures())
                if (std::shared_ptr<Image> image = resources->GetImage(name, section))
                    if (std::shared_ptr<ImageFrame> frame = image->GetFrameCount() > 0 ? image->GetFrame(0) : nullptr)
                        m_FirstDrawnAhead.Add(frame->GetImageData()); // what a described sprite shows first
    }
    // Counted before making any, so the frame that makes the last textures still reports work.
    // With 3 pending and all made in this call, the result is 3, and the caller leaves the
    // building of the scene to a later frame.
    const size_t pending = m_FirstDrawnAhead.GetPending();
    if (pending > 0)
        m_FirstDrawnAhead.Make(TEXTURES_AHEAD_MS);
    return pending;
}

bool SceneTransition::TickLoadingWait(int ms, Label* label, int& showDelay, int& showTime, int fadeInTime,
                                      int sleepMs)
{
    if (label)
    {
        // The label first uses up its delay, then its show time. With a delay of 1000 and frames
        // of 16 ms, the 63rd frame brings it to -8 and queues the fade-in. That happens once, as
        // later frames take the other branch.
        if (showDelay > 0)
        {
            showDelay -= ms;
            if (showDelay <= 0 && GetAnimationGroup())
                GetAnimationGroup()->Then(Animate::Alpha(label, 0.0f, 1.0f, fadeInTime));
        }
        else
            showTime -= ms;
    }
    if (!ResourcesComplete())
    {
        // The timers above have already been advanced, so the label's show time also runs down
        // while loading goes on.
        Platform::Sleep(sleepMs);
        return false;
    }
    // Loading is done here. A delay still above 0 means the label was never seen, so nothing holds
    // the switch up; once it has begun to show, it stays until showTime is used up, which avoids a
    // brief flash.
    return !label || showDelay > 0 || showTime <= 0;
}

void SceneTransition::ReadCoverTiming(PropertyNode* node, int& fadeTime, int& showDelay, int& showTime)
{
    // The node must not be null here. Keys that are absent leave the caller's values, so defaults
    // set beforehand survive.
    if (node->HasProperty(PROP_TIME))
        fadeTime = AbstractProperty::AsInt(node->GetProp(PROP_TIME));
    if (node->HasProperty(PROP_SHOW_DELAY))
        showDelay = AbstractProperty::AsInt(node->GetProp(PROP_SHOW_DELAY));
    if (node->HasProperty(PROP_SHOW_TIME))
        showTime = AbstractProperty::AsInt(node->GetProp(PROP_SHOW_TIME));
}

void SceneTransition::ReadCoverTiming(const LuaVar& table, int& fadeTime, int& showDelay, int& showTime)
{
    table.QueryKey(PROP_TIME, fadeTime);
    table.QueryKey(PROP_SHOW_DELAY, showDelay);
    table.QueryKey(PROP_SHOW_TIME, showTime);
}

void SceneTransition::StartCovering(int fadeTime, const std::function<void()>& covered, Label* label, int showDelay,
                                    int dotsPeriod, int dots)
{
    const std::shared_ptr<ModifierGroup>& group = GetAnimationGroup();
    // The callback is chained to the fade and so runs after it, while the dots below are added to
    // the group itself and run alongside.
    if (group)
        group->Then(Animate::Alpha(this, 1.0f, fadeTime, false))->Then(Animate::Call(this, covered));
    if (Scene* previous = GetPrevScene())
        previous->SetVisible(true);
    if (!label)
        return;
    if (group)
        group->Then(Animate::TextDots(label, label->GetText(), dotsPeriod, dots));
    // Pairs with TickLoadingWait, which fades the label in only when a delay runs out. With no
    // delay there is no fade-in, so the label must keep its alpha.
    if (showDelay > 0)
        label->SetAlpha(0.0f);
    // Drawn last of the components, over the cover.
    GameTree::LinkNodeUnder(this, label);
}

bool SceneTransition::TickCovered(int& phase, int ms, Label* label, int& showDelay, int& showTime, int fadeInTime,
                                  int sleepMs)
{
    // Repeated each frame, so that the previous scene is still drawn if something hid it during
    // the fade. The covered callback, not this method, ends this phase.
    if (phase == COVER_COVERING)
        if (Scene* previous = GetPrevScene())
            previous->SetVisible(true);
    if (phase != COVER_WAITING)
        return false;
    SmartPtr<Label> keep(label);
    if (!TickLoadingWait(ms, label, showDelay, showTime, fadeInTime, sleepMs))
        return false;
    // Changed before returning, so that true is reported for one frame only and the caller starts
    // the next step once.
    phase = COVER_UNCOVERING;
    return true;
}

void SceneTransition::StartUncovering(int fadeTime, Label* label)
{
    const std::shared_ptr<ModifierGroup>& group = GetAnimationGroup();
    if (group)
        group->Then(Animate::Alpha(this, 1.0f, 0.0f, fadeTime))->Then(Animate::Call(this, &SceneTransition::OnLoaded));
    if (Scene* previous = GetPrevScene())
        previous->SetVisible(false);
    if (Scene* next = GetNextScene())
        next->SetVisible(true);
    // Starts from the label's present alpha, because loading may end before the label has shown; a
    // label still at 0 then stays transparent instead of flashing up.
    if (label && group)
        group->Then(Animate::Alpha(label, label->GetColor().a, 0.0f, fadeTime));
}

void SceneTransition::AddBufferedSceneSprites(Scene* scene, GameNode* parent)
{
    GameWindow* window = g_App ? g_App->m_GameWindow.get() : nullptr;
    Renderer* renderer = g_App ? g_App->m_Renderer.get() : nullptr;
    if (!scene || !parent || !window || !renderer)
        return;
    SmartPtr<Scene> keep(scene);
    const bool wasVisible = scene->IsVisible();
    // The scene may be hidden at this point and has to be visible to be drawn; the old flag is put
    // back at the end.
    scene->SetVisible(true);
    const int width = window->GetWidth();
    const int height = window->GetHeight();
    for (int y = 0; y < height; y += SnapshotTileSize)
    {
        for (int x = 0; x < width; x += SnapshotTileSize)
        {
            // Tiles at the right and bottom edges are cut to what is left. A 1280 by 720 window
            // gives widths 512, 512, 256 and heights 512, 208, so six tiles.
            const int tileWidth = std::min(SnapshotTileSize, width - x);
            const int tileHeight = std::min(SnapshotTileSize, height - y);
            std::shared_ptr<Image> image =
                renderer->CreateImageUnmanaged(SnapshotImageName, tileWidth, tileHeight, false, 1, 1, false);
            if (!image)
                continue;
            if (std::shared_ptr<Graphics> graphics = image->CreateGraphics())
            {
                if (graphics->BeginBatch())
                {
                    // Moves the tile's corner of the window to the image's origin: for the tile at
                    // x 512, y 0, a scene point at 600, 100 is drawn at 88, 100.
                    graphics->PushTranslation(static_cast<float>(-x), static_cast<float>(-y));
                    TaskRender::Render(this, scene, *graphics);
                    graphics->PopTransformation();
                    graphics->EndBatch();
                }
            }
            SmartPtr<Sprite> tile(new Sprite(static_cast<float>(x), static_cast<float>(y), image));
            GameTree::LinkNodeUnder(parent, tile.get());
        }
    }
    scene->SetVisible(wasVisible);
}
} // namespace TZ2
