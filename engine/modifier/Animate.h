#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "modifier/Distributor.h"
#include "modifier/ModifierAlpha.h"
#include "modifier/ModifierBlink.h"
#include "modifier/ModifierColor.h"
#include "modifier/ModifierDelay.h"
#include "modifier/ModifierFrame.h"
#include "modifier/ModifierFunction.h"
#include "modifier/ModifierGroup.h"
#include "modifier/ModifierGuiEvent.h"
#include "modifier/ModifierLocationLine.h"
#include "modifier/ModifierLocationPolygonicPath.h"
#include "modifier/ModifierLuaFunction.h"
#include "modifier/ModifierLuaFunctionDelay.h"
#include "modifier/ModifierLuaNewChild.h"
#include "modifier/ModifierLuaSendCommand.h"
#include "modifier/ModifierObsolete.h"
#include "modifier/ModifierParticles.h"
#include "modifier/ModifierRelinkNode.h"
#include "modifier/ModifierRepeat.h"
#include "modifier/ModifierRotation.h"
#include "modifier/ModifierScale.h"
#include "modifier/ModifierSkew.h"
#include "modifier/ModifierSound.h"
#include "modifier/ModifierTextDots.h"
#include "modifier/ModifierVisible.h"

namespace TZ2
{
class Color;
class GraphicsSettings;
class Label;
class ParticleLibrary;
class PolygonF;
class Sprite;

// Builders of animation steps. Each returns a new step, bound to its target
// but not yet linked into a chain.
namespace Animate
{
// A timed delay without client.
std::shared_ptr<ModifierDelay> Delay(int ms);
// A group that is removed once empty.
std::shared_ptr<ModifierGroup> Group(const std::string& name);
// A group that stays when empty.
std::shared_ptr<ModifierGroup> Container(const std::string& name);
// Calls the callback with the target and the step as sender. Not tied to a node.
std::shared_ptr<ModifierGuiEvent> CallGuiEvent(BaseObject* target, iGuiMethod::Function callback);
// Marks the node obsolete when the chain reaches it.
std::shared_ptr<ModifierObsolete> Obsolete(GameNode* node);

// Script steps. Call and wait steps have no client until the script builder
// gives them one; command and new-child steps act on the given node.
std::shared_ptr<ModifierLuaFunction> LuaCall(const LuaVar& function);
std::shared_ptr<ModifierLuaFunctionDelay> LuaDelay(const LuaVar& function);
// The node receives the command.
std::shared_ptr<ModifierLuaSendCommand> LuaCommand(SmartPtr<GameNode> receiver, const std::string& command,
                                                   BaseObject* sender);
// The node becomes the new child's parent.
std::shared_ptr<ModifierLuaNewChild> LuaNewChild(SmartPtr<GameNode> parent, const LuaVar& description);

// Motions (durations in milliseconds). A from-to motion moves only the axes
// whose start and target differ, so that another motion of the other axis
// keeps control of it; the single-axis helpers move only their axis.
std::shared_ptr<ModifierLocationLine> Motion(GameNode* node, float startX, float startY, float targetX,
                                             float targetY, int duration, eDistribution distribution);
// From where the node is on the first tick.
std::shared_ptr<ModifierLocationLine> Motion(GameNode* node, float x, float y, int duration, bool relative,
                                             eDistribution distribution);
std::shared_ptr<ModifierLocationLine> MotionX(GameNode* node, float x, int duration, bool relative,
                                              eDistribution distribution);
std::shared_ptr<ModifierLocationLine> MotionX(GameNode* node, float startX, float targetX, int duration,
                                              eDistribution distribution);
std::shared_ptr<ModifierLocationLine> MotionY(GameNode* node, float y, int duration, bool relative,
                                              eDistribution distribution);
std::shared_ptr<ModifierLocationLine> MotionY(GameNode* node, float startY, float targetY, int duration,
                                              eDistribution distribution);
// Each run lasts the duration.
std::shared_ptr<ModifierLocationPolygonicPath> Path(GameNode* node, const std::shared_ptr<PolygonF>& path,
                                                    int duration, int repeatCount, eDistribution distribution,
                                                    int startIndex);

// Tweens of drawing settings. Only settings that belong to a node bind; other
// settings give an unbound step.
std::shared_ptr<ModifierAlpha> Alpha(GraphicsSettings* settings, float alpha, int duration, bool relative);
std::shared_ptr<ModifierAlpha> Alpha(GraphicsSettings* settings, float start, float target, int duration);
std::shared_ptr<ModifierColor> Colors(GraphicsSettings* settings, const Color& color, int duration, bool withAlpha);
std::shared_ptr<ModifierScale> Scale(GraphicsSettings* settings, float x, float y, int duration, bool relative,
                                     eDistribution distribution);
// Scales only the axes whose start and target differ.
std::shared_ptr<ModifierScale> Scale(GraphicsSettings* settings, float startX, float startY, float targetX,
                                     float targetY, int duration, eDistribution distribution);
std::shared_ptr<ModifierScale> Scale(GraphicsSettings* settings, float start, float target, int duration,
                                     eDistribution distribution);
std::shared_ptr<ModifierScale> ScaleX(GraphicsSettings* settings, float x, int duration, bool relative,
                                      eDistribution distribution);
std::shared_ptr<ModifierScale> ScaleY(GraphicsSettings* settings, float y, int duration, bool relative,
                                      eDistribution distribution);
std::shared_ptr<ModifierSkew> Skew(GraphicsSettings* settings, float x, float y, int duration, bool relative,
                                   eDistribution distribution);
// Angles in radians.
std::shared_ptr<ModifierRotation> Rotation(GraphicsSettings* settings, float angle, int duration, bool relative,
                                           const Distributor& distributor);
std::shared_ptr<ModifierRotation> Rotation(GraphicsSettings* settings, float start, float target, int duration,
                                           const Distributor& distributor);
// Without end: one turn per period.
std::shared_ptr<ModifierRotation> Rotation(GraphicsSettings* settings, int period, bool clockwise, float start,
                                           const Distributor& distributor);

// Frame animations.
std::shared_ptr<ModifierFrame> Frame(Sprite* sprite, int frameTime, int startFrame, int endFrame, int loopCount,
                                     eFrameDirection direction, eAnimationType type);
// Over the whole image.
std::shared_ptr<ModifierFrame> Frame(Sprite* sprite, int frameTime, int loopCount, eFrameDirection direction,
                                     eAnimationType type);
// Shows one frame and ends.
std::shared_ptr<ModifierFrame> Frame(Sprite* sprite, int frame);

// Instant steps.
std::shared_ptr<ModifierVisible> Visible(GameNode* node, bool show);
std::shared_ptr<ModifierVisible> Visible(GameNode* node, ModifierVisible::eVisible mode);
// The first node is the one that moves.
std::shared_ptr<ModifierRelinkNode> Relink(GameNode* node, eLinkKind kind, GameNode* target, bool keepPosition);

// Further sprites join the returned blink through AddClient.
std::shared_ptr<ModifierBlink> Blink(Sprite* sprite, float startAlpha, float endAlpha, int fadeIn, int fadeOut,
                                     int holdAtEnd, int holdAtStart, int loopCount);
// Runs until it is ended.
std::shared_ptr<ModifierTextDots> TextDots(Label* label, const std::string& baseText, int period, int maximumDots);
// One effect of emitter 0 at the end of every run.
std::shared_ptr<ModifierParticles> Particles(GameNode* node, std::shared_ptr<ParticleLibrary> library, float offsetX,
                                             float offsetY, int duration, int repeatCount);

// Groups of the running animations. The current main scene's animation
// container belongs to the scene manager, a higher layer, which installs the
// lookup; without it, or without a current main scene, the container is empty.
typedef std::function<std::shared_ptr<ModifierGroup>*()> MainSceneAnimationLookup;
void SetMainSceneAnimationLookup(const MainSceneAnimationLookup& lookup);
// The current main scene's animation container.
std::shared_ptr<ModifierGroup>& Animation();
// A new group of that name in the current main scene's container, on every call.
std::shared_ptr<ModifierGroup> Animation(const std::string& name);
// The first live group of that name in the application's animation tree.
std::shared_ptr<ModifierGroup> GetGroup(const std::string& name);
// Cancels the group; nothing for none.
void Stop(const std::shared_ptr<ModifierGroup>& group);
// The first live group of that name only.
void Stop(const std::string& name);
// Every live group of that name.
void StopAll(const std::string& name);
void SetPaused(const std::shared_ptr<ModifierGroup>& group, bool paused);
void SetPaused(const std::string& name, bool paused);
// Ends everything in the group at once.
void Finish(const std::shared_ptr<ModifierGroup>& group);
void Finish(const std::string& name);

// A call of the function. A given object (a game node, which the caller keeps
// alive) becomes the step's client, so the call is cancelled when it goes.
template <class T>
std::shared_ptr<ModifierFunction> Call(T* object, const std::function<void()>& function)
{
    std::shared_ptr<ModifierFunction> step = std::make_shared<ModifierFunction>(function);
    if (object)
        step->SetClient(object);
    return step;
}

// A step that calls the function every period (in ms) for as long as it
// returns true, without drift (ModifierRepeat). A given object (a game node,
// which the caller keeps alive) becomes the step's client, so the calls stop
// when it goes.
template <class T>
std::shared_ptr<ModifierRepeat> Repeat(T* object, int period, const std::function<bool()>& step)
{
    std::shared_ptr<ModifierRepeat> repeat = std::make_shared<ModifierRepeat>(period, step);
    if (object)
        repeat->SetClient(object);
    return repeat;
}

// A call of the object's method with copies of the values as they are now.
// A counted node pointer among them keeps its node alive until the step is
// destroyed; plain pointers are not held.
template <class T, class C, class... A, class... V>
std::shared_ptr<ModifierFunction> Call(T* object, void (C::*method)(A...), V&&... values)
{
    auto call = [object, method, arguments = std::make_tuple(std::decay_t<V>(std::forward<V>(values))...)]() mutable {
        std::apply([object, method](auto&... argument) { (object->*method)(argument...); }, arguments);
    };
    return Call(object, std::function<void()>(std::move(call)));
}
} // namespace Animate
} // namespace TZ2
