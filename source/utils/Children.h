#pragma once

#include <string>

#include "node/GameNode.h"
#include "platform/Platform.h"
#include "utils/Children.h"

// Finding a node's descendants by name and class.

// The first descendant of that name that is a T; null for none, for one of
// another class, or without a parent. For children a description may leave out.
template <class T>
T* ChildAs(const TZ2::GameNode* parent, const std::string& name)
{
    return parent ? dynamic_cast<T*>(parent->GetChild(name, true)) : nullptr;
}

// The same for a child the caller needs: a missing one, or one of another
// class, is said on stderr as "<who> '<description>': no child "<name>" of the
// kind it needs", naming the description the parent was built from.
template <class T>
T* RequireChild(const TZ2::GameNode* parent, const std::string& name, const std::string& who)
{
    T* child = ChildAs<T>(parent, name);
    if (!child)
        TZ2::Platform::OutputDebugString(who + " '" + (parent ? parent->GetName() : std::string()) + "': no child \"" +
                                         name + "\" of the kind it needs\n");
    return child;
}
