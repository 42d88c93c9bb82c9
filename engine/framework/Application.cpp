/*
 * Builds a game from a start-up manifest, runs its main loop and takes everything apart again. Run
 * makes the object factory, finds the data folder and walks the manifest's command list, where
 * FindCommand maps each name to a handler; the handlers create the services and keep them in
 * members. Later handlers read members filled by earlier ones, so the order of commands matters.
 * SetupApplication then wires the services to the task manager and message bus. Clearing m_Running
 * during start-up skips the stages left, and RemoveInstances releases the services in a fixed
 * order.
 */
#include "framework/Application.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include <sys/stat.h>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/CheatManager.h"
#include "node/GameTree.h"
#include "window/GameWindow.h"
#include "input/InputHandler.h"
#include "message/MessageSender.h"
#include "node/Blueprint.h"
#include "node/GameNode.h"
#include "framework/SceneManager.h"
#include "sound/SoundNode.h"
#include "framework/TaskPurge.h"
#include "framework/TaskRender.h"
#include "framework/TaskTickUpdate.h"
#include "core/TaskManagerTimed.h"
#include "graphics/ImageManager.h"
#include "graphics/Mask.h"
#include "graphics/RendererOpenGL.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "io/FileArchive.h"
#include "io/FileUtils.h"
#include "io/GameSettings.h"
#include "io/HighScoreManager.h"
#include "io/PlayerManager.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "io/XmlText.h"
#include "math/Random.h"
#include "modifier/AnimTree.h"
#include "modifier/ModifierFrame.h"
#include "particles/ParticleManager.h"
#include "platform/Platform.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceParticle.h"
#include "resources/ResourceScript.h"
#include "resources/ResourceSection.h"
#include "resources/ResourceSound.h"
#include "resources/ResourceStream.h"
#include "script/LuaState.h"
#include "script/LuaTableRef.h"
#include "sound/SoundManager.h"
#include "sprite/Button.h"
#include "sprite/ButtonText.h"
#include "sprite/ButtonURL.h"
#include "sprite/Dialog.h"
#include "sprite/DialogPainter.h"
#include "sprite/Label.h"
#include "sprite/LabelInput.h"
#include "sprite/LabelStyle.h"
#include "sprite/ParticleEffect.h"
#include "sprite/ScrollPanel.h"
#include "sprite/Slider.h"
#include "sprite/Sprite.h"
#include "sprite/Switch.h"
#include "sprite/Tooltip.h"

namespace TZ2
{
std::shared_ptr<Application> g_App;

namespace
{
const char* const DEFAULT_TITLE = "Quillmoor Application";
const int SOUND_MIX_RATE = 44100;
const int SOUND_CHANNELS = 32;
// A minimised or idle window is looked at again after this long.
const unsigned long IDLE_SLEEP_MS = 40;
// The loader is asked this often whether the sections to preload are in.
const int PRELOAD_POLL_MS = 10;

// The text when the node has the key, else empty.
std::string OptionalString(const PropertyNode& node, const char* key)
{
    return node.HasProperty(key) ? node.GetPropString(key) : std::string();
}

constexpr int MAX_FPS = 1000;

// Why a manifest that is there cannot be used: it cannot be read (the
// system's reason) or parsed (the parser's). Empty when the path names
// nothing, or a manifest that reads.
std::string ManifestTrouble(const std::string& path)
{
    struct stat info;
    // ENOTDIR means that a parent in the path is a plain file, so like ENOENT it counts as no
    // manifest here. Other failures, such as a folder without search permission, are reported.
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? std::string() : std::string("cannot be read: ") + std::strerror(errno);
    FILE* file = FOpen(path, "rb");
    if (!file)
        return std::string("cannot be read: ") + std::strerror(errno);
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        text.append(chunk, got);
    // A folder opens, and then refuses to be read.
    const int error = std::ferror(file) ? (errno ? errno : EIO) : 0;
    // The error was taken before closing, since the close may overwrite errno. EIO stands in when
    // the stream reports an error but errno is 0, so that a failed read is not taken for a
    // complete one.
    FClose(file);
    if (error)
        return std::string("cannot be read: ") + std::strerror(error);
    TiXmlDocument document;
    if (ParseXmlText(document, text.data(), text.size()))
        return std::string();
    std::string reason = document.ErrorDesc() ? document.ErrorDesc() : "";
    // The final period goes so that the position, and the caller's "; the game cannot start", can
    // continue the sentence.
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    if (document.ErrorRow() > 0)
        reason += " (line " + std::to_string(document.ErrorRow()) + ", column " + std::to_string(document.ErrorCol()) +
                  ")";
    return "cannot be parsed: " + reason;
}

// The value as a whole decimal int, as the manifest's integers are written.
bool ReadInteger(const PropertyNode& node, const char* key, int& value)
{
    std::shared_ptr<PropertyValue> property = node.GetValue(key);
    if (!property)
        return false;
    const std::string& text = property->GetValueText();
    // strtol shows overflow through errno but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    long number = std::strtol(text.c_str(), &end, 10);
    // The empty test is needed because strtol turns "" into 0 with nothing left over. "60fps"
    // fails at the f, and the limits matter where long is wider than int. On failure value keeps
    // what the caller put there.
    if (text.empty() || *end != '\0' || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

// Bound to the application's basic properties without keeping them alive.
std::string GetBasicString(const std::weak_ptr<BasicProperties>& weak, const std::string& key)
{
    std::shared_ptr<BasicProperties> properties = weak.lock();
    return properties ? properties->GetString(key) : std::string();
}

bool HasBasicString(const std::weak_ptr<BasicProperties>& weak, const std::string& key)
{
    std::shared_ptr<BasicProperties> properties = weak.lock();
    return properties && properties->HasString(key);
}
} // namespace

// m_Running starts true so that the stages of Run go ahead until one clears it. The message bus
// exists from here on, as the window is created with it and SetupApplication adds listeners to it
// without a test.
Application::Application(const std::string& manifestPath)
    : m_MessageBus(std::make_shared<MessageSender>()), m_ManifestPath(manifestPath), m_GameId("<untitled>"),
      m_StartupCursor(STARTUP_CURSOR_TYPE), m_ParentControl(nullptr), m_Fullscreen(true), m_WideScreenContent(false),
      m_Running(true), m_StartupCompleted(false), m_EndedOnError(false), m_FinalSavesFailed(false),
      m_EndedByHangup(false), m_CreatedRandom(false)
{
    m_StartupCursor.SetUser(this);
    std::srand(Platform::GetMilliseconds());
    InstallContextSources();
}

Application::~Application()
{
    // Both do nothing once Run has released the services.
    Application::SaveData();
    // The qualified names select this class's versions: the derived part of an object is already
    // destroyed when a base destructor runs.
    Application::RemoveInstances();
    m_StartupCursor.Reset();
}

void Application::Run()
{
    // The factory comes first because command handlers add further factories to it as the services
    // behind them come up.
    CreateObjectFactory();
    // ParseCommands opens the manifest by its own path, so the current directory has to be the
    // data folder before that.
    DetermineWorkingDirectory();
    if (m_Running)
        ParseCommands();
    // Nothing could ever run a frame without a task manager.
    if (m_Running && !m_TaskManager)
        FailStartup("Error: the start-up manifest created no task manager\n");
    if (m_Running)
        SetupApplication();
    if (m_Running)
        InitializeBeforeMainLoop();
    if (m_Running)
    {
        // Set only once every stage has passed. A start-up that fails skips this whole block, and
        // with it the final saving.
        m_StartupCompleted = true;
        RunMainLoop();
        // Taking the count before and after picks out the final saves: 2 before and 3 after means
        // one failed here, whatever failed earlier.
        const unsigned failedBefore = FailedSaveCount();
        SaveData();
        m_FinalSavesFailed = FailedSaveCount() != failedBefore;
        // The lines said what failed; a player who started the game from a
        // menu sees no lines, so a box says it too, unless a hangup ended it.
        if (m_FinalSavesFailed && !m_EndedByHangup)
        {
            m_ClosingNoticeCaption = "Not everything was saved";
            m_ClosingNotice = "Not everything could be saved as the game ended:";
            for (const std::string& failure : SaveFailuresSince(failedBefore))
                m_ClosingNotice += "\n" + failure;
        }
    }
    if (m_ResourceManager)
        m_ResourceManager->ClearLoadProgress();
    RemoveInstances();
    // Shown last, when the game window is gone and the lock on the saves is released, so an open
    // box holds up neither.
    ShowClosingNotice();
}

// Registers the types that need no running service. Those bound to one join later: Script with the
// interpreter, Image and Font with the renderer, Dialog with the scene manager, and the value
// types with the basic properties.
void Application::RegisterObjectFactories()
{
    ObjectFactory& factory = *m_ObjectFactory;
    factory.SetSharedFactory("Section", ResourceSection::Factory());
    factory.SetSharedFactory("Mask", Mask::Factory());
    factory.SetSharedFactory("Sound", ResourceSound::Factory());
    factory.SetSharedFactory("Stream", ResourceStream::Factory());
    factory.SetSharedFactory("Particle", ResourceParticle::Factory());
    factory.SetSharedFactory("DialogPainter", DialogPainter::Factory());
    factory.SetSharedFactory("ModifierFrame", ModifierFrame::Factory());
    factory.SetFactory("Blueprint", Blueprint::Factory());
    factory.SetFactory("GameNode", GameNode::Factory());
    factory.SetFactory("SoundNode", SoundNode::Factory());
    factory.SetFactory("Sprite", Sprite::Factory());
    factory.SetFactory("Button", Button::Factory());
    factory.SetFactory("ButtonURL", ButtonURL::Factory());
    factory.SetFactory("ButtonText", ButtonText::Factory());
    factory.SetFactory("Label", Label::Factory());
    factory.SetFactory("LabelInput", LabelInput::Factory());
    factory.SetFactory("LabelStyle", LabelStyle::Factory());
    factory.SetFactory("ParticleEffect", ParticleEffect::Factory());
    factory.SetFactory("ScrollPanel", ScrollPanel::Factory());
    factory.SetFactory("Slider", Slider::Factory());
    factory.SetFactory("Switch", Switch::Factory());
    factory.SetFactory("ToolTipLabel", ToolTipLabel::Factory());
    // Tooltips are bound to the root of the game tree: "gametree" registers
    // the factory this maker makes over each new root.
    factory.SetRootFactoryMaker("Tooltip", &Tooltip::Factory);
}

std::string Application::GetExecutableFolder() const { return GetApplicationDirectory(); }

// The order is the order of preference. For /opt/game/bin the list is /opt/game/bin,
// /opt/game/bin/data, /opt/game/data and /opt/data. The paths are tidied as text only; the disk is
// not asked whether they exist.
std::vector<std::string> Application::DataFolderCandidates(const std::string& executableFolder,
                                                          const std::string& installedFolder)
{
    namespace fs = std::filesystem;
    const fs::path executable(executableFolder);
    std::vector<fs::path> candidates = {executable, executable / "data", executable / ".." / "data",
                                        executable / ".." / ".." / "data"};
    // An absolute installed folder replaces the executable's folder, as the path operator / does
    // with an absolute right-hand side; a relative one is taken from the executable.
    if (!installedFolder.empty())
        candidates.push_back(executable / installedFolder);
    std::vector<std::string> folders;
    for (const fs::path& candidate : candidates)
        folders.push_back(candidate.lexically_normal().string());
    return folders;
}

std::vector<std::string> Application::FindDataFolders(const std::string& executableFolder, const std::string& manifest,
                                                      const std::string& installedFolder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    // The probe only tests files and goes away at the end. It is set to plain files, as the store
    // in ParseCommands is, so both judge the manifest by the same rules.
    PropertyStore probe;
    probe.SetArchiveType(ArchiveFlags());
    for (const std::string& folder : DataFolderCandidates(executableFolder, installedFolder))
    {
        const std::string path = (fs::path(folder) / manifest).string();
        if (FileExists(UTF8String(path)) && probe.IsValidXMLFile(path))
            found.push_back(folder);
    }
    return found;
}

void Application::DetermineWorkingDirectory()
{
    // The current directory changes once, to the chosen folder: a search from
    // the launch folder could pick up another installation's data.
    const std::string executable = GetExecutableFolder();
    for (const std::string& folder : FindDataFolders(executable, m_ManifestPath, m_InstalledDataFolder))
    {
        // A folder that cannot be entered does not end the search; the next candidate gets its
        // turn.
        if (SetWorkPath(folder))
        {
            m_WorkingDirectory = folder;
            return;
        }
        Platform::OutputDebugStringFormat("Couldn't make %s the current directory\n", PathWithTilde(folder).c_str());
    }
    // A manifest that is there and cannot be used is named with why; else a
    // player or packager who sees this must learn where the data should have been.
    std::string places;
    // This second walk only explains the failure. The first manifest that exists but cannot be
    // used is reported and ends the walk; folders without such a manifest are gathered in places
    // for the general message.
    for (const std::string& folder : DataFolderCandidates(executable, m_InstalledDataFolder))
    {
        const std::string manifest = (std::filesystem::path(folder) / m_ManifestPath).string();
        const std::string trouble = ManifestTrouble(manifest);
        if (!trouble.empty())
        {
            FailStartup("Error: the application manifest " + PathWithTilde(manifest) + " " + trouble +
                        "; the game cannot start\n");
            return;
        }
        places += (places.empty() ? "" : ", ") + PathWithTilde(folder);
    }
    FailStartup("Error: Couldn't find or failed to parse application manifest file " + PathWithTilde(m_ManifestPath) +
                "; the data folder was looked for in " + places + "\n");
}

bool Application::ParseCommands()
{
    PropertyStore store;
    // The manifest is a plain file, never read from the archive or deciphered.
    store.SetArchiveType(ArchiveFlags());
    // The file passed a check when the folder was chosen, but it is read afresh here and may fail
    // now.
    if (!FileExists(UTF8String(m_ManifestPath)) || !store.LoadStore(m_ManifestPath, ArchiveFlags()))
    {
        FailStartup(ManifestError());
        return false;
    }
    if (std::shared_ptr<PropertyVector> commands = store.GetVector("commands"))
    {
        for (int i = 0; i < commands->GetCount(); ++i)
        {
            std::shared_ptr<PropertyNode> command = commands->GetNode(i);
            if (!command || !CheckAllowedBoolean(command.get()))
                continue;
            ParseCommand(command.get());
            // A handler that fails only clears m_Running, so the loop has to look before it starts
            // the next command on half-built services.
            if (!m_Running)
                break;
        }
    }
    // Pairs with CommandGameWindow, which switches the start-up cursor on; it stays in use while
    // the remaining commands run.
    m_StartupCursor.SetUsed(false);
    return true;
}

Application::CommandHandler Application::FindCommand(const std::string& name)
{
    // Built once, on the first call, and shared by later ones. "gameid" is a second name for
    // "application". A new command needs an entry here and a handler of the common signature,
    // which takes the name so that messages can quote the one the manifest used.
    static const std::map<std::string, CommandHandler> commands = {
        {"application", &Application::CommandApplication},
        {"gameid", &Application::CommandApplication},
        {"basicproperties", &Application::CommandBasicProperties},
        {"gametree", &Application::CommandGameTree},
        {"animtree", &Application::CommandAnimTree},
        {"imagemanager", &Application::CommandImageManager},
        {"random", &Application::CommandRandom},
        {"inputhandler", &Application::CommandInputHandler},
        {"settingsmanager", &Application::CommandSettingsManager},
        {"highscoremanager", &Application::CommandHighScoreManager},
        {"playermanager", &Application::CommandPlayerManager},
        {"scenemanager", &Application::CommandSceneManager},
        {"createscenes", &Application::CommandCreateScenes},
        {"activatescene", &Application::CommandActivateScene},
        {"taskmanager", &Application::CommandTaskManager},
        {"lua", &Application::CommandLua},
        {"filearchive", &Application::CommandFileArchive},
        {"classproperties", &Application::CommandClassProperties},
        {"datamanager", &Application::CommandDataManager},
        {"resourcemanager", &Application::CommandResourceManager},
        {"gamewindow", &Application::CommandGameWindow},
        {"renderer", &Application::CommandRenderer},
        {"soundmanager", &Application::CommandSoundManager},
        {"particlemanager", &Application::CommandParticleManager},
        {CMD_CHEATMANAGER, &Application::CommandCheatManager},
        // Known to older manifests; they do nothing here.
        {"appstartcursor", &Application::CommandNothing},
        {"checkinstance", &Application::CommandNothing},
        {"betametrics", &Application::CommandNothing},
        {"debugmenu", &Application::CommandNothing},
        {"componentmover", &Application::CommandNothing},
        {"log", &Application::CommandNothing},
        {"hardwarecheck", &Application::CommandNothing},
        {"betafilearchive", &Application::CommandNothing},
    };
    auto found = commands.find(name);
    return found == commands.end() ? nullptr : found->second;
}

void Application::ParseCommand(AbstractProperty* property)
{
    PropertyNode* command = StaticGetPropertyNode(property);
    if (!command)
        return;
    const std::string name = OptionalString(*command, "name");
    // An unknown name is only a warning, whereas a handler can end the start-up through
    // FailStartup.
    if (CommandHandler handler = FindCommand(name))
        (this->*handler)(*command, name);
    else
        Platform::OutputDebugString("Warning: the start-up command \"" + name + "\" is unknown and is skipped\n");
}

bool Application::Require(PropertyNode& command, const std::string& name, const char* key)
{
    // On a missing key the start-up is already ended when this returns false, so a handler has
    // nothing to do but return.
    if (command.HasProperty(key))
        return true;
    FailStartup("Error: the start-up command \"" + name + "\" lacks its parameter \"" + key + "\"\n");
    return false;
}

template <class Function>
void Application::ForEachAllowedEntry(PropertyNode& node, const std::string& vector, const char* key,
                                      Function function)
{
    std::shared_ptr<PropertyVector> entries = node.GetVector(vector);
    if (!entries)
        return;
    for (int i = 0; i < entries->GetCount(); ++i)
    {
        std::shared_ptr<PropertyNode> entry = entries->GetNode(i);
        // The editor test comes first so that an editor-only entry without the key is skipped
        // silently instead of being warned about.
        if (entry && !CheckAllowedBoolean(entry.get()))
            continue;
        if (!entry || !entry->HasProperty(key))
        {
            Platform::OutputDebugStringFormat("Warning: entry %d of the start-up list \"%s\" has no \"%s\"; skipped\n",
                                              i + 1, vector.c_str(), key);
            continue;
        }
        function(entry->GetPropString(key));
    }
}

void Application::StartLoadingSectionFromVector(PropertyNode* node, const std::string& key)
{
    if (!node || !m_ResourceManager)
        return;
    ForEachAllowedEntry(*node, key, "section", [this](const std::string& section) {
        m_StartupSections.push_back(section);
        m_ResourceManager->WaitingFor(section, true);
    });
}

// A null node counts as allowed, so callers that need a node test for null themselves.
bool Application::CheckAllowedBoolean(PropertyNode* node) { return !node || !node->GetPropBool("onlyeditor"); }

void Application::CommandApplication(PropertyNode& command, const std::string& name)
{
    if (!Require(command, name, "gameid"))
        return;
    m_GameId = command.GetPropString("gameid");
    // Kept for CommandRenderer, which passes it to the renderer, so an application command placed
    // after the renderer command comes too late.
    m_WideScreenContent = command.GetPropBool("widescreencontent");
}

void Application::CommandBasicProperties(PropertyNode&, const std::string&)
{
    // The window title and the versions of the saved files are looked up here, so this command and
    // datamanager have to come before gamewindow, highscoremanager and playermanager for those
    // strings to be found.
    m_BasicProperties = std::make_shared<BasicProperties>();
    if (!m_ObjectFactory)
        return;
    // The data stores' values are collected into the basic properties as the data manager reads them.
    for (const char* type : {"Integer", "Double", "Float", "Boolean", "String", "Node", "Vector"})
        m_ObjectFactory->SetFactory(type, m_BasicProperties);
}

void Application::CommandGameTree(PropertyNode&, const std::string&)
{
    // Passes m_Lua as it stands, which is null until a lua command has run.
    m_GameTree = new GameTree(m_Lua);
    // Tooltips are made over the root of the tree in use; the tooltip code registers their maker.
    if (m_ObjectFactory)
        m_ObjectFactory->SetRootFactory("Tooltip", m_GameTree);
}

void Application::CommandAnimTree(PropertyNode&, const std::string&)
{
    m_AnimTree = std::make_shared<AnimTree>(m_Lua);
    // The tree is handed a shared pointer to itself, and none exists until make_shared has
    // returned.
    m_AnimTree->SetAnimTree(m_AnimTree);
}

void Application::CommandImageManager(PropertyNode&, const std::string&)
{
    m_ImageManager = std::make_shared<ImageManager>(m_TaskManager);
}

void Application::CommandRandom(PropertyNode& command, const std::string&)
{
    // The clock is the fallback for every case below: no seed node, an editor-only one, or one
    // without a whole number. A seed node with value 42 gives the generator 42 on every start.
    int64_t seed = Platform::GetMilliseconds();
    if (command.HasProperty("seed"))
    {
        std::shared_ptr<PropertyNode> node = command.GetNode("seed");
        int value = 0;
        if (node && !CheckAllowedBoolean(node.get()))
        {
            // A seed meant for another build: the clock, as without one.
        }
        else if (node && ReadInteger(*node, "value", value))
            seed = value;
        else
            Platform::OutputDebugString("Warning: the start-up command \"random\" has a \"seed\" without an integer "
                                        "\"value\"; the clock seeds the generator\n");
    }
    Random::CreateInstance(seed);
    // Tells RemoveInstances to put a clock-seeded generator in place of the manifest's.
    m_CreatedRandom = true;
}

void Application::CommandInputHandler(PropertyNode&, const std::string&)
{
    // The handler is given the tree's bare pointer, so gametree must come first; RemoveInstances
    // lets go of the handler before the tree.
    m_InputHandler = std::make_shared<InputHandler>(m_GameWindow, m_GameTree.get());
}

void Application::CommandSettingsManager(PropertyNode&, const std::string&)
{
    // The lock comes before any saves are read or written. When it is refused, LockSaves has
    // already ended the start-up.
    if (!LockSaves())
        return;
    // The settings are a script table: without the interpreter there is nothing to hold them.
    if (!m_Lua)
    {
        Platform::OutputDebugString("Warning: the start-up command \"settingsmanager\" comes before any \"lua\" "
                                    "command and is skipped\n");
        return;
    }
    CreateGameSettings();
    if (!m_GameSettings)
        return;
    // CommandGameWindow and CommandSoundManager take the screen mode and volumes from these
    // settings, so they have to be loaded before those commands run.
    m_GameSettings->LoadFromRegistry();
    if (m_Lua)
        (*m_Lua)["tzn"]["settings"] = m_GameSettings->GetTable();
}

void Application::CommandHighScoreManager(PropertyNode& command, const std::string&)
{
    if (LockSaves())
        CreateHighScoreManager(&command);
}

void Application::CommandPlayerManager(PropertyNode& command, const std::string&)
{
    if (LockSaves())
        CreatePlayerManager(&command);
}

void Application::CommandSceneManager(PropertyNode&, const std::string&)
{
    // Copies the pointers held at this moment, so gametree, animtree, lua and datamanager belong
    // before this command.
    m_SceneManager = std::make_shared<SceneManager>(m_GameTree, m_AnimTree, m_Lua, m_DataManager, m_ObjectFactory);
    // A switch that cannot be made would leave the screen as it is for ever,
    // or show one that cannot work: the game ends, its saves first.
    m_SceneManager->SetFailureHandler([this](const std::string& why) {
        // During the main loop this only clears m_Running; Run does the saving once the loop has
        // ended.
        EndWithError("Error: the next scene cannot be shown: " + why + "; the game saves and ends\n");
    });
}

void Application::CommandCreateScenes(PropertyNode&, const std::string&) { CreateScenes(); }

void Application::CommandActivateScene(PropertyNode& command, const std::string& name)
{
    if (!Require(command, name, "scene"))
        return;
    if (m_SceneManager)
        m_SceneManager->GotoScene(command.GetPropString("scene"));
    else
        Platform::OutputDebugString("Warning: the start-up command \"activatescene\" comes before any scene manager\n");
}

void Application::CommandTaskManager(PropertyNode& command, const std::string&)
{
    std::shared_ptr<TaskManager> tasks = std::make_shared<TaskManagerTimed>();
    int fps = 0;
    // A rate of 0 or less means nothing; the default stays. Above one frame a
    // millisecond the frame time would be 0, so the rate stops there.
    if (command.HasProperty("max_fps"))
    {
        const std::string text = OptionalString(command, "max_fps");
        if (!ReadInteger(command, "max_fps", fps))
            Platform::OutputDebugString("Warning: max_fps \"" + text + "\" cannot be read as a frame rate and is ignored\n");
        else if (fps > MAX_FPS)
        {
            Platform::OutputDebugString("Warning: max_fps " + text + " is more than " + std::to_string(MAX_FPS) +
                                        " and is taken as " + std::to_string(MAX_FPS) + "\n");
            fps = MAX_FPS;
        }
        // Whole milliseconds: 60 frames a second gives 1000 / 60 = 16, and the ceiling of 1000
        // gives 1. A text that cannot be read leaves fps at 0 and so keeps the default too.
        if (fps > 0)
            tasks->m_MinimumFrameTime = 1000 / fps;
    }
    m_TaskManager = tasks;
}

void Application::CommandLua(PropertyNode&, const std::string&)
{
    CreateLua();
    if (m_Lua)
        m_Lua->RunRequiredFile("engine/config.lua", LuaState::NOT_RELOADABLE);
}

void Application::CommandFileArchive(PropertyNode& command, const std::string&)
{
    // The two tables run in parallel: the place of the name in types picks the value in flags, so
    // "encryptzip" at 3 sets both bits. An index of -1 leaves the default ArchiveFlags. A new type
    // needs an entry in both tables and a new count in the call.
    static const char* const types[] = {"file", "zip", "encryptfile", "encryptzip"};
    static const int flags[] = {0, ARCHIVETYPE_ZIP, ARCHIVETYPE_ENCRYPTED, ARCHIVETYPE_ZIP | ARCHIVETYPE_ENCRYPTED};
    const int index = PropertyStore::ParameterToInt(&command, "type", types, 4, -1);
    ArchiveFlags type;
    if (index >= 0)
        type = ArchiveFlags(flags[index]);
    m_FileArchive = std::make_shared<FileArchive>(OptionalString(command, "file"), type);
    // Installing the archive makes its type the one data files are read with.
    FileArchive::SetArchiveType(m_FileArchive->GetArchiveType());
}

void Application::CommandClassProperties(PropertyNode& command, const std::string&)
{
    LoadClassProperties(command.GetVector("files"));
}

void Application::CommandDataManager(PropertyNode& command, const std::string& name)
{
    if (!Require(command, name, "files"))
        return;
    CreateDataManager();
    // The list of files is filled completely, in the manifest's order, before Reload is called.
    ForEachAllowedEntry(command, "files", "file", [this](const std::string& file) { m_DataManager->AddFile(file); });
    m_DataManager->Reload();
}

void Application::CommandResourceManager(PropertyNode& command, const std::string& name)
{
    if (!Require(command, name, "files"))
        return;
    CreateResourceManager();
    ForEachAllowedEntry(command, "files", "file",
                        [this](const std::string& file) { m_ResourceManager->GetListFiles().push_back(file); });
    m_ResourceManager->ParseResourceFiles();
    // Preloaded sections are waited for here, so commands after this one can use them if the wait
    // ends in time. Those of loadsections are requested last, and this command does not wait for
    // them.
    StartLoadingSectionFromVector(&command, "preloadsections");
    // Bounded: the manager gives up on a loader that never finishes.
    m_ResourceManager->WaitForLoadingComplete(PRELOAD_POLL_MS);
    m_ResourceManager->ClearLoadProgress();
    StartLoadingSectionFromVector(&command, "loadsections");
}

void Application::CommandGameWindow(PropertyNode& command, const std::string& name)
{
    if (!Require(command, name, "width") || !Require(command, name, "height"))
        return;
    const int width = static_cast<int>(*command.GetProp("width"));
    const int height = static_cast<int>(*command.GetProp("height"));
    // Fullscreen is forced unless both sides are smaller than the display: on 1920 x 1080, a size
    // of 1024 x 768 leaves a choice and 1920 x 1080 does not. The player's saved setting then wins
    // over the manifest's.
    m_Fullscreen = true;
    // Only a window that fits strictly inside the display may be windowed.
    if (width < Platform::GetDisplayWidth() && height < Platform::GetDisplayHeight())
    {
        if (m_GameSettings)
            m_Fullscreen = m_GameSettings->IsFullscreen();
        else if (command.HasProperty("fullscreen"))
            m_Fullscreen = command.GetPropBool("fullscreen");
    }
    std::string title = DEFAULT_TITLE;
    if (m_BasicProperties && m_BasicProperties->HasString("GAME_TITLE"))
        title = m_BasicProperties->GetString("GAME_TITLE");
    m_WindowIcon = OptionalString(command, "icon");
    m_GameWindow = OpenGameWindow(title, width, height, m_Fullscreen);
    m_StartupCursor.SetUsed(true);
}

std::shared_ptr<GameWindow> Application::OpenGameWindow(const std::string& title, int width, int height,
                                                        bool fullscreen)
{
    return GameWindow::Create(m_MessageBus, title, width, height, fullscreen, m_ParentControl, m_WindowIcon);
}

std::shared_ptr<Renderer> Application::NewRenderer()
{
    // The renderer is built on the image manager and the window, so the imagemanager and
    // gamewindow commands have to precede it.
    return std::make_shared<RendererOpenGL>(m_ImageManager.get(), m_GameWindow);
}

void Application::CommandRenderer(PropertyNode& command, const std::string&)
{
    m_Renderer = NewRenderer();
    m_Renderer->SetWideScreenContent(m_WideScreenContent);
    int vertices = 0;
    // A vertices value that is no whole number is passed over, and the renderer's own capacity
    // stays.
    if (command.HasProperty("vertices") && ReadInteger(command, "vertices", vertices))
        m_Renderer->SetVertexCapacity(vertices);
    const int error = m_Renderer->Initialize();
    if (error != 0)
    {
        Platform::TZMessageBox(Renderer::GetRenderError(error) + " [" + std::to_string(error) + "].",
                               "Graphics initialization failed", MSGSTYLE_OK);
        // ParseCommands stops at this, and the return keeps Image and Font factories from being
        // bound to a renderer that did not start.
        m_Running = false;
        return;
    }
    if (m_ObjectFactory)
    {
        m_ObjectFactory->SetSharedFactory("Image", ResourceImage::Factory(m_Renderer.get()));
        m_ObjectFactory->SetSharedFactory("Font", ResourceFont::Factory(m_Renderer.get()));
    }
}

void Application::CommandSoundManager(PropertyNode&, const std::string&)
{
    m_SoundManager = std::make_shared<SoundManager>(m_Lua, SOUND_MIX_RATE, SOUND_CHANNELS);
    if (m_GameSettings)
    {
        m_SoundManager->SetOverallStreamVolume(m_GameSettings->GetMusicVolume());
        m_SoundManager->SetOverallSampleVolume(m_GameSettings->GetSoundVolume());
    }
}

void Application::CommandParticleManager(PropertyNode&, const std::string&)
{
    m_ParticleManager = std::make_shared<ParticleManager>();
    m_ParticleManager->Initialize(m_Renderer);
}

void Application::CommandCheatManager(PropertyNode& command, const std::string&)
{
    m_CheatManager = std::make_shared<CheatManager>(m_InputHandler, m_SceneManager);
    if (command.HasProperty(PROP_PLAYSOUND))
        m_CheatManager->SetPlaySound(command.GetPropBool(PROP_PLAYSOUND));
}

void Application::CommandNothing(PropertyNode&, const std::string&) {}

void Application::SetupApplication()
{
    // The attach order is the order of the tasks in every frame.
    if (m_SceneManager)
    {
        if (m_TaskManager)
            m_TaskManager->Attach(m_SceneManager);
        if (m_ObjectFactory)
            m_ObjectFactory->SetFactory("Dialog", Dialog::Factory(m_SceneManager));
        m_MessageBus->AddMessageListener(m_SceneManager);
    }
    if (m_InputHandler)
    {
        if (m_TaskManager)
            m_TaskManager->Attach(m_InputHandler);
        m_MessageBus->AddMessageListener(m_InputHandler);
    }
    // Attached ahead of the render task, so that within a frame the trees are ticked before they
    // are drawn.
    m_TaskTickUpdate = std::make_shared<TaskTickUpdate>(m_GameTree.get(), m_AnimTree);
    if (m_TaskManager)
        m_TaskManager->Attach(m_TaskTickUpdate);
    if (m_Renderer)
    {
        m_TaskRender = std::make_shared<TaskRender>(m_GameTree.get(), m_Renderer);
        if (m_TaskManager)
            m_TaskManager->Attach(m_TaskRender);
    }
    if (m_SoundManager)
    {
        if (m_TaskManager)
            m_TaskManager->Attach(m_SoundManager);
        m_MessageBus->AddMessageListener(m_SoundManager);
    }
    // Only the task manager holds the purge task.
    if (m_TaskManager)
        m_TaskManager->Attach(std::make_shared<TaskPurge>(m_GameTree, m_AnimTree, m_Lua));
    // TaskRender does the drawing in the task list; the renderer itself is only a message listener
    // here. The image manager is attached last and so runs after the purge task in every frame.
    if (m_Renderer)
    {
        if (m_TaskManager && m_ImageManager)
            m_TaskManager->Attach(m_ImageManager);
        m_MessageBus->AddMessageListener(m_Renderer);
    }
    if (m_GameSettings)
    {
        if (m_GameWindow)
            m_GameWindow->SetUseCustomCursors(m_GameSettings->UseCustomCursors());
        m_MessageBus->AddMessageListener(m_GameSettings);
    }
    if (m_GameWindow)
        m_GameWindow->FixWin32FullscreenProblem(m_Fullscreen);
    if (m_ResourceManager)
        m_MessageBus->AddMessageListener(m_ResourceManager);
    if (m_Lua && m_BasicProperties)
    {
        // RemoveInstances drops the properties before it destroys the interpreter. A script that
        // calls getString in between gets an empty text, and hasString gives false; a strong
        // pointer here would keep the properties alive instead.
        std::weak_ptr<BasicProperties> properties = m_BasicProperties;
        (*m_Lua)["tzn"]["getString"] = std::function<std::string(const std::string&)>(
            [properties](const std::string& key) { return GetBasicString(properties, key); });
        (*m_Lua)["tzn"]["hasString"] = std::function<bool(const std::string&)>(
            [properties](const std::string& key) { return HasBasicString(properties, key); });
    }
    AddCheats();
}

// Runs after all wiring and before the first frame; clearing m_Running here still keeps the loop
// from starting.
void Application::InitializeBeforeMainLoop() {}

void Application::RunMainLoop()
{
    while (m_Running)
    {
        // The terminal is gone: the game ends as after "yes" to its quit
        // question, without asking, for no one is there to answer.
        if (Platform::HangupReceived())
        {
            m_EndedByHangup = true;
            // The break leaves the loop at once, without handling further events or running
            // another frame; Run then saves as after any other end of the loop.
            QuitApp();
            break;
        }
        // Lives for one pass: its destructor also runs on the continue below.
        Platform::ManageLoop scope;
        // Pending events are handled one per pass, ahead of the next frame.
        if (Platform::DispatchOneSystemEvent())
            continue;
        // While the window is minimised or idle the tasks get no update at all, but events are
        // still picked up, about 40 ms late at worst.
        if (m_GameWindow && (m_GameWindow->IsMinimized() || m_GameWindow->IsIdling()))
            Platform::Sleep(IDLE_SLEEP_MS);
        else if (m_TaskManager)
            m_TaskManager->Update();
    }
}

// Called by the createscenes command, thus in the middle of the start-up, when only the services
// of earlier commands exist.
void Application::CreateScenes() {}

void Application::AddCheats() {}

void Application::SaveData()
{
    // Each part is saved only if it exists, which lets the destructor call this again after Run
    // has released them all.
    if (m_HighScoreManager)
        m_HighScoreManager->SaveToDisk();
    if (m_PlayerManager)
        m_PlayerManager->SaveToDisk();
    if (m_GameSettings)
    {
        // Set before saving, so that the stored settings record an orderly end.
        m_GameSettings->SetShutdownCorrect(true);
        m_GameSettings->SaveToRegistry();
    }
}

// Called by Run and again by the destructor, so each step must cope with members already released.
// Services also hold one another, so a reset here ends an object only if nobody else holds it;
// that is why Stop, Cleanup and DestroyState are called outright.
void Application::RemoveInstances()
{
    // The loader thread stops first: it reads the object factory and fills the image manager.
    if (m_ResourceManager)
        m_ResourceManager->Stop();
    m_DataManager.reset();
    m_HighScoreManager.reset();
    m_PlayerManager.reset();
    m_ObjectFactory.reset();
    m_ResourceManager.reset();
    // Renderer resources and textures go while the window's GL context still exists.
    if (m_Renderer)
        m_Renderer->Cleanup();
    if (m_ImageManager)
        m_ImageManager->DestroyTextures();
    if (m_GameWindow)
    {
        m_GameWindow->RemoveWindow();
        m_GameWindow->Destroy();
        m_GameWindow.reset();
    }
    m_TaskManager.reset();
    m_TaskRender.reset();
    m_TaskTickUpdate.reset();
    m_MessageBus.reset();
    m_InputHandler.reset();
    m_SoundManager.reset();
    m_GameSettings.reset();
    m_CheatManager.reset();
    m_SceneManager.reset();
    m_BasicProperties.reset();
    if (m_FileArchive)
    {
        m_FileArchive.reset();
        // Without the application's archive, data files are plain files again.
        FileArchive::g_CurrentArchiveType = ArchiveFlags();
    }
    m_AnimTree.reset();
    m_GameTree.reset();
    m_ParticleManager.reset();
    if (m_Lua)
    {
        // The trees, managers and scenes built on the interpreter are let go first. The state is
        // then closed by name, since other shared pointers could keep the LuaState object beyond
        // this reset.
        m_Lua->DestroyState();
        m_Lua.reset();
    }
    // The manifest's generator goes; a clock-seeded one takes its place, because
    // code draws from the global generator without testing it.
    if (m_CreatedRandom)
    {
        Random::CreateInstance(Platform::GetMilliseconds());
        m_CreatedRandom = false;
    }
    // Cleanup and DestroyTextures ran above; now the objects go, the renderer first because it was
    // given the image manager's bare pointer.
    m_Renderer.reset();
    m_ImageManager.reset();
    // Everything that saves has gone.
    m_SavesLock.Release();
}

void Application::CreateDataManager() { m_DataManager = std::make_shared<DataManager>(m_ObjectFactory); }

void Application::LoadClassProperties(std::shared_ptr<PropertyVector>) {}

// Takes the version from the command, then from the game's strings under key. An empty result
// means that FailStartup has run, so callers return before they make a manager or touch a file.
std::string Application::SavedFileVersion(PropertyNode* node, const char* key, const std::string& what)
{
    std::string version = node ? OptionalString(*node, "version") : std::string();
    if (version.empty() && m_BasicProperties && m_BasicProperties->HasString(key))
        version = m_BasicProperties->GetString(key);
    if (!version.empty())
        return version;
    // Every saved file would then look like another version's and be set
    // aside, and the next start with good data would set aside the empty one.
    std::string unread;
    // A version string may be missing because the file that holds it could not be read, so such
    // files are named in the message.
    if (m_DataManager)
        for (const std::string& file : m_DataManager->GetUnreadFiles())
            unread += (unread.empty() ? "" : ", ") + file;
    FailStartup("Error: " + (unread.empty() ? std::string() : unread + " could not be read, and ") +
                "the game's data give no version of the " + what + " (the string \"" + key +
                "\"); the game does not start, so that the saved files are left as they are\n");
    return std::string();
}

void Application::CreateHighScoreManager(PropertyNode* node)
{
    // Same order as for the version: the command's own name first, then the game's string. If
    // neither is there the name stays empty, which does not stop the start-up.
    std::string onlineName = node ? OptionalString(*node, "online_name") : std::string();
    if (onlineName.empty() && m_BasicProperties && m_BasicProperties->HasString("GAME_HIGHSCORE_NAME"))
        onlineName = m_BasicProperties->GetString("GAME_HIGHSCORE_NAME");
    const std::string version = SavedFileVersion(node, "HIGHSCORES_VERSION", "score file");
    if (version.empty())
        return;
    m_HighScoreManager = std::make_shared<HighScoreManager>(onlineName, true, version);
    m_HighScoreManager->LoadFromDisk();
}

void Application::CreatePlayerManager(PropertyNode* node)
{
    const std::string version = SavedFileVersion(node, "PLAYERS_VERSION", "players file");
    if (version.empty())
        return;
    m_PlayerManager = std::make_shared<PlayerManager>(true, version);
    m_PlayerManager->LoadFromDisk();
}

void Application::CreateObjectFactory()
{
    m_ObjectFactory = std::make_shared<ObjectFactory>();
    // Uses m_ObjectFactory without a test, so it must follow the line above.
    RegisterObjectFactories();
}

void Application::CreateResourceManager() { m_ResourceManager = std::make_shared<ResourceManager>(m_Lua); }

void Application::CreateLua()
{
    m_Lua = LuaState::Create();
    // Script resources are tied to this interpreter, so their factory can only be registered now.
    // The tzn table must be made before names are put in it; CommandSettingsManager and
    // SetupApplication add theirs later.
    if (m_ObjectFactory)
        m_ObjectFactory->SetSharedFactory("Script", ResourceScript::Factory(m_Lua));
    (*m_Lua)["tzn"].AssignNewTable();
    (*m_Lua)["tzn"]["getSavedDataDir"] = std::function<std::string()>([] { return GetSavedDataPath(); });
    (*m_Lua)["tzn"]["getTempDir"] = std::function<std::string()>([] { return GetGeneratedFilesPath(); });
}

void Application::CreateGameSettings() { m_GameSettings = std::make_shared<GameSettings>(m_Lua); }

void Application::QuitApp() { m_Running = false; }

void Application::EndWithError(const std::string& message)
{
    Platform::OutputDebugString(message);
    // Sets this apart from QuitApp, which ends the loop the same way but without the mark.
    m_EndedOnError = true;
    m_Running = false;
}

// Needs the interpreter, so it may be called only after a lua command and before RemoveInstances.
LuaTableRef Application::GetLua(const std::string& name) { return (*m_Lua)[name]; }

void Application::FailStartup(const std::string& message)
{
    Platform::OutputDebugString(message);
    // Callers must return after this: it stops the later stages, not the function that is running.
    m_Running = false;
}

bool Application::LockSaves()
{
    // Several commands need the lock; the first takes it and the others return here.
    if (m_SavesLock.IsHeld())
        return true;
    const std::string folder = GetSavedDataPath();
    std::string reason;
    switch (m_SavesLock.Take(folder, &reason))
    {
    case SaveFolderLock::LOCK_TAKEN:
        return true;
    case SaveFolderLock::LOCK_UNAVAILABLE:
        // Failing to lock is no reason to refuse the game, so this counts as success; with no
        // reason given it passes without a warning.
        if (!reason.empty())
            Platform::OutputDebugString("Warning: the saves in '" + PathWithTilde(folder) +
                                        "' cannot be locked against a second copy of the game (" +
                                        SaveFolderLock::FILE_NAME + ": " + reason +
                                        "); this copy runs without the lock\n");
        return true;
    case SaveFolderLock::LOCK_IN_USE:
        break;
    }
    // Nothing has been written yet, and nothing will be: the other copy's saves stay as it leaves them.
    const std::string start = "Another copy of the game is running on the saves in";
    const std::string where = "'" + PathWithTilde(folder) + "';";
    const std::string end = "this one ends without saving anything.";
    // One sentence serves two outlets: on one line for the debug output, broken into three for the
    // box that ShowClosingNotice puts up at the end of Run.
    FailStartup(start + " " + where + " " + end + "\n");
    m_ClosingNoticeCaption = "The game is already running";
    m_ClosingNotice = start + "\n" + where + "\n" + end;
    return false;
}

void Application::ShowClosingNotice()
{
    if (m_ClosingNotice.empty())
        return;
    // Copied and cleared before the box opens, so a further call finds nothing to show.
    const std::string notice = m_ClosingNotice;
    m_ClosingNotice.clear();
    Platform::TZMessageBoxBesideLine(notice, m_ClosingNoticeCaption, MSGSTYLE_OK);
}

std::string Application::ManifestError() const
{
    return "Error: Couldn't find or failed to parse application manifest file " + PathWithTilde(m_ManifestPath) +
           "\n";
}
} // namespace TZ2
