#pragma once

#include <memory>

namespace TZ2
{
class InputHandler;

// What the scene layer needs of the running application: the input handler
// it owns and creates at start-up, reached through this interface, which the
// application implements and installs. A getter gives null while its service
// does not exist.
class SceneContext
{
public:
    virtual ~SceneContext();

    virtual std::shared_ptr<InputHandler> GetInputHandler() const = 0;
};

// Where the context of the running application is found: the application
// layer installs it; it gives null while no application runs.
typedef std::shared_ptr<SceneContext> (*SceneContextSource)();
void SetSceneContextSource(SceneContextSource source);
// The running application's context; null without one (or before the source is installed).
std::shared_ptr<SceneContext> GetSceneContext();
} // namespace TZ2
