#pragma once

namespace TZ2
{
// Gives the bytes a transfer sends.
class iDataReader
{
public:
    virtual ~iDataReader() {}
    // Fills at most length bytes; the count given.
    virtual int ReadData(char* data, unsigned long length) = 0;
};
} // namespace TZ2
