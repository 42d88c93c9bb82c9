// The particle file parser, read through the memory file the particle manager
// loads with. Whatever it accepts must be usable: every emitter is found by its
// name, and a small one runs a few frames.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "particles/PyroMemFile.h"
#include "particles/kit/Library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TZ2::ParticleKit::Library* library = [] {
        auto* made = new TZ2::ParticleKit::Library;
        made->SetSeed(1);
        return made;
    }();
    auto buffer = std::make_shared<TZ2::MemoryBuffer_t<unsigned char>>();
    if (!buffer->CreateBuffer(static_cast<int>(size)))
        return 0;
    if (size > 0)
        std::memcpy(buffer->GetData(), data, size);
    TZ2::PyroMemFile stream(buffer);
    std::unique_ptr<TZ2::ParticleKit::ParticleFile> file = library->LoadFile(stream, std::string());
    if (!file)
        return 0;
    for (int i = 0; i < file->GetNumEmitters(); ++i)
    {
        const TZ2::ParticleKit::Emitter* emitter = file->GetEmitter(i);
        if (!emitter || !file->FindEmitter(emitter->GetName()))
            std::abort();
        long long most = 0;
        for (int k = 0; k < emitter->GetNumLayers(); ++k)
            most += emitter->GetLayer(k).m_MaxParticles;
        // Full layers of huge files only cost time.
        if (most > 5000)
            continue;
        std::unique_ptr<TZ2::ParticleKit::EmitterInstance> instance = file->CreateEmitter(emitter->GetName());
        for (int frame = 1; frame <= 3; ++frame)
        {
            const float t = 0.4f * static_cast<float>(frame);
            instance->Move(t, 0.4f);
            instance->Prepare(t, 0.4f, 10.0f * static_cast<float>(frame), 0.0f, 0.0f, true);
        }
        if (instance->GetNumParticles() > most)
            std::abort();
    }
    return 0;
}
