#include "io/Cipher.h"

#include <mutex>

#include "math/Rand.h"

namespace TZ2
{
unsigned char g_CipherByteArray[256];

namespace
{
// The file format's constant: every program that reads or writes scrambled
// files derives the same table from it.
const int64_t kCipherSeed = 0x51756172726978LL;

std::once_flag g_TableBuilt;

void BuildTable()
{
    unsigned char key[256];
    Rand(kCipherSeed).NextBytes(reinterpret_cast<char*>(key), 256);

    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
    // The key schedule of RC4.
    unsigned j = 0;
    for (int i = 0; i < 256; ++i)
    {
        j = (j + table[i] + key[i]) & 0xFF;
        unsigned char swap = table[i];
        table[i] = table[j];
        table[j] = swap;
    }
    for (int i = 0; i < 256; ++i)
        g_CipherByteArray[i] = table[i];
}
} // namespace

void Cipher(unsigned char* data, int64_t position, int64_t length)
{
    std::call_once(g_TableBuilt, BuildTable);
    if (!data || length <= 0)
        return;
    // The absolute value, computed without overflow for the most negative position.
    uint64_t start = position < 0 ? 0 - static_cast<uint64_t>(position) : static_cast<uint64_t>(position);
    for (int64_t k = 0; k < length; ++k)
        data[k] ^= static_cast<unsigned char>(g_CipherByteArray[(start + static_cast<uint64_t>(k)) & 0xFF] & 0x7F);
}
} // namespace TZ2
