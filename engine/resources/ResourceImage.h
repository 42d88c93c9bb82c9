#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/ThreeWayBool.h"
#include "core/TZVector.h"
#include "resources/ResourceObject.h"

namespace TZ2
{
class Image;
class ImageData;
class Loader;
class Renderer;
class SharedFactory;

// One frame's copy instruction: from the decoded picture into image data.
struct ImageCopyCoords
{
    int srcX;
    int srcY;
    int dstX;
    int dstY;
    int width;
    int height;
};

// The resource kind "Image": one picture file, optionally with a separate
// mask file whose first channel becomes the alpha, cut into a grid of frames.
// All frames share one texture unless asked otherwise or unless one texture
// would exceed the renderer's limit; padding surrounds each frame with a
// border of repeated edge pixels so that filtering does not bleed between
// frames. Loading creates image data without touching OpenGL.
class ResourceImage : public ResourceObject
{
public:
    typedef std::map<std::string, std::shared_ptr<Image>> Images;

    explicit ResourceImage(Renderer* renderer);
    ResourceImage(Renderer* renderer, const std::string& file, const std::string& maskFile, int frameCount,
                  int columns, eThreeWayBool padding);
    ~ResourceImage() override;

    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    // Finds the decoder that other image resources on the same file share.
    void Preload(ResourceManager* manager) override;
    // Decodes into a copy of this resource with a decoder of its own, unless
    // the decoder is shared with other resources: they then take turns with
    // it, each under the manager's lock.
    std::function<void()> MakeDecodeStep(ResourceManager* manager) override;
    void Load(ResourceManager* manager) override;
    std::shared_ptr<BaseObject> GetResource() override;
    void FreeResource() override;
    bool Equals(ResourceObject* other) override;
    std::string ToString() const override;
    // A description file ("*.xml") given as the picture is set aside: it does not load.
    virtual void Init();

    // The atlas, else the file, else the mask file.
    std::string GetMainFileName() const;
    // The load itself; failures leave their error code.
    void LoadData(ResourceManager* manager);
    // Sets the grid from the counts a resource list gives; each is range-checked.
    void SetGrid(const int* columns, const int* frames, const int* rows);
    bool HasOneImageData() const;

    const Images& GetImages() const { return m_Images; }
    const std::string& GetMaskFile() const { return m_MaskFile; }
    const std::string& GetDescriptionFile() const { return m_DescriptionFile; }
    const std::string& GetAtlasFile() const { return m_AtlasFile; }
    const std::shared_ptr<Loader>& GetDecoder() const { return m_Decoder; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetColumns() const { return m_Columns; }
    eThreeWayBool GetPadding() const { return m_Padding; }
    bool GetSeparateFrames() const { return m_SeparateFrames; }
    eThreeWayBool GetUseAlphaChannel() const { return m_UseAlphaChannel; }

    // Registered under "Image" when the renderer starts.
    static std::shared_ptr<SharedFactory> Factory(Renderer* renderer);

private:
    // The copy a decode step works on.
    ResourceImage(const ResourceImage&) = default;
    // Packs the frames' pixels until a draw needs them.
    void PackFrames();
    // Writes the mask file's first channel into the alpha of every frame.
    bool MergeMask(ResourceManager* manager, const TZVector<ImageCopyCoords>& copies,
                   const TZVector<std::shared_ptr<ImageData>>& datas, bool padding);

    Renderer* m_Renderer;
    std::string m_MaskFile;
    std::string m_DescriptionFile;
    Images m_Images;
    std::shared_ptr<Loader> m_Decoder;
    // What the last decode step made, for the next Load to take over.
    std::shared_ptr<ResourceImage> m_Decoded;
    int m_FrameCount;
    int m_Columns;
    eThreeWayBool m_Padding;
    bool m_SeparateFrames;
    eThreeWayBool m_UseAlphaChannel;
    std::string m_AtlasFile;
    int m_SourceX;
    int m_SourceY;
    int m_SourceWidth;
    int m_SourceHeight;
    int m_OffsetX;
    int m_OffsetY;
};
} // namespace TZ2
