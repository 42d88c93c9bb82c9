#include "io/UnusedSave.h"

#include "io/FileUtils.h"
#include "platform/Platform.h"

namespace TZ2
{
const char* const UNREADABLE_SAVE = "cannot be read: it is damaged or cut short";

std::string UnusedSaveVersionReason(const std::string& found, const std::string& wanted)
{
    if (found.empty())
        return "has no version";
    return "was written by version \"" + found + "\", not \"" + wanted + "\"";
}

void ReportUnusedSave(const std::string& what, const std::string& file, std::string reason)
{
    if (GetFileSize(file) == 0)
        reason = "is empty";
    Platform::OutputDebugString("The " + what + " '" + file + "' " + reason + "; it is not used, and it is kept as '" +
                                file + ".bak' before it is next saved.\n");
}
} // namespace TZ2
