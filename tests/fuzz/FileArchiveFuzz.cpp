// Opening a data archive and loading its entries, plain and scrambled. The
// zip reader seeks and reads the file for every directory entry it walks, and
// each lookup by name walks from the first entry, so the work grows with the
// square of the entries: only the first MAX_ENTRIES are loaded, and the seed
// archives hold a few small files (a few hundred bytes each).
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "core/TZVector.h"
#include "io/FileArchive.h"

namespace
{
const int MAX_ENTRIES = 8;

// The archive reader opens files by name: the input lives in an anonymous memory file.
int ArchiveFile()
{
    static int fd = memfd_create("archive.zip", 0);
    return fd;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = ArchiveFile();
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    TZ2::FileArchive archive("/proc/self/fd/" + std::to_string(fd), TZ2::ARCHIVETYPE_ZIP);

    TZ2::TZVector<std::string> names;
    for (bool more = archive.SeekFirstFile(); more && names.size() < MAX_ENTRIES; more = archive.SeekNextFile())
        names.push_back(archive.GetCurrentFileInfo().name);
    for (const std::string& name : names)
    {
        TZ2::MemoryBuffer_t<unsigned char> buffer;
        bool scrambled = name.size() > 2 && name.compare(name.size() - 2, 2, ".!") == 0;
        if (scrambled)
            TZ2::FileArchive::LoadFileFrom(&archive, name.substr(0, name.size() - 2), buffer,
                                           TZ2::ARCHIVETYPE_ZIP | TZ2::ARCHIVETYPE_ENCRYPTED);
        else
            TZ2::FileArchive::LoadFileFrom(&archive, name, buffer, TZ2::ARCHIVETYPE_ZIP);
    }
    archive.OpenFile(names.empty() ? std::string("x") : names[0]);
    archive.UnzipByte();
    archive.UnzipEOF();
    archive.CloseCurrentFile();
    return 0;
}
