#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"

namespace TZ2
{
class DataManager;
class HighScoreManager;
class PlayerManager;
class ObjectFactory;
class ResourceManager;
class ImageManager;
class TaskManager;
class GameWindow;
class MessageSender;
class InputHandler;
class SoundManager;
class GameSettings;
class Renderer;
class CheatManager;
class ParticleManager;
class SceneManager;
class FileArchive;
class BasicProperties;
class TaskRender;
class TaskTickUpdate;
class LuaState;
class GameTree;
class AnimTree;

// The one object that owns the engine's services. Every service is empty until
// the start-up step that creates it has run; other code reads them directly
// through g_App and uses them only while they exist.
class Application
{
public:
    explicit Application(const std::string& manifestPath);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    std::shared_ptr<DataManager> m_DataManager;
    std::shared_ptr<HighScoreManager> m_HighScoreManager;
    std::shared_ptr<PlayerManager> m_PlayerManager;
    std::shared_ptr<ObjectFactory> m_ObjectFactory;
    std::shared_ptr<ResourceManager> m_ResourceManager;
    std::shared_ptr<ImageManager> m_ImageManager;
    std::shared_ptr<TaskManager> m_TaskManager;
    std::shared_ptr<GameWindow> m_GameWindow;
    std::shared_ptr<MessageSender> m_MessageBus;
    std::shared_ptr<InputHandler> m_InputHandler;
    std::shared_ptr<SoundManager> m_SoundManager;
    std::shared_ptr<GameSettings> m_GameSettings;
    std::shared_ptr<Renderer> m_Renderer;
    std::shared_ptr<CheatManager> m_CheatManager;
    std::shared_ptr<ParticleManager> m_ParticleManager;
    std::shared_ptr<SceneManager> m_SceneManager;
    std::shared_ptr<FileArchive> m_FileArchive;
    std::shared_ptr<BasicProperties> m_BasicProperties;
    std::shared_ptr<TaskRender> m_TaskRender;
    std::shared_ptr<TaskTickUpdate> m_TaskTickUpdate;
    std::shared_ptr<LuaState> m_Lua;
    SmartPtr<GameTree> m_GameTree;
    std::shared_ptr<AnimTree> m_AnimTree;

    std::string m_ManifestPath;
    // Names the folder of the player's saved data.
    std::string m_GameId;
    std::string m_WorkingDirectory;
    void* m_ParentControl;
    bool m_Fullscreen;
    bool m_WideScreenContent;
    // Cleared to end start-up or the main loop; never set again.
    bool m_Running;
};

// The single application, set before start-up and reset at exit.
extern std::shared_ptr<Application> g_App;
} // namespace TZ2
