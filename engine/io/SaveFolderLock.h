#pragma once

#include <string>

namespace TZ2
{
// Keeps a second copy of a game off the saves a running copy uses: an advisory
// lock (flock) on a file in the folder, held while the object lives. The
// system lets go of it when the process ends, however it ends, so a killed
// game leaves nothing behind that blocks the next start.
class SaveFolderLock
{
public:
    enum eResult
    {
        LOCK_TAKEN,
        // Another process holds it: the saves are in use.
        LOCK_IN_USE,
        // No lock can be had here; the reason says why. A folder that is
        // missing or that the game may not write to gives no reason: the
        // folder's making or the saves that fail there say so themselves.
        LOCK_UNAVAILABLE,
    };

    // The file in the folder that the lock is taken on.
    static const char* const FILE_NAME;

    SaveFolderLock() = default;
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

    // Takes the lock on the folder's file, without waiting; the folder must
    // exist. Taking it again while held changes nothing.
    eResult Take(const std::string& folder, std::string* reason = nullptr);
    void Release();
    bool IsHeld() const { return m_File >= 0; }

private:
    int m_File = -1;
};
} // namespace TZ2
