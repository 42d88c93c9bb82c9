#pragma once

#include <memory>
#include <string>

#include "graphics/Image.h"
#include "scene/EngineFixture.h"
#include "sprite/Sprite.h"

namespace TZ2
{
class Renderer;
class ResourceManager;
} // namespace TZ2

// The scene fixture with sprites: the factory "Sprite", the shipped class
// scripts ("engine/GameNode.lua", "engine/Sprite.lua") and a string table.
// UseStripResources adds a resource manager whose lists hold the generated
// strip of red, green, blue and yellow 32 by 32 frames: "strip" (four frames)
// and "halves" (two frames: red|green, blue|yellow) in section "test", and
// "single" (one frame) in section "other". Section "masks" holds the
// generated hit-mask pictures: "halfalpha", a 16 by 16 image whose left half
// is opaque and right half transparent; "bits", a bit mask solid on its right
// half; "alphas", an alpha mask of four 4-pixel columns of alpha 0, 64, 160
// and 255.
class SpriteFixture : public EngineFixture
{
public:
    static constexpr int CELL = 32;

protected:
    void SetUp() override;
    void TearDown() override;

    // Loads through the given renderer; a headless one without it.
    void UseStripResources(const std::shared_ptr<TZ2::Renderer>& renderer = nullptr);

    // An image of count frames of width by height, side by side, without
    // pixels; each frame's draw offset is (offsetX, offsetY).
    static std::shared_ptr<TZ2::Image> MakeImage(int count, int width, int height, float offsetX = 0,
                                                 float offsetY = 0);
    // A sprite owned by the test, with a script table.
    static TZ2::SmartPtr<TZ2::Sprite> MakeSprite(float x = 0, float y = 0, float width = 0, float height = 0);

    // Gives the script global `name` the node's table.
    void Expose(const std::string& name, TZ2::GameNode* node);

    std::shared_ptr<TZ2::Renderer> m_Renderer;
    std::shared_ptr<TZ2::ResourceManager> m_Resources;
    // Message boxes the test expects; any other fails it.
    int m_ExpectedBoxes = 0;

private:
    // Counted only on the headless back end; display tests run on SDL's.
    static int MessageBoxCount();

    int m_Boxes = 0;
};
