#pragma once

#include <memory>
#include <string>

#include "core/BaseObject.h"
#include "core/MemoryBuffer.h"

namespace TZ2
{
class Graphics;
class ParticleDevice;
class Renderer;
namespace ParticleKit
{
class Library;
class ParticleFile;
}

// The particle library of the application and the device it draws through.
// Particle files are loaded here, by name or from memory, usually on the
// loader thread; an effect sets its drawing context around its drawing.
class ParticleManager : public BaseObject
{
public:
    ParticleManager();
    ~ParticleManager() override;
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // Makes the library and the device over the renderer; the library's Init result.
    bool Initialize(const std::shared_ptr<Renderer>& renderer);

    // Empty when the file cannot be read or parsed, or before Initialize.
    std::shared_ptr<ParticleKit::ParticleFile> LoadFile(const std::string& name);
    // The buffer is read completely during the call. Texture files named in it
    // are looked for in folder.
    std::shared_ptr<ParticleKit::ParticleFile> LoadFile(const std::shared_ptr<MemoryBuffer_t<unsigned char>>& buffer,
                                                        const std::string& folder = std::string());

    // May be empty.
    void SetGraphics(std::shared_ptr<Graphics> graphics);

    const std::shared_ptr<ParticleDevice>& GetDevice() const { return m_Device; }
    ParticleKit::Library* GetLibrary() const { return m_Library.get(); }

private:
    std::shared_ptr<ParticleDevice> m_Device;
    std::unique_ptr<ParticleKit::Library> m_Library;
};
} // namespace TZ2
