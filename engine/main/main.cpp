#include <memory>

#include <SDL_hints.h>

#include "framework/GameView.h"
#include "main/TZMain.h"
#include "platform/Platform.h"
#include "platform/PlatformBackend.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"

// The process entry of every program on the engine: the platform on SDL, its
// events to the game's view, then the program's TZMain, whose answer is the
// exit status.
int main(int, char**)
{
    // Hints take effect only when set before SDL starts.
    // The close button raises its own request; a quit event on top would ask twice.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Full screen is left on focus loss by the view itself; SDL must not minimise too.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    // Closing the terminal ends the game as its own quit does, with the saves:
    // the frame loop looks at the hangup. SDL turns SIGINT and SIGTERM into
    // close requests, which the game answers with its quit question.
    TZ2::Platform::CatchHangup();
    TZ2::Platform::InstallBackend(std::make_unique<TZ2::Platform::SdlPlatform>());
    TZ2::Platform::SetSystemEventHandler(&TZ2::GameView::HandleEvent);
    const int status = TZMain();
    TZ2::Platform::SetSystemEventHandler(TZ2::Platform::SystemEventHandler());
    // SDL is shut down here, not among the static destructors.
    TZ2::Platform::InstallBackend(std::make_unique<TZ2::Platform::HeadlessPlatform>());
    return status;
}
