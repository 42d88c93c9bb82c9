/*
 * Builds a BitmapFont from a description file: Load reads and checks the description, makes the
 * font with its base image, then adds the layers with their own sheets and character positions.
 * TryLoadImage loads each sheet on the spot and turns a failure into this font's error. A decode
 * step runs the same Load ahead of time in a private copy, and the next Load here only takes over
 * its font and error. Load ends in SetFinished on success and failure alike, so the error has to
 * be asked for separately.
 */
#include "resources/ResourceFont.h"

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "graphics/BitmapFont.h"
#include "math/Color.h"
#include "graphics/FontLayer.h"
#include "graphics/Image.h"
#include "io/AbstractProperty.h"
#include "io/FileUtils.h"
#include "io/PropertyStore.h"
#include "io/PropertyVector.h"
#include "math/Point.h"
#include "resources/ResourceImage.h"

namespace TZ2
{
namespace
{
// Makes fonts from a property node or a Lua table. The renderer is a plain pointer that the
// factory does not own and passes on to the fonts it makes.
class ResourceFontFactory : public SharedFactory
{
public:
    explicit ResourceFontFactory(Renderer* renderer) : m_Renderer(renderer) {}

    std::shared_ptr<BaseObject> CreateObject(AbstractProperty* property) override
    {
        auto font = std::make_shared<ResourceFont>(m_Renderer);
        font->SetProperties(StaticGetPropertyNode(property));
        return font;
    }

    std::shared_ptr<BaseObject> CreateObject(const LuaVar& table) override
    {
        auto font = std::make_shared<ResourceFont>(m_Renderer);
        font->Setup(table);
        return font;
    }

private:
    Renderer* m_Renderer;
};

std::shared_ptr<Image> FirstImage(const std::shared_ptr<ResourceImage>& resource)
{
    // A sheet that failed to load arrives as null, and so becomes a null image for the font or
    // layer. Otherwise the first image in the map's order is taken.
    if (!resource || resource->GetImages().empty())
        return std::shared_ptr<Image>();
    return resource->GetImages().begin()->second;
}

float PropFloat(const PropertyNode& node, const char* key) { return AbstractProperty::AsFloat(node.GetProp(key)); }
} // namespace

ResourceFont::ResourceFont(Renderer* renderer) : m_Renderer(renderer) {}

ResourceFont::ResourceFont(const std::string& file, Renderer* renderer) : ResourceObject(file), m_Renderer(renderer)
{
}

ResourceFont::~ResourceFont() = default;

std::function<void()> ResourceFont::MakeDecodeStep(ResourceManager*)
{
    // The copy constructor is private, which std::make_shared could not call.
    std::shared_ptr<ResourceFont> copy(new ResourceFont(*this));
    // This resource says what failed, once.
    copy->SetSubResource(true);
    // Kept here for the next Load, while the step holds its own reference: freeing this resource
    // does not pull the copy away from a running step. The step must have finished before Load is
    // called, since Load reads the copy without a lock.
    m_Decoded = copy;
    // Without a manager the sheets find no shared decoder, nor can another
    // resource find theirs meanwhile.
    return [copy] { copy->Load(nullptr); };
}

void ResourceFont::Load(ResourceManager* manager)
{
    // Moving empties m_Decoded, so a prepared result is used once and a later Load reads the file
    // again.
    if (const std::shared_ptr<ResourceFont> decoded = std::move(m_Decoded))
    {
        // Taken over even when there is an error, because a failed sheet still leaves a font, just
        // as in a direct load.
        m_Font = decoded->m_Font;
        if (decoded->GetError() != RESOURCE_ERROR_NONE)
            SetError(decoded->GetError(), decoded->GetErrorReason());
        return SetFinished();
    }
    m_Finished = false;
    m_Font.reset();
    PropertyStore store;
    store.SetArchiveType(m_ArchiveType);
    if (!store.Load(m_File))
    {
        SetError(RESOURCE_ERROR_SUB_RESOURCE);
        return SetFinished();
    }
    std::shared_ptr<PropertyNode> description = store.GetNode(PROP_FONT);
    // The font reads whatever it finds; only a checked description is a font.
    const std::string fault = BitmapFont::DescriptionFault(description.get());
    // Returning here leaves m_Font null, so GetResource gives null for a rejected description.
    if (!fault.empty())
    {
        SetError(RESOURCE_ERROR_INVALID_FORMAT, "font description rejected: " + fault);
        return SetFinished();
    }

    // Stays null when the description names no image or the sheet fails; the font is built either
    // way.
    std::shared_ptr<Image> baseImage;
    if (description->HasProperty(PROP_IMAGE))
        baseImage = FirstImage(TryLoadImage(description->GetNode(PROP_IMAGE), manager));
    m_Font = std::make_shared<BitmapFont>(description.get(), baseImage);

    std::shared_ptr<PropertyVector> layers = description->GetVector(PROP_LAYERS);
    for (int i = 0; i < layers->GetCount(); ++i)
    {
        std::shared_ptr<PropertyNode> element = layers->GetNode(i);
        if (!element)
            continue;
        // A layer whose sheet failed is still added, with a null image, and the failure stands as
        // the font's error.
        auto layer = std::make_shared<FontLayer>(FirstImage(TryLoadImage(element, manager)),
                                                 PropFloat(*element, PROP_PADDING),
                                                 Color(AbstractProperty::AsInt(element->GetProp(PROP_COLOR))));
        if (std::shared_ptr<PropertyVector> chars = element->GetVector(PROP_CHARS))
        {
            for (int k = 0; k < chars->GetCount(); ++k)
            {
                std::shared_ptr<PropertyNode> entry = chars->GetNode(k);
                if (!entry)
                    continue;
                layer->SetPosition(BitmapFont::GetPropertyChar(entry),
                                   Point_t<float>(PropFloat(*entry, PROP_SX), PropFloat(*entry, PROP_SY)));
            }
        }
        m_Font->AddLayer(layer);
    }
    SetFinished();
}

std::shared_ptr<ResourceImage> ResourceFont::TryLoadImage(const std::shared_ptr<PropertyNode>& node,
                                                          ResourceManager* manager)
{
    if (!node)
        return std::shared_ptr<ResourceImage>();
    // With the folder "data/fonts" and a sheet named "a.png", the name passed on for standardising
    // is "data/fonts/a.png". A missing key gives an empty name, and one of the two files is
    // enough.
    const std::string folder = GetDirectoryOnly(m_File);
    // A description in the data root has no folder; the names then stand alone.
    auto sheet = [&](const char* key) {
        if (!node->HasProperty(key))
            return std::string();
        return MakeStandardFileName(folder + "/" + node->GetPropString(key));
    };
    const std::string imageFile = sheet(PROP_IMAGE);
    const std::string maskFile = sheet(PROP_MASK);
    if (imageFile.empty() && maskFile.empty())
        return std::shared_ptr<ResourceImage>();
    // One column, one frame and no padding keep the sheet whole at the texture's origin, so
    // positions in the description hold in the texture unchanged.
    auto image = std::make_shared<ResourceImage>(m_Renderer, imageFile, maskFile, 1, 1, THREEWAY_NO);
    image->SetArchiveType(m_ArchiveType);
    image->SetSubResource(true);
    image->Load(manager);
    if (image->GetError() != RESOURCE_ERROR_NONE)
    {
        // The detailed reason is preferred; the general message stands in when there is none.
        const std::string why = image->GetErrorReason().empty() ? image->GetErrorMessage() : image->GetErrorReason();
        SetError(image->GetError(), "image \"" + image->GetMainFileName() + "\": " + why);
        return std::shared_ptr<ResourceImage>();
    }
    return image;
}

std::shared_ptr<BaseObject> ResourceFont::GetResource() { return m_Font; }

void ResourceFont::FreeResource()
{
    ResourceObject::FreeResource();
    m_Font.reset();
    // Also drops a prepared result, so that the next Load does not bring back a font made before
    // the release.
    m_Decoded.reset();
}

bool ResourceFont::Equals(ResourceObject* other)
{
    // The type test keeps a resource of another kind from counting as equal when the base class
    // sees no difference.
    return dynamic_cast<ResourceFont*>(other) && ResourceObject::Equals(other);
}

std::string ResourceFont::ToString() const
{
    return ResourceObject::ToString() + " Object: " + (m_Font ? "not 0" : "NULL") + "; ";
}

std::shared_ptr<SharedFactory> ResourceFont::Factory(Renderer* renderer)
{
    return std::make_shared<ResourceFontFactory>(renderer);
}
} // namespace TZ2
