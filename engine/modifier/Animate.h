#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "modifier/ModifierDelay.h"
#include "modifier/ModifierFunction.h"
#include "modifier/ModifierGroup.h"
#include "modifier/ModifierGuiEvent.h"
#include "modifier/ModifierObsolete.h"
#include "modifier/ModifierSound.h"

namespace TZ2
{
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
