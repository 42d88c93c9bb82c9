#pragma once

#include <istream>

#include "io/iDataReader.h"

namespace TZ2
{
// Reads from a stream only what it has available at once, never waiting.
class StreamDataReader : public iDataReader
{
public:
    explicit StreamDataReader(std::istream& stream);
    ~StreamDataReader() override;

    int ReadData(char* data, unsigned long length) override;

private:
    std::istream& m_Stream;
};
} // namespace TZ2
