/*
 * Sets up drawing through one device and turns particle files into ParticleFile objects that share
 * the library's context. Init fills the shared buffers, both LoadFile overloads read the bytes and
 * end in Parse, and Done empties the context without destroying it. Files and emitters hold that
 * context by shared pointer, so forgetting the device there reaches them too. Instance seeds come
 * from a generator in the context, seeded on first use or by SetSeed.
 */
#include "particles/kit/Library.h"

#include <filesystem>
#include <fstream>

#include "math/Random.h"
#include "particles/kit/LibraryContext.h"
#include "particles/kit/ParticleFileParser.h"

namespace TZ2
{
namespace ParticleKit
{
namespace
{
void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}
} // namespace

uint64_t LibraryContext::NextInstanceSeed()
{
    // SetSeed sets this flag too, so a chosen seed is not replaced here. Otherwise the global
    // generator must exist by the time the first emitter is made.
    if (!m_Seeded)
    {
        m_Seeds.SetSeed(Random::g_Random->NextLong());
        m_Seeded = true;
    }
    return static_cast<uint64_t>(m_Seeds.NextLong());
}

Library::Library() : m_Context(std::make_shared<LibraryContext>()) {}

Library::~Library() { Done(); }

bool Library::Init(iDevice* device)
{
    // A repeated Init first releases the old buffers, so a null device leaves the library without
    // one.
    Done();
    if (!device)
        return false;
    LibraryContext& context = *m_Context;
    context.m_Device = device;
    context.m_DeviceIsRGBA = device->IsRGBA();

    const int vertexCount = MAX_QUADS_PER_CALL * VERTICES_PER_QUAD;
    const int indexCount = MAX_QUADS_PER_CALL * INDICES_PER_QUAD;
    bool ok = device->CreateVertexBuffer2(context.m_Vertices, vertexCount, static_cast<int>(sizeof(Vertex))) &&
              context.m_Vertices && device->CreateIndexBuffer(context.m_Indices, indexCount) && context.m_Indices &&
              context.m_Indices->Lock();
    if (ok)
    {
        auto* indices = static_cast<uint16_t*>(context.m_Indices->GetBuffer());
        if (indices)
        {
            for (int q = 0; q < MAX_QUADS_PER_CALL; ++q)
            {
                // Indices are 16 bits wide, so MAX_QUADS_PER_CALL * VERTICES_PER_QUAD must not
                // exceed 65536. With four vertices per quad, quad 2 starts at 8 and gets the
                // triangles 8, 9, 10 and 8, 10, 11.
                const uint16_t b = static_cast<uint16_t>(q * VERTICES_PER_QUAD);
                const uint16_t quad[INDICES_PER_QUAD] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
                std::copy(quad, quad + INDICES_PER_QUAD, indices + q * INDICES_PER_QUAD);
            }
        }
        // Unlock stands first in the test so that the buffer is unlocked even when it gave no
        // memory.
        ok = context.m_Indices->Unlock() && indices;
    }
    if (!ok)
    {
        Done();
        return false;
    }
    context.m_Scratch.resize(vertexCount);
    return true;
}

void Library::Done()
{
    LibraryContext& context = *m_Context;
    context.m_Vertices.reset();
    context.m_Indices.reset();
    // Assigning a new vector gives the memory back, which clear would not do.
    context.m_Scratch = std::vector<Vertex>();
    context.m_Device = nullptr;
}

void Library::SetSeed(uint64_t seed)
{
    m_Context->m_Seeds.SetSeed(static_cast<int64_t>(seed));
    m_Context->m_Seeded = true;
}

std::unique_ptr<ParticleFile> Library::LoadFile(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        SetError(error, "cannot open \"" + path + "\"");
        return nullptr;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size > MAX_FILE_SIZE)
    {
        SetError(error, "\"" + path + "\" is not a readable particle file of at most 16 MiB");
        return nullptr;
    }
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(&text[0], size))
    {
        SetError(error, "cannot read \"" + path + "\"");
        return nullptr;
    }
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent path, and the parser refuses texture files when the folder is
    // empty, so "." stands in for it.
    return Parse(text, folder.empty() ? std::string(".") : folder, error);
}

std::unique_ptr<ParticleFile> Library::LoadFile(iFileIO& file, const std::string& folder, std::string* error)
{
    file.Seek(0, iFileIO::SEEK_FROM_END);
    const int32_t size = file.Tell();
    if (size < 0 || size > MAX_FILE_SIZE)
    {
        SetError(error, "the particle file is not readable or larger than 16 MiB");
        return nullptr;
    }
    if (file.Seek(0, iFileIO::SEEK_FROM_START) != 0)
    {
        SetError(error, "cannot return to the start of the particle file");
        return nullptr;
    }
    std::string text(static_cast<size_t>(size), '\0');
    int32_t done = 0;
    while (done < size)
    {
        int32_t got = file.Read(&text[static_cast<size_t>(done)], size - done);
        // Read may deliver less than asked, so the loop goes on from done. A result of zero, below
        // zero or above the remainder stops it, which keeps done within size.
        if (got <= 0 || got > size - done)
            break;
        done += got;
    }
    if (done != size)
    {
        SetError(error, "the particle file ended after " + std::to_string(done) + " of " + std::to_string(size) + " bytes");
        return nullptr;
    }
    return Parse(text, folder, error);
}

std::unique_ptr<ParticleFile> Library::Parse(const std::string& text, const std::string& folder, std::string* error)
{
    auto content = std::make_shared<FileContent>();
    ParticleFileParser parser(text, folder);
    if (!parser.Parse(*content))
    {
        SetError(error, parser.GetError());
        return nullptr;
    }
    return std::make_unique<ParticleFile>(m_Context, std::move(content));
}
} // namespace ParticleKit
} // namespace TZ2
