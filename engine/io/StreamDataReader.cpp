/*
 * Copies bytes the stream has buffered, so a result of 0 need not mean its end.
 */
#include "io/StreamDataReader.h"

#include <climits>

namespace TZ2
{
StreamDataReader::StreamDataReader(std::istream& stream) : m_Stream(stream) {}

StreamDataReader::~StreamDataReader() = default;

int StreamDataReader::ReadData(char* data, unsigned long length)
{
    if (!data || length == 0)
        return 0;
    // The count is returned as an int, so a larger request is shortened to fit.
    if (length > static_cast<unsigned long>(INT_MAX))
        length = INT_MAX;
    return static_cast<int>(m_Stream.readsome(data, static_cast<std::streamsize>(length)));
}
} // namespace TZ2
