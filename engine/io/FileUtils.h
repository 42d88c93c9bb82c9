#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "io/ArchiveType.h"

namespace TZ2
{
// Names and paths; none of these touches the disk.

// Backslashes become "/", runs of "/" become one, and "./" components go.
// ".." components stay, so "../data" keeps meaning the parent's data folder.
std::string MakeValidPath(const std::string& path);
// True for a relative path that never climbs above the folder it is read
// from: data must not make the game read files elsewhere. Absolute paths and
// paths starting with "~" are refused.
bool StaysInsideFolder(const std::string& path);
// MakeValidPath without one leading "/".
std::string MakeStandardFileName(const std::string& path);
// The text after the last ".", lower-cased; the whole path when it has no ".".
std::string GetExtension(const std::string& path);
std::string GetDirectoryOnly(const std::string& path);
std::string GetFileNameOnly(const std::string& path);
std::string RemoveExtension(const std::string& path);
// A name that is safe as one file name: characters other than printable ASCII,
// any of *+#:?[]|<>/\" , a leading "." or blank, and blanks unless allowed,
// become "#" and their code point in hexadecimal (":" gives "#3A"). An escape
// followed by a kept hexadecimal digit is padded to six digits, so no two
// names share a form ("\xC3\xA9A" gives "#0000E9A", U+0E9A "#E9A").
UTF8String MakeValidFileName(const UTF8String& name, bool allowSpaces = false);
// The form earlier versions wrote, without the padding; two names may share it.
UTF8String MakeLegacyFileName(const UTF8String& name, bool allowSpaces = false);
// The name with ".!" appended when the flags (ARCHIVETYPE_CURRENT resolved) say scrambled.
UTF8String GetEncryptFileName(const UTF8String& name, ArchiveFlags flags);
// The last two components joined by "/".
std::string ShortenPath(const std::string& path);
// The path with the home folder at its start written as "~".
std::string PathWithTilde(const std::string& path);

// Files and folders.
FILE* FOpen(const char* path, const char* mode);
FILE* FOpen(const std::string& path, const char* mode);
void FClose(FILE* file);
// Bytes in the file; 0 when it cannot be opened or does not fit an int.
int GetFileSize(const std::string& path);
// Whether the path names an existing file or folder.
bool FileExists(const UTF8String& path);
bool PathExists(const std::string& path);
// Creates the folder and its missing parents with mode 0750. False, with
// the reason in errno, when one cannot be made or a file is in the way.
bool CreatePath(const std::string& path);
// Removes a file or a folder with its content. Symbolic links are removed,
// never followed; "", ".", ".." and "/" are refused.
bool RemoveDir(const std::string& path);
bool DeleteFile(const std::string& path);
bool CopyFile(const std::string& source, const std::string& target);
// Saves are created 0644 under the umask; nothing is widened any more.
bool GrantAllFilePermissions(const std::string& path);
void GetFilenamesInDirectory(const std::string& folder, TZVector<std::string>& names);
bool SetWorkPath(const std::string& path);
std::string GetWorkPath();

// Writes the file through a temporary file in the same folder that is flushed
// to disk and renamed over the target, so a crash or a full disk never leaves
// a half-written file behind. A failure is reported on stderr, "Saving '<path>'
// failed: <reason>", when it happens; a file that fails again for the same
// reason is not named again until it has been saved.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);
// The saves of this process that failed, said or not; a caller compares the
// count before and after its saves.
unsigned FailedSaveCount();
// The lines, without their line ends, of the failures after the count given
// (the last 16 at most), in order.
std::vector<std::string> SaveFailuresSince(unsigned count);

// Places.
// $HOME, else the home folder the password database gives; "" when neither does.
std::string GetHomePath();
// The folder an XDG variable names when it is absolute, else the home folder
// with underHome added ("/.config"); no trailing "/".
std::string GetXdgFolder(const char* variable, const char* underHome);
std::string GetApplicationPath();
std::string GetApplicationDirectory();
std::string GetDesktopPath();
// $XDG_DATA_HOME (default ~/.local/share) + "/Quillmoor", created 0750 when
// missing. These name once on stderr a folder that cannot be made.
std::string GetApplicationDataPath();
// GetApplicationDataPath() + "/" + the game id made file-safe; created when missing.
std::string GetSavedDataPath();
// GetSavedDataPath() + "/_temp"; created when missing.
std::string GetGeneratedFilesPath();

namespace FileTestHooks
{
// Called between the temporary file's write and its rename (tests stop the process there).
typedef void (*BeforeRenameHook)(const std::string& temporaryPath);
void SetBeforeRenameHook(BeforeRenameHook hook);
// Flushes the temporary file to disk in place of fsync; null restores fsync.
typedef int (*SyncFunction)(int fd);
void SetSyncFunction(SyncFunction sync);
} // namespace FileTestHooks
} // namespace TZ2
