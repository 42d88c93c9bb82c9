/*
 * Generates texture names and puts released ones in a shared queue, guarded by a mutex, until
 * DeleteQueuedNames empties it.
 */
#include "graphics/GLTextureID.h"

#include <mutex>
#include <vector>

#include "graphics/OpenGL.h"

namespace TZ2
{
namespace
{
std::mutex& QueueMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<GLuint>& Queue()
{
    static std::vector<GLuint> names;
    return names;
}
} // namespace

GLTextureID::GLTextureID() : m_Name(0)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    m_Name = name;
}

GLTextureID::~GLTextureID()
{
    // GL never generates 0 as a name, so there is nothing to delete.
    if (m_Name == 0)
        return;
    std::lock_guard<std::mutex> lock(QueueMutex());
    Queue().push_back(m_Name);
    m_Name = 0;
}

void GLTextureID::DeleteQueuedNames()
{
    std::vector<GLuint> names;
    {
        std::lock_guard<std::mutex> lock(QueueMutex());
        // Taken out under the lock but deleted after it, so destructors on other threads do not
        // wait for GL.
        names.swap(Queue());
    }
    if (!names.empty())
        glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

int GLTextureID::GetQueuedNameCount()
{
    std::lock_guard<std::mutex> lock(QueueMutex());
    return static_cast<int>(Queue().size());
}
} // namespace TZ2
