/*
 * Answers requests from the lower layers for the engine's services, through the three context
 * interfaces that Application derives from. InstallContextSources tells those layers how to reach
 * g_App; after that, a service getter hands out its member as it stands at that moment. A caller
 * therefore gets an empty pointer until start-up has created the service, and has to test for it.
 */
#include "framework/Application.h"

#include "window/GameWindow.h"
#include "modifier/AnimTree.h"

namespace TZ2
{
void Application::InstallContextSources()
{
    // Each source reads g_App when it is called, not here, so it can be installed before g_App is
    // set and yields null after g_App is reset.
    SetFoundationContextSource([]() -> std::shared_ptr<FoundationContext> { return g_App; });
    SetMediaContextSource([]() -> std::shared_ptr<MediaContext> { return g_App; });
    SetSceneContextSource([]() -> std::shared_ptr<SceneContext> { return g_App; });
}

std::shared_ptr<DataManager> Application::GetDataManager() const { return m_DataManager; }

std::shared_ptr<FileArchive> Application::GetFileArchive() const { return m_FileArchive; }

std::shared_ptr<ObjectFactory> Application::GetObjectFactory() const { return m_ObjectFactory; }

std::shared_ptr<BasicProperties> Application::GetBasicProperties() const { return m_BasicProperties; }

std::shared_ptr<GameSettings> Application::GetGameSettings() const { return m_GameSettings; }

std::shared_ptr<PlayerManager> Application::GetPlayerManager() const { return m_PlayerManager; }

std::shared_ptr<HighScoreManager> Application::GetHighScoreManager() const { return m_HighScoreManager; }

std::shared_ptr<MessageSender> Application::GetMessageBus() const { return m_MessageBus; }

std::shared_ptr<LuaState> Application::GetLuaState() const { return m_Lua; }

std::string Application::GetGameId() const { return m_GameId; }

std::shared_ptr<Renderer> Application::GetRenderer() const { return m_Renderer; }

std::shared_ptr<ResourceManager> Application::GetResourceManager() const { return m_ResourceManager; }

std::shared_ptr<ParticleManager> Application::GetParticleManager() const { return m_ParticleManager; }

std::shared_ptr<GameWindow> Application::GetGameWindow() const { return m_GameWindow; }

std::shared_ptr<InputHandler> Application::GetInputHandler() const { return m_InputHandler; }

void Application::MouseCoordsToLocal(int& x, int& y) const
{
    if (m_GameWindow)
        m_GameWindow->MouseCoordsToLocal(x, y);
}

void Application::OnRemoveNode(GameNode* node)
{
    // Nodes may be removed while no AnimTree exists; then there is nothing to tell.
    if (m_AnimTree)
        m_AnimTree->OnRemoveObject(node);
}
} // namespace TZ2
