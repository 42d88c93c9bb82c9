#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "math/Rand.h"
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

    // Instance seeds come from here. Seeded once, when the first instance is made
    // (unless a seed was set), so that a seed the game sets at start-up counts.
    Rand m_Seeds{0};
    bool m_Seeded = false;

    uint64_t NextInstanceSeed();
};

// The textures of one file, shared with the instances made from it so that an
// instance never holds a texture the file has destroyed.
struct TextureSet
{
    std::vector<std::unique_ptr<iTexture>> m_Textures;
};
} // namespace ParticleKit
} // namespace TZ2
