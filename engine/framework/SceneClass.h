#pragma once

#include <functional>
#include <string>
#include <typeinfo>

#include "core/ToStringable.h"

namespace TZ2
{
class Scene;

// The class a switch needs its next scene to be: the name a line gives it
// and the test of a scene that was built.
struct SceneClass
{
    std::string name;
    std::function<bool(Scene&)> matches;

    // Every scene.
    static SceneClass Any();

    // Scenes of class T (or a class derived from it, or one that implements
    // it). Named by T's own name unless a name is given: an interface is
    // named by what the data builds for it.
    template <class T>
    static SceneClass Of(const std::string& named = std::string())
    {
        return SceneClass{named.empty() ? ClassNameOf(typeid(T)) : named,
                          [](Scene& scene) { return dynamic_cast<T*>(&scene) != nullptr; }};
    }
};
} // namespace TZ2
