#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Keywords.h"
#include "graphics/BitmapFont.h"
#include "math/Color.h"
#include "graphics/Image.h"
#include "graphics/Renderer.h"
#include "io/PropertyStore.h"
#include "io/PropertyVector.h"
#include "resources/ResourceImage.h"
#include "support/TestSupport.h"

// Builds fonts the way the font resource will: the description store, one
// image resource per sheet, one layer per layer node.
namespace FontTest
{
// Where the build generated a font of tools/fonts.list.
inline std::string GeneratedFontDir(const std::string& name)
{
    return TestSupport::BinaryDir() + "/data/fonts/" + name;
}

// The sheet a layer (or the base "image") node names, loaded as an image
// resource: "image" is a colour picture, "mask" alone a mask-only sheet.
inline std::shared_ptr<TZ2::Image> LoadSheet(TZ2::Renderer* renderer, const std::string& dir,
                                             const TZ2::PropertyNode& node)
{
    // Image file names are taken relative to the working folder; mask names as they are.
    auto file = [&](const char* key) {
        if (!node.HasProperty(key))
            return std::string();
        const std::string path = dir + "/" + TZ2::AbstractProperty::AsString(node.GetProperty(key).get());
        return std::filesystem::relative(path).string();
    };
    const std::string image = file(TZ2::PROP_IMAGE);
    const std::string mask = file(TZ2::PROP_MASK);
    if (image.empty() && mask.empty())
        return nullptr;
    auto resource = std::make_shared<TZ2::ResourceImage>(renderer, image, mask, 1, 1, TZ2::THREEWAY_NO);
    resource->Load(nullptr);
    EXPECT_EQ(resource->GetError(), TZ2::RESOURCE_ERROR_NONE) << "sheet of " << dir << ": " << image << mask;
    if (resource->GetImages().empty())
        return nullptr;
    return resource->GetImages().begin()->second;
}

inline std::shared_ptr<TZ2::PropertyStore> LoadDescription(const std::string& dir)
{
    auto store = std::make_shared<TZ2::PropertyStore>();
    EXPECT_TRUE(store->Load(dir + "/font.xml")) << dir;
    return store;
}

// The font of a generated folder, or null when its description is no font.
inline std::shared_ptr<TZ2::BitmapFont> LoadFont(TZ2::Renderer* renderer, const std::string& dir)
{
    std::shared_ptr<TZ2::PropertyStore> store = LoadDescription(dir);
    std::shared_ptr<TZ2::PropertyNode> node = store->GetNode(TZ2::PROP_FONT);
    if (!TZ2::BitmapFont::CheckDescription(node.get()))
        return nullptr;
    std::shared_ptr<TZ2::PropertyNode> base = node->GetNode(TZ2::PROP_IMAGE);
    auto font = std::make_shared<TZ2::BitmapFont>(node.get(), base ? LoadSheet(renderer, dir, *base) : nullptr);
    std::shared_ptr<TZ2::PropertyVector> layers = node->GetVector(TZ2::PROP_LAYERS);
    for (int i = 0; i < layers->GetCount(); ++i)
    {
        std::shared_ptr<TZ2::PropertyNode> layerNode = layers->GetNode(i);
        const float padding = TZ2::AbstractProperty::AsFloat(layerNode->GetProperty(TZ2::PROP_PADDING).get());
        const TZ2::Color color(TZ2::AbstractProperty::AsInt(layerNode->GetProperty(TZ2::PROP_COLOR).get()));
        auto layer = std::make_shared<TZ2::FontLayer>(LoadSheet(renderer, dir, *layerNode), padding, color);
        if (std::shared_ptr<TZ2::PropertyVector> table = layerNode->GetVector(TZ2::PROP_CHARS))
        {
            for (int k = 0; k < table->GetCount(); ++k)
            {
                std::shared_ptr<TZ2::PropertyNode> entry = table->GetNode(k);
                layer->SetPosition(
                    TZ2::BitmapFont::GetPropertyChar(entry),
                    TZ2::Point_t<float>(TZ2::AbstractProperty::AsFloat(entry->GetProperty(TZ2::PROP_SX).get()),
                                        TZ2::AbstractProperty::AsFloat(entry->GetProperty(TZ2::PROP_SY).get())));
            }
        }
        font->AddLayer(layer);
    }
    return font;
}
} // namespace FontTest
