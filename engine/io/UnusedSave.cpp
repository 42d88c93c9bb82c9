#include "io/UnusedSave.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/FileUtils.h"
#include "platform/Platform.h"

namespace TZ2
{
namespace
{
bool ReadAll(const std::string& path, std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.append(chunk, got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool SameBytes(const std::string& a, const std::string& b)
{
    if (GetFileSize(a) != GetFileSize(b))
        return false;
    std::string first;
    std::string second;
    return ReadAll(a, first) && ReadAll(b, second) && first == second;
}
} // namespace

const char* const UNREADABLE_SAVE = "cannot be read: it is damaged or cut short";

std::string UnusedSaveVersionReason(const std::string& found, const std::string& wanted)
{
    if (found.empty())
        return "has no version";
    return "was written by version \"" + found + "\", not \"" + wanted + "\"";
}

std::string KeptCopyName(const std::string& file)
{
    for (int n = 1;; ++n)
    {
        const std::string copy = file + ".bak" + (n == 1 ? std::string() : "." + std::to_string(n));
        if (!PathExists(copy) || SameBytes(copy, file))
            return copy;
    }
}

bool ReportUnusedSave(const std::string& what, const std::string& file, std::string reason)
{
    bool copyable = true;
    struct stat info;
    if (stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    {
        reason = "is a folder, not a file";
        copyable = false;
    }
    else
    {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
        {
            reason = std::string("cannot be opened: ") + std::strerror(errno);
            copyable = false;
        }
        else
        {
            close(fd);
            if (GetFileSize(file) == 0)
                reason = "is empty";
        }
    }
    const std::string fate =
        copyable ? "it is kept as '" + KeptCopyName(file) + "' before it is next saved" : "it is left as it is";
    Platform::OutputDebugString("The " + what + " '" + file + "' " + reason + "; it is not used, and " + fate + ".\n");
    return copyable;
}

bool KeepUnusedSave(const std::string& file)
{
    const std::string copy = KeptCopyName(file);
    if (PathExists(copy) || CopyFile(file, copy))
        return true;
    Platform::OutputDebugStringFormat("'%s' could not be kept as '%s'; it is not replaced.\n", file.c_str(),
                                      copy.c_str());
    return false;
}
} // namespace TZ2
