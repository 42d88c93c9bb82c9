// Stores and sync-point lists read from files: the plain file (line ends made
// "\n" before parsing), and the scrambled ".!" twin a missing plain file falls
// back to. The platform keeps the message boxes and lines of broken stores to
// itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "io/Cipher.h"
#include "io/PropertyStore.h"
#include "sound/SoundStream.h"

#include "FuzzSupport.h"

namespace
{
const std::string& Folder()
{
    static const std::string folder = [] {
        FuzzSupport::InstallQuietPlatform();
        return FuzzSupport::MakeScratchFolder("storefilefuzz");
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string plain = Folder() + "/plain.xml";
    FuzzSupport::WriteFile(plain, text);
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
    FuzzSupport::WriteFile(twin + ".!", scrambled);
    TZ2::PropertyStore fallback;
    fallback.LoadStore(twin);
    return 0;
}
