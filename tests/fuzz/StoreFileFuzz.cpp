// Stores and sync-point lists read from files: the plain file (line ends made
// "\n" before parsing), and the scrambled ".!" twin a missing plain file falls
// back to. Message boxes of the headless back end only count.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "io/Cipher.h"
#include "io/PropertyStore.h"
#include "sound/SoundStream.h"

namespace
{
const std::string& Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/storefilefuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        return std::string(made);
    }();
    return folder;
}

void Write(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string plain = Folder() + "/plain.xml";
    Write(plain, text);
    TZ2::PropertyStore store;
    store.LoadStore(plain);

    TZ2::SoundStream stream;
    stream.m_SyncPointsFileName = plain;
    std::string error;
    stream.ParseSyncPoints(&error);

    // Only the scrambled twin exists: the reader falls back to it.
    std::string scrambled = text;
    TZ2::Cipher(reinterpret_cast<unsigned char*>(&scrambled[0]), 0, static_cast<int64_t>(scrambled.size()));
    const std::string twin = Folder() + "/twin.xml";
    Write(twin + ".!", scrambled);
    TZ2::PropertyStore fallback;
    fallback.LoadStore(twin);
    return 0;
}
