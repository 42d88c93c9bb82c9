/*
 * Owns the particle library and the device it draws through, and turns each load result into a
 * shared file. Both loaders give an empty pointer before Initialize, and they report a failure
 * with the library's error text in the debug output.
 */
#include "particles/ParticleManager.h"

#include "particles/ParticleDevice.h"
#include "particles/PyroMemFile.h"
#include "particles/kit/Library.h"
#include "platform/Platform.h"

namespace TZ2
{
namespace
{
// The error is taken by reference, so it already holds what the library wrote when the text is
// built. An empty file pointer passes through as an empty shared pointer.
std::shared_ptr<ParticleKit::ParticleFile> Loaded(std::unique_ptr<ParticleKit::ParticleFile> file,
                                                  const std::string& what, const std::string& error)
{
    if (!file)
        Platform::OutputDebugString("Particle file " + what + " not loaded: " + error + "\n",
                                    "ParticleManager::LoadFile");
    return std::shared_ptr<ParticleKit::ParticleFile>(std::move(file));
}
} // namespace

ParticleManager::ParticleManager() = default;

ParticleManager::~ParticleManager()
{
    m_Device.reset();
    if (m_Library)
        m_Library->Done();
    m_Library.reset();
}

bool ParticleManager::Initialize(const std::shared_ptr<Renderer>& renderer)
{
    m_Library = std::make_unique<ParticleKit::Library>();
    m_Device = std::make_shared<ParticleDevice>(renderer);
    // The library gets a plain pointer, so m_Device has to keep the device alive for as long as
    // the library uses it.
    return m_Library->Init(m_Device.get());
}

std::shared_ptr<ParticleKit::ParticleFile> ParticleManager::LoadFile(const std::string& name)
{
    if (!m_Library)
        return nullptr;
    std::string error;
    return Loaded(m_Library->LoadFile(name, &error), "\"" + name + "\"", error);
}

std::shared_ptr<ParticleKit::ParticleFile> ParticleManager::LoadFile(
    const std::shared_ptr<MemoryBuffer_t<unsigned char>>& buffer, const std::string& folder)
{
    if (!m_Library)
        return nullptr;
    PyroMemFile file(buffer);
    std::string error;
    return Loaded(m_Library->LoadFile(file, folder, &error), "in memory", error);
}

void ParticleManager::SetGraphics(std::shared_ptr<Graphics> graphics)
{
    if (m_Device)
        m_Device->SetGraphics(std::move(graphics));
}
} // namespace TZ2
