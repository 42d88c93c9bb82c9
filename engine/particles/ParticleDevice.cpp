/*
 * Implements the ParticleKit drawing device on top of the engine's Graphics and Renderer. Bitmaps
 * are packed into shared atlas images, and each texture refers to its atlas through one
 * ImageFrame, which RemoveFrame takes out again. For drawing, SetTexture, SetBlendFunc and
 * SetRenderState leave their choice in m_Graphics, and RenderQuads2 then converts the particle
 * vertices into a vertex slice using that state. Those calls return false without m_Graphics,
 * except where there is nothing to do. The atlas list is guarded by m_TextureMutex.
 */
#include "particles/ParticleDevice.h"

#include <algorithm>
#include <cstring>

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/Renderer.h"
#include "math/Matrix3x3.h"
#include "particles/ParticleImageData.h"
#include "particles/ParticleIndexBuffer.h"
#include "particles/ParticleVertexBuffer.h"
#include "platform/Mutex.h"
#include "platform/MutexLock.h"

namespace TZ2
{
using ParticleKit::Bitmap;

ParticleDevice::ParticleDevice(const std::shared_ptr<Renderer>& renderer)
    : m_Renderer(renderer), m_TextureMutex(Mutex::Create("TZ2::ParticleDevice::m_TextureMutex"))
{
}

ParticleDevice::~ParticleDevice() = default;

// Translates a pair of source and destination factors into one engine mode; both must match. A
// pair not listed draws with ordinary alpha blending instead of failing.
eBlendMode ParticleDevice::BlendModeOf(int source, int destination)
{
    using namespace ParticleKit;
    if (source == BLEND_SRC_ALPHA && destination == BLEND_INV_SRC_ALPHA)
        return TZ2::BLEND_ALPHA;
    if (source == BLEND_SRC_ALPHA && destination == BLEND_ONE)
        return TZ2::BLEND_ADDITIVE;
    if (source == BLEND_ONE && destination == BLEND_ONE)
        return TZ2::BLEND_ADD;
    if (source == BLEND_DEST_COLOR && destination == BLEND_ZERO)
        return TZ2::BLEND_MULTIPLY;
    if (source == BLEND_ONE && destination == BLEND_ZERO)
        return TZ2::BLEND_COPY;
    return TZ2::BLEND_ALPHA;
}

bool ParticleDevice::SetRenderState(int state, int value)
{
    // Other states are ignored but reported as success, even without m_Graphics.
    if (state != ParticleKit::RENDERSTATE_ALPHABLEND)
        return true;
    if (!m_Graphics)
        return false;
    m_Graphics->SetGraphicsSettingsFlag(GS_USE_ALPHA, value != 0);
    return true;
}

bool ParticleDevice::SetBlendFunc(int source, int destination)
{
    if (!m_Graphics)
        return false;
    m_Graphics->SetBlendMode(BlendModeOf(source, destination));
    return true;
}

bool ParticleDevice::CreateVertexBuffer2(std::unique_ptr<ParticleKit::iVertexBuffer2>& out, int vertexCount,
                                         int vertexSize)
{
    if (vertexCount <= 0 || vertexSize <= 0)
        return false;
    // The size is in bytes. Both factors are widened before the multiplication, so the product is
    // not computed in int.
    out = std::make_unique<ParticleVertexBuffer>(static_cast<size_t>(vertexCount) * static_cast<size_t>(vertexSize));
    return true;
}

bool ParticleDevice::CreateIndexBuffer(std::unique_ptr<ParticleKit::iIndexBuffer>& out, int indexCount)
{
    if (indexCount <= 0)
        return false;
    out = std::make_unique<ParticleIndexBuffer>(static_cast<size_t>(indexCount));
    return true;
}

bool ParticleDevice::CreateBitmap(std::unique_ptr<Bitmap>& out, const uint8_t* data, int width, int height,
                                  int bitsPerPixel)
{
    // Accepts any data and size; CreateTexture is where null pixels and unusable dimensions are
    // turned away.
    out = std::make_unique<Bitmap>(data, width, height, bitsPerPixel);
    return true;
}

bool ParticleDevice::CreateTexture(std::unique_ptr<ParticleKit::iTexture>& out, const Bitmap* bitmap)
{
    if (!bitmap || !bitmap->m_Data)
        return false;
    const int w = bitmap->m_Width;
    const int h = bitmap->m_Height;
    // Each texture keeps a free pixel on every side for its border.
    if (w <= 0 || h <= 0 || w + 2 > ATLAS_SIZE || h + 2 > ATLAS_SIZE)
        return false;

    // Held to the end of the function, so choosing a place and adding the frame are one step for
    // other threads.
    MutexLock lock(m_TextureMutex.get());
    std::shared_ptr<ImageFrame> frame;
    for (const std::shared_ptr<Image>& atlas : m_Atlases)
    {
        const Image::Frames& frames = atlas->GetFrames();
        // The placement starts from the last frame, so an atlas without frames offers nothing to
        // start from.
        if (frames.empty())
            continue;
        const ImageFrame& last = *frames[frames.size() - 1];
        const std::shared_ptr<ImageData>& data = last.GetImageData();
        // Right of the last texture, or a new row below everything in the columns it takes.
        int x = last.GetX() + last.GetWidth() + 2;
        // The extra 1 is the right border, which must fit inside the atlas too.
        if (x + w + 1 > data->GetImageWidth())
            x = 1;
        // No rows are stored: y is found by going below every frame that shares columns with the
        // new one, borders included. A frame at y 1 with height 20 pushes it to 23. Space freed
        // above a remaining frame in those columns is therefore not filled again.
        int y = 1;
        for (const std::shared_ptr<ImageFrame>& f : frames)
        {
            if (x < f->GetX() + f->GetWidth() + 2 && x + w > f->GetX() - 2)
                y = std::max(y, f->GetY() + f->GetHeight() + 2);
        }
        // This atlas is too full for the texture at that place, so the next one is tried.
        if (y + h + 1 > data->GetImageHeight())
            continue;
        frame = std::make_shared<ImageFrame>(data, Rectangle_t<int>(x, y, w, h), Point_t<float>(0, 0));
        atlas->AddFrame(frame);
        break;
    }
    if (!frame)
    {
        // The renderer is held weakly, so it may be gone by now; a texture that fits an existing
        // atlas does not need it.
        std::shared_ptr<Renderer> renderer = m_Renderer.lock();
        if (!renderer)
            return false;
        std::shared_ptr<ImageData> data = renderer->CreateImageDataManaged("Pyro texture", ATLAS_SIZE, ATLAS_SIZE,
                                                                           false, false);
        if (!data)
            return false;
        // The atlas data gets the same mutex that guards the atlas list, so one lock covers both.
        data->SetUploadLock(m_TextureMutex);
        // Starts at 1, 1 to keep the border pixel free on the left and top. The size check above
        // guarantees that right and bottom fit as well.
        frame = std::make_shared<ImageFrame>(data, Rectangle_t<int>(1, 1, w, h), Point_t<float>(0, 0));
        Image::Frames frames;
        frames.push_back(frame);
        m_Atlases.push_back(std::make_shared<Image>(frames));
    }
    out = std::make_unique<ParticleImageData>(*bitmap, frame, shared_this<ParticleDevice>());
    return true;
}

// Finds the frame by address, and a frame that is in no atlas changes nothing.
void ParticleDevice::RemoveFrame(ImageFrame* frame)
{
    MutexLock lock(m_TextureMutex.get());
    for (int i = 0; i < m_Atlases.size(); ++i)
    {
        Image& atlas = *m_Atlases[i];
        const Image::Frames& frames = atlas.GetFrames();
        if (std::none_of(frames.begin(), frames.end(),
                         [frame](const std::shared_ptr<ImageFrame>& f) { return f.get() == frame; }))
            continue;
        atlas.RemoveFrame(frame);
        // Dropping an emptied atlas gives up the device's hold on its image. Erasing inside the
        // loop is harmless to the index because the function returns right after.
        if (atlas.GetFrameCount() == 0)
            m_Atlases.erase(m_Atlases.begin() + i, m_Atlases.begin() + i + 1);
        return;
    }
}

// Returns a copy of the list taken under the lock, so the caller can walk it while textures are
// added or removed. The images themselves are shared, not copied.
TZVector<std::shared_ptr<Image>> ParticleDevice::GetAtlases() const
{
    MutexLock lock(m_TextureMutex.get());
    return m_Atlases;
}

bool ParticleDevice::SetTexture(int, ParticleKit::iTexture* texture)
{
    if (!m_Graphics)
        return false;
    // A null texture, or one of another class, gives null here and switches to plain colour
    // drawing.
    const ParticleImageData* particleTexture = dynamic_cast<const ParticleImageData*>(texture);
    m_TextureFrame = particleTexture ? particleTexture->GetFrame() : std::shared_ptr<ImageFrame>();
    m_Graphics->SetImageFrame(m_TextureFrame);
    m_Graphics->SetDrawMode(m_TextureFrame ? DRAW_IMAGE : DRAW_COLOR);
    return true;
}

// The index buffer is ignored: each quad gets its two triangles from indices written here. The
// vertices must be stored as ParticleKit::Vertex, one quad after another.
bool ParticleDevice::RenderQuads2(ParticleKit::iVertexBuffer2* vertices, ParticleKit::iIndexBuffer*, int,
                                  int quadCount)
{
    using ParticleKit::INDICES_PER_QUAD;
    using ParticleKit::VERTICES_PER_QUAD;
    if (quadCount == 0)
        return true;
    const ParticleVertexBuffer* buffer = dynamic_cast<const ParticleVertexBuffer*>(vertices);
    // The negative test comes before the cast, which would turn -1 into a huge count. The size
    // test keeps the loops below from reading past the buffer.
    if (quadCount < 0 || !m_Graphics || !buffer ||
        static_cast<size_t>(quadCount) * VERTICES_PER_QUAD * sizeof(ParticleKit::Vertex) > buffer->GetSize())
        return false;
    Graphics& g = *m_Graphics;
    const Color colour = g.GetFinalColor();
    // With zero alpha, or image mode without an image, nothing is to be drawn; that counts as
    // success and takes no slice.
    if (colour.a <= 0 || (!m_TextureFrame && g.GetDrawMode() == DRAW_IMAGE))
        return true;

    const unsigned vertexCount = static_cast<unsigned>(quadCount) * VERTICES_PER_QUAD;
    VertexBufferSlice& slice = g.TakeSlice(vertexCount, static_cast<unsigned>(quadCount) * INDICES_PER_QUAD);
    Vertex* out = slice.GetCurrentVertices();
    uint16_t* indices = slice.GetCurrentIndices();
    if (!out || !indices)
        return false;

    // An empty pointer that outlives the reference below, so data can refer to either one without
    // copying a shared_ptr.
    const std::shared_ptr<ImageData> noData;
    const std::shared_ptr<ImageData>& data = m_TextureFrame ? m_TextureFrame->GetImageData() : noData;
    bool alphaBlend;
    // A tint below full alpha always needs blending. Otherwise the alpha and copy modes follow the
    // image, copy colour never blends, and the remaining modes follow the flag set by
    // SetRenderState.
    if (colour.a < 1)
        alphaBlend = true;
    else if (g.GetBlendMode() == BLEND_ALPHA || g.GetBlendMode() == BLEND_COPY)
        alphaBlend = data && data->UsesAlpha();
    else if (g.GetBlendMode() == BLEND_COPY_COLOR)
        alphaBlend = false;
    else
        alphaBlend = g.HasGraphicsSettingsFlag(GS_USE_ALPHA);

    slice.m_Kind = VertexBufferSlice::KIND_TRIANGLES;
    slice.m_Primitive = VertexBufferSlice::PRIMITIVE_LIST;
    // Slots keep what earlier batches left: assign only a change.
    if (slice.m_ImageData != data)
        slice.m_ImageData = data;
    slice.m_BlendMode = g.GetBlendMode();
    slice.m_AlphaBlend = alphaBlend;

    // Indices count from the start of the vertex buffer, not of the slice. With a start of 100,
    // the first quad becomes 100, 101, 102 and 100, 102, 103, sharing the diagonal from 100 to
    // 102.
    const uint16_t first = static_cast<uint16_t>(slice.m_VertexStart);
    for (int q = 0; q < quadCount; ++q, indices += INDICES_PER_QUAD)
    {
        const uint16_t b = static_cast<uint16_t>(first + q * VERTICES_PER_QUAD);
        indices[0] = b;
        indices[1] = static_cast<uint16_t>(b + 1);
        indices[2] = static_cast<uint16_t>(b + 2);
        indices[3] = b;
        indices[4] = static_cast<uint16_t>(b + 2);
        indices[5] = static_cast<uint16_t>(b + 3);
    }

    Matrix3x3 m;
    // When no matrix is needed, the positions are copied as they are.
    const bool transform = g.CreateMatrixToDrawWith(m);
    // Particle coordinates run over the texture alone and are scaled into its part of the atlas.
    // With x 0.25 and width 0.5, u 0.5 ends at 0.5. Without a texture the unit rectangle leaves
    // them unchanged.
    const Rectangle_t<float> texture =
        m_TextureFrame ? m_TextureFrame->GetTextureRect() : Rectangle_t<float>(0, 0, 1, 1);
    // White skips the multiplication, which is not exact: 255 * 255 >> 8 gives 254, so a white
    // tint would darken every channel slightly.
    const bool tint = colour != Color::White;
    const uint32_t tr = (colour.packed >> 16) & 0xFF, tg = (colour.packed >> 8) & 0xFF, tb = colour.packed & 0xFF,
                   ta = colour.packed >> 24;

    const ParticleKit::Vertex* in = reinterpret_cast<const ParticleKit::Vertex*>(buffer->GetData());
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        const ParticleKit::Vertex& v = in[i];
        Vertex& o = out[i];
        if (transform)
        {
            o.x = m.m00 * v.x + m.m01 * v.y + m.m02;
            o.y = m.m10 * v.x + m.m11 * v.y + m.m12;
        }
        else
        {
            o.x = v.x;
            o.y = v.y;
        }
        o.z = v.z;
        uint32_t r = v.color[0], gr = v.color[1], b = v.color[2], a = v.color[3];
        if (tint)
        {
            r = (r * tr) >> 8;
            gr = (gr * tg) >> 8;
            b = (b * tb) >> 8;
            a = (a * ta) >> 8;
        }
        // The input bytes come as red, green, blue, alpha, while the output has alpha in the top
        // byte and blue in the lowest. Opaque red, 255, 0, 0, 255, becomes 0xFFFF0000.
        o.color = a << 24 | r << 16 | gr << 8 | b;
        o.u = texture.x + v.u * texture.width;
        o.v = texture.y + v.v * texture.height;
    }
    // Comes last, once the slice's state, indices and vertices are all filled in.
    if (const std::shared_ptr<Renderer>& renderer = g.GetRenderer())
        renderer->CacheSlice(slice);
    return true;
}
} // namespace TZ2
