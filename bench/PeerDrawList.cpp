/*
 * Renders the game tree once inside an open batch, then turns the slices collected there into the
 * entries of a Lua table. Slices only name ranges in the renderer's shared vertex and index
 * arrays, so they are read after the tree is rendered and before the batch ends. A triangle slice
 * has its texture numbered and saved when first met, its blend state mapped to a pair of names and
 * its primitive unrolled into separate triangles. Textures are read back through GL, so its
 * context must be current.
 */
#include "PeerDrawList.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

#include <png.h>

#include "framework/Application.h"
#include "framework/TaskRender.h"
#include "node/GameTree.h"
#include "graphics/Graphics.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/IndexBufferOpenGL.h"
#include "graphics/OpenGL.h"
#include "graphics/Renderer.h"
#include "graphics/RendererOpenGL.h"

using namespace TZ2;

// Love's blend mode and alpha mode for a slice as the renderer draws it.
static std::pair<const char*, const char*> PeerBlend(const VertexBufferSlice& slice, const ImageDataOpenGL* texture)
{
    // Without a texture nothing proves the slice opaque, so one with m_BlendOnlyIfTranslucent set
    // stays blended.
    const bool unblended =
        !slice.m_AlphaBlend || (slice.m_BlendOnlyIfTranslucent && texture && texture->HasOnlyOpaqueTexels());
    if (unblended)
        return {"replace", "premultiplied"};
    switch (slice.m_BlendMode)
    {
    // The two additive modes differ in the alpha mode: here the colour is multiplied by its alpha
    // before it is added, while BLEND_ADD adds it as it stands.
    case BLEND_ADDITIVE:
        return {"add", "alphamultiply"};
    case BLEND_ADD:
        return {"add", "premultiplied"};
    case BLEND_MULTIPLY:
        return {"multiply", "premultiplied"};
    case BLEND_COPY:
    case BLEND_COPY_COLOR:
        return {"replace", "premultiplied"};
    default:
        return {"alpha", "alphamultiply"};
    }
}

bool WritePeerDrawList(Renderer& renderer, const std::string& folder)
{
    auto* gl = dynamic_cast<RendererOpenGL*>(&renderer);
    Graphics& graphics = *renderer.GetBackBufferGraphics();
    // BeginBatch is tested last, so that no batch has been opened when one of the other tests
    // fails.
    if (!gl || !g_App->m_GameTree || !graphics.BeginBatch())
        return false;
    TaskRender::Render(nullptr, g_App->m_GameTree.get(), graphics);
    std::filesystem::create_directories(folder);
    std::ofstream out(folder + "/draws.lua");
    std::map<const ImageDataOpenGL*, int> textures;
    const VertexOpenGL* vertices = gl->GetVertexArray();
    const uint16_t* indices = nullptr;
    // With another kind of index buffer the pointer stays null, and then only the clears are
    // written.
    if (auto* buffer = dynamic_cast<IndexBufferOpenGL*>(renderer.GetIndexBuffer().get()))
        indices = buffer->GetIndices();
    out << "return {\n";
    for (unsigned i = 0; i < graphics.GetUsedSlices(); ++i)
    {
        const VertexBufferSlice& slice = graphics.GetSlice(static_cast<int>(i));
        if (slice.m_Kind == VertexBufferSlice::KIND_CLEAR)
        {
            const Color& c = slice.m_ClearColor;
            out << "{clear={" << c.r << "," << c.g << "," << c.b << "," << c.a << "}},\n";
            continue;
        }
        if (slice.m_Kind != VertexBufferSlice::KIND_TRIANGLES || !vertices || !indices)
            continue;
        auto* texture = dynamic_cast<ImageDataOpenGL*>(slice.m_ImageData.get());
        int number = 0;
        if (texture)
        {
            auto found = textures.find(texture);
            if (found == textures.end())
            {
                // Taken before the insertion, so numbers run from 1 and 0 is left to mean a slice
                // without a texture.
                number = static_cast<int>(textures.size()) + 1;
                textures[texture] = number;
                const int w = texture->GetTextureWidth(), h = texture->GetTextureHeight();
                std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
                // glGetTexImage reads whatever texture is bound, so the bind has to come first.
                // The packed format puts alpha in the top byte of each uint32_t, which in
                // little-endian memory is the B, G, R, A order that PNG_FORMAT_BGRA names.
                texture->BindTexture();
                glGetTexImage(GL_TEXTURE_RECTANGLE_ARB, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
                png_image image{};
                image.version = PNG_IMAGE_VERSION;
                image.width = static_cast<png_uint_32>(w);
                image.height = static_cast<png_uint_32>(h);
                image.format = PNG_FORMAT_BGRA;
                const std::string file = folder + "/texture" + std::to_string(number) + ".png";
                if (!png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr))
                    return false;
            }
            else
                number = found->second;
        }
        // Lists take their vertex numbers from the index buffer, already absolute. Strips and fans
        // use consecutive vertices: four from 10 on give 10 11 12, 11 12 13 as a strip and 10 11
        // 12, 10 12 13 as a fan. Fewer than three vertices give no triangle.
        std::vector<int> order;
        const int start = slice.m_VertexStart, count = slice.m_VertexCount;
        if (slice.m_Primitive == VertexBufferSlice::PRIMITIVE_LIST)
            for (int k = 0; k < slice.m_IndexCount; ++k)
                order.push_back(indices[slice.m_IndexStart + k]);
        else if (slice.m_Primitive == VertexBufferSlice::PRIMITIVE_STRIP)
            for (int k = start; k + 2 < start + count; ++k)
                order.insert(order.end(), {k, k + 1, k + 2});
        else
            for (int k = start + 1; k + 1 < start + count; ++k)
                order.insert(order.end(), {start, k, k + 1});
        const auto blend = PeerBlend(slice, texture);
        // Rectangle textures are addressed in texels, so u = 16 on a width of 32 becomes 0.5.
        // Untextured slices divide by 1, which leaves their coordinates alone.
        const float tw = texture ? static_cast<float>(texture->GetTextureWidth()) : 1.0f;
        const float th = texture ? static_cast<float>(texture->GetTextureHeight()) : 1.0f;
        out << "{tex=" << number << ",blend=\"" << blend.first << "\",alphamode=\"" << blend.second
            << "\",nearest=" << (slice.m_NearestSampling ? "true" : "false") << ",v={";
        for (int index : order)
        {
            const VertexOpenGL& v = vertices[index];
            // The half pixel undoes the renderer's offset: a left edge at -0.5 is written as 0.
            out << v.x + 0.5f << "," << v.y + 0.5f << "," << v.u / tw << "," << v.v / th << "," << v.r << "," << v.g
                << "," << v.b << "," << v.a << ",";
        }
        out << "}},\n";
    }
    out << "}\n";
    graphics.EndBatch();
    // A stream keeps its failed state, so a draws.lua that could not be opened is reported here
    // too.
    return static_cast<bool>(out);
}

