/*
 * Loads one particle file through the manager, from the current archive or by name, and answers
 * questions about its emitters. The lookups work without a loaded file too: the emitter count is
 * then 0, so every index is refused before the file is touched. New instances are made by name,
 * and an index is first turned into its name.
 */
#include "particles/ParticleLibrary.h"

#include <filesystem>

#include "io/FileArchive.h"
#include "particles/ParticleManager.h"
#include "particles/kit/ParticleFile.h"

namespace TZ2
{
ParticleLibrary::ParticleLibrary(ParticleManager* manager) : m_Manager(manager) {}

ParticleLibrary::~ParticleLibrary()
{
    // The textures are destroyed explicitly because others may still share the file through
    // GetFile. An instance that is still running then skips its textured layers.
    if (m_File && m_Manager)
        m_File->DestroyTextures();
    m_File.reset();
}

int ParticleLibrary::LoadLibrary(const std::string& name, ArchiveFlags& flags)
{
    // Tested before the flags are completed, so a refused second load leaves the caller's flags as
    // they were.
    if (m_File)
        return -1;
    if (!m_Manager)
        return -2;
    FileArchive::GetCurrentArchiveType(flags);
    std::shared_ptr<ParticleKit::ParticleFile> file;
    if (flags.Any())
    {
        auto buffer = std::make_shared<MemoryBuffer_t<unsigned char>>();
        // Texture files lie next to the particle file, as they do when it is read by name.
        std::string folder = std::filesystem::path(name).parent_path().string();
        // A failed read leaves the file empty and ends in the same -3 as a failed parse.
        if (FileArchive::LoadFile(name, *buffer, flags))
            file = m_Manager->LoadFile(buffer, folder.empty() ? std::string(".") : folder);
    }
    else
    {
        file = m_Manager->LoadFile(name);
    }
    if (!file)
        return -3;
    m_File = file;
    m_File->CreateTextures();
    return 0;
}

int ParticleLibrary::GetNumEmitters() const { return m_File ? m_File->GetNumEmitters() : 0; }

bool ParticleLibrary::HasEmitter(const std::string& name) const { return m_File && m_File->FindEmitter(name); }

bool ParticleLibrary::HasEmitter(int index) const { return index >= 0 && index < GetNumEmitters(); }

int ParticleLibrary::GetEmitterIndex(const std::string& name) const
{
    for (int i = 0; i < GetNumEmitters(); ++i)
    {
        const ParticleKit::Emitter* emitter = m_File->GetEmitter(i);
        if (emitter && emitter->GetName() == name)
            return i;
    }
    return -1;
}

std::string ParticleLibrary::GetEmitterName(int index) const
{
    const ParticleKit::Emitter* emitter = HasEmitter(index) ? m_File->GetEmitter(index) : nullptr;
    return emitter ? emitter->GetName() : std::string();
}

std::shared_ptr<ParticleKit::EmitterInstance> ParticleLibrary::CreateEmitter(const std::string& name) const
{
    if (!HasEmitter(name))
        return nullptr;
    return std::shared_ptr<ParticleKit::EmitterInstance>(m_File->CreateEmitter(name));
}

std::shared_ptr<ParticleKit::EmitterInstance> ParticleLibrary::CreateEmitter(int index) const
{
    if (!HasEmitter(index))
        return nullptr;
    return CreateEmitter(GetEmitterName(index));
}
} // namespace TZ2
