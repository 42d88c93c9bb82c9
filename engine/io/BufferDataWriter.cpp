/*
 * Appends each block to the vector it inherits and answers the bytes taken; null or empty input
 * adds nothing and answers 0.
 */
#include "io/BufferDataWriter.h"

namespace TZ2
{
BufferDataWriter::BufferDataWriter(int capacity) : TZVector<char>(0, capacity < 0 ? 0 : capacity) {}

BufferDataWriter::~BufferDataWriter() = default;

int BufferDataWriter::WriteData(char* data, unsigned long length)
{
    if (!data || length == 0)
        return 0;
    insert(end(), data, data + length);
    return static_cast<int>(length);
}
} // namespace TZ2
