#pragma once

#include <memory>
#include <string>

#include "resources/ResourceObject.h"

namespace TZ2
{
class BitmapFont;
class PropertyNode;
class Renderer;
class ResourceImage;
class SharedFactory;

// The resource kind "Font": a bitmap font built from its description store,
// with one layer per entry of the description's "layers" and the glyph sheets
// loaded as image resources from the description's folder.
class ResourceFont : public ResourceObject
{
public:
    explicit ResourceFont(Renderer* renderer);
    ResourceFont(const std::string& file, Renderer* renderer);
    ~ResourceFont() override;

    // Builds the font in a copy of this resource, its sheets decoded with
    // decoders of their own.
    std::function<void()> MakeDecodeStep(ResourceManager* manager) override;
    void Load(ResourceManager* manager) override;
    std::shared_ptr<BaseObject> GetResource() override;
    void FreeResource() override;
    bool Equals(ResourceObject* other) override;
    std::string ToString() const override;

    // The sheet named by the node's "image" and "mask", relative to the
    // description's folder, loaded at once. Empty when the node names neither
    // or the sheet fails; a failure becomes the font's error.
    std::shared_ptr<ResourceImage> TryLoadImage(const std::shared_ptr<PropertyNode>& node, ResourceManager* manager);

    const std::shared_ptr<BitmapFont>& GetFont() const { return m_Font; }

    // Registered under "Font" when the renderer starts.
    static std::shared_ptr<SharedFactory> Factory(Renderer* renderer);

private:
    // The copy a decode step works on.
    ResourceFont(const ResourceFont&) = default;

    Renderer* m_Renderer;
    std::shared_ptr<BitmapFont> m_Font;
    // What the last decode step made, for the next Load to take over.
    std::shared_ptr<ResourceFont> m_Decoded;
};
} // namespace TZ2
