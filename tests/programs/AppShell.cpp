// The application started through the engine's main, for tests that drive a
// real window from outside. It prints one line per bus message ("msg ",
// then the id and payload), "ready <title>" once the loop is about to run,
// and answers commands read from its standard input once per frame:
//   close | focuslost | hidden   push that window event
//   minimize-restore        push both (no frame runs while minimised)
//   fullscreen on|off       switch through the window
//   failswitch              the next native full-screen switch fails
//   cursor <type>           the only cursor user is of that type
//   state                   "state fullscreen=<0|1> drawable=<w>x<h>
//                            window=<x>,<y>,<w>x<h> viewport=<x>,<y>,<w>x<h>
//                            settings=<0|1|-> cursor=<shown>"
//   quit                    ends the loop
// Options: --veto (every close request is cancelled), --manifest <path>.
#include <cstdio>
#include <memory>
#include <string>

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include "app/MessageLine.h"
#include "core/iTask.h"
#include "framework/Application.h"
#include "window/GameWindowSDL.h"
#include "message/MessageSender.h"
#include "core/TaskManager.h"
#include "message/iMessageListener.h"
#include "io/GameSettings.h"
#include "main/TZMain.h"
#include "platform/Platform.h"
#include "platform/PlatformBackend.h"

using namespace TZ2;

namespace
{
void Print(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

class Printer : public iMessageListener
{
public:
    explicit Printer(bool veto) : m_Veto(veto) {}
    void ProcessMessage(const Message& message) override
    {
        Print("msg " + AppTest::MessageLine(message));
        if (m_Veto && message.GetId() == MSG_CLOSE_REQUEST)
        {
            if (auto request = message.GetDataAs<CancelMessage>())
                request->Cancel();
        }
    }

private:
    bool m_Veto;
};

// A window whose next native full-screen switch can be made to fail.
class ShellWindow : public GameWindowSDL
{
public:
    using GameWindowSDL::GameWindowSDL;
    bool m_FailNextSwitch = false;

protected:
    bool SwitchNativeFullscreen(bool fullscreen) override
    {
        if (m_FailNextSwitch)
        {
            m_FailNextSwitch = false;
            return false;
        }
        return GameWindowSDL::SwitchNativeFullscreen(fullscreen);
    }
};

std::string RectText(const Rectangle_t<int>& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// Reads the commands that have arrived on the standard input, without waiting.
class CommandTask : public iTask
{
public:
    void OnUpdate(int) override
    {
        char buffer[256];
        ssize_t count;
        while ((count = read(STDIN_FILENO, buffer, sizeof(buffer))) > 0)
            m_Pending.append(buffer, static_cast<size_t>(count));
        // One command a frame: events a command pushes are handled before the next one runs.
        size_t end;
        if ((end = m_Pending.find('\n')) != std::string::npos)
        {
            const std::string command = m_Pending.substr(0, end);
            m_Pending.erase(0, end + 1);
            Run(command);
        }
    }

private:
    void PushWindowEvent(Uint8 what)
    {
        auto window = std::dynamic_pointer_cast<GameWindowSDL>(g_App->m_GameWindow);
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        event.window.windowID = window ? SDL_GetWindowID(window->GetNativeWindow()) : 0;
        Platform::GetBackend().PushEvent(event);
    }

    void Run(const std::string& command)
    {
        auto window = std::dynamic_pointer_cast<ShellWindow>(g_App->m_GameWindow);
        if (command == "close")
            PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        else if (command == "minimize-restore")
        {
            PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        }
        else if (command == "focuslost")
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        else if (command == "hidden")
            PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
        else if (command == "fullscreen on" && window)
            window->SetFullscreenTo(true);
        else if (command == "fullscreen off" && window)
            window->SetFullscreenTo(false);
        else if (command == "failswitch" && window)
            window->m_FailNextSwitch = true;
        else if (command.rfind("cursor ", 0) == 0 && window)
        {
            window->RemoveCursorUser(m_CursorType, this);
            m_CursorType = std::stoi(command.substr(7));
            window->AddCursorUser(m_CursorType, this);
        }
        else if (command == "state" && window)
            PrintState(*window);
        else if (command == "quit")
            g_App->QuitApp();
        else
            Print("unknown " + command);
    }

    void PrintState(ShellWindow& window)
    {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(window.GetNativeWindow(), &width, &height);
        const std::string settings =
            g_App->m_GameSettings ? (g_App->m_GameSettings->IsFullscreen() ? "1" : "0") : "-";
        Print(std::string("state fullscreen=") + (window.IsFullscreen() ? "1" : "0") + " drawable=" +
              std::to_string(width) + "x" + std::to_string(height) + " window=" +
              RectText(window.GetCurrentClientBounds()) + " viewport=" + RectText(window.GetViewport()) +
              " settings=" + settings + " cursor=" + window.GetAppliedCursor());
    }

    std::string m_Pending;
    int m_CursorType = 0;
};

class ShellApp : public Application
{
public:
    ShellApp(const std::string& manifest, bool veto)
        : Application(manifest), m_Printer(std::make_shared<Printer>(veto)), m_Commands(std::make_shared<CommandTask>())
    {
        m_MessageBus->AddMessageListener(m_Printer);
    }

    void InitializeBeforeMainLoop() override
    {
        m_TaskManager->Attach(m_Commands);
        // A title of its own, so that a test finds this window among others on the display.
        const std::string title = "Quarrix shell " + std::to_string(getpid());
        if (m_GameWindow)
            m_GameWindow->SetTitle(title);
        Print("ready " + title);
    }

protected:
    std::shared_ptr<GameWindow> OpenGameWindow(const std::string& title, int width, int height,
                                               bool fullscreen) override
    {
        auto window = std::make_shared<ShellWindow>(m_MessageBus, m_ParentControl);
        window->SetSize(width, height);
        window->Center();
        window->Create();
        window->SetFullscreenTo(fullscreen);
        window->SetTitle(title);
        window->Show();
        return window;
    }

private:
    std::shared_ptr<Printer> m_Printer;
    std::shared_ptr<CommandTask> m_Commands;
};
} // namespace

int TZMain()
{
    std::string manifest = "properties/application.xml";
    bool veto = false;
    const std::vector<std::string> args = Platform::GetCommandLineArgs();
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--veto")
            veto = true;
        else if (args[i] == "--manifest" && i + 1 < args.size())
            manifest = args[++i];
    }
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);

    auto app = std::make_shared<ShellApp>(manifest, veto);
    g_App = app;
    app->Run();
    const int status = app->StartupCompleted() ? 0 : 1;
    g_App.reset();
    return status;
}
