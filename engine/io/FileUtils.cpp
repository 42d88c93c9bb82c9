/*
 * Cleans up and takes apart path texts, turns free names into file names, wraps basic file and
 * folder calls, and finds the folders the game saves in. Saves go through WriteFileAtomically,
 * which writes a temporary beside the target, syncs it, renames it over the target and then clears
 * away temporaries left by dead processes. Failed saves are counted and kept under one mutex, so
 * callers can compare FailedSaveCount before and after and fetch the lines with SaveFailuresSince.
 * The folder getters build on each other and make their folder on each call.
 */
#include "io/FileUtils.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <map>
#include <mutex>
#include <set>
#include <vector>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/UTF8Iterator.h"
#include "core/Utils.h"
#include "core/FoundationContext.h"
#include "io/FileArchive.h"
#include "platform/Platform.h"

namespace TZ2
{
namespace
{
std::atomic<FileTestHooks::BeforeRenameHook> g_BeforeRenameHook{nullptr};
std::atomic<FileTestHooks::SyncFunction> g_SyncFunction{nullptr};

int SyncFile(int fd)
{
    // Loaded once into a local, so the pointer that is tested is also the one that is called.
    FileTestHooks::SyncFunction sync = g_SyncFunction.load();
    return sync ? sync(fd) : fsync(fd);
}
std::atomic<unsigned> g_TemporaryCounter{0};

void ReportFileError(const char* what, const std::string& path, int error)
{
    Platform::OutputDebugStringFormat("%s '%s' failed: %s\n", what, path.c_str(), std::strerror(error));
}

// The saves that failed, and each file's last reason: a save that fails as
// it failed before is not said again, so a folder the game may not write to
// is named once and not at every later save. A save that succeeds clears its
// file's reason.
std::mutex g_SaveFailureMutex;
std::map<std::string, int> g_SaveFailures;
unsigned g_FailedSaveCount = 0;
// The lines of the last failures, by their count, for SaveFailuresSince.
const size_t RECENT_FAILURES = 16;
std::deque<std::pair<unsigned, std::string>> g_RecentFailures;

void ReportSaveFailure(const std::string& path, int error)
{
    const std::string line = "Saving '" + path + "' failed: " + std::strerror(error);
    {
        std::lock_guard<std::mutex> lock(g_SaveFailureMutex);
        // Counted and kept before the check for repeats: a file failing twice with the same error
        // adds two to the count but prints one line.
        g_RecentFailures.emplace_back(++g_FailedSaveCount, line);
        if (g_RecentFailures.size() > RECENT_FAILURES)
            g_RecentFailures.pop_front();
        auto known = g_SaveFailures.find(path);
        if (known != g_SaveFailures.end() && known->second == error)
            return;
        // Reached for a new file or a new reason, so a file that first fails on a full disk and
        // later on permissions is named both times.
        g_SaveFailures[path] = error;
    }
    // Printed after the mutex is released, so other saves do not wait for the output.
    Platform::OutputDebugString(line + "\n");
}

void ForgetSaveFailure(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_SaveFailureMutex);
    g_SaveFailures.erase(path);
}

// Whether removing this path could reach beyond what it names: the empty path,
// the root, and any path whose last component is "." or "..".
bool IsUnsafeToRemove(const std::string& path)
{
    std::string trimmed = path;
    // Trailing slashes would hide the last component: "a/..//" is cut to "a/.." and recognised. A
    // lone "/" is kept for the test below.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    if (trimmed.empty() || trimmed == "/")
        return true;
    size_t slash = trimmed.rfind('/');
    std::string last = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    return last == "." || last == "..";
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    // FTW_DP marks a folder whose contents have already been visited, so it should be empty by
    // now. The nonzero result stops the walk at the first failure; what was removed before that
    // stays removed.
    int result = (type == FTW_DP) ? rmdir(path) : unlink(path);
    if (result != 0)
        ReportFileError("Removing", path, errno);
    return result;
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        // A write may take only part of the data: if 4 of 10 bytes go out, the loop goes on with
        // the remaining 6. A signal that interrupts it before any byte is written just repeats the
        // call.
        ssize_t written = write(fd, bytes, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
} // namespace

bool StaysInsideFolder(const std::string& path)
{
    // Both slash kinds and a leading "~" count as leaving the folder, and so does an empty path.
    // Only the text is judged; the disk is not consulted.
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path[0] == '~')
        return false;
    int depth = 0;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..")
        {
            // The depth may never drop below zero on the way, even if later parts would raise it
            // again: "a/../b" runs 1, 0, 1 and passes, while "a/../../b" runs 1, 0, -1 and fails.
            if (--depth < 0)
                return false;
        }
        else if (!part.empty() && part != ".")
            ++depth;
        start = end + 1;
    }
    return true;
}

std::string MakeValidPath(const std::string& path)
{
    std::string result = path;
    for (char& c : result)
        if (c == '\\')
            c = '/';
    size_t pos;
    // Has to come before the "./" step: ".//x" becomes "./x" and then "x". The other way round,
    // dropping "./" first would leave "/x", an absolute path.
    while ((pos = result.find("//")) != std::string::npos)
        result.erase(pos, 1);
    // Only a whole "." component goes: "../x" and "x./y" keep their dots.
    size_t start = 0;
    while (start < result.size())
    {
        // A loop, because several can follow each other: "a/././b" becomes "a/b".
        while (result.compare(start, 2, "./") == 0)
            result.erase(start, 2);
        size_t slash = result.find('/', start);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return result;
}

std::string MakeStandardFileName(const std::string& path)
{
    std::string result = MakeValidPath(path);
    // One slash is enough, since MakeValidPath has already merged repeated ones.
    if (!result.empty() && result[0] == '/')
        result.erase(0, 1);
    return result;
}

std::string GetExtension(const std::string& path)
{
    size_t dot = path.rfind('.');
    // Without a dot the whole path comes back, with its case unchanged, and not an empty text.
    if (dot == std::string::npos)
        return path;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

std::string GetDirectoryOnly(const std::string& path)
{
    std::string valid = MakeValidPath(path);
    size_t slash = valid.rfind('/');
    // A bare file name gives an empty text. So does a path directly under the root, which is what
    // ends the climb in MakeGameFolder.
    if (slash == std::string::npos)
        return std::string();
    return valid.substr(0, slash);
}

std::string GetFileNameOnly(const std::string& path)
{
    std::string valid = MakeValidPath(path);
    size_t slash = valid.rfind('/');
    if (slash == std::string::npos)
        return valid;
    return valid.substr(slash + 1);
}

std::string RemoveExtension(const std::string& path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return path;
    return path.substr(0, dot);
}

namespace
{
bool KeptInFileName(unsigned long c, int index, bool allowSpaces)
{
    // '#' is refused because it starts an escape. A leading dot is refused too, so ".." becomes
    // "#2E." and cannot name the parent folder. The range test comes first, since strchr would
    // also match a zero character.
    return c >= 32 && c <= 126 && std::strchr("*+#:?[]|<>/\\\"", static_cast<int>(c)) == nullptr &&
           !(index == 0 && (c == '.' || c == ' ')) && (allowSpaces || c != ' ');
}

bool IsUpperHexDigit(unsigned long c)
{
    // Lower-case letters are left out because escapes are written with %lX, so "a" to "f" cannot
    // be read as part of one.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

std::string EscapeFileName(const UTF8String& name, bool allowSpaces, bool padded)
{
    std::string result;
    int index = 0;
    bool afterEscape = false;
    // The index counts characters and not bytes; only the first one gets the stricter rule.
    for (UTF8Iterator it(name); it.IsValid(); it.Next(), ++index)
    {
        const unsigned long c = it.GetCharacter();
        if (KeptInFileName(c, index, allowSpaces))
        {
            // A digit right after an escape would read as part of it; the
            // escape then takes all six digits a code point can need.
            if (padded && afterEscape && IsUpperHexDigit(c))
            {
                // The last '#' is always the escape just written, as a kept character is never
                // '#'. For U+00E9 followed by "1", "#E9" becomes "#0000E9" and the result is
                // "#0000E91"; unpadded it would be "#E91", the same as for U+0E91.
                const size_t hash = result.rfind('#');
                const std::string digits = result.substr(hash + 1);
                result.replace(hash + 1, std::string::npos, std::string(6 - digits.size(), '0') + digits);
            }
            result += static_cast<char>(c);
            afterEscape = false;
        }
        else
        {
            result += Utils::Printf("#%lX", c);
            afterEscape = true;
        }
    }
    return result;
}
} // namespace

UTF8String MakeValidFileName(const UTF8String& name, bool allowSpaces)
{
    return UTF8String(EscapeFileName(name, allowSpaces, true));
}

UTF8String MakeLegacyFileName(const UTF8String& name, bool allowSpaces)
{
    // Without the padding, names differ from MakeValidFileName only where an upper-case hex digit
    // follows an escape.
    return UTF8String(EscapeFileName(name, allowSpaces, false));
}

UTF8String GetEncryptFileName(const UTF8String& name, ArchiveFlags flags)
{
    // The flags are passed by value, so resolving the current type here does not change the
    // caller's mask.
    FileArchive::GetCurrentArchiveType(flags);
    return flags.Has(ARCHIVETYPE_ENCRYPTED) ? name + ".!" : name;
}

std::string ShortenPath(const std::string& path)
{
    size_t last = path.rfind('/');
    // Also keeps last - 1 below from wrapping around when the only slash is the first character.
    if (last == std::string::npos || last == 0)
        return path;
    size_t parent = path.rfind('/', last - 1);
    // Keeps the last two components: "/a/b/c" becomes "b/c", while "a/b" has no earlier slash and
    // stays whole.
    return parent == std::string::npos ? path : path.substr(parent + 1);
}

std::string PathWithTilde(const std::string& path)
{
    std::string home = GetHomePath();
    // Without its trailing slashes the home path can be compared as a prefix and the rest still
    // starts with a slash.
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    if (home.empty() || home == "/" || path.compare(0, home.size(), home) != 0)
        return path;
    // The match has to end at a component: with the home "/home/u", "/home/u/x" becomes "~/x" but
    // "/home/u2/x" stays as it is.
    if (path.size() > home.size() && path[home.size()] != '/')
        return path;
    return "~" + path.substr(home.size());
}

FILE* FOpen(const char* path, const char* mode) { return std::fopen(path, mode); }

FILE* FOpen(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

void FClose(FILE* file)
{
    // Null is accepted, so a failed FOpen needs no test before closing.
    if (file)
        std::fclose(file);
}

int GetFileSize(const std::string& path)
{
    struct stat info;
    // Zero also stands for a missing file, a folder or a size above INT_MAX, so it does not prove
    // that the file is empty.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > INT_MAX)
        return 0;
    return static_cast<int>(info.st_size);
}

bool FileExists(const UTF8String& path) { return PathExists(path); }

bool PathExists(const std::string& path)
{
    struct stat info;
    // True for folders as well as files. stat follows links, so a link whose target is gone counts
    // as missing.
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool CreatePath(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
    {
        if (S_ISDIR(info.st_mode))
            return true;
        // Set by hand because stat succeeded; MakeGameFolder reads errno after a failure.
        errno = ENOTDIR;
        return false;
    }
    // A parent that cannot be made leaves its own reason in errno.
    size_t separator = path.find_last_of("/\\");
    if (separator != std::string::npos && separator > 0 && !CreatePath(path.substr(0, separator)))
        return false;
    // EEXIST counts as success: another thread may have made the folder since the stat. A path
    // like "a/b/" needs it too, as the recursion has already made "a/b".
    return mkdir(path.c_str(), 0750) == 0 || errno == EEXIST;
}

bool RemoveDir(const std::string& path)
{
    if (IsUnsafeToRemove(path))
        return false;
    struct stat info;
    // lstat looks at the link itself, so a link to a missing target can still be removed.
    if (lstat(path.c_str(), &info) != 0)
        return false;
    // Depth first and physical: a link inside is removed as a link, never followed.
    return nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

// Shares the recursive removal, so a folder given here goes with all its contents.
bool DeleteFile(const std::string& path) { return RemoveDir(path); }

bool CopyFile(const std::string& source, const std::string& target)
{
    FILE* in = std::fopen(source.c_str(), "rb");
    if (!in)
        return false;
    std::string content;
    char chunk[65536];
    size_t got;
    // The source is read completely before the target is touched, so a failed read leaves the old
    // target and copying a file onto itself works. The whole content is held in memory.
    while ((got = std::fread(chunk, 1, sizeof(chunk), in)) > 0)
        content.append(chunk, got);
    bool readOk = !std::ferror(in);
    std::fclose(in);
    return readOk && WriteFileAtomically(target, content.data(), content.size());
}

// Changes no permissions; the result only says whether the path exists.
bool GrantAllFilePermissions(const std::string& path) { return PathExists(path); }

void GetFilenamesInDirectory(const std::string& folder, TZVector<std::string>& names)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    // Names are added to what the list already holds, in the order the system gives them, folders
    // included. A folder that cannot be opened adds nothing.
    while (const dirent* entry = readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names.push_back(entry->d_name);
    }
    closedir(dir);
}

// Applies to the whole process: relative paths resolve against the new folder from then on, in
// other threads too.
bool SetWorkPath(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

std::string GetWorkPath()
{
    std::string buffer(PATH_MAX, '\0');
    if (!getcwd(&buffer[0], buffer.size()))
        return std::string();
    // getcwd ends the text with a zero byte; the rest of the buffer is cut off.
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

namespace
{
// Whether name is "<base>.tmp<pid>-<n>", the temporary of an earlier save of
// base, written by a process that no longer runs. Our own process's and live
// processes' temporaries may be saves in progress.
bool IsStaleTemporary(const std::string& name, const std::string& base)
{
    const std::string prefix = base + ".tmp";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    size_t at = prefix.size();
    long long pid = 0;
    const size_t pidStart = at;
    // Ten digits are enough for INT_MAX and cannot overflow a long long. A longer number stops
    // here at a digit instead of '-', and the name is refused.
    while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])) && at - pidStart < 10)
        pid = pid * 10 + (name[at++] - '0');
    if (at == pidStart || at >= name.size() || name[at] != '-')
        return false;
    const size_t counterStart = ++at;
    while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])))
        ++at;
    if (at == counterStart || at != name.size())
        return false;
    // Zero and negative numbers must not reach kill, where they address groups of processes.
    if (pid <= 0 || pid > INT_MAX || pid == getpid())
        return false;
    // Signal 0 is not delivered, it only tests for the process. ESRCH means there is none; another
    // error, such as EPERM for another user's process, means that it runs and its file is kept.
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A save killed between writing its temporary and the rename leaves the
// temporary behind; the next save of the same file clears them away.
void RemoveStaleTemporaries(const std::string& path)
{
    const std::string valid = MakeValidPath(path);
    const size_t slash = valid.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : valid.substr(0, slash);
    const std::string base = slash == std::string::npos ? valid : valid.substr(slash + 1);
    if (base.empty())
        return;
    // Three cases: a bare name lies in the working directory, "/name" in the root, where folder is
    // empty, and the others in their folder.
    DIR* dir = opendir(slash == std::string::npos ? "." : slash == 0 ? "/" : folder.c_str());
    if (!dir)
        return;
    // Collected first and removed after closedir, so the folder does not change while it is being
    // read.
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir))
        if (IsStaleTemporary(entry->d_name, base))
            stale.push_back(entry->d_name);
    closedir(dir);
    for (const std::string& name : stale)
    {
        const std::string full = slash == std::string::npos ? name : folder + "/" + name;
        struct stat info;
        // Only regular files go; a folder or link that happens to have such a name stays.
        if (lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            unlink(full.c_str());
    }
}
} // namespace

bool WriteFileAtomically(const std::string& path, const void* data, size_t size)
{
    // A unique name beside the target, so the rename stays within one file system.
    std::string temporary = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++g_TemporaryCounter);
    // O_EXCL refuses a name that already exists, so two saves never share a temporary.
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        ReportSaveFailure(path, errno);
        return false;
    }
    // On disk before the rename: a crash must never leave the new name over unwritten data.
    bool ok = WriteAll(fd, data, size) && SyncFile(fd) == 0;
    // Kept now, because close and unlink may overwrite errno; it is used only if a step failed.
    int error = errno;
    if (close(fd) != 0 && ok)
    {
        // Some write errors are reported only by close, so they still stop the rename.
        ok = false;
        error = errno;
    }
    if (ok)
    {
        if (FileTestHooks::BeforeRenameHook hook = g_BeforeRenameHook.load())
            hook(temporary);
        if (rename(temporary.c_str(), path.c_str()) != 0)
        {
            ok = false;
            error = errno;
        }
    }
    if (!ok)
    {
        // The target still has its previous content; only the temporary is removed.
        unlink(temporary.c_str());
        ReportSaveFailure(path, error);
        return false;
    }
    // Clears the remembered reason, so the next failure of this file is printed again even if it
    // is the same one.
    ForgetSaveFailure(path);
    // Make the rename itself durable.
    std::string folder = GetDirectoryOnly(path);
    int dirFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here does not fail the save, since the new content is already in place under its
    // name.
    if (dirFd >= 0)
    {
        fsync(dirFd);
        close(dirFd);
    }
    RemoveStaleTemporaries(path);
    return true;
}

namespace
{
// Makes one of the game's own folders. One that cannot be made would look
// like a first start, with nothing saved before and nothing saved after: it
// is named once, with the system's reason.
void MakeGameFolder(const std::string& path, const char* what)
{
    if (CreatePath(path))
        return;
    // Read at once, because the stat calls below can change errno.
    const int error = errno;
    // The folder at fault: the highest one that is missing, or the file in the way.
    std::string failed = MakeValidPath(path);
    // With a trailing slash GetDirectoryOnly would return the same folder and not its parent.
    while (failed.size() > 1 && failed.back() == '/')
        failed.pop_back();
    // If "/x" exists and "/x/y/z" is wanted, failed moves up to "/x/y" and stops there, as its
    // parent is a folder. A file at "/x/y" ends the same way and is told apart below by
    // PathExists.
    for (std::string parent = GetDirectoryOnly(failed); !parent.empty(); parent = GetDirectoryOnly(failed))
    {
        struct stat info;
        if (stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            break;
        failed = parent;
    }
    static std::mutex mutex;
    static std::set<std::string> said;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Keyed by the folder at fault, so several game folders under one missing parent give a
        // single message.
        if (!said.insert(failed).second)
            return;
    }
    const std::string reason = PathExists(failed) ? "a file is in its place" : std::strerror(error);
    Platform::OutputDebugStringFormat("The folder '%s' for %s cannot be made: %s; nothing can be loaded from it or "
                                      "saved in it.\n",
                                      failed.c_str(), what, reason.c_str());
}
} // namespace

std::string GetApplicationPath()
{
    std::string buffer(PATH_MAX, '\0');
    // readlink writes no terminator, so the returned length sets the size. An empty result means
    // that the link could not be read.
    ssize_t length = readlink("/proc/self/exe", &buffer[0], buffer.size());
    if (length <= 0)
        return std::string();
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}

std::string GetApplicationDirectory()
{
    std::string path = GetApplicationPath();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // The root keeps its slash, as an empty result already means that the path is unknown.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string GetHomePath()
{
    // An empty HOME is treated like a missing one, and the user database is asked instead.
    if (const char* home = std::getenv("HOME"))
        if (*home)
            return home;
    if (const passwd* entry = getpwuid(getuid()))
        if (entry->pw_dir)
            return entry->pw_dir;
    return std::string();
}

std::string GetXdgFolder(const char* variable, const char* underHome)
{
    std::string base;
    const char* xdg = std::getenv(variable);
    // The XDG rules ignore a relative setting.
    if (xdg && xdg[0] == '/')
        base = xdg;
    else
        base = GetHomePath() + underHome;
    // Callers append "/" and a name, so trailing slashes go. With XDG_DATA_HOME unset and the home
    // "/home/u", the base is "/home/u/.local/share".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

// Only puts the text together; the folder is neither checked nor made.
std::string GetDesktopPath() { return GetHomePath() + "/Desktop"; }

std::string GetApplicationDataPath()
{
    std::string path = GetXdgFolder("XDG_DATA_HOME", "/.local/share") + "/Quillmoor";
    MakeGameFolder(path, "the game's saved data");
    // Returned even when the folder could not be made, so a later load or save fails on its own.
    return path;
}

std::string GetSavedDataPath()
{
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    // The game id comes from the manifest and becomes a folder name: it may not leave the data folder.
    std::string path =
        GetApplicationDataPath() + "/" + MakeValidFileName(context ? context->GetGameId() : std::string(), true);
    // By now the id is escaped: "../x" becomes "#2E.#2Fx", a single component.
    MakeGameFolder(path, "the game's saved data");
    return path;
}

std::string GetGeneratedFilesPath()
{
    // Asking for the saved data path also makes the folders above this one.
    std::string saved = GetSavedDataPath();
    std::string path = saved + (saved.empty() ? "" : "/") + "_temp";
    MakeGameFolder(path, "the game's generated files");
    return path;
}

unsigned FailedSaveCount()
{
    std::lock_guard<std::mutex> lock(g_SaveFailureMutex);
    return g_FailedSaveCount;
}

std::vector<std::string> SaveFailuresSince(unsigned count)
{
    std::lock_guard<std::mutex> lock(g_SaveFailureMutex);
    std::vector<std::string> lines;
    // With a count of 3 taken before and two failures since, entries 4 and 5 are returned. At most
    // the last 16 are kept, so after 20 failures the first four are missing. Failures from other
    // threads are included.
    for (const auto& failure : g_RecentFailures)
        if (failure.first > count)
            lines.push_back(failure.second);
    return lines;
}

namespace FileTestHooks
{
// The hook gets the temporary's name, after it is synced and closed and before the rename; null
// removes the hook.
void SetBeforeRenameHook(BeforeRenameHook hook) { g_BeforeRenameHook.store(hook); }

// Null brings back fsync. Only the sync of the temporary goes through this function; the folder is
// synced directly.
void SetSyncFunction(SyncFunction sync) { g_SyncFunction.store(sync); }
} // namespace FileTestHooks
} // namespace TZ2
