#pragma once

namespace TZ2
{
// Takes the bytes a transfer receives.
class iDataWriter
{
public:
    virtual ~iDataWriter() {}
    // The count of bytes taken.
    virtual int WriteData(char* data, unsigned long length) = 0;
};
} // namespace TZ2
