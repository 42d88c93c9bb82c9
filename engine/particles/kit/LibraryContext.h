#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/kit/KitRandom.h"
#include "particles/kit/iDevice.h"

namespace TZ2
{
namespace ParticleKit
{
// What a library shares with its files and emitter instances. Files and instances
// hold it, so they stay safe to use (they draw nothing) after the library is done.
struct LibraryContext
{
    iDevice* m_Device = nullptr;
    bool m_DeviceIsRGBA = true;
    // One vertex and index buffer of MAX_QUADS_PER_CALL quads serves every instance,
    // since instances render one after another on the main thread.
    std::unique_ptr<iVertexBuffer2> m_Vertices;
    std::unique_ptr<iIndexBuffer> m_Indices;
    std::vector<Vertex> m_Scratch;

    // Instance seeds come from here; seeded once, on first use unless set.
    KitRandom m_Seeds;
    bool m_Seeded = false;

    uint64_t NextInstanceSeed();
};

// Where the library's own seed comes from when no seed was set.
uint64_t DrawLibrarySeed();

// The textures of one file, shared with the instances made from it so that an
// instance never holds a texture the file has destroyed.
struct TextureSet
{
    std::vector<std::unique_ptr<iTexture>> m_Textures;
};
} // namespace ParticleKit
} // namespace TZ2
