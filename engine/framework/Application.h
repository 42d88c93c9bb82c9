#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/FoundationContext.h"
#include "core/SmartPtr.h"
#include "framework/MouseCursorCounter.h"
#include "input/SceneContext.h"
#include "io/SaveFolderLock.h"
#include "resources/MediaContext.h"

namespace TZ2
{
class AbstractProperty;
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
class LuaTableRef;
class GameTree;
class AnimTree;
class PropertyNode;
class PropertyVector;
class GameNode;

// The one object that owns the engine's services. Every service is empty until
// the start-up step that creates it has run; other code reads them directly
// through g_App and uses them only while they exist.
//
// Run is a fixed sequence of virtual steps: the object factory, the data
// folder, the manifest's commands (each creates or configures one service, in
// the order the manifest lists them), the frame tasks and listeners, the
// game's preparation, the frame loop, saving, and the release of everything.
// A step that clears the running flag skips every later step but the release.
class Application : public FoundationContext, public MediaContext, public SceneContext
{
public:
    explicit Application(const std::string& manifestPath);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual void Run();
    virtual void RegisterObjectFactories();
    // Finds the folder holding the manifest and makes it the current directory.
    virtual void DetermineWorkingDirectory();
    // The places the data folder is looked for, best first: the executable's
    // folder, then its "data", "../data" and "../../data", and last the
    // installed place (relative to the executable's folder) when there is one.
    static std::vector<std::string> DataFolderCandidates(const std::string& executableFolder,
                                                         const std::string& installedFolder);
    // Those of the places that hold a readable manifest of that name. Each is
    // tested where it lies, never against the current directory.
    static std::vector<std::string> FindDataFolders(const std::string& executableFolder, const std::string& manifest,
                                                    const std::string& installedFolder = std::string());
    // Runs the manifest's commands; false when the manifest could not be read.
    virtual bool ParseCommands();
    virtual void ParseCommand(AbstractProperty* command);
    // Attaches the frame tasks and adds the message listeners.
    virtual void SetupApplication();
    virtual void InitializeBeforeMainLoop();
    virtual void RunMainLoop();
    virtual void CreateScenes();
    virtual void AddCheats();
    // Scores, then profiles, then the settings; also whenever the profile must reach the disk.
    virtual void SaveData();
    virtual void RemoveInstances();
    virtual void CreateDataManager();
    virtual void LoadClassProperties(std::shared_ptr<PropertyVector> files);
    virtual void CreateHighScoreManager(PropertyNode* node);
    virtual void CreatePlayerManager(PropertyNode* node);
    virtual void CreateObjectFactory();
    virtual void CreateResourceManager();
    virtual void CreateLua();
    virtual void CreateGameSettings();
    // Whether a manifest entry applies: its "onlyeditor" is false or missing.
    virtual bool CheckAllowedBoolean(PropertyNode* node);

    // Ends the frame loop after the pass in progress.
    void QuitApp();
    // Ends the frame loop as QuitApp does, for a game that cannot go on: writes
    // the line; the saves still follow the loop, and the exit status is 1.
    void EndWithError(const std::string& message);
    // The Lua global of that name; the Lua state must exist.
    LuaTableRef GetLua(const std::string& name);
    // Queues every allowed section named in the node's vector of that key.
    void StartLoadingSectionFromVector(PropertyNode* node, const std::string& key);
    // The sections queued that way, in order: those the manifest's
    // "resourcemanager" command loads at start-up, for the whole game.
    const std::vector<std::string>& GetStartupSections() const { return m_StartupSections; }
    // Whether start-up got as far as the frame loop; false means it ended early.
    bool StartupCompleted() const { return m_StartupCompleted; }
    // 0 for a game that started and was ended as asked; 1 for a start-up that
    // ended early, a game that ended on an error, or one whose saves at the
    // end failed.
    int GetExitStatus() const { return m_StartupCompleted && !m_EndedOnError && !m_FinalSavesFailed ? 0 : 1; }
    bool IsRunning() const { return m_Running; }

    // The services as the lower layers see them: the members below, read when asked.
    std::shared_ptr<DataManager> GetDataManager() const override;
    std::shared_ptr<FileArchive> GetFileArchive() const override;
    std::shared_ptr<ObjectFactory> GetObjectFactory() const override;
    std::shared_ptr<BasicProperties> GetBasicProperties() const override;
    std::shared_ptr<GameSettings> GetGameSettings() const override;
    std::shared_ptr<PlayerManager> GetPlayerManager() const override;
    std::shared_ptr<HighScoreManager> GetHighScoreManager() const override;
    std::shared_ptr<MessageSender> GetMessageBus() const override;
    std::shared_ptr<LuaState> GetLuaState() const override;
    std::string GetGameId() const override;
    void MouseCoordsToLocal(int& x, int& y) const override;
    void OnRemoveNode(GameNode* node) override;
    std::shared_ptr<Renderer> GetRenderer() const override;
    std::shared_ptr<ResourceManager> GetResourceManager() const override;
    std::shared_ptr<ParticleManager> GetParticleManager() const override;
    std::shared_ptr<GameWindow> GetGameWindow() const override;
    std::shared_ptr<InputHandler> GetInputHandler() const override;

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
    // The busy cursor shown from the window's creation to the end of the manifest.
    MouseCursorCounter m_StartupCursor;
    std::string m_WorkingDirectory;
    // Where an installed copy keeps its data, relative to the executable's
    // folder (as "../share/quarrix"); empty for a program that is never installed.
    std::string m_InstalledDataFolder;
    void* m_ParentControl;
    bool m_Fullscreen;
    // The picture that the "gamewindow" command names as the window's icon
    // ("icon", in the data folder); empty for the system's default icon.
    std::string m_WindowIcon;
    bool m_WideScreenContent;
    // Cleared to end start-up or the main loop; never set again.
    bool m_Running;

    static const int STARTUP_CURSOR_TYPE = 5;

protected:
    // Where the data folder is searched from: the executable's own folder.
    virtual std::string GetExecutableFolder() const;
    // Makes the platform window of the "gamewindow" command.
    virtual std::shared_ptr<GameWindow> OpenGameWindow(const std::string& title, int width, int height,
                                                       bool fullscreen);
    // Makes the renderer of the "renderer" command, not yet initialised.
    virtual std::shared_ptr<Renderer> NewRenderer();

    // Ends start-up: writes the line and clears the running flag.
    void FailStartup(const std::string& message);
    // Takes the lock on the saved-data folder before the first service that
    // loads or saves; false, with start-up ended, when another copy of the
    // game holds it. A copy that cannot have a lock runs without one.
    bool LockSaves();
    // The line for a manifest that is missing or cannot be read.
    std::string ManifestError() const;
    // Lets the lower layers find the services of g_App through their own interfaces.
    static void InstallContextSources();

private:
    typedef void (Application::*CommandHandler)(PropertyNode& command, const std::string& name);

    static CommandHandler FindCommand(const std::string& name);
    // Whether the command has the key; otherwise a line naming both, and start-up ends.
    bool Require(PropertyNode& command, const std::string& name, const char* key);
    // The version the saved file must carry: the command's, else the string
    // table's entry key. Without one, a line naming the data files that could
    // not be read, and start-up ends.
    std::string SavedFileVersion(PropertyNode* node, const char* key, const std::string& what);
    // The values of key in the allowed entries of the command's vector, in order;
    // entries without the key are skipped with a line.
    template <class Function>
    void ForEachAllowedEntry(PropertyNode& node, const std::string& vector, const char* key, Function function);

    void CommandApplication(PropertyNode& command, const std::string& name);
    void CommandBasicProperties(PropertyNode& command, const std::string& name);
    void CommandGameTree(PropertyNode& command, const std::string& name);
    void CommandAnimTree(PropertyNode& command, const std::string& name);
    void CommandImageManager(PropertyNode& command, const std::string& name);
    void CommandRandom(PropertyNode& command, const std::string& name);
    void CommandInputHandler(PropertyNode& command, const std::string& name);
    void CommandSettingsManager(PropertyNode& command, const std::string& name);
    void CommandHighScoreManager(PropertyNode& command, const std::string& name);
    void CommandPlayerManager(PropertyNode& command, const std::string& name);
    void CommandSceneManager(PropertyNode& command, const std::string& name);
    void CommandCreateScenes(PropertyNode& command, const std::string& name);
    void CommandActivateScene(PropertyNode& command, const std::string& name);
    void CommandTaskManager(PropertyNode& command, const std::string& name);
    void CommandLua(PropertyNode& command, const std::string& name);
    void CommandFileArchive(PropertyNode& command, const std::string& name);
    void CommandClassProperties(PropertyNode& command, const std::string& name);
    void CommandDataManager(PropertyNode& command, const std::string& name);
    void CommandResourceManager(PropertyNode& command, const std::string& name);
    void CommandGameWindow(PropertyNode& command, const std::string& name);
    void CommandRenderer(PropertyNode& command, const std::string& name);
    void CommandSoundManager(PropertyNode& command, const std::string& name);
    void CommandParticleManager(PropertyNode& command, const std::string& name);
    void CommandCheatManager(PropertyNode& command, const std::string& name);
    void CommandNothing(PropertyNode& command, const std::string& name);

    // Shows the box told of once the window has gone, if one is due.
    void ShowClosingNotice();

    bool m_StartupCompleted;
    bool m_EndedOnError;
    bool m_FinalSavesFailed;
    // Set when a hangup ended the loop: no one is there to read a box.
    bool m_EndedByHangup;
    // Held from the first service that loads or saves to the end of RemoveInstances.
    SaveFolderLock m_SavesLock;
    // What a box tells once the window has gone: why the game did not start,
    // or that its last saves failed. The line on stderr has said it already.
    std::string m_ClosingNoticeCaption;
    std::string m_ClosingNotice;
    // Whether the global random generator is the one the manifest made.
    bool m_CreatedRandom;
    std::vector<std::string> m_StartupSections;
};

// The single application, set before start-up and reset at exit.
extern std::shared_ptr<Application> g_App;
} // namespace TZ2
