#include "framework/Application.h"

#include <cstdlib>

#include "framework/GameTree.h"
#include "platform/Platform.h"

namespace TZ2
{
std::shared_ptr<Application> g_App;

Application::Application(const std::string& manifestPath)
    : m_ManifestPath(manifestPath), m_GameId("<untitled>"), m_ParentControl(nullptr), m_Fullscreen(true),
      m_WideScreenContent(false), m_Running(true)
{
    std::srand(Platform::GetMilliseconds());
}

Application::~Application() = default;
} // namespace TZ2
