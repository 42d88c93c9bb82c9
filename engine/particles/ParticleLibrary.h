#pragma once

#include <memory>
#include <string>

#include "core/BaseObject.h"
#include "core/ToStringable.h"
#include "io/ArchiveType.h"

namespace TZ2
{
class ParticleManager;
namespace ParticleKit
{
class EmitterInstance;
class ParticleFile;
}

// One particle file: its emitters by index and by name, and new running
// instances of them. Loaded once, usually on the loader thread.
class ParticleLibrary : public BaseObject, public ToStringable
{
public:
    explicit ParticleLibrary(ParticleManager* manager);
    ~ParticleLibrary() override;
    ParticleLibrary(const ParticleLibrary&) = delete;
    ParticleLibrary& operator=(const ParticleLibrary&) = delete;

    // 0 when loaded and its textures made; -1 when a file is already loaded,
    // -2 without a manager, -3 when the file could not be read or parsed.
    // The flags are completed from the current archive type.
    int LoadLibrary(const std::string& name, ArchiveFlags& flags);

    int GetNumEmitters() const;
    bool HasEmitter(const std::string& name) const;
    bool HasEmitter(int index) const;
    // The first emitter of that name, byte for byte; -1 when none.
    int GetEmitterIndex(const std::string& name) const;
    // Empty for a bad index.
    std::string GetEmitterName(int index) const;
    // Main thread. Empty without such an emitter.
    std::shared_ptr<ParticleKit::EmitterInstance> CreateEmitter(const std::string& name) const;
    std::shared_ptr<ParticleKit::EmitterInstance> CreateEmitter(int index) const;

    const std::shared_ptr<ParticleKit::ParticleFile>& GetFile() const { return m_File; }
    ParticleManager* GetManager() const { return m_Manager; }

private:
    ParticleManager* m_Manager;
    std::shared_ptr<ParticleKit::ParticleFile> m_File;
};
} // namespace TZ2
