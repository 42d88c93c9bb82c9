#pragma once

#include <memory>

namespace TZ2
{
class GameWindow;
class ParticleManager;
class Renderer;
class ResourceManager;

// What the media layer needs of the running application: the services it
// owns and creates at start-up, reached through this interface, which the
// application implements and installs. A getter gives null while its service
// does not exist.
class MediaContext
{
public:
    virtual ~MediaContext();

    virtual std::shared_ptr<Renderer> GetRenderer() const = 0;
    virtual std::shared_ptr<ResourceManager> GetResourceManager() const = 0;
    virtual std::shared_ptr<ParticleManager> GetParticleManager() const = 0;
    virtual std::shared_ptr<GameWindow> GetGameWindow() const = 0;
};

// Where the context of the running application is found: the application
// layer installs it; it gives null while no application runs.
typedef std::shared_ptr<MediaContext> (*MediaContextSource)();
void SetMediaContextSource(MediaContextSource source);
// The running application's context; null without one (or before the source is installed).
std::shared_ptr<MediaContext> GetMediaContext();
} // namespace TZ2
