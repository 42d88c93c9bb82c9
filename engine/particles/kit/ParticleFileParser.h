#pragma once

#include <string>
#include <vector>

#include "particles/kit/Emitter.h"
#include "particles/kit/TextureImage.h"

class TiXmlElement;

namespace TZ2
{
namespace ParticleKit
{
// Everything a particle file holds once it is read.
struct FileContent
{
    std::vector<TextureImage> m_Textures;
    std::vector<Emitter> m_Emitters;
};

// Reads the XML particle file format (version 1), checking every value. Texture
// files are read relative to the given folder; with an empty folder a file that
// names texture files is refused, since there is nowhere to look for them.
class ParticleFileParser
{
public:
    ParticleFileParser(const std::string& text, const std::string& folder);

    // False with a message naming the line and the fault when the file is refused.
    bool Parse(FileContent& content);
    const std::string& GetError() const { return m_Error; }

private:
    bool ParseTexture(const TiXmlElement* element, FileContent& content);
    bool ParseEmitter(const TiXmlElement* element, FileContent& content);
    bool ParseLayer(const TiXmlElement* element, Layer& layer, std::string& textureName);
    bool ParseEmission(const TiXmlElement* element, Layer& layer);
    bool ParseSpawn(const TiXmlElement* element, Layer& layer);
    bool ParseMotion(const TiXmlElement* element, Layer& layer);
    bool ParseLife(const TiXmlElement* element, Layer& layer);
    bool ParseSize(const TiXmlElement* element, Layer& layer);
    bool ParseSpin(const TiXmlElement* element, Layer& layer);
    bool ParseKeys(const TiXmlElement* element, Layer& layer, bool alpha);
    bool Fail(const TiXmlElement* element, const std::string& message);

    const std::string& m_Text;
    std::string m_Folder;
    std::string m_Error;
};
} // namespace ParticleKit
} // namespace TZ2
