/*
 * Stands in for the graphics device and the file input of a particle library, so its behaviour can
 * be checked without a GPU or disk. State calls update the device's current blend and texture, and
 * a draw call copies that state with the vertices then in the buffer into a batch. Buffers and
 * textures belong to whoever asked for them, while the device keeps plain pointers and counters
 * for the checks. The free helpers load XML text, advance an emitter instance frame by frame and
 * compare the resulting vertices.
 */
#pragma once

// Test doubles for the particle library: a device that records what it is asked to
// do, and a byte stream over memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "particles/kit/Library.h"
#include "particles/kit/iDevice.h"
#include "particles/kit/iFileIO.h"

namespace ParticleKitTest
{
using namespace TZ2::ParticleKit;

// Draw calls are checked against the buffers created last, so a test that initialises two
// libraries gives each its own device.
class RecordingDevice : public iDevice
{
public:
    struct VertexBuffer : iVertexBuffer2
    {
        explicit VertexBuffer(size_t bytes) : data(bytes) {}
        int CopyBufferSubData(const void* source, int offset, int length) override
        {
            // These expectations report a bad range but do not stop the call, so the test below
            // them must return before memcpy writes outside the vector.
            EXPECT_GE(offset, 0);
            EXPECT_LE(static_cast<size_t>(offset) + static_cast<size_t>(length), data.size());
            if (offset < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > data.size())
                return 1;
            std::memcpy(data.data() + offset, source, static_cast<size_t>(length));
            return 0;
        }
        std::vector<uint8_t> data;
    };

    struct IndexBuffer : iIndexBuffer
    {
        explicit IndexBuffer(size_t count) : data(count) {}
        bool Lock() override { return true; }
        bool Unlock() override { return true; }
        void* GetBuffer() override { return data.data(); }
        std::vector<uint16_t> data;
    };

    struct Texture : iTexture
    {
        Texture(RecordingDevice* device, int id) : device(device), id(id) {}
        // Writes to the device, so the device must outlive its textures: declare it before the
        // files and instances that hold them.
        ~Texture() override { ++device->texturesDestroyed; }
        RecordingDevice* device;
        int id;
    };

    // One RenderQuads2 call and the state it was made in.
    struct Batch
    {
        // Copies taken at the draw, so later state calls do not alter earlier batches. A blend or
        // alpha value of -1 means it had not been set by then, and texture 0 means none was bound.
        int blendSource, blendDestination, alphaBlend, texture;
        std::vector<Vertex> vertices;
    };

    struct CreatedBitmap
    {
        int width, height, bitsPerPixel;
        std::vector<uint8_t> pixels;
    };

    bool SetRenderState(int state, int value) override
    {
        log.push_back("SetRenderState " + std::to_string(state) + " " + std::to_string(value));
        // Other states appear in the log alone; a batch carries just this one.
        if (state == RENDERSTATE_ALPHABLEND)
            alphaBlend = value;
        return true;
    }
    bool SetBlendFunc(int source, int destination) override
    {
        log.push_back("SetBlendFunc " + std::to_string(source) + " " + std::to_string(destination));
        blendSource = source;
        blendDestination = destination;
        return true;
    }
    bool CreateVertexBuffer2(std::unique_ptr<iVertexBuffer2>& out, int vertexCount, int vertexSize) override
    {
        // A refusal returns before out is touched, so the caller's pointer keeps what it held.
        if (refuseBuffers || vertexCount <= 0)
            return false;
        // RenderQuads2 reads the buffer's bytes back as Vertex, so the size the library passes
        // must match that layout.
        EXPECT_EQ(vertexSize, 28);
        auto buffer = std::make_unique<VertexBuffer>(static_cast<size_t>(vertexCount) * vertexSize);
        // The address is taken before the move hands ownership to the caller. It stays usable
        // while the caller keeps the buffer.
        vertexBuffer = buffer.get();
        out = std::move(buffer);
        return true;
    }
    bool CreateIndexBuffer(std::unique_ptr<iIndexBuffer>& out, int indexCount) override
    {
        if (refuseBuffers || indexCount <= 0)
            return false;
        auto buffer = std::make_unique<IndexBuffer>(static_cast<size_t>(indexCount));
        indexBuffer = buffer.get();
        out = std::move(buffer);
        return true;
    }
    bool CreateTexture(std::unique_ptr<iTexture>& out, const Bitmap* bitmap) override
    {
        if (!bitmap || refuseTextures)
            return false;
        // The counter is raised first, so ids start at 1 and 0 stays free to mean no texture. Ids
        // follow creation order and are not reused after destruction.
        out = std::make_unique<Texture>(this, ++texturesCreated);
        return true;
    }
    bool CreateBitmap(std::unique_ptr<Bitmap>& out, const uint8_t* data, int width, int height, int bitsPerPixel) override
    {
        // Four bytes a pixel are copied whatever bitsPerPixel says, so data must hold that many: a
        // 2 x 1 bitmap needs 8 bytes.
        bitmaps.push_back({width, height, bitsPerPixel,
                           std::vector<uint8_t>(data, data + static_cast<size_t>(width) * height * 4)});
        out = std::make_unique<Bitmap>(data, width, height, bitsPerPixel);
        return true;
    }
    bool SetWorldMatrix(const float*) override
    {
        log.push_back("SetWorldMatrix");
        return true;
    }
    bool SetTexture(int stage, iTexture* texture) override
    {
        // The cast relies on textures coming from this class's CreateTexture.
        texture_ = texture ? static_cast<Texture*>(texture)->id : 0;
        log.push_back("SetTexture " + std::to_string(stage) + " " + std::to_string(texture_));
        return true;
    }
    bool RenderQuads2(iVertexBuffer2* vertices, iIndexBuffer* indices, int firstVertex, int quadCount) override
    {
        log.push_back("RenderQuads2 " + std::to_string(quadCount));
        EXPECT_EQ(vertices, vertexBuffer);
        EXPECT_EQ(indices, indexBuffer);
        EXPECT_EQ(firstVertex, 0);
        EXPECT_GT(quadCount, 0);
        EXPECT_LE(quadCount, MAX_QUADS_PER_CALL);
        Batch batch{blendSource, blendDestination, alphaBlend, texture_, {}};
        // Vertices are read from the start of the buffer, which is why firstVertex is expected to
        // be 0. They are copied because the next upload may overwrite them.
        const Vertex* first = reinterpret_cast<const Vertex*>(vertexBuffer->data.data());
        batch.vertices.assign(first, first + static_cast<size_t>(quadCount) * VERTICES_PER_QUAD);
        batches.push_back(std::move(batch));
        return true;
    }
    bool IsRGBA() override { return rgba; }

    // All quads drawn since the last Clear, in order.
    std::vector<Vertex> AllVertices() const
    {
        std::vector<Vertex> all;
        for (const Batch& b : batches)
            all.insert(all.end(), b.vertices.begin(), b.vertices.end());
        return all;
    }

    // Forgets calls and batches, but keeps the bitmaps, the texture counters and the current blend
    // and texture state. A draw after Clear therefore still reports state set before it.
    void Clear()
    {
        log.clear();
        batches.clear();
    }

    // Switches for a test to flip: the byte order IsRGBA reports, and whether buffer or texture
    // creation fails.
    bool rgba = true;
    bool refuseBuffers = false;
    bool refuseTextures = false;

    std::vector<std::string> log;
    std::vector<Batch> batches;
    std::vector<CreatedBitmap> bitmaps;
    int texturesCreated = 0;
    int texturesDestroyed = 0;
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffer = nullptr;

private:
    int blendSource = -1, blendDestination = -1, alphaBlend = -1, texture_ = 0;
};

// A stream over bytes in memory; Read hands out at most chunk bytes a call.
class MemoryStream : public iFileIO
{
public:
    explicit MemoryStream(std::string bytes, int32_t chunk = 1 << 30) : m_Bytes(std::move(bytes)), m_Chunk(chunk) {}

    int32_t Read(void* destination, int32_t length) override
    {
        int32_t left = static_cast<int32_t>(m_Bytes.size()) - m_Position;
        // The smallest of request, remainder and chunk, never below 0. Ten bytes with a chunk of 7
        // come out as 7, then 3, then 0 at the end.
        int32_t count = std::max(0, std::min({length, left, m_Chunk}));
        std::memcpy(destination, m_Bytes.data() + m_Position, static_cast<size_t>(count));
        m_Position += count;
        return count;
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    int32_t Seek(int32_t offset, int32_t origin) override
    {
        // An offset from the end counts backwards: 3 in a stream of 10 bytes gives position 7. An
        // unknown origin leaves the position alone and returns 0.
        if (origin == SEEK_FROM_START)
            m_Position = offset;
        else if (origin == SEEK_FROM_CURRENT)
            m_Position += offset;
        else if (origin == SEEK_FROM_END)
            m_Position = static_cast<int32_t>(m_Bytes.size()) - offset;
        else
            return 0;
        return m_Position;
    }
    int32_t Tell() override { return m_Position; }

private:
    std::string m_Bytes;
    int32_t m_Chunk;
    int32_t m_Position = 0;
};

// Passes an empty folder, so XML that names texture files is refused here. The result is null on
// failure, with the reason in error if one was given.
inline std::unique_ptr<ParticleFile> LoadText(Library& library, const std::string& xml, std::string* error = nullptr)
{
    MemoryStream stream(xml);
    return library.LoadFile(stream, std::string(), error);
}

// A file with one emitter "e" of one untextured layer with the given settings.
inline std::string OneLayer(const std::string& layerAttributes, const std::string& settings)
{
    return "<particles version=\"1\"><emitter name=\"e\"><layer " + layerAttributes + ">" + settings +
           "</layer></emitter></particles>";
}

// One frame as the particle-effect sprite drives an emitter.
inline void Step(EmitterInstance& instance, float t, float dt, float x = 0.0f, float y = 0.0f, bool emitNew = true)
{
    // Same order and same time for both calls as in ParticleEffectDriver::Tick.
    instance.Move(t, dt);
    instance.Prepare(t, dt, x, y, 0.0f, emitNew);
}

// Runs frames of dt from time 0 up to frames * dt.
inline void RunFrames(EmitterInstance& instance, int frames, float dt, float x = 0.0f, float y = 0.0f)
{
    // Counting from 1 makes the first frame end at dt: 5 frames of 0.02 end at 0.1. Multiplying
    // instead of summing keeps rounding errors from piling up.
    for (int i = 1; i <= frames; ++i)
        Step(instance, static_cast<float>(i) * dt, dt, x, y);
}

// Compares bytes, not values, so 0.0 and -0.0 differ. Empty lists are equal and skip memcmp, whose
// pointers could then be null.
inline bool SameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0);
}
} // namespace ParticleKitTest
