#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "core/SmartPtr.h"
#include "core/WeakPtr.h"

namespace TZ2
{
// A member function bound to a game node that it does not keep alive. Scripts
// may keep a scene's or dialog's table after the node is gone; a call then
// does nothing. The node is held alive for the length of a call, so a handler
// may remove its own node.
template <class C, class M>
class NodeMethod
{
public:
    template <class D>
    NodeMethod(D* node, M method)
        : m_Node(std::make_shared<WeakPtr<C>>(node))
        , m_Method(method)
    {
    }

    template <class... A>
    void operator()(A&&... arguments) const
    {
        SmartPtr<C> node = m_Node->lock();
        if (node)
            (node.get()->*m_Method)(std::forward<A>(arguments)...);
    }

    bool IsAlive() const { return !m_Node->expired(); }

private:
    // Shared by the copies: a node's weak pointer reads as expired until a
    // SmartPtr owns the node, and copying it then would lose it, while nodes
    // bind themselves in their constructors.
    std::shared_ptr<WeakPtr<C>> m_Node;
    M m_Method;
};

// The function object of a member function bound to a node, with the
// member's parameters and no result; assign it to a Lua table slot.
template <class D, class C, class R, class... A>
std::function<void(A...)> BindToNode(D* node, R (C::*method)(A...))
{
    return NodeMethod<C, R (C::*)(A...)>(node, method);
}

template <class D, class C, class R, class... A>
std::function<void(A...)> BindToNode(D* node, R (C::*method)(A...) const)
{
    return NodeMethod<C, R (C::*)(A...) const>(node, method);
}
} // namespace TZ2
