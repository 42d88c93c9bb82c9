#pragma once

#include <memory>
#include <string>

#include "particles/kit/Emitter.h"
#include "particles/kit/EmitterInstance.h"

namespace TZ2
{
namespace ParticleKit
{
struct FileContent;
struct LibraryContext;
struct TextureSet;

// One loaded particle file: its emitters and their textures.
class ParticleFile
{
public:
    ParticleFile(std::shared_ptr<LibraryContext> context, std::shared_ptr<const FileContent> content);
    ~ParticleFile();
    ParticleFile(const ParticleFile&) = delete;
    ParticleFile& operator=(const ParticleFile&) = delete;

    int GetNumEmitters() const;
    // Null for an index out of range.
    const Emitter* GetEmitter(int index) const;
    // The emitter whose name equals the name byte for byte; null when none does.
    const Emitter* FindEmitter(const std::string& name) const;
    // A new instance of the named emitter, its seed drawn from the library; empty when the
    // file has no such emitter. Main thread only.
    std::unique_ptr<EmitterInstance> CreateEmitter(const std::string& name) const;

    // Hands every texture to the device (CreateBitmap, then CreateTexture). False when
    // there is no device or it refused a texture; layers whose texture is missing are not drawn.
    bool CreateTextures();
    void DestroyTextures();

private:
    std::shared_ptr<LibraryContext> m_Context;
    std::shared_ptr<const FileContent> m_Content;
    std::shared_ptr<TextureSet> m_Textures;
};
} // namespace ParticleKit
} // namespace TZ2
