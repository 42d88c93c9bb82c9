#pragma once

#include <memory>
#include <string>

namespace TZ2
{
class BasicProperties;
class DataManager;
class FileArchive;
class GameNode;
class GameSettings;
class HighScoreManager;
class LuaState;
class MessageSender;
class ObjectFactory;
class PlayerManager;

// What the foundation needs of the running application. The application owns
// these services and creates them at start-up; the foundation reaches them
// only through this interface, which the application implements and installs,
// so it never depends on the layers above. A getter gives null while its
// service does not exist.
class FoundationContext
{
public:
    virtual ~FoundationContext();

    virtual std::shared_ptr<DataManager> GetDataManager() const = 0;
    virtual std::shared_ptr<FileArchive> GetFileArchive() const = 0;
    virtual std::shared_ptr<ObjectFactory> GetObjectFactory() const = 0;
    virtual std::shared_ptr<BasicProperties> GetBasicProperties() const = 0;
    virtual std::shared_ptr<GameSettings> GetGameSettings() const = 0;
    virtual std::shared_ptr<PlayerManager> GetPlayerManager() const = 0;
    virtual std::shared_ptr<HighScoreManager> GetHighScoreManager() const = 0;
    virtual std::shared_ptr<MessageSender> GetMessageBus() const = 0;
    virtual std::shared_ptr<LuaState> GetLuaState() const = 0;
    // Names the folder of the player's saved data.
    virtual std::string GetGameId() const = 0;
    // Mouse coordinates of the screen to the game window's own; unchanged without a window.
    virtual void MouseCoordsToLocal(int& x, int& y) const = 0;
    // The node is going away: the animation steps bound to it end.
    virtual void OnRemoveNode(GameNode* node) = 0;
};

// Where the context of the running application is found: the application
// layer installs it; it gives null while no application runs.
typedef std::shared_ptr<FoundationContext> (*FoundationContextSource)();
void SetFoundationContextSource(FoundationContextSource source);
// The running application's context; null without one (or before the source is installed).
std::shared_ptr<FoundationContext> GetFoundationContext();
} // namespace TZ2
