#include "io/SaveFolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace TZ2
{
const char* const SaveFolderLock::FILE_NAME = "saves.lock";

namespace
{
bool MayNotWrite(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// A folder that could not be made has been named with its reason already, and
// one the game may not write to is named by the saves that fail there.
bool SaidElsewhere(int error) { return MayNotWrite(error) || error == ENOENT || error == ENOTDIR; }
} // namespace

SaveFolderLock::~SaveFolderLock() { Release(); }

SaveFolderLock::eResult SaveFolderLock::Take(const std::string& folder, std::string* reason)
{
    if (m_File >= 0)
        return LOCK_TAKEN;
    const std::string path = folder + "/" + FILE_NAME;
    // Closed on exec: a program the game starts must not keep the lock alive.
    int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    const int error = errno;
    // A lock file the game may only read still locks.
    if (file < 0 && MayNotWrite(error))
        file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0)
    {
        if (reason)
            *reason = SaidElsewhere(error) ? std::string() : std::strerror(error);
        return LOCK_UNAVAILABLE;
    }
    int result;
    do
        result = flock(file, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0)
    {
        const int refused = errno;
        close(file);
        if (refused == EWOULDBLOCK)
            return LOCK_IN_USE;
        if (reason)
            *reason = std::strerror(refused);
        return LOCK_UNAVAILABLE;
    }
    m_File = file;
    return LOCK_TAKEN;
}

void SaveFolderLock::Release()
{
    // Closing the only descriptor lets go of the lock; the file stays, as
    // removing it could race with a copy that has just opened it.
    if (m_File >= 0)
        close(m_File);
    m_File = -1;
}
} // namespace TZ2
