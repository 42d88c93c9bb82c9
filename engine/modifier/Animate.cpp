/*
 * Builds animation steps and finds, cancels, pauses or completes the groups they run in. A factory
 * makes one shared modifier, attaches the object it works on and returns it under its concrete
 * type, not yet linked, so the caller can configure it and then place it in a chain. Containers
 * for new groups come from a lookup that has to be registered first. Control by name searches the
 * application's tree and passes the result to the overload that takes a group, which ignores an
 * empty pointer; without application or tree a name therefore has no effect.
 */
#include "modifier/Animate.h"

#include "framework/Application.h"
#include "graphics/GraphicsSettings.h"
#include "modifier/AnimTree.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"

namespace TZ2
{
namespace Animate
{
// AnimTree closes a simultaneous block with such a step: declared durations of 200 and 500 ms give
// Delay(500), linked beside the block's steps.
std::shared_ptr<ModifierDelay> Delay(int ms) { return std::make_shared<ModifierDelay>(ms); }

// Builds the same type as Container; only the constructor's second argument differs. The tree's
// own root passes false there, as Container does.
std::shared_ptr<ModifierGroup> Group(const std::string& name) { return std::make_shared<ModifierGroup>(name, true); }

std::shared_ptr<ModifierGroup> Container(const std::string& name)
{
    return std::make_shared<ModifierGroup>(name, false);
}

std::shared_ptr<ModifierGuiEvent> CallGuiEvent(BaseObject* target, iGuiMethod::Function callback)
{
    return std::make_shared<ModifierGuiEvent>(target, callback);
}

std::shared_ptr<ModifierObsolete> Obsolete(GameNode* node)
{
    std::shared_ptr<ModifierObsolete> step = std::make_shared<ModifierObsolete>();
    if (node)
        step->SetClient(node);
    return step;
}

std::shared_ptr<ModifierLuaFunction> LuaCall(const LuaVar& function)
{
    return std::make_shared<ModifierLuaFunction>(function);
}

std::shared_ptr<ModifierLuaFunctionDelay> LuaDelay(const LuaVar& function)
{
    return std::make_shared<ModifierLuaFunctionDelay>(function);
}

std::shared_ptr<ModifierLuaSendCommand> LuaCommand(SmartPtr<GameNode> receiver, const std::string& command,
                                                   BaseObject* sender)
{
    std::shared_ptr<ModifierLuaSendCommand> step = std::make_shared<ModifierLuaSendCommand>(command, sender);
    if (receiver)
        step->SetClient(receiver);
    return step;
}

std::shared_ptr<ModifierLuaNewChild> LuaNewChild(SmartPtr<GameNode> parent, const LuaVar& description)
{
    std::shared_ptr<ModifierLuaNewChild> step = std::make_shared<ModifierLuaNewChild>(description);
    if (parent)
        step->SetClient(parent);
    return step;
}

namespace
{
// Keeps the concrete type, so a factory can end with this call and its caller still reaches the
// derived step's methods. A null node skips SetClient and leaves the binding to the caller.
template <class T>
std::shared_ptr<T> BindToNode(std::shared_ptr<T> step, GameNode* node)
{
    if (node)
        step->SetClient(node);
    return step;
}

// A null pointer is passed on to SetSettings, where BindToNode would skip the call.
template <class T>
std::shared_ptr<T> BindToSettings(std::shared_ptr<T> step, GraphicsSettings* settings)
{
    step->SetSettings(settings);
    return step;
}
} // namespace

std::shared_ptr<ModifierLocationLine> Motion(GameNode* node, float startX, float startY, float targetX,
                                             float targetY, int duration, eDistribution distribution)
{
    auto step = std::make_shared<ModifierLocationLine>(startX, startY, targetX, targetY, duration,
                                                       Distributor(distribution));
    // An axis whose start and target are equal is switched off: going from (10, 5) to (10, 50)
    // applies y only, and equal points switch off both. The comparison is exact, so a mere
    // rounding difference keeps the axis on.
    step->SetApplyX(startX != targetX);
    step->SetApplyY(startY != targetY);
    return BindToNode(step, node);
}

std::shared_ptr<ModifierLocationLine> Motion(GameNode* node, float x, float y, int duration, bool relative,
                                             eDistribution distribution)
{
    return BindToNode(std::make_shared<ModifierLocationLine>(x, y, duration, relative, Distributor(distribution)),
                      node);
}

std::shared_ptr<ModifierLocationLine> MotionX(GameNode* node, float x, int duration, bool relative,
                                              eDistribution distribution)
{
    // The 0.0f only fills the y argument; without SetApplyY(false) the step would work on y as
    // well.
    auto step = std::make_shared<ModifierLocationLine>(x, 0.0f, duration, relative, Distributor(distribution));
    step->SetApplyY(false);
    return BindToNode(step, node);
}

// Unlike the two-point Motion, equal start and target values do not switch x off here.
std::shared_ptr<ModifierLocationLine> MotionX(GameNode* node, float startX, float targetX, int duration,
                                              eDistribution distribution)
{
    auto step =
        std::make_shared<ModifierLocationLine>(startX, 0.0f, targetX, 0.0f, duration, Distributor(distribution));
    step->SetApplyY(false);
    return BindToNode(step, node);
}

std::shared_ptr<ModifierLocationLine> MotionY(GameNode* node, float y, int duration, bool relative,
                                              eDistribution distribution)
{
    auto step = std::make_shared<ModifierLocationLine>(0.0f, y, duration, relative, Distributor(distribution));
    step->SetApplyX(false);
    return BindToNode(step, node);
}

std::shared_ptr<ModifierLocationLine> MotionY(GameNode* node, float startY, float targetY, int duration,
                                              eDistribution distribution)
{
    auto step =
        std::make_shared<ModifierLocationLine>(0.0f, startY, 0.0f, targetY, duration, Distributor(distribution));
    step->SetApplyX(false);
    return BindToNode(step, node);
}

std::shared_ptr<ModifierLocationPolygonicPath> Path(GameNode* node, const std::shared_ptr<PolygonF>& path,
                                                    int duration, int repeatCount, eDistribution distribution,
                                                    int startIndex)
{
    return BindToNode(std::make_shared<ModifierLocationPolygonicPath>(path, duration, repeatCount,
                                                                      Distributor(distribution), startIndex),
                      node);
}

// Argument types pick the overload: after the settings, (0.5f, 500, true) comes here and (0.0f,
// 1.0f, 500) goes to the one with a start value. With an int in the middle, (0.0f, 1, 500) is
// ambiguous and does not compile.
std::shared_ptr<ModifierAlpha> Alpha(GraphicsSettings* settings, float alpha, int duration, bool relative)
{
    return BindToSettings(std::make_shared<ModifierAlpha>(alpha, duration, relative), settings);
}

std::shared_ptr<ModifierAlpha> Alpha(GraphicsSettings* settings, float start, float target, int duration)
{
    return BindToSettings(std::make_shared<ModifierAlpha>(start, target, duration), settings);
}

std::shared_ptr<ModifierColor> Colors(GraphicsSettings* settings, const Color& color, int duration, bool withAlpha)
{
    return BindToSettings(std::make_shared<ModifierColor>(color, duration, withAlpha), settings);
}

std::shared_ptr<ModifierScale> Scale(GraphicsSettings* settings, float x, float y, int duration, bool relative,
                                     eDistribution distribution)
{
    return BindToSettings(std::make_shared<ModifierScale>(x, y, duration, relative, Distributor(distribution)),
                          settings);
}

std::shared_ptr<ModifierScale> Scale(GraphicsSettings* settings, float startX, float startY, float targetX,
                                     float targetY, int duration, eDistribution distribution)
{
    auto step =
        std::make_shared<ModifierScale>(startX, startY, targetX, targetY, duration, Distributor(distribution));
    // Same rule as in the two-point Motion: scaling from (1, 1) to (2, 1) applies x and leaves y
    // out.
    step->SetApplyX(startX != targetX);
    step->SetApplyY(startY != targetY);
    return BindToSettings(step, settings);
}

// Touches no axis flag, so equal start and target values do not switch the axes off as in the
// four-value overload.
std::shared_ptr<ModifierScale> Scale(GraphicsSettings* settings, float start, float target, int duration,
                                     eDistribution distribution)
{
    return BindToSettings(std::make_shared<ModifierScale>(start, target, duration, Distributor(distribution)),
                          settings);
}

std::shared_ptr<ModifierScale> ScaleX(GraphicsSettings* settings, float x, int duration, bool relative,
                                      eDistribution distribution)
{
    // The 1.0f is a neutral filler for the y factor, which SetApplyY(false) keeps out of the step.
    auto step = std::make_shared<ModifierScale>(x, 1.0f, duration, relative, Distributor(distribution));
    step->SetApplyY(false);
    return BindToSettings(step, settings);
}

std::shared_ptr<ModifierScale> ScaleY(GraphicsSettings* settings, float y, int duration, bool relative,
                                      eDistribution distribution)
{
    auto step = std::make_shared<ModifierScale>(1.0f, y, duration, relative, Distributor(distribution));
    step->SetApplyX(false);
    return BindToSettings(step, settings);
}

std::shared_ptr<ModifierSkew> Skew(GraphicsSettings* settings, float x, float y, int duration, bool relative,
                                   eDistribution distribution)
{
    return BindToSettings(std::make_shared<ModifierSkew>(x, y, duration, relative, Distributor(distribution)),
                          settings);
}

// The three overloads differ by argument types: (90.0f, 500, true) selects this one, (0.0f, 90.0f,
// 500) start, target and duration, and (2000, true, 0.0f) period, direction and start. A ready
// Distributor is passed through, where Motion and Scale wrap an eDistribution.
std::shared_ptr<ModifierRotation> Rotation(GraphicsSettings* settings, float angle, int duration, bool relative,
                                           const Distributor& distributor)
{
    return BindToSettings(std::make_shared<ModifierRotation>(angle, duration, relative, distributor), settings);
}

std::shared_ptr<ModifierRotation> Rotation(GraphicsSettings* settings, float start, float target, int duration,
                                           const Distributor& distributor)
{
    return BindToSettings(std::make_shared<ModifierRotation>(start, target, duration, distributor), settings);
}

std::shared_ptr<ModifierRotation> Rotation(GraphicsSettings* settings, int period, bool clockwise, float start,
                                           const Distributor& distributor)
{
    return BindToSettings(std::make_shared<ModifierRotation>(period, clockwise, start, distributor), settings);
}

// The sprite is attached through SetSprite rather than SetClient, so BindToNode does not serve
// here.
std::shared_ptr<ModifierFrame> Frame(Sprite* sprite, int frameTime, int startFrame, int endFrame, int loopCount,
                                     eFrameDirection direction, eAnimationType type)
{
    auto step = std::make_shared<ModifierFrame>(frameTime, startFrame, endFrame, loopCount, direction, type);
    if (sprite)
        step->SetSprite(sprite);
    return step;
}

// Forwards to the overload above with -1 for both frame bounds, so the sprite is attached in one
// place.
std::shared_ptr<ModifierFrame> Frame(Sprite* sprite, int frameTime, int loopCount, eFrameDirection direction,
                                     eAnimationType type)
{
    return Frame(sprite, frameTime, -1, -1, loopCount, direction, type);
}

std::shared_ptr<ModifierFrame> Frame(Sprite* sprite, int frame)
{
    auto step = std::make_shared<ModifierFrame>(frame);
    if (sprite)
        step->SetSprite(sprite);
    return step;
}

std::shared_ptr<ModifierVisible> Visible(GameNode* node, bool show)
{
    return BindToNode(std::make_shared<ModifierVisible>(show), node);
}

std::shared_ptr<ModifierVisible> Visible(GameNode* node, ModifierVisible::eVisible mode)
{
    return BindToNode(std::make_shared<ModifierVisible>(mode), node);
}

std::shared_ptr<ModifierRelinkNode> Relink(GameNode* node, eLinkKind kind, GameNode* target, bool keepPosition)
{
    return BindToNode(std::make_shared<ModifierRelinkNode>(kind, target, keepPosition), node);
}

std::shared_ptr<ModifierBlink> Blink(Sprite* sprite, float startAlpha, float endAlpha, int fadeIn, int fadeOut,
                                     int holdAtEnd, int holdAtStart, int loopCount)
{
    auto step = std::make_shared<ModifierBlink>(startAlpha, endAlpha, fadeIn, fadeOut, holdAtEnd, holdAtStart,
                                                loopCount);
    step->AddClient(sprite);
    return step;
}

std::shared_ptr<ModifierTextDots> TextDots(Label* label, const std::string& baseText, int period, int maximumDots)
{
    auto step = std::make_shared<ModifierTextDots>(baseText, period, maximumDots);
    if (label)
        step->SetLabel(label);
    return step;
}

std::shared_ptr<ModifierParticles> Particles(GameNode* node, std::shared_ptr<ParticleLibrary> library, float offsetX,
                                             float offsetY, int duration, int repeatCount)
{
    return BindToNode(
        std::make_shared<ModifierParticles>(std::move(library), offsetX, offsetY, duration, repeatCount), node);
}

namespace
{
// A function-local static is built on first use, so a lookup can be registered even during another
// source file's static initialisation, whose order against this file is not fixed.
MainSceneAnimationLookup& Lookup()
{
    static MainSceneAnimationLookup lookup;
    return lookup;
}
} // namespace

void SetMainSceneAnimationLookup(const MainSceneAnimationLookup& lookup) { Lookup() = lookup; }

// Returns the slot itself, not a copy, so assigning to the result replaces the container in the
// place the lookup pointed to. The result can be empty in two ways: the slot holds no group, or
// there is no application, lookup or slot and the caller gets the fallback.
std::shared_ptr<ModifierGroup>& Animation()
{
    if (g_App && Lookup())
    {
        if (std::shared_ptr<ModifierGroup>* container = Lookup()())
            return *container;
    }
    // Emptied on every use, so nothing a caller stores in it stays.
    static std::shared_ptr<ModifierGroup> none;
    none.reset();
    return none;
}

// Starts a group inside the container, as BeginLuaAnimation does in the group it is given. An
// empty container gives an empty result, so test it before chaining steps to it.
std::shared_ptr<ModifierGroup> Animation(const std::string& name)
{
    const std::shared_ptr<ModifierGroup>& container = Animation();
    return container ? container->ThenGroup(name) : std::shared_ptr<ModifierGroup>();
}

// A group that was built but not yet linked below the tree's root is not found.
std::shared_ptr<ModifierGroup> GetGroup(const std::string& name)
{
    if (!g_App || !g_App->m_AnimTree)
        return std::shared_ptr<ModifierGroup>();
    return g_App->m_AnimTree->FindGroup(name);
}

// Only marks the group. The next purge of the tree removes it with its contents, whose steps this
// call does not end, while its followers move into its place: with B linked after A, Stop(A) makes
// way for B.
void Stop(const std::shared_ptr<ModifierGroup>& group)
{
    if (group)
        group->SetObsolete(true);
}

void Stop(const std::string& name) { Stop(GetGroup(name)); }

// Searches afresh after each cancellation: two groups of the name take three searches, the last
// coming back empty. The loop can end only because the mark hides a group at once, before the
// purge removes it.
void StopAll(const std::string& name)
{
    // A cancelled group is not found again.
    while (std::shared_ptr<ModifierGroup> group = GetGroup(name))
        Stop(group);
}

void SetPaused(const std::shared_ptr<ModifierGroup>& group, bool paused)
{
    if (group)
        group->SetPaused(paused);
}

void SetPaused(const std::string& name, bool paused) { SetPaused(GetGroup(name), paused); }

// Ends the steps inside the group and those linked after it, without calling EndModifier on the
// group itself: for a group holding a and b, followed by c, the calls go to a, b and c. If the
// group was cancelled, its contents are skipped but its followers are still ended.
void Finish(const std::shared_ptr<ModifierGroup>& group)
{
    // The tree is needed even with the group in hand, because the pass uses the tree's frame key.
    if (group && g_App && g_App->m_AnimTree)
        g_App->m_AnimTree->FinishAllChildAnimations(group);
}

void Finish(const std::string& name) { Finish(GetGroup(name)); }
} // namespace Animate
} // namespace TZ2
