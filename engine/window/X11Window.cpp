#include "window/X11Window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace TZ2
{
namespace X11Window
{
namespace
{
bool Native(SDL_Window* window, Display*& display, Window& xwindow)
{
    if (!window)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

bool g_Failed = false;

int NoteFailure(Display*, XErrorEvent*)
{
    g_Failed = true;
    return 0;
}

// The window a _NET_SUPPORTING_WM_CHECK property names, or None. A window
// that no longer exists is a failed request, not the end of the process.
Window CheckWindow(Display* display, Window owner, Atom check)
{
    XSync(display, False);
    g_Failed = false;
    XErrorHandler previous = XSetErrorHandler(&NoteFailure);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    Window found = None;
    if (XGetWindowProperty(display, owner, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        found = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    XSync(display, False);
    XSetErrorHandler(previous);
    return g_Failed ? None : found;
}
} // namespace

bool GetSize(SDL_Window* window, int& width, int& height)
{
    Display* display = nullptr;
    Window xwindow = None;
    if (!Native(window, display, xwindow))
        return false;
    Window root = None;
    int x = 0;
    int y = 0;
    unsigned w = 0;
    unsigned h = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (!XGetGeometry(display, xwindow, &root, &x, &y, &w, &h, &border, &depth))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool HasWindowManager(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = None;
    if (!Native(window, display, xwindow))
        return true;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    // The root names a window that names itself: a property left behind by a
    // window manager that has gone names a window that no longer says so.
    const Window named = CheckWindow(display, DefaultRootWindow(display), check);
    return named != None && CheckWindow(display, named, check) == named;
}
} // namespace X11Window
} // namespace TZ2
