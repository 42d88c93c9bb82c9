#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace TZ2
{
// Where a decoder reads its bytes from: a memory block or an open file.
class iByteSource
{
public:
    virtual ~iByteSource() = default;

    // Reads up to size bytes; returns how many were read (0 at the end or on error).
    virtual size_t Read(void* dst, size_t size) = 0;
    // whence as in fseek; false when the position is outside the source.
    virtual bool Seek(int64_t offset, int whence) = 0;
    virtual int64_t Tell() const = 0;
};

// A copy of a memory block.
class MemorySource : public iByteSource
{
public:
    MemorySource(const void* data, size_t size);
    explicit MemorySource(std::vector<uint8_t> bytes);

    size_t Read(void* dst, size_t size) override;
    bool Seek(int64_t offset, int whence) override;
    int64_t Tell() const override { return m_Position; }

private:
    std::vector<uint8_t> m_Bytes;
    int64_t m_Position = 0;
};

// A file read in place, for streams.
class FileSource : public iByteSource
{
public:
    // Null when the file does not open.
    static std::unique_ptr<FileSource> Open(const std::string& path);
    ~FileSource() override;

    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    size_t Read(void* dst, size_t size) override;
    bool Seek(int64_t offset, int whence) override;
    int64_t Tell() const override;

private:
    explicit FileSource(FILE* file) : m_File(file) {}
    FILE* m_File;
};

// The whole file, or false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
} // namespace TZ2
