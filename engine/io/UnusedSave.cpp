/*
 * Names, reports and makes the backup copies of save files that cannot be used. ReportUnusedSave
 * works out the reason and picks a copy name without copying anything; the caller hands that name
 * to KeepUnusedSave before it replaces the file, and may replace it only on true. The folder
 * listing is the only record of the copies: numbers are read back from the file names each time,
 * and a higher number means a newer copy.
 */
#include "io/UnusedSave.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/TZVector.h"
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
    // A count of 0 ends the loop at the end of the file and on a read error alike; ferror tells
    // them apart afterwards.
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.append(chunk, got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool SameBytes(const std::string& a, const std::string& b)
{
    // Files of different size are told apart without reading them.
    if (GetFileSize(a) != GetFileSize(b))
        return false;
    std::string first;
    std::string second;
    return ReadAll(a, first) && ReadAll(b, second) && first == second;
}

std::string FirstCopy(const std::string& file) { return file + ".bak"; }

std::string NumberedCopy(const std::string& file, long long number) { return file + ".bak." + std::to_string(number); }

// The numbers n of the "<file>.bak.<n>" beside the file, newest (highest) first.
std::vector<long long> NumberedCopies(const std::string& file)
{
    const std::string folder = GetDirectoryOnly(file);
    const std::string prefix = GetFileNameOnly(file) + ".bak.";
    TZVector<std::string> names;
    GetFilenamesInDirectory(folder.empty() ? "." : folder, names);
    std::vector<long long> numbers;
    for (const std::string& name : names)
    {
        // At most 18 digits are let through, which always fit a long long, so stoll below cannot
        // overflow.
        if (name.size() <= prefix.size() || name.size() > prefix.size() + 18 || name.compare(0, prefix.size(), prefix))
            continue;
        const std::string digits = name.substr(prefix.size());
        // A leading zero is refused because the number must give the same name back: "x.bak.007"
        // would turn into "x.bak.7", another file.
        if (digits[0] == '0' || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        numbers.push_back(std::stoll(digits));
    }
    std::sort(numbers.begin(), numbers.end(), std::greater<long long>());
    return numbers;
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
    const std::vector<long long> numbers = NumberedCopies(file);
    const std::string first = FirstCopy(file);
    const bool firstTaken = PathExists(first);
    if (firstTaken && SameBytes(first, file))
        return first;
    // Only the copies that stay are compared, so that a start reads a bounded amount.
    for (size_t i = 0; i < numbers.size() && i + 1 < static_cast<size_t>(KEPT_COPIES); ++i)
        if (SameBytes(NumberedCopy(file, numbers[i]), file))
            return NumberedCopy(file, numbers[i]);
    if (!firstTaken)
        return first;
    // The plain ".bak" counts as the first, so numbering starts at 2. After 7 and 5 comes 8: gaps
    // are not filled, since the highest number has to stay the newest.
    return NumberedCopy(file, numbers.empty() ? 2 : numbers[0] + 1);
}

std::string ReportUnusedSave(const std::string& what, const std::string& file, std::string reason,
                             const std::string& leftOut)
{
    bool copyable = true;
    struct stat info;
    // Folders are sorted out first, because opening one for reading only can succeed.
    if (stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    {
        reason = "is a folder, not a file";
        copyable = false;
    }
    else
    {
        // Opened only to learn whether the system allows it; nothing is read through this
        // descriptor.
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
    // Chosen once and returned, so the copy made later bears the name printed here.
    const std::string copy = copyable ? KeptCopyName(file) : std::string();
    std::string fate;
    if (!copyable)
        fate = "it is not used, and it is left as it is";
    else if (leftOut.empty())
        fate = "it is not used, and it is kept as '" + copy + "' before it is next saved";
    else
        fate = leftOut + ", and the file is kept as '" + copy + "' before it is next saved";
    Platform::OutputDebugString("The " + what + " '" + file + "' " + reason + "; " + fate + ".\n");
    return copy;
}

bool KeepUnusedSave(const std::string& file, const std::string& copy, std::string* failure)
{
    if (copy.empty())
        return false;
    // KeptCopyName gives the name of an existing file only when its bytes equal the save's, so a
    // copy that is there needs no second writing.
    if (!PathExists(copy) && !CopyFile(file, copy))
    {
        const std::string line = "'" + file + "' could not be kept as '" + copy + "'; it is not replaced.\n";
        if (failure)
            *failure = line;
        else
            Platform::OutputDebugString(line);
        return false;
    }
    // The first copy stays; of the numbered ones only the newest.
    const std::vector<long long> numbers = NumberedCopies(file);
    // The list is newest first, so index 4 is the first one too many: of 9, 8, 7, 6, 5 and 4, the
    // copies 5 and 4 go. This comes after the copying, so a failed copy costs no older one. A
    // removal that fails is only reported, as the save itself is kept by then.
    for (size_t i = KEPT_COPIES - 1; i < numbers.size(); ++i)
    {
        const std::string old = NumberedCopy(file, numbers[i]);
        if (unlink(old.c_str()) != 0)
            Platform::OutputDebugStringFormat("The older copy '%s' could not be removed: %s\n", old.c_str(),
                                              std::strerror(errno));
    }
    return true;
}
} // namespace TZ2
