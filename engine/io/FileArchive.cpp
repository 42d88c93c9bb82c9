/*
 * Loads whole files into memory, either plain from disk or as entries of a zip archive read
 * through minizip, and runs the cipher over scrambled ones. LoadFile takes the application's
 * archive and passes it to LoadFileFrom, which settles the flags and the stored name and then
 * picks the route. On the zip route ReadEntry holds the mutex over seek, open, read and close,
 * because the archive handle has one current entry. The archive opens on the first seek, and an
 * error in reading or closing an entry closes it, so the next seek starts with a fresh handle.
 */
#include "io/FileArchive.h"

#include <climits>
#include <memory>
#include <cstdio>
#include <minizip/unzip.h>
#include <sys/stat.h>

#include "core/FoundationContext.h"
#include "io/Cipher.h"
#include "io/FileUtils.h"

namespace TZ2
{
ArchiveFlags FileArchive::g_CurrentArchiveType;

namespace
{
const uint32_t kTooLarge = 0xFFFFFFFFu;

// Sizes that do not fit become kTooLarge instead of wrapping: 0x100000005 would otherwise be taken
// for 5 bytes.
uint32_t Narrow(ZPOS64_T value) { return value > 0xFFFFFFFEu ? kTooLarge : static_cast<uint32_t>(value); }

bool LoadPlainFile(const std::string& path, MemoryBuffer_t<unsigned char>& buffer)
{
    FILE* file = FOpen(path, "rb");
    if (!file)
        return false;
    struct stat info;
    // Folders, devices and empty files are refused, and so are sizes the buffer's int cannot hold.
    // The checks use the open file, not the path, so they describe the file that is then read.
    bool ok = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= INT_MAX &&
              buffer.CreateBuffer(static_cast<int>(info.st_size));
    if (ok)
        ok = std::fread(buffer.GetData(), 1, static_cast<size_t>(buffer.GetSize()), file) ==
             static_cast<size_t>(buffer.GetSize());
    FClose(file);
    return ok;
}
} // namespace

FileArchive::FileArchive(const std::string& name, ArchiveFlags flags) : m_Type(flags)
{
    std::string archiveName = name;
    // The name is relative, so the working directory at this moment decides whether the archive is
    // found.
    if (archiveName.empty() && PathExists("data.dat"))
    {
        archiveName = "data.dat";
        m_Type.Set(ARCHIVETYPE_ZIP);
    }
    SetArchiveName(archiveName);
}

FileArchive::~FileArchive() { CloseArchive(); }

void FileArchive::AddFile(const std::string& name) { m_Files.push_back(name); }

void FileArchive::SetArchiveName(const std::string& name)
{
    // An open handle belongs to the old name. The new archive is opened by the next seek.
    CloseArchive();
    m_Name = name;
}

const std::string& FileArchive::GetArchiveName() const { return m_Name; }

void FileArchive::OpenArchive()
{
    if (m_ArchiveOpen)
        return;
    // Marked open even on failure: lookups then fail until CloseArchive.
    m_Handle = unzOpen64(m_Name.c_str());
    m_ArchiveOpen = true;
}

void FileArchive::CloseArchive()
{
    if (!m_ArchiveOpen)
        return;
    if (m_Handle)
    {
        // The entry is closed before the archive that it reads from.
        if (m_FileOpen)
            unzCloseCurrentFile(m_Handle);
        unzClose(m_Handle);
    }
    m_Handle = nullptr;
    m_ArchiveOpen = false;
    m_FileOpen = false;
}

bool FileArchive::SeekFirstFile()
{
    OpenArchive();
    if (!m_Handle || unzGoToFirstFile(m_Handle) != UNZ_OK)
        return false;
    UpdateCurrentFileInfo();
    return true;
}

bool FileArchive::SeekNextFile()
{
    // Does not open the archive: SeekFirstFile or SeekFile has to come first, otherwise this
    // returns false.
    if (!m_Handle || unzGoToNextFile(m_Handle) != UNZ_OK)
        return false;
    UpdateCurrentFileInfo();
    return true;
}

bool FileArchive::SeekFile(const std::string& name)
{
    std::string path = MakeValidPath(name);
    OpenArchive();
    // Case sensitivity 2: ASCII letters compare without regard to case.
    if (!m_Handle || unzLocateFile(m_Handle, path.c_str(), 2) != UNZ_OK)
        return false;
    UpdateCurrentFileInfo();
    return true;
}

void FileArchive::OpenFile(const std::string& name)
{
    SeekFile(name);
    OpenCurrentFile();
}

void FileArchive::OpenCurrentFile()
{
    // If the previous entry fails its check here, the archive closes too; m_Handle is then null
    // and no entry gets opened.
    CloseCurrentFile();
    // Marked open only when it is: a stale mark would make the next open close the reopened archive.
    if (m_Handle && unzOpenCurrentFile(m_Handle) == UNZ_OK)
        m_FileOpen = true;
    else
        CloseArchive();
}

void FileArchive::UpdateCurrentFileInfo()
{
    // Cleared first, so a failed query leaves a blank record and not the details of the previous
    // entry.
    m_Info = ArchiveFileInfo();
    if (!m_Handle)
        return;
    unz_file_info64 info;
    char name[256];
    if (unzGetCurrentFileInfo64(m_Handle, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
        return;
    // minizip adds no terminator when the name fills the buffer: a 300-byte name arrives as 256
    // bytes, and 255 of them are kept.
    name[sizeof(name) - 1] = '\0';
    m_Info.versionMadeBy = static_cast<uint32_t>(info.version);
    m_Info.versionNeeded = static_cast<uint32_t>(info.version_needed);
    m_Info.flags = static_cast<uint32_t>(info.flag);
    m_Info.compressionMethod = static_cast<uint32_t>(info.compression_method);
    m_Info.dosDate = static_cast<uint32_t>(info.dosDate);
    m_Info.crc = static_cast<uint32_t>(info.crc);
    m_Info.compressedSize = Narrow(info.compressed_size);
    m_Info.uncompressedSize = Narrow(info.uncompressed_size);
    m_Info.internalAttributes = static_cast<uint32_t>(info.internal_fa);
    m_Info.externalAttributes = static_cast<uint32_t>(info.external_fa);
    m_Info.name = name;
}

bool FileArchive::CloseCurrentFile()
{
    if (!m_FileOpen)
        return true;
    // Cleared before the close, so CloseArchive below does not close the same entry a second time.
    m_FileOpen = false;
    if (!m_Handle)
        return false;
    if (unzCloseCurrentFile(m_Handle) != UNZ_OK)
    {
        CloseArchive();
        return false;
    }
    return true;
}

const ArchiveFileInfo& FileArchive::GetCurrentFileInfo() const { return m_Info; }

unsigned char FileArchive::UnzipByte()
{
    // Stays 0 when nothing could be read, so a zero result may be a real byte, the end of the
    // entry or an error.
    unsigned char byte = 0;
    UnzipData(&byte, 1);
    return byte;
}

int FileArchive::UnzipData(unsigned char* bytes, int length)
{
    if (!m_Handle || !m_FileOpen)
        return UNZ_PARAMERROR;
    if (length <= 0)
        return 0;
    // May return fewer bytes than asked for, so the caller compares the count.
    int result = unzReadCurrentFile(m_Handle, bytes, static_cast<unsigned>(length));
    if (result < 0)
        CloseArchive();
    return result;
}

int FileArchive::UnzipFile(MemoryBuffer_t<unsigned char>& buffer)
{
    // The declared size comes from the file: refuse what an int cannot count or memory cannot hold.
    if (m_Info.uncompressedSize > static_cast<uint32_t>(INT_MAX) ||
        !buffer.CreateBuffer(static_cast<int>(m_Info.uncompressedSize)))
    {
        // kTooLarge ends up here as well, since it is above INT_MAX.
        buffer.Flush();
        return UNZ_INTERNALERROR;
    }
    return UnzipData(buffer.GetData(), buffer.GetSize());
}

bool FileArchive::UnzipEOF() { return m_Handle && m_FileOpen && unzeof(m_Handle) == 1; }

bool FileArchive::IsArchiveOpen() const { return m_ArchiveOpen; }

bool FileArchive::IsCurrentFileOpen() const { return m_FileOpen; }

bool FileArchive::ReadEntry(const std::string& name, MemoryBuffer_t<unsigned char>& buffer)
{
    // The mutex is not recursive: a thread that already holds it through GetMutex must not load
    // from the same archive.
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!SeekFile(name))
        return false;
    OpenCurrentFile();
    if (!m_FileOpen)
        return false;
    int read = UnzipFile(buffer);
    // A short read or a failed CRC check means the bytes are not the entry's.
    bool complete = read == buffer.GetSize() && UnzipEOF();
    // Both results are needed. minizip reports a wrong CRC only when the entry is closed, while a
    // read error has already closed the archive, and closing then reports success.
    bool closed = CloseCurrentFile();
    return complete && closed;
}

void FileArchive::GetCurrentArchiveType(ArchiveFlags& flags)
{
    // A mask with ARCHIVETYPE_CURRENT is replaced as a whole, so other flags set beside it are
    // dropped.
    if (flags.Has(ARCHIVETYPE_CURRENT))
        flags = g_CurrentArchiveType;
}

bool FileArchive::LoadFileFrom(FileArchive* archive, const std::string& name, MemoryBuffer_t<unsigned char>& buffer,
                               ArchiveFlags flags)
{
    std::string path = MakeValidPath(name);
    // GetEncryptFileName resolves its own copy of the flags, so the name agrees with the route
    // chosen below even though flags is resolved one line later.
    std::string stored = GetEncryptFileName(path, flags);
    GetCurrentArchiveType(flags);

    bool ok;
    if (flags.Has(ARCHIVETYPE_ZIP))
        ok = archive && archive->ReadEntry(stored, buffer);
    else
        ok = LoadPlainFile(stored, buffer);

    // Applies to both routes, because a file may be scrambled whether it is zipped or plain.
    if (ok && flags.Has(ARCHIVETYPE_ENCRYPTED))
        Cipher(buffer.GetData(), 0, buffer.GetSize());
    return ok;
}
} // namespace TZ2

namespace TZ2
{
namespace
{
std::shared_ptr<FileArchive> ApplicationArchive()
{
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    return context ? context->GetFileArchive() : std::shared_ptr<FileArchive>();
}
} // namespace

bool FileArchive::LoadFile(const std::string& name, MemoryBuffer_t<unsigned char>& buffer, ArchiveFlags flags)
{
    // Held for the whole load, so replacing the application's archive meanwhile is safe.
    std::shared_ptr<FileArchive> archive = ApplicationArchive();
    return LoadFileFrom(archive.get(), name, buffer, flags);
}

void FileArchive::SetArchiveType(ArchiveFlags flags)
{
    // Without an application archive the call changes nothing, and the previous type stays.
    if (ApplicationArchive())
        g_CurrentArchiveType = flags;
}
} // namespace TZ2
