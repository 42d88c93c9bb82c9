#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "core/MemoryBuffer.h"
#include "core/TZVector.h"
#include "io/ArchiveType.h"

namespace TZ2
{

// What the archive reports about its current entry.
struct ArchiveFileInfo
{
    uint32_t versionMadeBy = 0;
    uint32_t versionNeeded = 0;
    uint32_t flags = 0;
    uint32_t compressionMethod = 0;
    uint32_t dosDate = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0; // 0xFFFFFFFF for entries too large to describe
    uint32_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    std::string name;
    std::string extraField; // always empty
    std::string comment;    // always empty
};

// A reader of the zip data archive. It has one current entry at a time, so a
// whole seek-open-read-close sequence on a shared archive runs under its lock.
class FileArchive
{
public:
    // An empty name picks "data.dat" when that exists, which also adds the zip flag.
    FileArchive(const std::string& name, ArchiveFlags flags);
    virtual ~FileArchive();

    FileArchive(const FileArchive&) = delete;
    FileArchive& operator=(const FileArchive&) = delete;

    virtual void AddFile(const std::string& name);
    virtual void SetArchiveName(const std::string& name);
    virtual const std::string& GetArchiveName() const;
    virtual void OpenArchive();
    virtual void CloseArchive();
    virtual bool SeekFirstFile();
    virtual bool SeekNextFile();
    // Finds an entry; the name is normalised and compared ignoring ASCII case.
    virtual bool SeekFile(const std::string& name);
    virtual void OpenFile(const std::string& name);
    virtual void OpenCurrentFile();
    virtual void UpdateCurrentFileInfo();
    // False when the entry failed its check (a CRC mismatch), which also closes the archive.
    virtual bool CloseCurrentFile();
    virtual const ArchiveFileInfo& GetCurrentFileInfo() const;
    virtual unsigned char UnzipByte();
    // Bytes read, 0 at the end, or a negative error code (the archive is then closed).
    virtual int UnzipData(unsigned char* bytes, int length);
    // Reads the whole current entry into the buffer; the result is UnzipData's.
    virtual int UnzipFile(MemoryBuffer_t<unsigned char>& buffer);
    virtual bool UnzipEOF();
    virtual bool IsArchiveOpen() const;
    virtual bool IsCurrentFileOpen() const;

    ArchiveFlags GetArchiveType() const { return m_Type; }
    std::mutex& GetMutex() { return m_Mutex; }

    // Reads a whole file: plain, from the application's archive, scrambled, or both.
    static bool LoadFile(const std::string& name, MemoryBuffer_t<unsigned char>& buffer, ArchiveFlags flags);
    // The same with the archive given (the application's is used by the form above).
    static bool LoadFileFrom(FileArchive* archive, const std::string& name, MemoryBuffer_t<unsigned char>& buffer,
                             ArchiveFlags flags);
    // Replaces a mask holding ARCHIVETYPE_CURRENT by the current archive type.
    static void GetCurrentArchiveType(ArchiveFlags& flags);
    // Makes flags the current type, when the application holds an archive.
    static void SetArchiveType(ArchiveFlags flags);

    static ArchiveFlags g_CurrentArchiveType;

private:
    bool ReadEntry(const std::string& name, MemoryBuffer_t<unsigned char>& buffer);

    TZVector<std::string> m_Files;
    void* m_Handle = nullptr;
    std::string m_Name;
    bool m_ArchiveOpen = false;
    bool m_FileOpen = false;
    ArchiveFileInfo m_Info;
    ArchiveFlags m_Type;
    std::mutex m_Mutex;
};
} // namespace TZ2
