#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "particles/kit/ParticleFile.h"
#include "particles/kit/iDevice.h"
#include "particles/kit/iFileIO.h"

namespace TZ2
{
namespace ParticleKit
{
struct LibraryContext;

// The particle library: draws through one device and loads particle files.
// Init, Done, CreateEmitter and rendering belong to the main thread; files may be
// loaded and their textures created on another thread.
class Library
{
public:
    // Particle files larger than this are refused.
    static const int32_t MAX_FILE_SIZE = 16 * 1024 * 1024;

    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Makes the device the one everything is drawn through (it must outlive Done) and
    // creates the shared vertex and index buffers; false when the device refuses them.
    bool Init(iDevice* device);
    // Releases the buffers and forgets the device; files and instances still alive draw nothing.
    void Done();

    // Reads a particle file by path; texture files are found next to it. Empty on failure,
    // with the reason in error when given.
    std::unique_ptr<ParticleFile> LoadFile(const std::string& path, std::string* error = nullptr);
    // Reads the whole stream during the call. Texture files are found in folder; without
    // one, a file that names texture files is refused.
    std::unique_ptr<ParticleFile> LoadFile(iFileIO& file, const std::string& folder = std::string(),
                                           std::string* error = nullptr);

    // Fixes the sequence of instance seeds, so that the same calls give the same particles.
    void SetSeed(uint64_t seed);

private:
    std::unique_ptr<ParticleFile> Parse(const std::string& text, const std::string& folder, std::string* error);

    std::shared_ptr<LibraryContext> m_Context;
};
} // namespace ParticleKit
} // namespace TZ2
