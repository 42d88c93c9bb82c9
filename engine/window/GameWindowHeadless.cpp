/*
 * Switches full screen by flag and message alone, since no native window exists.
 */
#include "window/GameWindowHeadless.h"

#include "message/Message.h"

namespace TZ2
{
void GameWindowHeadless::SetFullscreenTo(bool fullscreen)
{
    if (fullscreen == m_Fullscreen)
        return;
    SetFullscreen(fullscreen);
    Send(MSG_FULLSCREEN_CHANGED, fullscreen);
}
} // namespace TZ2
