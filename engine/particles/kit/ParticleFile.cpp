/*
 * Gives access to the emitters of a parsed file, makes running instances of them and hands the
 * file's images to the device. The content is constant and the texture set can change; both are
 * shared with the instances, so an instance can outlive its file and shares later changes to the
 * textures.
 */
#include "particles/kit/ParticleFile.h"

#include "particles/kit/LibraryContext.h"
#include "particles/kit/ParticleFileParser.h"

namespace TZ2
{
namespace ParticleKit
{
ParticleFile::ParticleFile(std::shared_ptr<LibraryContext> context, std::shared_ptr<const FileContent> content)
    : m_Context(std::move(context)), m_Content(std::move(content)), m_Textures(std::make_shared<TextureSet>())
{
}

// Textures go with their last holder: this file or an instance made from it.
ParticleFile::~ParticleFile() = default;

int ParticleFile::GetNumEmitters() const { return static_cast<int>(m_Content->m_Emitters.size()); }

const Emitter* ParticleFile::GetEmitter(int index) const
{
    if (index < 0 || index >= GetNumEmitters())
        return nullptr;
    return &m_Content->m_Emitters[static_cast<size_t>(index)];
}

const Emitter* ParticleFile::FindEmitter(const std::string& name) const
{
    for (const Emitter& emitter : m_Content->m_Emitters)
    {
        if (emitter.GetName() == name)
            return &emitter;
    }
    return nullptr;
}

std::unique_ptr<EmitterInstance> ParticleFile::CreateEmitter(const std::string& name) const
{
    const Emitter* emitter = FindEmitter(name);
    if (!emitter)
        return nullptr;
    // The seed is drawn after the lookup succeeds, so an unknown name does not shift the sequence
    // for later emitters. The instance gets m_Content as well because the emitter pointer points
    // into it.
    return std::make_unique<EmitterInstance>(m_Context, m_Content, m_Textures, emitter, m_Context->NextInstanceSeed());
}

bool ParticleFile::CreateTextures()
{
    iDevice* device = m_Context->m_Device;
    if (!device)
        return false;
    const std::vector<TextureImage>& images = m_Content->m_Textures;
    std::vector<std::unique_ptr<iTexture>>& textures = m_Textures->m_Textures;
    // Texture i belongs to image i, the index that layers store.
    textures.resize(images.size());

    bool ok = true;
    std::vector<uint8_t> swapped;
    for (size_t i = 0; i < images.size(); ++i)
    {
        // Filled slots are kept, so a call after a partial failure tries just the missing ones.
        if (textures[i])
            continue;
        const TextureImage& image = images[i];
        const uint8_t* pixels = image.m_Pixels.data();
        if (!m_Context->m_DeviceIsRGBA)
        {
            // The parsed pixels are shared and constant, so the first and third byte of each pixel
            // are exchanged in a copy: 10, 20, 30, 40 becomes 30, 20, 10, 40.
            swapped = image.m_Pixels;
            for (size_t p = 0; p + 3 < swapped.size(); p += 4)
                std::swap(swapped[p], swapped[p + 2]);
            pixels = swapped.data();
        }
        std::unique_ptr<Bitmap> bitmap;
        std::unique_ptr<iTexture> texture;
        if (device->CreateBitmap(bitmap, pixels, image.m_Width, image.m_Height, 32) && bitmap &&
            device->CreateTexture(texture, bitmap.get()) && texture)
            textures[i] = std::move(texture);
        else
            ok = false;
    }
    return ok;
}

void ParticleFile::DestroyTextures() { m_Textures->m_Textures.clear(); }
} // namespace ParticleKit
} // namespace TZ2
