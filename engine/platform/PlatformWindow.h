#pragma once

namespace TZ2
{
class GameWindow;

namespace Platform
{
// What the platform functions do with the game window they are handed. The
// window belongs to a higher layer, which installs these when it makes one;
// until then a given window is left alone.
struct WindowOperations
{
    void (*mouseCoordsToWindow)(const GameWindow* window, int& x, int& y);
    bool (*isFullscreen)(const GameWindow* window);
    void (*setFullscreenTo)(GameWindow* window, bool fullscreen);
};

// The operations must outlive every later call; null removes them.
void SetWindowOperations(const WindowOperations* operations);
} // namespace Platform
} // namespace TZ2
