#pragma once

struct SDL_Window;

namespace TZ2
{
// What the X server itself holds of an SDL window. SDL keeps a record of its
// own: a full-screen switch sets it to the display's size at once, even where
// no window manager carries the switch out and the window keeps its size.
namespace X11Window
{
// The window's size as the X server has it; false when the window is not on
// X11 (SDL's record then holds).
bool GetSize(SDL_Window* window, int& width, int& height);

// Whether a window manager runs on the window's display (one that says so as
// window managers do, through _NET_SUPPORTING_WM_CHECK). True when the window
// is not on X11: other systems always have something that places windows.
bool HasWindowManager(SDL_Window* window);
} // namespace X11Window
} // namespace TZ2
