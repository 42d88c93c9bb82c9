#pragma once

#include "core/TZVector.h"
#include "io/iDataWriter.h"

namespace TZ2
{
// Collects received bytes in memory.
class BufferDataWriter : public iDataWriter, public TZVector<char>
{
public:
    explicit BufferDataWriter(int capacity);
    ~BufferDataWriter() override;

    // Appends all of them.
    int WriteData(char* data, unsigned long length) override;
};
} // namespace TZ2
