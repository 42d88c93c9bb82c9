#include "graphics/RendererOpenGL.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "window/GameWindow.h"
#include "graphics/BufferOpenGL.h"
#include "graphics/GLTextureID.h"
#include "graphics/ImageDataBufferOpenGL.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/IndexBufferOpenGL.h"
#include "graphics/OpenGL.h"
#include "graphics/VertexBufferOpenGL.h"
#include "graphics/VertexBufferSlice.h"
#include "platform/Platform.h"

#include <SDL.h>

namespace TZ2
{
namespace
{
bool HasExtension(const GLubyte* extensions, const char* name)
{
    return gluCheckExtension(reinterpret_cast<const GLubyte*>(name), extensions) == GL_TRUE;
}

const float BYTE_TO_UNIT = 1.0f / 255.0f;

// A draw's settings as the frame history compares them: every field that
// changes what the draw puts on the screen, beside its vertices and indices.
struct DrawRecord
{
    int32_t kind;
    int32_t primitive;
    int32_t blendMode;
    uint8_t alphaBlend;
    uint8_t nearestSampling;
    uint8_t blendOnlyIfTranslucent;
    uint8_t maskOnly;
    float clearColor[4];
    int32_t vertexCount;
    int32_t indexCount;
    uint64_t textureVersion;
    const void* texture;
};

// The slice's draw record, every byte set. Drawable tells whether its
// vertices lie in a vertex array of the capacity; a drawable triangle
// slice's texture is bound, which uploads what changed, so that the version
// tells the texels drawn.
DrawRecord MakeDrawRecord(const VertexBufferSlice& slice, int vertexCapacity, bool& drawable)
{
    DrawRecord record;
    std::memset(&record, 0, sizeof(record));
    record.kind = slice.m_Kind;
    record.primitive = slice.m_Primitive;
    drawable = false;
    if (slice.m_Kind == VertexBufferSlice::KIND_CLEAR)
    {
        record.clearColor[0] = slice.m_ClearColor.r;
        record.clearColor[1] = slice.m_ClearColor.g;
        record.clearColor[2] = slice.m_ClearColor.b;
        record.clearColor[3] = slice.m_ClearColor.a;
        return record;
    }
    record.blendMode = slice.m_BlendMode;
    record.alphaBlend = slice.m_AlphaBlend ? 1 : 0;
    record.nearestSampling = slice.m_NearestSampling ? 1 : 0;
    record.blendOnlyIfTranslucent = slice.m_BlendOnlyIfTranslucent ? 1 : 0;
    record.vertexCount = slice.m_VertexCount;
    record.indexCount = slice.m_IndexCount;
    drawable = (slice.m_Kind == VertexBufferSlice::KIND_TRIANGLES || slice.m_Kind == VertexBufferSlice::KIND_LINES) &&
               slice.m_VertexStart >= 0 && slice.m_VertexCount >= 0 &&
               static_cast<long long>(slice.m_VertexStart) + slice.m_VertexCount <= vertexCapacity;
    if (drawable && slice.m_Kind == VertexBufferSlice::KIND_TRIANGLES)
    {
        if (ImageDataOpenGL* texture = dynamic_cast<ImageDataOpenGL*>(slice.m_ImageData.get()))
        {
            texture->BindTexture();
            record.texture = texture;
            record.textureVersion = texture->GetContentVersion();
            record.maskOnly = texture->IsMaskOnly() ? 1 : 0;
        }
    }
    return record;
}

// Window pixels that a vertex's rasterising may reach beyond its position
// at the game's own size: rounding of the mapping, and the width of a line.
const int TOUCH_MARGIN = 2;
// Beyond any window: keeps runaway coordinates inside int.
const double FAR_AWAY = 1.0e7;

struct Extent
{
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;

    void Add(float x, float y)
    {
        if (!any)
        {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// The window pixels an extent in engine coordinates (after the half-pixel
// shift of quads) may touch, within the viewport.
PixelBox TouchedBox(const Extent& e, const FrameHistory::Setup& setup, const PixelBox& view)
{
    if (!e.any)
        return PixelBox();
    if (!std::isfinite(e.minX) || !std::isfinite(e.minY) || !std::isfinite(e.maxX) || !std::isfinite(e.maxY) ||
        setup.viewWidth <= 0 || setup.viewHeight <= 0)
        return view;
    const double sx = setup.viewport[2] / static_cast<double>(setup.viewWidth);
    const double sy = setup.viewport[3] / static_cast<double>(setup.viewHeight);
    auto clamp = [](double v) { return std::max(-FAR_AWAY, std::min(FAR_AWAY, v)); };
    const double left = clamp(setup.viewport[0] + (e.minX + 0.5) * sx);
    const double right = clamp(setup.viewport[0] + (e.maxX + 0.5) * sx);
    const double bottom = clamp(setup.viewport[1] + (setup.viewHeight - (e.maxY + 0.5)) * sy);
    const double top = clamp(setup.viewport[1] + (setup.viewHeight - (e.minY + 0.5)) * sy);
    // A scaled picture's game pixel spans more window pixels, and the linear
    // filter reaches a texel further: the margin grows by the scale's reach
    // beyond the first window pixel.
    const int marginX = TOUCH_MARGIN + std::max(0, static_cast<int>(std::ceil(std::min(sx, FAR_AWAY))) - 1);
    const int marginY = TOUCH_MARGIN + std::max(0, static_cast<int>(std::ceil(std::min(sy, FAR_AWAY))) - 1);
    const PixelBox box{static_cast<int>(std::floor(left)) - marginX, static_cast<int>(std::floor(bottom)) - marginY,
                       static_cast<int>(std::ceil(right)) + marginX, static_cast<int>(std::ceil(top)) + marginY};
    return box.Intersection(view);
}

// Engine pixels beyond a draw's vertices that its pixels may reach once
// scaled into the window (rounding, linear sampling's bleed, a line's width).
const float DRAW_AREA_MARGIN = 2.0f;

uint64_t HashBytes(uint64_t hash, const void* data, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// Twice the signed area of a triangle in engine coordinates; positive for
// the winding GL draws (engine y points down, front faces are clockwise).
float Cross(const VertexOpenGL& a, const VertexOpenGL& b, const VertexOpenGL& c)
{
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}
} // namespace

RendererOpenGL::RendererOpenGL(ImageManager* imageManager, const std::shared_ptr<GameWindow>& window)
    : Renderer(imageManager, window), m_ViewWidth(0), m_ViewHeight(0), m_CustomMatrices(false), m_CustomWidth(0),
      m_CustomHeight(0), m_TextureTarget(GL_TEXTURE_RECTANGLE_ARB), m_AlphaBlending(false), m_Texturing(false),
      m_VertexArrayCapacity(0), m_VertexBufferGL(nullptr), m_IndexBufferGL(nullptr), m_Framebuffer(0),
      m_SceneOpen(false)
{
}

RendererOpenGL::~RendererOpenGL() = default;

int RendererOpenGL::Initialize()
{
    std::shared_ptr<GameWindow> window = m_Window.lock();
    if (!window)
        return RENDERERROR_NO_WINDOW;
    const GLubyte* extensions = window->GLMakeCurrent() ? glGetString(GL_EXTENSIONS) : nullptr;
    if (!extensions)
    {
        Platform::OutputDebugString("The window has no OpenGL context.\n", "RendererOpenGL::Initialize");
        return RENDERERROR_UNKNOWN;
    }
    // One texture target under three names; every texture is a rectangle texture.
    if (!HasExtension(extensions, "GL_EXT_texture_rectangle") && !HasExtension(extensions, "GL_ARB_texture_rectangle") &&
        !HasExtension(extensions, "GL_NV_texture_rectangle"))
    {
        Platform::OutputDebugString("OpenGL offers no rectangle textures.\n", "RendererOpenGL::Initialize");
        return RENDERERROR_UNKNOWN;
    }
    // Off-screen targets are drawn through a frame-buffer object.
    if (!HasExtension(extensions, "GL_ARB_framebuffer_object"))
    {
        Platform::OutputDebugString("OpenGL offers no frame-buffer objects.\n", "RendererOpenGL::Initialize");
        return RENDERERROR_UNKNOWN;
    }
    m_SeparateAlphaBlendEquation = HasExtension(extensions, "GL_EXT_blend_equation_separate");
    m_ClipControl = nullptr;
    if (SDL_GL_ExtensionSupported("GL_ARB_clip_control"))
        m_ClipControl = reinterpret_cast<void (*)(unsigned int, unsigned int)>(SDL_GL_GetProcAddress("glClipControl"));

    SetBackBuffer(std::make_shared<BufferOpenGL>(shared_this<Renderer>(), window->GetWidth(), window->GetHeight()));

    CreateSharedBuffers();
    SetDefaultMatrices();
    m_Initialized = true;
    return RENDERERROR_NONE;
}

void RendererOpenGL::CreateSharedBuffers()
{
    int capacity = m_VertexCapacity;
    if (capacity > MAX_VERTEX_CAPACITY || capacity < 0)
    {
        const int clamped = capacity < 0 ? 0 : MAX_VERTEX_CAPACITY;
        Platform::OutputDebugStringFormat("RendererOpenGL::Initialize\n\t%d vertices cannot be indexed with 16 bits; "
                                          "using %d.\n",
                                          capacity, clamped);
        capacity = clamped;
        m_VertexCapacity = clamped;
    }
    auto vertexBuffer = std::make_shared<VertexBufferOpenGL>(sizeof(Vertex), static_cast<unsigned>(capacity));
    auto indexBuffer = std::make_shared<IndexBufferOpenGL>(2, static_cast<unsigned>(capacity * 3 / 2));
    m_VertexBufferGL = vertexBuffer.get();
    m_IndexBufferGL = indexBuffer.get();
    m_VertexBuffer = vertexBuffer;
    m_IndexBuffer = indexBuffer;
    m_VertexArray.reset(new VertexOpenGL[static_cast<size_t>(capacity)]());
    m_VertexArrayCapacity = capacity;
}

void RendererOpenGL::SetCustomMatrices(float width, float height)
{
    m_CustomMatrices = true;
    m_CustomWidth = width;
    m_CustomHeight = height;
}

void RendererOpenGL::RestoreMatrices() { m_CustomMatrices = false; }

void RendererOpenGL::SetDefaultMatrices() { m_CustomMatrices = false; }

void RendererOpenGL::BeginScene()
{
    std::shared_ptr<GameWindow> window = m_Window.lock();
    if (!window)
        return;
    window->GLMakeCurrent();
    // Names of textures released since the last scene, possibly on another thread.
    GLTextureID::DeleteQueuedNames();

    glShadeModel(GL_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    if (m_CustomMatrices)
    {
        m_ViewWidth = m_CustomWidth;
        m_ViewHeight = m_CustomHeight;
    }
    else
    {
        m_ViewWidth = static_cast<float>(window->GetWidth());
        m_ViewHeight = static_cast<float>(window->GetHeight());
    }
    if (m_CustomMatrices)
    {
        m_Viewport = PixelBox{0, 0, static_cast<int>(m_ViewWidth), static_cast<int>(m_ViewHeight)};
        m_Drawable = m_Viewport;
    }
    else
    {
        // A full-screen window letter-boxes the picture: the window knows where it goes.
        const Rectangle_t<int> viewport = window->GetViewport();
        const Rectangle_t<int> drawable = window->GetDrawableBox();
        m_Viewport = PixelBox{viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height};
        m_Drawable = PixelBox{drawable.x, drawable.y, drawable.x + drawable.width, drawable.y + drawable.height};
    }
    glViewport(m_Viewport.left, m_Viewport.bottom, m_Viewport.right - m_Viewport.left,
               m_Viewport.top - m_Viewport.bottom);
    glMatrixMode(GL_MODELVIEW);
    if (m_SceneOpen)
        glPopMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, m_ViewWidth, 0, m_ViewHeight);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScalef(1, -1, 1);
    glTranslatef(0.5f, 0.5f - m_ViewHeight, 0);
    m_SceneOpen = true;

    Clear(Color::Black, CLEAR_DEPTH);
}

bool RendererOpenGL::EndScene()
{
    // A whole frame gives the bars their black; a partial one leaves them.
    if (m_SceneOpen && !m_CustomMatrices && !m_PartialFrame)
        ClearBars();
    m_PartialFrame = false;
    if (m_SceneOpen)
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        m_SceneOpen = false;
    }
    return true;
}

void RendererOpenGL::ClearBars()
{
    const PixelBox& v = m_Viewport;
    const PixelBox& d = m_Drawable;
    if (v.IsEmpty() || d.IsEmpty() || (v.left <= d.left && v.bottom <= d.bottom && v.right >= d.right && v.top >= d.top))
        return;
    // Left and right at the picture's height, then below and above at the drawable's width.
    const PixelBox bars[4] = {{d.left, v.bottom, v.left, v.top},
                              {v.right, v.bottom, d.right, v.top},
                              {d.left, d.bottom, d.right, v.bottom},
                              {d.left, v.top, d.right, d.top}};
    glClearColor(0, 0, 0, 1);
    for (const PixelBox& bar : bars)
    {
        const PixelBox box = bar.Intersection(d);
        if (box.IsEmpty())
            continue;
        SetScissor(&box);
        glClear(GL_COLOR_BUFFER_BIT);
        m_PixelsDrawn += static_cast<double>(box.Area()) / WindowPixelsPerViewPixel();
    }
    SetScissor(nullptr);
}

double RendererOpenGL::WindowPixelsPerViewPixel() const
{
    const double area = static_cast<double>(m_ViewWidth) * static_cast<double>(m_ViewHeight);
    const double pixels = static_cast<double>(m_Viewport.Area());
    return area > 0 && pixels > 0 ? pixels / area : 1.0;
}

void RendererOpenGL::Flip()
{
    Renderer::Flip();
    if (std::shared_ptr<GameWindow> window = m_Window.lock())
        window->GLFlush();
}

void RendererOpenGL::SetRenderBlendMode(eBlendMode mode)
{
    if (!m_AlphaBlending)
    {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    switch (mode)
    {
    case BLEND_ALPHA:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBlendEquation(GL_FUNC_ADD);
        break;
    case BLEND_ADDITIVE:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBlendEquation(GL_FUNC_ADD);
        break;
    case BLEND_ADD:
        glBlendFunc(GL_ONE, GL_ONE);
        glBlendEquation(GL_FUNC_ADD);
        break;
    case BLEND_MULTIPLY:
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        glBlendEquation(GL_FUNC_ADD);
        break;
    case BLEND_COPY:
    case BLEND_COPY_COLOR:
        glBlendFunc(GL_ONE, GL_ZERO);
        glBlendEquation(GL_FUNC_ADD);
        break;
    case BLEND_BUFFER:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (m_SeparateAlphaBlendEquation)
            glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
        else
            glBlendEquation(GL_FUNC_ADD);
        break;
    case BLEND_ALPHA_ONLY:
        glBlendFunc(GL_ZERO, GL_ZERO);
        glBlendFuncSeparate(GL_ZERO, GL_ONE, GL_ONE, GL_ZERO);
        glBlendEquation(GL_FUNC_ADD);
        break;
    default:
        break;
    }
}

void RendererOpenGL::SetRenderTarget(std::shared_ptr<iRenderTarget> target)
{
    if (target == m_CurrentRenderTarget)
        return;
    m_CurrentRenderTarget = target;
    if (!target)
        return;
    if (target == m_BackBuffer)
        RestoreMatrices();
    else
        SetCustomMatrices(static_cast<float>(target->GetWidth()), static_cast<float>(target->GetHeight()));
}

void RendererOpenGL::Clear(const Color& color, eClear which)
{
    GLbitfield mask = 0;
    if (which & CLEAR_COLOR)
        mask |= GL_COLOR_BUFFER_BIT;
    if ((which & CLEAR_DEPTH) && m_DepthBuffer)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (mask == 0)
        return;
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(mask);
}

ImageDataOpenGL* RendererOpenGL::SetUpTexturing(const VertexBufferSlice& slice)
{
    ImageDataOpenGL* data = dynamic_cast<ImageDataOpenGL*>(slice.m_ImageData.get());
    if (!data)
    {
        m_Texturing = false;
        glDisable(m_TextureTarget);
        return nullptr;
    }
    m_Texturing = true;
    glEnable(m_TextureTarget);
    data->BindTexture();
    // Nearest texels are the linear filter's only where the picture is not scaled.
    const bool unscaled = m_Viewport.right - m_Viewport.left == static_cast<int>(m_ViewWidth) &&
                          m_Viewport.top - m_Viewport.bottom == static_cast<int>(m_ViewHeight);
    data->SetNearestSampling(m_PixelExactShortcuts && slice.m_NearestSampling && unscaled);
    if (data->IsMaskOnly())
    {
        // Colour from the vertices, alpha from the texture times the vertex alpha.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
    }
    else
    {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    return data;
}

void RendererOpenGL::RenderVertexBufferSlice(const VertexBufferSlice& slice)
{
    if (slice.m_Kind == VertexBufferSlice::KIND_CLEAR)
    {
        Clear(slice.m_ClearColor, CLEAR_COLOR);
        m_PixelsDrawn += m_Scissored ? static_cast<double>(m_ScissorBox.Area()) / WindowPixelsPerViewPixel()
                                     : static_cast<double>(m_ViewWidth) * static_cast<double>(m_ViewHeight);
        return;
    }
    if (slice.m_Kind != VertexBufferSlice::KIND_TRIANGLES && slice.m_Kind != VertexBufferSlice::KIND_LINES)
        return;
    // Binding uploads changed pixels, which tells whether any texel is translucent.
    const ImageDataOpenGL* texture = SetUpTexturing(slice);
    SetRenderUseAlphaBlend(!DrawsUnblended(slice, texture));
    SetRenderBlendMode(slice.m_BlendMode);

    if (slice.m_VertexStart < 0 || slice.m_VertexCount < 0 ||
        static_cast<long long>(slice.m_VertexStart) + slice.m_VertexCount > m_VertexArrayCapacity)
        return;

    if (slice.m_Kind == VertexBufferSlice::KIND_TRIANGLES)
    {
        SetImage(slice.m_ImageData);
        if (texture && (DrawTrimmed(slice, *texture) || DrawScissored(slice, *texture)))
            return;
        CountPixels(slice);
        const GLsizei stride = sizeof(VertexOpenGL);
        glVertexPointer(2, GL_FLOAT, stride, &m_VertexArray[0].x);
        glColorPointer(4, GL_FLOAT, stride, &m_VertexArray[0].r);
        // Set even without texturing: the array is enabled and must point somewhere valid.
        glTexCoordPointer(2, GL_FLOAT, stride, &m_VertexArray[0].u);
        switch (slice.m_Primitive)
        {
        case VertexBufferSlice::PRIMITIVE_LIST:
        {
            const uint16_t* indices = m_IndexBufferGL ? m_IndexBufferGL->GetIndices() : nullptr;
            if (!indices || slice.m_IndexStart < 0 || slice.m_IndexCount < 0 ||
                static_cast<long long>(slice.m_IndexStart) + slice.m_IndexCount > m_IndexBufferGL->GetCapacity())
                return;
            glDrawElements(GL_TRIANGLES, slice.m_IndexCount, GL_UNSIGNED_SHORT, indices + slice.m_IndexStart);
            break;
        }
        case VertexBufferSlice::PRIMITIVE_STRIP:
            glDrawArrays(GL_TRIANGLE_STRIP, slice.m_VertexStart, slice.m_VertexCount);
            break;
        case VertexBufferSlice::PRIMITIVE_FAN:
            glDrawArrays(GL_TRIANGLE_FAN, slice.m_VertexStart, slice.m_VertexCount);
            break;
        default:
            break;
        }
        return;
    }

    SetImage(std::shared_ptr<ImageData>());
    GLenum mode;
    if (slice.m_Primitive == VertexBufferSlice::PRIMITIVE_LIST)
        mode = GL_LINES;
    else if (slice.m_Primitive == VertexBufferSlice::PRIMITIVE_STRIP)
        mode = GL_LINE_STRIP;
    else
        return;
    const Vertex* vertices = m_VertexBufferGL ? m_VertexBufferGL->GetVertices() : nullptr;
    if (!vertices)
        return;
    glBegin(mode);
    for (int i = slice.m_VertexStart; i < slice.m_VertexStart + slice.m_VertexCount; ++i)
    {
        const uint32_t c = vertices[i].color;
        glColor4f(((c >> 16) & 0xFF) * BYTE_TO_UNIT, ((c >> 8) & 0xFF) * BYTE_TO_UNIT, (c & 0xFF) * BYTE_TO_UNIT,
                  (c >> 24) * BYTE_TO_UNIT);
        glVertex2f(vertices[i].x, vertices[i].y);
    }
    glEnd();
}

std::shared_ptr<ImageData> RendererOpenGL::CreateImageDataManaged(const std::string& name, int width, int height,
                                                                  bool clear, bool)
{
    if (!CheckMaxTextureSize(width, height) || width < 0 || height < 0)
        return std::shared_ptr<ImageData>();
    int textureWidth = width;
    int textureHeight = height;
    GetRequiredWidthAndHeight(textureWidth, textureHeight);
    auto data = std::make_shared<ImageDataOpenGL>(m_ImageManager, name, width, height, textureWidth, textureHeight,
                                                  true, false);
    if (clear)
        data->ClearImageArea();
    return data;
}

std::shared_ptr<ImageData> RendererOpenGL::CreateImageDataManagedToFill(const std::string& name, int width,
                                                                        int height)
{
    if (!CheckMaxTextureSize(width, height) || width < 0 || height < 0)
        return std::shared_ptr<ImageData>();
    int textureWidth = width;
    int textureHeight = height;
    GetRequiredWidthAndHeight(textureWidth, textureHeight);
    return std::make_shared<ImageDataOpenGL>(m_ImageManager, name, width, height, textureWidth, textureHeight, true,
                                             false, true);
}

std::shared_ptr<ImageData> RendererOpenGL::CreateImageDataUnmanaged(const std::string& name, int width, int height,
                                                                    bool usesAlpha, bool clear)
{
    if (!CheckMaxTextureSize(width, height) || width < 0 || height < 0)
        return std::shared_ptr<ImageData>();
    int textureWidth = width;
    int textureHeight = height;
    GetRequiredWidthAndHeight(textureWidth, textureHeight);
    auto data = std::make_shared<ImageDataBufferOpenGL>(shared_this<Renderer>(), m_ImageManager, name, width, height,
                                                        textureWidth, textureHeight);
    data->SetUsesAlpha(usesAlpha);
    if (clear)
        data->ClearImageArea();
    return data;
}

void RendererOpenGL::CacheSlice(VertexBufferSlice& slice)
{
    if (!m_VertexBufferGL || slice.m_VertexBuffer != m_VertexBufferGL || slice.m_VertexStart < 0 ||
        slice.m_VertexCount <= 0 ||
        static_cast<long long>(slice.m_VertexStart) + slice.m_VertexCount > m_VertexArrayCapacity)
        return;
    const Vertex* from = m_VertexBufferGL->GetVertices() + slice.m_VertexStart;
    VertexOpenGL* to = m_VertexArray.get() + slice.m_VertexStart;
    const int count = slice.m_VertexCount;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t c = from[i].color;
        to[i].x = from[i].x;
        to[i].y = from[i].y;
        to[i].r = static_cast<float>((c >> 16) & 0xFF) * BYTE_TO_UNIT;
        to[i].g = static_cast<float>((c >> 8) & 0xFF) * BYTE_TO_UNIT;
        to[i].b = static_cast<float>(c & 0xFF) * BYTE_TO_UNIT;
        to[i].a = static_cast<float>(c >> 24) * BYTE_TO_UNIT;
    }
    const ImageData* data = slice.m_ImageData.get();
    if (!data)
        return;
    // Rectangle textures address texels.
    const float width = static_cast<float>(data->GetTextureWidth());
    const float height = static_cast<float>(data->GetTextureHeight());
    if (data->IsTextureBottomUp())
    {
        for (int i = 0; i < count; ++i)
        {
            to[i].u = width * from[i].u;
            to[i].v = height * (1.0f - from[i].v);
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            to[i].u = width * from[i].u;
            to[i].v = height * from[i].v;
        }
    }
}

namespace
{
// Whether a fragment of alpha 0 leaves the pixel as it was under the blend
// mode: its colour is weighted by its alpha, and its alpha adds nothing.
bool TransparentLeavesPixel(eBlendMode mode)
{
    return mode == BLEND_ALPHA || mode == BLEND_ADDITIVE || mode == BLEND_BUFFER;
}

bool IsWholeFloat(float value) { return std::isfinite(value) && std::floor(value) == value; }

// A quad's corners along one axis as the renderer trims it: the pixel edges
// lo and hi (vertex coordinate plus a half, whole) and the texel coordinate
// at lo, with texels running along (step 1) or against (step -1) the pixels.
struct QuadAxis
{
    float lo, hi, texelAtLo;
    int step;
};

// The axis of a quad whose corners 0 and 2 are opposite, in position p and
// texel coordinate t, if it maps whole texels one to one onto whole pixels.
bool GetQuadAxis(const VertexOpenGL* q, float VertexOpenGL::*p, float VertexOpenGL::*t, QuadAxis& axis)
{
    const float p0 = q[0].*p + 0.5f, p2 = q[2].*p + 0.5f;
    const float t0 = q[0].*t, t2 = q[2].*t;
    if (!IsWholeFloat(p0) || !IsWholeFloat(p2) || !IsWholeFloat(t0) || !IsWholeFloat(t2) || p0 == p2)
        return false;
    const float dp = p2 - p0, dt = t2 - t0;
    if (dt != dp && dt != -dp)
        return false;
    axis.step = dt == dp ? 1 : -1;
    axis.lo = std::min(p0, p2);
    axis.hi = std::max(p0, p2);
    axis.texelAtLo = p0 < p2 ? t0 : t2;
    // Every corner on one of the two edges, with the texel that edge has.
    for (int k = 0; k < 4; ++k)
    {
        const float pk = q[k].*p + 0.5f;
        if (!(pk == axis.lo || pk == axis.hi) || q[k].*t != axis.texelAtLo + axis.step * (pk - axis.lo))
            return false;
    }
    return true;
}

// Cuts the axis down to the pixels whose nearest texel lies in [from, to);
// false when none does.
bool TrimQuadAxis(QuadAxis& axis, float from, float to)
{
    // Pixel i (from lo) samples texel texelAtLo + i along, or texelAtLo - 1 - i against.
    float first, last;
    if (axis.step > 0)
    {
        first = from - axis.texelAtLo;
        last = to - axis.texelAtLo;
    }
    else
    {
        first = axis.texelAtLo - to;
        last = axis.texelAtLo - from;
    }
    const float lo = std::max(axis.lo, axis.lo + first), hi = std::min(axis.hi, axis.lo + last);
    if (!(hi > lo))
        return false;
    axis.texelAtLo += axis.step * (lo - axis.lo);
    axis.lo = lo;
    axis.hi = hi;
    return true;
}
} // namespace

bool RendererOpenGL::NarrowToVisibleTexels(const ImageDataOpenGL& texture, int& left, int& top, int& right, int& bottom)
{
    // A sprite's quads, and a particle system's, mostly show one frame again and again.
    VisibleTexelsAsked& last = m_LastVisibleTexels;
    if (last.texture == &texture && last.version == texture.GetContentVersion() && last.in[0] == left &&
        last.in[1] == top && last.in[2] == right && last.in[3] == bottom)
    {
        left = last.out[0];
        top = last.out[1];
        right = last.out[2];
        bottom = last.out[3];
        return true;
    }
    const int in[4] = {left, top, right, bottom};
    if (!texture.NarrowToVisibleTexels(left, top, right, bottom))
        return false;
    last = VisibleTexelsAsked{
        &texture, texture.GetContentVersion(), {in[0], in[1], in[2], in[3]}, {left, top, right, bottom}};
    return true;
}

const uint16_t* RendererOpenGL::MarginIndices(const VertexBufferSlice& slice, const ImageDataOpenGL& texture) const
{
    if (!m_AlphaBlending || !TransparentLeavesPixel(slice.m_BlendMode) ||
        slice.m_Primitive != VertexBufferSlice::PRIMITIVE_LIST || !m_IndexBufferGL || !texture.KnowsVisibleTexels() ||
        slice.m_IndexStart < 0 || slice.m_IndexCount <= 0 ||
        static_cast<long long>(slice.m_IndexStart) + slice.m_IndexCount > m_IndexBufferGL->GetCapacity())
        return nullptr;
    return m_IndexBufferGL->GetIndices() + slice.m_IndexStart;
}

bool RendererOpenGL::DrawTrimmed(const VertexBufferSlice& slice, const ImageDataOpenGL& texture)
{
    // Nearest sampling is chosen only for texels landing one to one on pixels:
    // each pixel of a quad cut at whole texels still samples the texel it did.
    const uint16_t* indices = texture.IsNearestSampling() ? MarginIndices(slice, texture) : nullptr;
    if (!indices)
        return false;
    const int count = slice.m_IndexCount - slice.m_IndexCount % 3;
    const float textureWidth = static_cast<float>(texture.GetTextureWidth());
    const float textureHeight = static_cast<float>(texture.GetTextureHeight());
    m_Trimmed.clear();
    bool trimmed = false;
    int i = 0;
    while (i < count)
    {
        const int s = indices[i];
        const bool quad = i + 6 <= count && s + 4 <= m_VertexArrayCapacity && indices[i + 1] == s + 1 &&
                          indices[i + 2] == s + 2 && indices[i + 3] == s && indices[i + 4] == s + 2 &&
                          indices[i + 5] == s + 3;
        if (!quad)
        {
            for (int k = 0; k < 3; ++k)
            {
                if (indices[i + k] >= m_VertexArrayCapacity)
                    return false;
                m_Trimmed.push_back(m_VertexArray[indices[i + k]]);
            }
            i += 3;
            continue;
        }
        const VertexOpenGL* q = m_VertexArray.get() + s;
        QuadAxis x, y;
        // An axis-aligned rectangle with corners 0 and 2 opposite, one colour
        // (nothing to interpolate), a mapping of whole texels onto whole
        // pixels, and texels inside the texture (no clamping to its edge).
        bool cut = ((q[1].x == q[0].x && q[1].y == q[2].y && q[3].x == q[2].x && q[3].y == q[0].y) ||
                    (q[1].y == q[0].y && q[1].x == q[2].x && q[3].y == q[2].y && q[3].x == q[0].x)) &&
                   std::memcmp(&q[0].r, &q[1].r, 4 * sizeof(float)) == 0 &&
                   std::memcmp(&q[0].r, &q[2].r, 4 * sizeof(float)) == 0 &&
                   std::memcmp(&q[0].r, &q[3].r, 4 * sizeof(float)) == 0 &&
                   GetQuadAxis(q, &VertexOpenGL::x, &VertexOpenGL::u, x) &&
                   GetQuadAxis(q, &VertexOpenGL::y, &VertexOpenGL::v, y);
        int left = 0, top = 0, right = 0, bottom = 0;
        if (cut)
        {
            const float u0 = x.texelAtLo, u1 = x.texelAtLo + x.step * (x.hi - x.lo);
            const float v0 = y.texelAtLo, v1 = y.texelAtLo + y.step * (y.hi - y.lo);
            cut = std::min(u0, u1) >= 0 && std::max(u0, u1) <= textureWidth && std::min(v0, v1) >= 0 &&
                  std::max(v0, v1) <= textureHeight;
            left = static_cast<int>(std::min(u0, u1));
            right = static_cast<int>(std::max(u0, u1));
            top = static_cast<int>(std::min(v0, v1));
            bottom = static_cast<int>(std::max(v0, v1));
            cut = cut && NarrowToVisibleTexels(texture, left, top, right, bottom);
        }
        if (!cut)
        {
            for (int k = 0; k < 6; ++k)
                m_Trimmed.push_back(m_VertexArray[indices[i + k]]);
            i += 6;
            continue;
        }
        const QuadAxis wholeX = x, wholeY = y;
        i += 6;
        if (!TrimQuadAxis(x, static_cast<float>(left), static_cast<float>(right)) ||
            !TrimQuadAxis(y, static_cast<float>(top), static_cast<float>(bottom)))
        {
            // Nothing visible: no pixel would change.
            trimmed = true;
            continue;
        }
        trimmed |= x.lo != wholeX.lo || x.hi != wholeX.hi || y.lo != wholeY.lo || y.hi != wholeY.hi;
        // The same corners in the same order, moved onto the cut edges.
        VertexOpenGL corners[4];
        for (int k = 0; k < 4; ++k)
        {
            corners[k] = q[k];
            const bool atLeft = q[k].x + 0.5f == wholeX.lo, atTop = q[k].y + 0.5f == wholeY.lo;
            const float px = atLeft ? x.lo : x.hi, py = atTop ? y.lo : y.hi;
            corners[k].x = px - 0.5f;
            corners[k].y = py - 0.5f;
            corners[k].u = x.texelAtLo + x.step * (px - x.lo);
            corners[k].v = y.texelAtLo + y.step * (py - y.lo);
        }
        for (int k : {0, 1, 2, 0, 2, 3})
            m_Trimmed.push_back(corners[k]);
    }
    if (!trimmed)
        return false;
    const CountClip clip = GetCountClip();
    for (size_t k = 0; k + 2 < m_Trimmed.size(); k += 3)
        CountTriangle(clip, m_Trimmed[k], m_Trimmed[k + 1], m_Trimmed[k + 2]);
    if (m_Trimmed.empty())
        return true;
    const GLsizei stride = sizeof(VertexOpenGL);
    glVertexPointer(2, GL_FLOAT, stride, &m_Trimmed[0].x);
    glColorPointer(4, GL_FLOAT, stride, &m_Trimmed[0].r);
    glTexCoordPointer(2, GL_FLOAT, stride, &m_Trimmed[0].u);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_Trimmed.size()));
    return true;
}

bool RendererOpenGL::DrawScissored(const VertexBufferSlice& slice, const ImageDataOpenGL& texture)
{
    // In the window's own pixels only: the scissor box is in them.
    const bool ownSize = !m_CustomMatrices && m_Viewport.left == 0 && m_Viewport.bottom == 0 &&
                         m_Viewport.right == static_cast<int>(m_ViewWidth) &&
                         m_Viewport.top == static_cast<int>(m_ViewHeight);
    const uint16_t* indices = m_PixelExactShortcuts && ownSize ? MarginIndices(slice, texture) : nullptr;
    if (!indices)
        return false;
    const int count = slice.m_IndexCount - slice.m_IndexCount % 3;
    for (int k = 0; k < count; ++k)
        if (indices[k] >= m_VertexArrayCapacity)
            return false;
    const PixelBox view{0, 0, static_cast<int>(m_ViewWidth), static_cast<int>(m_ViewHeight)};
    const PixelBox clip = m_Scissored ? m_ScissorBox.Intersection(view) : view;
    // A linear sample reaches the texels either side of its point: beyond
    // half a texel outside the visible ones it weighs only texels of alpha 0.
    // One more texel, and a pixel more on each side, for rounding. A visible
    // texel on the texture's edge reaches on without end, as sampling clamps there.
    const double reach = 1.5;
    const int textureWidth = texture.GetTextureWidth(), textureHeight = texture.GetTextureHeight();
    // The pixels (window columns, engine rows from the top) whose centres
    // map into the band, along one axis of the quad: corners a and b at
    // pixel coordinates pa and pb with texel coordinates ta and tb.
    auto band = [](double pa, double pb, double ta, double tb, double from, double to, int& lo, int& hi) {
        double p0 = pa + (from - ta) * (pb - pa) / (tb - ta), p1 = pa + (to - ta) * (pb - pa) / (tb - ta);
        if (p0 > p1)
            std::swap(p0, p1);
        p0 = std::max(p0, std::min(pa, pb));
        p1 = std::min(p1, std::max(pa, pb));
        lo = static_cast<int>(std::floor(std::max(p0, -FAR_AWAY))) - 1;
        hi = static_cast<int>(std::ceil(std::min(p1, FAR_AWAY))) + 1;
    };
    // A quad is drawn on its own only when its box leaves out at least this
    // many pixels: a draw of its own costs about as much.
    const long long WORTH_A_DRAW = 1024;
    const GLsizei stride = sizeof(VertexOpenGL);
    bool any = false;
    int runStart = 0;
    auto drawRun = [&](int end) {
        if (end <= runStart)
            return;
        const CountClip whole = GetCountClip();
        for (int k = runStart; k + 2 < end; k += 3)
            CountTriangle(whole, m_VertexArray[indices[k]], m_VertexArray[indices[k + 1]],
                          m_VertexArray[indices[k + 2]]);
        glDrawElements(GL_TRIANGLES, end - runStart, GL_UNSIGNED_SHORT, indices + runStart);
    };
    for (int i = 0; i + 6 <= count; i += 3)
    {
        const int s = indices[i];
        if (!(s + 4 <= m_VertexArrayCapacity && indices[i + 1] == s + 1 && indices[i + 2] == s + 2 &&
              indices[i + 3] == s && indices[i + 4] == s + 2 && indices[i + 5] == s + 3))
            continue;
        // A quad's second triangle is no quad's first.
        i += 3;
        const VertexOpenGL* q = m_VertexArray.get() + s;
        // An axis-aligned rectangle with corners 0 and 2 opposite, texels along its axes.
        const bool rectangle = ((q[1].x == q[0].x && q[1].y == q[2].y && q[3].x == q[2].x && q[3].y == q[0].y &&
                                 q[1].u == q[0].u && q[1].v == q[2].v && q[3].u == q[2].u && q[3].v == q[0].v) ||
                                (q[1].y == q[0].y && q[1].x == q[2].x && q[3].y == q[2].y && q[3].x == q[0].x &&
                                 q[1].v == q[0].v && q[1].u == q[2].u && q[3].v == q[2].v && q[3].u == q[0].u)) &&
                               q[0].x != q[2].x && q[0].y != q[2].y && q[0].u != q[2].u && q[0].v != q[2].v;
        if (!rectangle || !std::isfinite(q[0].x + q[0].y + q[2].x + q[2].y + q[0].u + q[0].v + q[2].u + q[2].v))
            continue;
        // Window columns and engine rows: vertex coordinates plus a half.
        const double x0 = q[0].x + 0.5, x2 = q[2].x + 0.5, y0 = q[0].y + 0.5, y2 = q[2].y + 0.5;
        // The texels that the quad's samples may reach.
        int left = static_cast<int>(std::floor(std::min(q[0].u, q[2].u) - 1.0));
        int right = static_cast<int>(std::ceil(std::max(q[0].u, q[2].u) + 1.0));
        int top = static_cast<int>(std::floor(std::min(q[0].v, q[2].v) - 1.0));
        int bottom = static_cast<int>(std::ceil(std::max(q[0].v, q[2].v) + 1.0));
        if (!NarrowToVisibleTexels(texture, left, top, right, bottom))
            continue;
        const double uFrom = left > 0 ? left - reach : -FAR_AWAY;
        const double uTo = right < textureWidth ? right + reach : FAR_AWAY;
        const double vFrom = top > 0 ? top - reach : -FAR_AWAY;
        const double vTo = bottom < textureHeight ? bottom + reach : FAR_AWAY;
        int columnFrom = 0, columnTo = 0, rowFrom = 0, rowTo = 0;
        PixelBox box;
        if (right > left && bottom > top)
        {
            band(x0, x2, q[0].u, q[2].u, uFrom, uTo, columnFrom, columnTo);
            band(y0, y2, q[0].v, q[2].v, vFrom, vTo, rowFrom, rowTo);
            box = PixelBox{columnFrom, static_cast<int>(m_ViewHeight) - rowTo, columnTo,
                           static_cast<int>(m_ViewHeight) - rowFrom}
                      .Intersection(clip);
        }
        const double area = std::fabs((x2 - x0) * (y2 - y0));
        if (!(area - static_cast<double>(box.Area()) >= WORTH_A_DRAW))
            continue;
        if (!any)
        {
            glVertexPointer(2, GL_FLOAT, stride, &m_VertexArray[0].x);
            glColorPointer(4, GL_FLOAT, stride, &m_VertexArray[0].r);
            glTexCoordPointer(2, GL_FLOAT, stride, &m_VertexArray[0].u);
            any = true;
        }
        const int first = i - 3;
        drawRun(first);
        runStart = first + 6;
        if (box.IsEmpty())
            continue;
        glEnable(GL_SCISSOR_TEST);
        Scissor(box.left, box.bottom, box.right - box.left, box.top - box.bottom);
        const CountClip inBox{static_cast<double>(box.left), static_cast<double>(box.bottom),
                              static_cast<double>(box.right), static_cast<double>(box.top)};
        CountTriangle(inBox, q[0], q[1], q[2]);
        CountTriangle(inBox, q[0], q[2], q[3]);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices + first);
        if (m_Scissored)
            Scissor(m_ScissorBox.left, m_ScissorBox.bottom, m_ScissorBox.right - m_ScissorBox.left,
                    m_ScissorBox.top - m_ScissorBox.bottom);
        else
            glDisable(GL_SCISSOR_TEST);
    }
    if (!any)
        return false;
    drawRun(count);
    return true;
}

bool RendererOpenGL::DrawsUnblended(const VertexBufferSlice& slice, const ImageDataOpenGL* texture) const
{
    if (!slice.m_AlphaBlend)
        return true;
    return m_PixelExactShortcuts && slice.m_BlendOnlyIfTranslucent && texture && texture->HasOnlyOpaqueTexels();
}

FrameHistory::eVerdict RendererOpenGL::PlanWindowFrame(const TZVector<VertexBufferSlice>& slices, int count,
                                                       std::vector<PixelBox>& damage)
{
    damage.clear();
    m_PartialFrame = false;
    std::shared_ptr<GameWindow> window = m_Window.lock();
    if (!m_RetainedFrames || !window || !window->GLMakeCurrent() || !window->HoldsShownFrame())
    {
        m_FrameHistory.Forget();
        return FrameHistory::WHOLE;
    }
    // Textures are bound below: names released meanwhile go first, as when a scene begins.
    GLTextureID::DeleteQueuedNames();
    FrameHistory::Setup setup;
    const Rectangle_t<int> viewport = window->GetViewport();
    setup.viewport[0] = viewport.x;
    setup.viewport[1] = viewport.y;
    setup.viewport[2] = viewport.width;
    setup.viewport[3] = viewport.height;
    const Rectangle_t<int> drawable = window->GetDrawableBox();
    setup.drawable[0] = drawable.width;
    setup.drawable[1] = drawable.height;
    setup.viewWidth = static_cast<float>(window->GetWidth());
    setup.viewHeight = static_cast<float>(window->GetHeight());
    setup.switches = m_PixelExactShortcuts ? 1u : 0u;
    m_FrameHistory.Begin(setup);
    const PixelBox view{viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height};
    for (int i = 0; i < count && i < slices.size(); ++i)
        RecordSlice(slices[i], view);
    m_FrameHistory.SetCoveredByFirstDraw(count > 0 && CoversView(slices[0]));
    // Parts of a frame are drawn on their own only where the back buffer
    // still holds the frame presented last. The boxes lie in the viewport:
    // the bars outside it keep what the last whole frame gave them.
    const bool partial = window->GetBackBufferAge() == 1;
    const FrameHistory::eVerdict verdict = m_FrameHistory.Compare(partial, damage);
    m_PartialFrame = verdict == FrameHistory::DAMAGED;
    return verdict;
}

void RendererOpenGL::RecordSlice(const VertexBufferSlice& slice, const PixelBox& view)
{
    bool drawable = false;
    const DrawRecord record = MakeDrawRecord(slice, m_VertexArrayCapacity, drawable);
    if (slice.m_Kind == VertexBufferSlice::KIND_CLEAR)
    {
        m_FrameHistory.Add(&record, sizeof(record), nullptr, 0, view);
        return;
    }
    if (!drawable)
    {
        // Drawn as nothing.
        m_FrameHistory.Add(&record, sizeof(record), nullptr, 0, PixelBox());
        return;
    }
    const FrameHistory::Setup& setup = m_FrameHistory.GetCurrentSetup();
    Extent extent;
    if (slice.m_Kind == VertexBufferSlice::KIND_LINES)
    {
        const Vertex* vertices = m_VertexBufferGL ? m_VertexBufferGL->GetVertices() : nullptr;
        if (!vertices)
        {
            m_FrameHistory.Add(&record, sizeof(record), nullptr, 0, PixelBox());
            return;
        }
        const Vertex* first = vertices + slice.m_VertexStart;
        for (int i = 0; i < slice.m_VertexCount; ++i)
            extent.Add(first[i].x, first[i].y);
        m_FrameHistory.Add(&record, sizeof(record), first, sizeof(Vertex) * static_cast<size_t>(slice.m_VertexCount),
                           TouchedBox(extent, setup, view));
        return;
    }
    const VertexOpenGL* first = m_VertexArray.get() + slice.m_VertexStart;
    m_RelativeIndices.clear();
    if (slice.m_Primitive == VertexBufferSlice::PRIMITIVE_LIST)
    {
        const uint16_t* indices = m_IndexBufferGL ? m_IndexBufferGL->GetIndices() : nullptr;
        if (!indices || slice.m_IndexStart < 0 || slice.m_IndexCount < 0 ||
            static_cast<long long>(slice.m_IndexStart) + slice.m_IndexCount > m_IndexBufferGL->GetCapacity())
        {
            m_FrameHistory.Add(&record, sizeof(record), nullptr, 0, PixelBox());
            return;
        }
        m_RelativeIndices.reserve(static_cast<size_t>(slice.m_IndexCount));
        for (int i = 0; i < slice.m_IndexCount; ++i)
        {
            const int index = indices[slice.m_IndexStart + i] - slice.m_VertexStart;
            // A vertex outside the slice is not recorded with it.
            if (index < 0 || index >= slice.m_VertexCount)
                m_FrameHistory.MarkIncomparable();
            m_RelativeIndices.push_back(static_cast<uint16_t>(index));
        }
    }
    for (int i = 0; i < slice.m_VertexCount; ++i)
        extent.Add(first[i].x, first[i].y);
    m_FrameHistory.Add(&record, sizeof(record), first, sizeof(VertexOpenGL) * static_cast<size_t>(slice.m_VertexCount),
                       TouchedBox(extent, setup, view), m_RelativeIndices.data(),
                       sizeof(uint16_t) * m_RelativeIndices.size());
}

bool RendererOpenGL::CoversView(const VertexBufferSlice& slice) const
{
    if (slice.m_Kind == VertexBufferSlice::KIND_CLEAR)
        return true;
    const FrameHistory::Setup& setup = m_FrameHistory.GetCurrentSetup();
    return CoversSize(slice, setup.viewWidth, setup.viewHeight);
}

bool RendererOpenGL::CoversSize(const VertexBufferSlice& slice, float width, float height, float from) const
{
    // One quad as Graphics writes it: four corners, two front-facing triangles.
    if (slice.m_Kind != VertexBufferSlice::KIND_TRIANGLES || slice.m_Primitive != VertexBufferSlice::PRIMITIVE_LIST ||
        slice.m_VertexCount != 4 || slice.m_IndexCount != 6 || slice.m_VertexStart < 0 ||
        slice.m_VertexStart + 4 > m_VertexArrayCapacity || !m_IndexBufferGL || slice.m_IndexStart < 0 ||
        slice.m_IndexStart + 6 > static_cast<int>(m_IndexBufferGL->GetCapacity()))
        return false;
    const ImageDataOpenGL* texture = dynamic_cast<const ImageDataOpenGL*>(slice.m_ImageData.get());
    if (!DrawsUnblended(slice, texture))
        return false;
    const uint16_t* indices = m_IndexBufferGL->GetIndices() + slice.m_IndexStart;
    const int s = slice.m_VertexStart;
    const int expected[6] = {s, s + 1, s + 2, s, s + 2, s + 3};
    for (int k = 0; k < 6; ++k)
        if (indices[k] != expected[k])
            return false;
    const VertexOpenGL* v = m_VertexArray.get() + s;
    // An axis-aligned rectangle with corners 0 and 2 opposite.
    const bool rectangle = ((v[1].x == v[0].x && v[1].y == v[2].y && v[3].x == v[2].x && v[3].y == v[0].y) ||
                            (v[1].y == v[0].y && v[1].x == v[2].x && v[3].y == v[2].y && v[3].x == v[0].x)) &&
                           v[0].x != v[2].x && v[0].y != v[2].y;
    if (!rectangle || !(Cross(v[0], v[1], v[2]) > 0) || !(Cross(v[0], v[2], v[3]) > 0))
        return false;
    // Pixel centres lie on whole vertex coordinates, 0 to the size less one.
    const float left = std::min(v[0].x, v[2].x), right = std::max(v[0].x, v[2].x);
    const float top = std::min(v[0].y, v[2].y), bottom = std::max(v[0].y, v[2].y);
    return left < from && top < from && right > width - 1 && bottom > height - 1;
}

RendererOpenGL::CountClip RendererOpenGL::GetCountClip() const
{
    // Within the scissor box, or else the view; in the view's pixels, from
    // the bottom, as the viewport maps them.
    CountClip clip{0, 0, m_ViewWidth, m_ViewHeight};
    if (m_Scissored)
    {
        const double vw = m_Viewport.right - m_Viewport.left, vh = m_Viewport.top - m_Viewport.bottom;
        const double sx = vw > 0 ? m_ViewWidth / vw : 1, sy = vh > 0 ? m_ViewHeight / vh : 1;
        clip = {(m_ScissorBox.left - m_Viewport.left) * sx, (m_ScissorBox.bottom - m_Viewport.bottom) * sy,
                (m_ScissorBox.right - m_Viewport.left) * sx, (m_ScissorBox.top - m_Viewport.bottom) * sy};
    }
    return clip;
}

void RendererOpenGL::CountTriangle(const CountClip& clip, const VertexOpenGL& a, const VertexOpenGL& b,
                                   const VertexOpenGL& c)
{
    double area = std::fabs(static_cast<double>(Cross(a, b, c))) / 2;
    if (area > 0)
    {
        // The share of the triangle's bounds inside the box, in window pixels.
        const float minX = std::min({a.x, b.x, c.x}) + 0.5f, maxX = std::max({a.x, b.x, c.x}) + 0.5f;
        const float minY = m_ViewHeight - (std::max({a.y, b.y, c.y}) + 0.5f);
        const float maxY = m_ViewHeight - (std::min({a.y, b.y, c.y}) + 0.5f);
        const double w = std::min<double>(maxX, clip.right) - std::max<double>(minX, clip.left);
        const double h = std::min<double>(maxY, clip.top) - std::max<double>(minY, clip.bottom);
        const double whole = static_cast<double>(maxX - minX) * (maxY - minY);
        area = w > 0 && h > 0 && whole > 0 ? area * std::min(1.0, w * h / whole) : 0;
    }
    if (std::isfinite(area))
        m_PixelsDrawn += area;
}

void RendererOpenGL::CountPixels(const VertexBufferSlice& slice)
{
    if (slice.m_VertexStart < 0 || slice.m_VertexCount <= 0 ||
        static_cast<long long>(slice.m_VertexStart) + slice.m_VertexCount > m_VertexArrayCapacity)
        return;
    const VertexOpenGL* v = m_VertexArray.get();
    const CountClip clip = GetCountClip();
    auto add = [this, &clip](const VertexOpenGL& a, const VertexOpenGL& b, const VertexOpenGL& c) {
        CountTriangle(clip, a, b, c);
    };
    const int start = slice.m_VertexStart;
    const int end = start + slice.m_VertexCount;
    switch (slice.m_Primitive)
    {
    case VertexBufferSlice::PRIMITIVE_LIST:
    {
        const uint16_t* indices = m_IndexBufferGL ? m_IndexBufferGL->GetIndices() : nullptr;
        if (!indices || slice.m_IndexStart < 0 ||
            static_cast<long long>(slice.m_IndexStart) + slice.m_IndexCount > m_IndexBufferGL->GetCapacity())
            return;
        for (int i = slice.m_IndexStart; i + 2 < slice.m_IndexStart + slice.m_IndexCount; i += 3)
            if (indices[i] < m_VertexArrayCapacity && indices[i + 1] < m_VertexArrayCapacity &&
                indices[i + 2] < m_VertexArrayCapacity)
                add(v[indices[i]], v[indices[i + 1]], v[indices[i + 2]]);
        break;
    }
    case VertexBufferSlice::PRIMITIVE_STRIP:
        for (int i = start; i + 2 < end; ++i)
            add(v[i], v[i + 1], v[i + 2]);
        break;
    case VertexBufferSlice::PRIMITIVE_FAN:
        for (int i = start + 1; i + 1 < end; ++i)
            add(v[start], v[i], v[i + 1]);
        break;
    default:
        break;
    }
}

void RendererOpenGL::SetScissor(const PixelBox* box)
{
    if (!box)
    {
        if (m_Scissored)
            glDisable(GL_SCISSOR_TEST);
        m_Scissored = false;
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    Scissor(box->left, box->bottom, box->right - box->left, box->top - box->bottom);
    m_Scissored = true;
    m_ScissorBox = *box;
}

void RendererOpenGL::Scissor(int x, int y, int width, int height)
{
    // The clip origin does not mirror the scissor box: mirror it as the
    // rows are, inside the viewport.
    if (m_Composing && m_BackdropFlipped)
        y = m_Viewport.bottom + m_Viewport.top - (y + height);
    glScissor(x, y, width, height);
}

void RendererOpenGL::RestoreCustomCursor()
{
    std::shared_ptr<GameWindow> window = m_Window.lock();
    if (window && window->ShouldShowCustomCursor())
        window->RestoreCustomCursor();
}

void RendererOpenGL::BindTargetTexture(unsigned int textureName)
{
    if (m_Framebuffer == 0)
        glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, m_TextureTarget, textureName, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        Platform::OutputDebugStringFormat("RendererOpenGL::BindTargetTexture\n\tframe-buffer object incomplete "
                                          "(0x%04X)\n",
                                          status);
}

void RendererOpenGL::UnbindTargetTexture()
{
    if (m_Framebuffer == 0)
        return;
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, m_TextureTarget, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RendererOpenGL::Cleanup()
{
    std::shared_ptr<GameWindow> window = m_Window.lock();
    const bool current = window && window->GLMakeCurrent();
    if (current && m_Framebuffer != 0)
        glDeleteFramebuffers(1, &m_Framebuffer);
    m_Framebuffer = 0;
    if (current)
        ReleaseBackdrop();
    m_BackdropTexture = 0;
    m_BackdropFramebuffer = 0;
    m_HasBackdrop = false;
    Renderer::Cleanup();
    m_VertexBufferGL = nullptr;
    m_IndexBufferGL = nullptr;
    m_VertexArray.reset();
    m_VertexArrayCapacity = 0;
    if (current)
        GLTextureID::DeleteQueuedNames();
    m_Initialized = false;
}
bool RendererOpenGL::DrawLog::Same(size_t i, const DrawLog& other, size_t j) const
{
    const Entry& a = entries[i];
    const Entry& b = other.entries[j];
    return a.hash == b.hash && a.size == b.size &&
           (a.size == 0 || std::memcmp(bytes.data() + a.offset, other.bytes.data() + b.offset, a.size) == 0);
}

void RendererOpenGL::DrawLog::CopyFrom(const DrawLog& other, size_t j)
{
    Entry entry = other.entries[j];
    const size_t offset = bytes.size();
    bytes.insert(bytes.end(), other.bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset),
                 other.bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset + entry.size));
    entry.offset = offset;
    entries.push_back(entry);
}

void RendererOpenGL::LogSlice(const VertexBufferSlice& slice, DrawLog& log)
{
    bool drawable = false;
    const DrawRecord record = MakeDrawRecord(slice, m_VertexArrayCapacity, drawable);
    DrawLog::Entry entry{0, log.bytes.size(), 0, 0, 0, 0, 0};
    auto add = [&log](const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        log.bytes.insert(log.bytes.end(), bytes, bytes + size);
    };
    auto finish = [&]() {
        entry.size = log.bytes.size() - entry.offset;
        entry.hash = HashBytes(1469598103934665603ull, log.bytes.data() + entry.offset, entry.size);
        log.entries.push_back(entry);
    };
    // Anything may be reached: overlaps every draw.
    auto everywhere = [&entry]() {
        entry.minX = entry.minY = -static_cast<float>(FAR_AWAY);
        entry.maxX = entry.maxY = static_cast<float>(FAR_AWAY);
    };
    if (slice.m_Kind == VertexBufferSlice::KIND_CLEAR)
    {
        add(&record, sizeof(record));
        everywhere();
        finish();
        return;
    }
    Extent extent;
    if (drawable && slice.m_Kind == VertexBufferSlice::KIND_LINES)
    {
        const Vertex* vertices = m_VertexBufferGL ? m_VertexBufferGL->GetVertices() : nullptr;
        add(&record, sizeof(record));
        if (vertices)
        {
            const Vertex* first = vertices + slice.m_VertexStart;
            add(first, sizeof(Vertex) * static_cast<size_t>(slice.m_VertexCount));
            for (int i = 0; i < slice.m_VertexCount; ++i)
                extent.Add(first[i].x, first[i].y);
        }
    }
    else if (drawable)
    {
        add(&record, sizeof(record));
        const VertexOpenGL* first = m_VertexArray.get() + slice.m_VertexStart;
        add(first, sizeof(VertexOpenGL) * static_cast<size_t>(slice.m_VertexCount));
        for (int i = 0; i < slice.m_VertexCount; ++i)
            extent.Add(first[i].x, first[i].y);
        if (slice.m_Primitive == VertexBufferSlice::PRIMITIVE_LIST)
        {
            const uint16_t* indices = m_IndexBufferGL ? m_IndexBufferGL->GetIndices() : nullptr;
            if (indices && slice.m_IndexStart >= 0 && slice.m_IndexCount >= 0 &&
                static_cast<long long>(slice.m_IndexStart) + slice.m_IndexCount <= m_IndexBufferGL->GetCapacity())
            {
                for (int i = 0; i < slice.m_IndexCount; ++i)
                {
                    const int index = indices[slice.m_IndexStart + i] - slice.m_VertexStart;
                    // A vertex outside the slice is not logged with it.
                    if (index < 0 || index >= slice.m_VertexCount)
                        everywhere();
                    const uint16_t relative = static_cast<uint16_t>(index);
                    add(&relative, sizeof(relative));
                }
            }
        }
    }
    else
    {
        // Drawn as nothing.
        add(&record, sizeof(record));
    }
    if (extent.any && entry.maxX < static_cast<float>(FAR_AWAY))
    {
        if (std::isfinite(extent.minX) && std::isfinite(extent.minY) && std::isfinite(extent.maxX) &&
            std::isfinite(extent.maxY))
        {
            entry.minX = extent.minX - DRAW_AREA_MARGIN;
            entry.minY = extent.minY - DRAW_AREA_MARGIN;
            entry.maxX = extent.maxX + DRAW_AREA_MARGIN;
            entry.maxY = extent.maxY + DRAW_AREA_MARGIN;
        }
        else
        {
            everywhere();
        }
    }
    finish();
}

RendererOpenGL::eBackdrop RendererOpenGL::PlanWindowFrameDraws(const TZVector<VertexBufferSlice>& slices, int count,
                                                               std::vector<uint8_t>& roles, bool whole)
{
    count = std::max(0, std::min(count, slices.size()));
    roles.assign(static_cast<size_t>(count), SLICE_DRAWN);
    std::shared_ptr<GameWindow> window = m_Window.lock();
    // A frame drawn without the shortcuts (to compare) leaves the log as it was.
    if (!m_PixelExactShortcuts || m_CustomMatrices || count == 0 || !window)
        return BACKDROP_NONE;
    const float width = static_cast<float>(window->GetWidth());
    const float height = static_cast<float>(window->GetHeight());
    const Rectangle_t<int> viewport = window->GetViewport();
    const bool fillsWindow = viewport.x == 0 && viewport.y == 0 && viewport.width == window->GetWidth() &&
                             viewport.height == window->GetHeight();

    // The last draw that replaces every pixel of the view: what comes before
    // it shows nothing there. A clear also paints what lies beyond the view
    // (a letter-boxed picture's bars), so it stays unless the view fills the window.
    // In a scaled picture the window's pixel centres lie anywhere up to half
    // a pixel of the view beyond its outer pixels' centres: the cover must
    // reach (almost) that far, to its outer pixels' edges.
    const float beyond = fillsWindow ? 0.0f : 0.49f;
    int cover = -1;
    for (int i = count - 1; i >= 0 && cover < 0; --i)
        if (slices[i].m_Kind != VertexBufferSlice::KIND_CLEAR &&
            CoversSize(slices[i], width + beyond, height + beyond, -beyond))
            cover = i;
    if (cover < 0)
    {
        m_LastFrame.Clear();
        m_LastAges.clear();
        return BACKDROP_NONE;
    }
    for (int i = 0; i < cover; ++i)
        if (slices[i].m_Kind != VertexBufferSlice::KIND_CLEAR || fillsWindow)
            roles[static_cast<size_t>(i)] = SLICE_HIDDEN;
    // A picture scaled into the window is rasterised in the window's
    // orientation, which a frame buffer object shares only under an upper
    // left clip origin: without it its pixels may differ in rounding there,
    // and the backdrop serves only pictures that fill the window.
    if (!fillsWindow && !m_ClipControl)
    {
        m_LastFrame.Clear();
        m_LastAges.clear();
        return BACKDROP_NONE;
    }

    // The draws from the cover on, against the last frame's.
    std::swap(m_ThisFrame, m_LastFrame);
    m_ThisFrame.Clear();
    for (int i = cover; i < count; ++i)
        LogSlice(slices[i], m_ThisFrame);
    const size_t drawn = m_ThisFrame.entries.size();
    // How many frames each draw has been the same, matched in order.
    std::vector<int> ages(drawn, 0);
    const size_t LOOK_AHEAD = 64;
    for (size_t i = 0, j = 0; i < drawn && j < m_LastFrame.entries.size(); ++i)
    {
        for (size_t k = j; k < m_LastFrame.entries.size() && k < j + LOOK_AHEAD; ++k)
        {
            if (m_ThisFrame.Same(i, m_LastFrame, k))
            {
                ages[i] = (k < m_LastAges.size() ? m_LastAges[k] : 0) + 1;
                j = k + 1;
                break;
            }
        }
    }
    m_LastAges = ages;

    const int setup[6] = {viewport.x, viewport.y, viewport.width, viewport.height, window->GetWidth(),
                          window->GetHeight()};
    ++m_FramesSinceComposed;
    // Which draws of this frame a backdrop of the given draws stands in
    // for: each of them found in order, the first being the cover, and none
    // overlapped by a draw left out of it before (drawing it earlier then
    // changes nothing). False when it cannot stand in.
    std::vector<uint8_t> held(drawn, 0);
    auto standsIn = [&](const DrawLog* backdrop, const std::vector<int>* chosen) {
        std::fill(held.begin(), held.end(), 0);
        size_t matched = 0;
        const size_t wanted = backdrop ? backdrop->entries.size() : chosen->size();
        std::vector<const DrawLog::Entry*> between;
        for (size_t i = 0; i < drawn; ++i)
        {
            const bool take = matched < wanted && (backdrop ? m_ThisFrame.Same(i, *backdrop, matched)
                                                            : static_cast<size_t>((*chosen)[matched]) == i);
            if ((i == 0) != (take && matched == 0))
                return false;
            const DrawLog::Entry& e = m_ThisFrame.entries[i];
            if (!take)
            {
                between.push_back(&e);
                continue;
            }
            for (const DrawLog::Entry* b : between)
                if (e.minX < b->maxX && b->minX < e.maxX && e.minY < b->maxY && b->minY < e.maxY)
                    return false;
            held[i] = 1;
            ++matched;
        }
        return matched == wanted;
    };
    const bool keptFits = m_HasBackdrop && std::memcmp(setup, m_BackdropSetup, sizeof(setup)) == 0 &&
                          standsIn(&m_InBackdrop, nullptr);
    const std::vector<uint8_t> keptHeld = held;

    // What a backdrop composed now would hold: the cover, then each draw
    // the same for a while, that no draw left out before overlaps.
    m_BackdropCandidate.clear();
    if (ages[0] >= BACKDROP_AGE)
    {
        m_BackdropCandidate.push_back(0);
        std::vector<const DrawLog::Entry*> between;
        for (size_t i = 1; i < drawn; ++i)
        {
            const DrawLog::Entry& e = m_ThisFrame.entries[i];
            bool free =
                ages[i] >= BACKDROP_AGE && slices[cover + static_cast<int>(i)].m_Kind != VertexBufferSlice::KIND_CLEAR;
            for (size_t k = 0; k < between.size() && free; ++k)
                free = !(e.minX < between[k]->maxX && between[k]->minX < e.maxX && e.minY < between[k]->maxY &&
                         between[k]->minY < e.maxY);
            if (free)
                m_BackdropCandidate.push_back(static_cast<int>(i));
            else
                between.push_back(&e);
        }
    }
    size_t keptCount = 0;
    for (uint8_t h : keptHeld)
        keptCount += h;
    // The backdrop kept does, unless one held for a while would take more
    // draws in; so that draws settling one after the other do not compose it
    // every frame, not sooner than some frames after the last composition.
    const bool better = m_BackdropCandidate.size() >= 2 &&
                        (!keptFits || (m_BackdropCandidate.size() > keptCount &&
                                       m_FramesSinceComposed >= BACKDROP_AGE));
    if (!better || !whole)
    {
        if (!keptFits)
            return BACKDROP_NONE;
        for (size_t i = 0; i < drawn; ++i)
            if (keptHeld[i])
                roles[static_cast<size_t>(cover) + i] = SLICE_IN_BACKDROP;
        return BACKDROP_KEPT;
    }
    m_HasBackdrop = false;
    m_InBackdrop.Clear();
    for (int i : m_BackdropCandidate)
    {
        m_InBackdrop.CopyFrom(m_ThisFrame, static_cast<size_t>(i));
        roles[static_cast<size_t>(cover + i)] = SLICE_IN_BACKDROP;
    }
    std::memcpy(m_BackdropSetup, setup, sizeof(setup));
    m_FramesSinceComposed = 0;
    return BACKDROP_COMPOSED;
}

bool RendererOpenGL::BeginBackdrop()
{
    std::shared_ptr<GameWindow> window = m_Window.lock();
    if (!window)
        return false;
    // The drawable from its corner to the far corner of the viewport.
    const Rectangle_t<int> viewport = window->GetViewport();
    const int width = viewport.x + viewport.width;
    const int height = viewport.y + viewport.height;
    if (width <= 0 || height <= 0 || viewport.x < 0 || viewport.y < 0)
        return false;
    if (m_BackdropTexture == 0 || width != m_BackdropTextureWidth || height != m_BackdropTextureHeight)
    {
        if (m_BackdropTexture == 0)
            glGenTextures(1, &m_BackdropTexture);
        glBindTexture(m_TextureTarget, m_BackdropTexture);
        glTexParameteri(m_TextureTarget, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(m_TextureTarget, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(m_TextureTarget, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        m_BackdropTextureWidth = width;
        m_BackdropTextureHeight = height;
    }
    if (m_BackdropFramebuffer == 0)
        glGenFramebuffers(1, &m_BackdropFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_BackdropFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, m_TextureTarget, m_BackdropTexture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        Platform::OutputDebugStringFormat("RendererOpenGL: the backdrop's frame buffer is incomplete; the frame is "
                                          "drawn draw by draw\n");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ReleaseBackdrop();
        return false;
    }
    // The same viewport and matrices as the window's: every pixel as it would
    // be there. The window's buffer holds its rows top down and a frame
    // buffer object bottom up; Mesa rasterises one of them with the viewport
    // inverted and the other edge rule. The upper left clip origin does the
    // same here, so each fragment gets the window's interpolation and tie
    // rule, on the row mirrored inside the viewport.
    m_BackdropFlipped = m_ClipControl != nullptr;
    SetComposing(true);
    return true;
}

void RendererOpenGL::EndBackdrop()
{
    SetComposing(false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_HasBackdrop = true;
}

void RendererOpenGL::SetComposing(bool composing)
{
    if (m_BackdropFlipped)
        m_ClipControl(composing ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    m_Composing = composing;
    // The scissor box in force is mirrored while composing, and back after.
    if (m_Scissored)
        Scissor(m_ScissorBox.left, m_ScissorBox.bottom, m_ScissorBox.right - m_ScissorBox.left,
                m_ScissorBox.top - m_ScissorBox.bottom);
}

void RendererOpenGL::DrawBackdrop()
{
    std::shared_ptr<GameWindow> window = m_Window.lock();
    if (!window || m_BackdropTexture == 0)
        return;
    const Rectangle_t<int> viewport = window->GetViewport();
    // One texel per window pixel, nearest, unblended: the texels themselves.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewport.width, 0, viewport.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_BLEND);
    glEnable(m_TextureTarget);
    glBindTexture(m_TextureTarget, m_BackdropTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const float left = static_cast<float>(viewport.x), bottom = static_cast<float>(viewport.y);
    const float w = static_cast<float>(viewport.width), h = static_cast<float>(viewport.height);
    // A backdrop composed upside down is read with its rows mirrored back.
    const float low = m_BackdropFlipped ? bottom + h : bottom;
    const float high = m_BackdropFlipped ? bottom : bottom + h;
    // Clockwise, as front faces are.
    glBegin(GL_QUADS);
    glColor4f(1, 1, 1, 1);
    glTexCoord2f(left, low);
    glVertex2f(0, 0);
    glTexCoord2f(left, high);
    glVertex2f(0, h);
    glTexCoord2f(left + w, high);
    glVertex2f(w, h);
    glTexCoord2f(left + w, low);
    glVertex2f(w, 0);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    m_PixelsDrawn += m_Scissored ? static_cast<double>(m_ScissorBox.Area())
                                 : static_cast<double>(m_ViewWidth) * static_cast<double>(m_ViewHeight);
}

void RendererOpenGL::ReleaseBackdrop()
{
    if (m_BackdropFramebuffer != 0)
        glDeleteFramebuffers(1, &m_BackdropFramebuffer);
    if (m_BackdropTexture != 0)
        glDeleteTextures(1, &m_BackdropTexture);
    m_BackdropFramebuffer = 0;
    m_BackdropTexture = 0;
    m_BackdropTextureWidth = 0;
    m_BackdropTextureHeight = 0;
    m_HasBackdrop = false;
    m_InBackdrop.Clear();
}
} // namespace TZ2
