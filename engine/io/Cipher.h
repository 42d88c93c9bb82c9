#pragma once

#include <cstdint>

namespace TZ2
{
// The engine's symmetric byte scrambler for files whose name ends in ".!".
// It hides text from casual reading; it is not encryption, and no secret may
// be stored in scrambled files. Scrambling twice restores the bytes. The top
// bit of every byte is kept, so ASCII stays ASCII.
//
// position is where data[0] lies in the file, so any part of a file can be
// (un)scrambled on its own.
void Cipher(unsigned char* data, int64_t position, int64_t length);

// The scrambler's table: all 0 until the first Cipher call builds it.
extern unsigned char g_CipherByteArray[256];
} // namespace TZ2
