// GLX's headers bring Xlib's macros (None, Bool, Status): kept apart from the
// rest of the window.
#include <cstring>

#include <dlfcn.h>

#include <SDL.h>
#include <GL/glx.h>
#include <GL/glxext.h>

#include "window/GameWindowSDL.h"

namespace TZ2
{
namespace
{
// GLX 1.0 and 1.1 entry points have no pointer types in the headers.
typedef GLXDrawable (*GetCurrentDrawableProc)();
typedef GLXContext (*GetCurrentContextProc)();
typedef const char* (*QueryExtensionsStringProc)(Display*, int);

// The entry points the query needs, taken from the GL library SDL loaded, so
// that the build links no GLX library of its own (and asks nothing of an EGL
// context); queryDrawable is null without the buffer age extension.
struct BufferAgeQuery
{
    PFNGLXGETCURRENTDISPLAYPROC currentDisplay;
    GetCurrentDrawableProc currentDrawable;
    PFNGLXQUERYDRAWABLEPROC queryDrawable;
    // Mesa's software rasterisers under GLX copy the back buffer to the
    // window at a swap and keep it, but report no age.
    bool keepsBackBuffer;
};

bool HasName(const char* names, const char* name)
{
    const size_t length = std::strlen(name);
    for (const char* at = names ? std::strstr(names, name) : nullptr; at; at = std::strstr(at + 1, name))
    {
        const bool starts = at == names || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

bool IsSoftwareRasteriser()
{
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
}

BufferAgeQuery* LookUpBufferAge()
{
    static BufferAgeQuery query;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return nullptr;
    // Only a library already loaded: GLX is there when SDL's context is GLX's.
    void* library = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    auto currentDisplay = reinterpret_cast<PFNGLXGETCURRENTDISPLAYPROC>(dlsym(library, "glXGetCurrentDisplay"));
    auto currentDrawable = reinterpret_cast<GetCurrentDrawableProc>(dlsym(library, "glXGetCurrentDrawable"));
    auto currentContext = reinterpret_cast<GetCurrentContextProc>(dlsym(library, "glXGetCurrentContext"));
    auto queryContext = reinterpret_cast<PFNGLXQUERYCONTEXTPROC>(dlsym(library, "glXQueryContext"));
    auto extensions = reinterpret_cast<QueryExtensionsStringProc>(dlsym(library, "glXQueryExtensionsString"));
    auto queryDrawable = reinterpret_cast<PFNGLXQUERYDRAWABLEPROC>(dlsym(library, "glXQueryDrawable"));
    // The library stays loaded by SDL; the reference taken here goes.
    dlclose(library);
    if (!currentDisplay || !currentDrawable || !currentContext || !queryContext || !extensions || !queryDrawable)
        return nullptr;
    // An EGL context (Wayland, or SDL told to use EGL) has no current GLX context.
    Display* display = currentDisplay();
    GLXContext context = currentContext();
    if (!display || !context || !currentDrawable())
        return nullptr;
    int screen = 0;
    if (queryContext(display, context, GLX_SCREEN, &screen) != Success)
        return nullptr;
    // Asking without the extension would be an X protocol error.
    const bool age = HasName(extensions(display, screen), "GLX_EXT_buffer_age");
    query = BufferAgeQuery{currentDisplay, currentDrawable, age ? queryDrawable : nullptr, IsSoftwareRasteriser()};
    return age || query.keepsBackBuffer ? &query : nullptr;
}
} // namespace

int GameWindowSDL::GetBackBufferAge()
{
    if (!m_Window || !m_Context || !GLMakeCurrent())
        return 0;
    if (!m_BufferAgeLookedUp)
    {
        m_BufferAgeLookedUp = true;
        m_QueryBufferAge = LookUpBufferAge();
    }
    const BufferAgeQuery* query = static_cast<const BufferAgeQuery*>(m_QueryBufferAge);
    if (!query)
        return 0;
    Display* display = query->currentDisplay();
    const GLXDrawable drawable = query->currentDrawable();
    if (!display || !drawable)
        return 0;
    unsigned int age = 0;
    if (query->queryDrawable)
        query->queryDrawable(display, drawable, GLX_BACK_BUFFER_AGE_EXT, &age);
    if (age == 0 && query->keepsBackBuffer)
        age = 1;
    return static_cast<int>(age);
}
} // namespace TZ2
