#pragma once

namespace TZ2
{
// One GL texture name. It is made on the main thread, where a context is
// current, but its owner may be released on any thread: the destructor only
// queues the name, and the renderer deletes queued names on the main thread.
class GLTextureID
{
public:
    // Generates a name; main thread, with a current context.
    GLTextureID();
    ~GLTextureID();
    GLTextureID(const GLTextureID&) = delete;
    GLTextureID& operator=(const GLTextureID&) = delete;

    unsigned int GetName() const { return m_Name; }

    // Deletes the queued names; main thread, with a current context.
    static void DeleteQueuedNames();
    static int GetQueuedNameCount();

private:
    unsigned int m_Name;
};
} // namespace TZ2
