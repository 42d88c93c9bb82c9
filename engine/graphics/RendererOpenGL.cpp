/*
 * Draws slices of a shared vertex buffer through fixed-function OpenGL, into the window or into a
 * target with its own view size. CacheSlice turns vertices into a float array with texel
 * coordinates, from which RenderVertexBufferSlice draws triangles between BeginScene and EndScene,
 * taking trimmed or scissored paths where they apply. For window frames, PlanWindowFrame logs the
 * slices and looks for damage; PlanWindowFrameDraws must come after it, since it reads that log to
 * mark hidden draws and those held in a backdrop texture. The backdrop is composed between
 * BeginBackdrop and EndBackdrop and shown by DrawBackdrop. Viewport and scissor box are shared by
 * drawing and pixel counting.
 */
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
#include "graphics/PixelCount.h"
#include "graphics/QuadShape.h"
#include "graphics/QuadTrim.h"
#include "graphics/SliceLog.h"
#include "graphics/VertexBufferOpenGL.h"
#include "graphics/VertexBufferSlice.h"
#include "platform/Platform.h"

#include <SDL.h>

namespace TZ2
{
namespace
{
// gluCheckExtension compares whole names, so a name that is merely the beginning of a longer one
// in the list does not count as found, as a plain substring search would have it.
bool HasExtension(const GLubyte* extensions, const char* name)
{
    return gluCheckExtension(reinterpret_cast<const GLubyte*>(name), extensions) == GL_TRUE;
}

// Maps a colour byte to the range 0 to 1: 255 gives 1, 128 gives about 0.502.
const float BYTE_TO_UNIT = 1.0f / 255.0f;
} // namespace

// Makes no GL call; that waits for Initialize, when a context can be made current. Until
// CreateSharedBuffers has run, the zero vertex capacity makes the bounds checks turn away every
// slice that has vertices.
RendererOpenGL::RendererOpenGL(ImageManager* imageManager, const std::shared_ptr<GameWindow>& window)
    : Renderer(imageManager, window), m_ViewWidth(0), m_ViewHeight(0), m_CustomMatrices(false), m_CustomWidth(0),
      m_CustomHeight(0), m_TextureTarget(GL_TEXTURE_RECTANGLE_ARB), m_AlphaBlending(false), m_Texturing(false),
      m_VertexArrayCapacity(0), m_VertexBufferGL(nullptr), m_IndexBufferGL(nullptr), m_Framebuffer(0),
      m_SceneOpen(false)
{
}

// Deletes no GL names itself. The frame-buffer objects and the backdrop texture are given back in
// Cleanup, which needs the window to make its context current.
RendererOpenGL::~RendererOpenGL() = default;

// Checks what the driver offers before anything is created, so an error return leaves no back
// buffer and no shared buffers from this call, and m_Initialized is not set.
int RendererOpenGL::Initialize()
{
    std::shared_ptr<GameWindow> window = m_Window.lock();
    if (!window)
        return RENDERERROR_NO_WINDOW;
    // glGetString answers only with a current context, so the window makes its own current first;
    // a failure of either step ends up as the same null pointer.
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
    // Optional: BLEND_BUFFER uses it to keep the larger alpha and falls back to plain addition
    // without it.
    m_SeparateAlphaBlendEquation = HasExtension(extensions, "GL_EXT_blend_equation_separate");
    // Stays null where the extension is absent. BeginBackdrop and PlanWindowFrameDraws test the
    // pointer itself to learn whether the clip origin can be moved.
    m_ClipControl = nullptr;
    if (SDL_GL_ExtensionSupported("GL_ARB_clip_control"))
        m_ClipControl = reinterpret_cast<void (*)(unsigned int, unsigned int)>(SDL_GL_GetProcAddress("glClipControl"));

    // The back buffer gets a shared pointer to this renderer, which can be had only once a shared
    // pointer owns the object, so this could not be done in the constructor.
    SetBackBuffer(std::make_shared<BufferOpenGL>(shared_this<Renderer>(), window->GetWidth(), window->GetHeight()));

    CreateSharedBuffers();
    SetDefaultMatrices();
    m_Initialized = true;
    return RENDERERROR_NONE;
}

// Makes the vertex and index buffers and the float copy of the vertices. The copy has the same
// number of elements as the vertex buffer, so one vertex index is good for both.
void RendererOpenGL::CreateSharedBuffers()
{
    int capacity = m_VertexCapacity;
    // Indices are 16 bits wide, so a larger capacity would hold vertices no index can reach. The
    // corrected value is written back to m_VertexCapacity to keep it in step with the buffers
    // really made.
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
    // Two bytes per index, and room for quads: four vertices take six indices, so 4000 vertices
    // get 6000 indices.
    auto indexBuffer = std::make_shared<IndexBufferOpenGL>(2, static_cast<unsigned>(capacity * 3 / 2));
    // The plain pointers only spare a cast to the OpenGL types; ownership lies with m_VertexBuffer
    // and m_IndexBuffer, so Cleanup has to clear both kinds.
    m_VertexBufferGL = vertexBuffer.get();
    m_IndexBufferGL = indexBuffer.get();
    m_VertexBuffer = vertexBuffer;
    m_IndexBuffer = indexBuffer;
    // The trailing parentheses zero the array, so a vertex that CacheSlice has not yet filled
    // reads as zeros and not as leftover memory.
    m_VertexArray.reset(new VertexOpenGL[static_cast<size_t>(capacity)]());
    m_VertexArrayCapacity = capacity;
}

// Only stores the size. The viewport and matrices change at the next BeginScene, so a call in the
// middle of a scene does not affect the draws still to come in it.
void RendererOpenGL::SetCustomMatrices(float width, float height)
{
    m_CustomMatrices = true;
    m_CustomWidth = width;
    m_CustomHeight = height;
}

void RendererOpenGL::RestoreMatrices() { m_CustomMatrices = false; }

void RendererOpenGL::SetDefaultMatrices() { m_CustomMatrices = false; }

// Sets the state that the draws of a scene rely on: context, culling, client arrays, viewport and
// matrices. Without a window it returns early and leaves m_SceneOpen as it was, so EndScene then
// pops no matrix that was not pushed.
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
    // Together with the clockwise front face below, this drops triangles that run
    // counter-clockwise on the screen, so vertex order matters to anything drawn here.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    // The view is the coordinate space the vertices are given in; the viewport below is the pixel
    // area it is stretched over. For a custom target the two have the same size, for the window
    // they may differ.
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
    // A scene begun twice without EndScene still has its matrix on the stack. Popping it here
    // keeps the stack from growing with each such scene.
    if (m_SceneOpen)
        glPopMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, m_ViewWidth, 0, m_ViewHeight);
    glMatrixMode(GL_MODELVIEW);
    // Saves the identity matrix just loaded, so the pop in EndScene undoes the flip and shift that
    // follow.
    glPushMatrix();
    // Turns the y axis to run downwards and moves whole coordinates to pixel centres. A vertex at
    // y becomes height - 0.5 - y: in a view 600 high, row 0 lands on 599.5, the middle of the
    // topmost row, and x = 0 lands on 0.5.
    glScalef(1, -1, 1);
    glTranslatef(0.5f, 0.5f - m_ViewHeight, 0);
    m_SceneOpen = true;

    // Touches no colour, and Clear returns without a GL call when there is no depth buffer.
    Clear(Color::Black, CLEAR_DEPTH);
}

// The bars are cleared while m_PartialFrame still tells what PlanWindowFrame decided; the flag is
// then dropped so that it holds for one scene only.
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

// Paints the part of the drawable outside the viewport black. For a 1920 by 1080 drawable with a
// 1440 wide picture at x = 240, the side bars are 0 to 240 and 1680 to 1920, and the lower and
// upper ones are empty. Nothing happens when the viewport already covers the drawable.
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
        // Cutting with the drawable keeps a viewport that reaches beyond it on one side from
        // giving a box outside the drawable or a reversed one.
        const PixelBox box = bar.Intersection(d);
        if (box.IsEmpty())
            continue;
        // glClear ignores the viewport but obeys the scissor box, so the box is what confines each
        // clear to its bar.
        SetScissor(&box);
        glClear(GL_COLOR_BUFFER_BIT);
        m_PixelsDrawn += Counting().WindowBox(box);
    }
    // Switches the scissor test off altogether; a box set before this method is not brought back.
    SetScissor(nullptr);
}

// Takes the view size, viewport and scissor box as they are now. Ask for a new one after any of
// them changes, or the pixels are counted against the old clip.
PixelCount RendererOpenGL::Counting() const
{
    return PixelCount(m_ViewWidth, m_ViewHeight, m_Viewport, m_Scissored ? &m_ScissorBox : nullptr);
}

void RendererOpenGL::Flip()
{
    Renderer::Flip();
    if (std::shared_ptr<GameWindow> window = m_Window.lock())
        window->GLFlush();
}

// Sets factors and equation for the mode, but only when m_AlphaBlending is on; otherwise the mode
// is ignored and blending is disabled. The switch therefore has to be set before this call. An
// unknown mode keeps the factors last set.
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
        // Each case sets the equation as well, since BLEND_BUFFER may have left GL_MAX in force
        // for alpha.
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
        // The colour is mixed as in BLEND_ALPHA, while the alpha channel keeps the larger of the
        // source and target values. GL_MAX disregards the blend factors: source 0.3 over target
        // 0.8 leaves 0.8.
        if (m_SeparateAlphaBlendEquation)
            glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
        else
            glBlendEquation(GL_FUNC_ADD);
        break;
    case BLEND_ALPHA_ONLY:
        glBlendFunc(GL_ZERO, GL_ZERO);
        // Colour takes nothing from the source and all of the target, alpha the reverse: the
        // target keeps its colour and receives the source's alpha.
        glBlendFuncSeparate(GL_ZERO, GL_ONE, GL_ONE, GL_ZERO);
        glBlendEquation(GL_FUNC_ADD);
        break;
    default:
        break;
    }
}

// Chooses the matrices for the next BeginScene and binds nothing itself. The back buffer gets the
// window's view, any other target a view of its own size. A null target is recorded but leaves the
// matrices as they were.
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
    // The depth bit is dropped when the renderer has no depth buffer, which can leave an empty
    // mask and so no clear.
    if ((which & CLEAR_DEPTH) && m_DepthBuffer)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (mask == 0)
        return;
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(mask);
}

// Prepares the texture stage for one slice and returns its texture, or null when the slice has no
// OpenGL image. In that case texturing is switched off, so that the texture of an earlier slice
// does not colour this one.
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
    // Has to come before the sampling and environment choices below, which concern the texture now
    // bound.
    data->BindTexture();
    // Nearest texels are the linear filter's only where the picture is not scaled.
    const bool unscaled = m_Viewport.right - m_Viewport.left == static_cast<int>(m_ViewWidth) &&
                          m_Viewport.top - m_Viewport.bottom == static_cast<int>(m_ViewHeight);
    // Nearest sampling also opens the way to DrawTrimmed, so it must stay tied to an unscaled
    // view: 800 by 600 shown at 1600 by 1200 keeps linear filtering even if the slice allows
    // nearest.
    data->SetNearestSampling(m_PixelExactShortcuts && slice.m_NearestSampling && unscaled);
    if (data->IsMaskOnly())
    {
        // Colour from the vertices, alpha from the texture times the vertex alpha.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // The texture's own colour is left out entirely, so the mask takes the vertex colour. With
        // a mask alpha of 0.5 and a vertex alpha of 0.8 the result has alpha 0.4.
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
    }
    else
    {
        // Set for each ordinary texture, because a mask drawn before, or DrawBackdrop, leaves
        // another environment mode behind.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    return data;
}

// Draws one slice. Clears are done at once; triangles come from the float array that CacheSlice
// filled, lines straight from the vertex buffer. Triangle vertices changed since the last
// CacheSlice would be drawn with their old values.
void RendererOpenGL::RenderVertexBufferSlice(const VertexBufferSlice& slice)
{
    if (slice.m_Kind == VertexBufferSlice::KIND_CLEAR)
    {
        Clear(slice.m_ClearColor, CLEAR_COLOR);
        // A clear obeys the scissor box, so it is counted as the covered part of the view and not
        // always as the whole of it.
        m_PixelsDrawn += Counting().Covered();
        return;
    }
    if (slice.m_Kind != VertexBufferSlice::KIND_TRIANGLES && slice.m_Kind != VertexBufferSlice::KIND_LINES)
        return;
    // Binding uploads changed pixels, which tells whether any texel is translucent.
    const ImageDataOpenGL* texture = SetUpTexturing(slice);
    // This order matters: SetRenderBlendMode looks at the blending switch first, and the trimming
    // below asks for it too.
    SetRenderUseAlphaBlend(!DrawsUnblended(slice, texture));
    SetRenderBlendMode(slice.m_BlendMode);

    // The sum is made in 64 bits, since a start near the largest int plus a count would overflow
    // and could slip past the check.
    if (slice.m_VertexStart < 0 || slice.m_VertexCount < 0 ||
        static_cast<long long>(slice.m_VertexStart) + slice.m_VertexCount > m_VertexArrayCapacity)
        return;

    if (slice.m_Kind == VertexBufferSlice::KIND_TRIANGLES)
    {
        SetImage(slice.m_ImageData);
        // Each of the two returns false only when it has drawn nothing, so the slice can still be
        // drawn whole below. A change that returned false after a partial draw would blend those
        // pixels twice.
        if (texture && (DrawTrimmed(slice, *texture) || DrawScissored(slice, *texture)))
            return;
        m_PixelsDrawn += Counting().Slice(slice, m_VertexArray.get(), m_VertexArrayCapacity,
                                          m_IndexBufferGL ? m_IndexBufferGL->GetIndices() : nullptr,
                                          m_IndexBufferGL ? m_IndexBufferGL->GetCapacity() : 0);
        const GLsizei stride = sizeof(VertexOpenGL);
        // The pointers name the start of the array, not of the slice: indices and m_VertexStart
        // count from the whole buffer.
        glVertexPointer(2, GL_FLOAT, stride, &m_VertexArray[0].x);
        glColorPointer(4, GL_FLOAT, stride, &m_VertexArray[0].r);
        // Set even without texturing: the array is enabled and must point somewhere valid.
        glTexCoordPointer(2, GL_FLOAT, stride, &m_VertexArray[0].u);
        switch (slice.m_Primitive)
        {
        case VertexBufferSlice::PRIMITIVE_LIST:
        {
            const uint16_t* indices = m_IndexBufferGL ? m_IndexBufferGL->GetIndices() : nullptr;
            // The index range is checked against the buffer's capacity, because glDrawElements
            // would read past its end without complaint. Only the range is checked here, not the
            // vertex numbers the indices hold.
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

    // Lines are drawn without an image here; they carry position and colour only, and no texture
    // coordinates are sent.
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
        // The colour is packed as alpha, red, green, blue from the highest byte down. Being
        // unsigned, it needs no mask for alpha: 0x80FF0000 is full red at alpha 0.502.
        const uint32_t c = vertices[i].color;
        glColor4f(((c >> 16) & 0xFF) * BYTE_TO_UNIT, ((c >> 8) & 0xFF) * BYTE_TO_UNIT, (c & 0xFF) * BYTE_TO_UNIT,
                  (c >> 24) * BYTE_TO_UNIT);
        glVertex2f(vertices[i].x, vertices[i].y);
    }
    glEnd();
}

// Returns null for a size that is negative or beyond the texture limit, so callers have to test
// the result. The unnamed last parameter has no effect here.
std::shared_ptr<ImageData> RendererOpenGL::CreateImageDataManaged(const std::string& name, int width, int height,
                                                                  bool clear, bool)
{
    if (!CheckMaxTextureSize(width, height) || width < 0 || height < 0)
        return std::shared_ptr<ImageData>();
    int textureWidth = width;
    int textureHeight = height;
    // Changes both values in place to what a texture needs; the picture's own width and height are
    // passed on unchanged beside them.
    GetRequiredWidthAndHeight(textureWidth, textureHeight);
    auto data = std::make_shared<ImageDataOpenGL>(m_ImageManager, name, width, height, textureWidth, textureHeight,
                                                  true, false);
    if (clear)
        data->ClearImageArea();
    return data;
}

// Handles sizes as CreateImageDataManaged does but has no clearing step, so a caller should not
// count on blank pixels from it.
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

// Unlike the managed kinds, this data is given the renderer itself. The size rules and the null
// result are the same.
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

// False also for image data of another kind, which has no OpenGL texture to make; MakeTexture and
// PackTextureAway treat it the same way.
bool RendererOpenGL::NeedsTexture(const ImageData& data) const
{
    const ImageDataOpenGL* texture = dynamic_cast<const ImageDataOpenGL*>(&data);
    return texture && texture->NeedsTextureAhead();
}

bool RendererOpenGL::MakeTexture(ImageData& data)
{
    ImageDataOpenGL* texture = dynamic_cast<ImageDataOpenGL*>(&data);
    return texture && texture->MakeTextureAhead();
}

bool RendererOpenGL::PackTextureAway(ImageData& data)
{
    ImageDataOpenGL* texture = dynamic_cast<ImageDataOpenGL*>(&data);
    return texture && texture->PackTextureAway();
}

// Copies a slice's vertices into the same places of the float array, with colours split and
// texture coordinates turned into texels. It does nothing for a slice of another vertex buffer, an
// empty one or one out of bounds. It must run again whenever the slice's vertices or image change,
// since the draws, trimming and frame log read the copy.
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
    // Without an image the old texture coordinates stay in the array, which does no harm as
    // texturing is off for such a slice.
    if (!data)
        return;
    // Rectangle textures address texels.
    const float width = static_cast<float>(data->GetTextureWidth());
    const float height = static_cast<float>(data->GetTextureHeight());
    // A picture stored with its last row first needs v mirrored. With a texture 128 high, v = 0.25
    // becomes 96 here and 32 in the ordinary case.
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

// Shrinks the texel box to the part that can be seen, by way of a remembered result. The address
// alone would not tell when the pixels of a texture have changed, so the content version goes with
// it.
bool RendererOpenGL::NarrowToVisibleTexels(const ImageDataOpenGL& texture, int& left, int& top, int& right, int& bottom)
{
    return m_LastVisibleTexels.Narrow(
        &texture, texture.GetContentVersion(),
        [&texture](int& l, int& t, int& r, int& b) { return texture.NarrowToVisibleTexels(l, t, r, b); }, left, top,
        right, bottom);
}

// The returned function holds this renderer and a reference to the texture, so it must not be kept
// beyond the draw it is made for.
NarrowTexels RendererOpenGL::Narrowing(const ImageDataOpenGL& texture)
{
    return [this, &texture](int& l, int& t, int& r, int& b) { return NarrowToVisibleTexels(texture, l, t, r, b); };
}

// Returns the slice's first index if the transparent margins of its quads may be left out, else
// null. That needs blending on, a mode in which a transparent texel leaves the pixel as it is, an
// indexed list and a texture whose visible texels are known. In other modes, BLEND_COPY for one, a
// transparent texel overwrites the pixel and must be drawn.
const uint16_t* RendererOpenGL::MarginIndices(const VertexBufferSlice& slice, const ImageDataOpenGL& texture) const
{
    if (!m_AlphaBlending || !TransparentLeavesPixel(slice.m_BlendMode) ||
        slice.m_Primitive != VertexBufferSlice::PRIMITIVE_LIST || !m_IndexBufferGL || !texture.KnowsVisibleTexels() ||
        slice.m_IndexStart < 0 || slice.m_IndexCount <= 0 ||
        static_cast<long long>(slice.m_IndexStart) + slice.m_IndexCount > m_IndexBufferGL->GetCapacity())
        return nullptr;
    return m_IndexBufferGL->GetIndices() + slice.m_IndexStart;
}

// Draws the slice from quads cut down to their visible texels. True means the slice is dealt with,
// even if nothing was left to draw; false means nothing was drawn and the caller must do it.
bool RendererOpenGL::DrawTrimmed(const VertexBufferSlice& slice, const ImageDataOpenGL& texture)
{
    // Nearest sampling is chosen only for texels landing one to one on pixels:
    // each pixel of a quad cut at whole texels still samples the texel it did.
    const uint16_t* indices = texture.IsNearestSampling() ? MarginIndices(slice, texture) : nullptr;
    if (!indices)
        return false;
    // Leftover indices that make no full triangle are dropped, as GL drops them: 20 indices count
    // as 18.
    const int count = slice.m_IndexCount - slice.m_IndexCount % 3;
    if (!TrimQuads(indices, count, m_VertexArray.get(), m_VertexArrayCapacity,
                   static_cast<float>(texture.GetTextureWidth()), static_cast<float>(texture.GetTextureHeight()),
                   Narrowing(texture), m_Trimmed))
        return false;
    const PixelCount counting = Counting();
    for (size_t k = 0; k + 2 < m_Trimmed.size(); k += 3)
        m_PixelsDrawn += counting.Triangle(counting.GetClip(), m_Trimmed[k], m_Trimmed[k + 1], m_Trimmed[k + 2]);
    if (m_Trimmed.empty())
        return true;
    // The arrays now point into m_Trimmed, which the next trimmed slice refills. The other draw
    // paths therefore set their own pointers and do not rely on what is in force.
    const GLsizei stride = sizeof(VertexOpenGL);
    glVertexPointer(2, GL_FLOAT, stride, &m_Trimmed[0].x);
    glColorPointer(4, GL_FLOAT, stride, &m_Trimmed[0].r);
    glTexCoordPointer(2, GL_FLOAT, stride, &m_Trimmed[0].u);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_Trimmed.size()));
    return true;
}

// Draws the slice's own triangles, but confines quads with wide transparent margins to a scissor
// box around their visible part. The vertices stay as they are, so interpolation does too.
// Triangles between such quads go out in runs, in their original order, because blending depends
// on it. False means nothing was drawn.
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
    // All indices are checked beforehand, since a bad one found halfway would leave part of the
    // slice drawn when false is returned.
    for (int k = 0; k < count; ++k)
        if (indices[k] >= m_VertexArrayCapacity)
            return false;
    const PixelBox view{0, 0, static_cast<int>(m_ViewWidth), static_cast<int>(m_ViewHeight)};
    // A box set through SetScissor still holds: the quads' boxes are sought inside it, so none can
    // uncover pixels it keeps out.
    const PixelBox clip = m_Scissored ? m_ScissorBox.Intersection(view) : view;
    const NarrowTexels narrow = Narrowing(texture);
    // A quad is drawn on its own only when its box leaves out at least this
    // many pixels: a draw of its own costs about as much.
    const long long WORTH_A_DRAW = 1024;
    const GLsizei stride = sizeof(VertexOpenGL);
    bool any = false;
    // First index not yet drawn. Everything from here to the next confined quad, or to the end,
    // goes out in one draw.
    int runStart = 0;
    // Draws and counts the triangles from runStart up to end. An empty run, as between two
    // confined quads in a row, costs no GL call.
    auto drawRun = [&](int end) {
        if (end <= runStart)
            return;
        const PixelCount counting = Counting();
        for (int k = runStart; k + 2 < end; k += 3)
            m_PixelsDrawn += counting.Triangle(counting.GetClip(), m_VertexArray[indices[k]],
                                               m_VertexArray[indices[k + 1]], m_VertexArray[indices[k + 2]]);
        glDrawElements(GL_TRIANGLES, end - runStart, GL_UNSIGNED_SHORT, indices + runStart);
    };
    for (int i = 0; i + 6 <= count; i += 3)
    {
        if (!IsQuadAt(indices, i, count, m_VertexArrayCapacity))
            continue;
        const int s = indices[i];
        // A quad's second triangle is no quad's first.
        i += 3;
        const VertexOpenGL* q = m_VertexArray.get() + s;
        PixelBox box;
        double area = 0;
        // The test is written as a negated comparison so that an area that is not a number also
        // leaves the quad in its run. A quad of 64 by 64 with a visible box of 32 by 64 leaves out
        // 2048 pixels and is drawn on its own.
        if (!VisibleQuadBox(q, texture.GetTextureWidth(), texture.GetTextureHeight(), static_cast<int>(m_ViewHeight),
                            clip, narrow, box, area) ||
            !(area - static_cast<double>(box.Area()) >= WORTH_A_DRAW))
            continue;
        // The pointers are set at the first quad worth confining, before any run is drawn. If none
        // turns up, no GL state has been touched.
        if (!any)
        {
            glVertexPointer(2, GL_FLOAT, stride, &m_VertexArray[0].x);
            glColorPointer(4, GL_FLOAT, stride, &m_VertexArray[0].r);
            glTexCoordPointer(2, GL_FLOAT, stride, &m_VertexArray[0].u);
            any = true;
        }
        // The index has already moved on to the second triangle. For a quad at 6 it is now 9, so
        // first is 6, the run before it ends at 6, the next one starts at 12, and the loop also
        // goes on at 12.
        const int first = i - 3;
        drawRun(first);
        runStart = first + 6;
        // A wholly invisible quad is skipped, but only after the run before it has been drawn and
        // runStart has moved past it.
        if (box.IsEmpty())
            continue;
        glEnable(GL_SCISSOR_TEST);
        // Sets the GL box without changing m_Scissored or m_ScissorBox, which keep the outer box
        // to be put back below.
        Scissor(box.left, box.bottom, box.right - box.left, box.top - box.bottom);
        const PixelCount counting = Counting();
        // Counting still knows only the outer box, so the quad's own box is given as the clip.
        const PixelCount::Clip inBox = PixelCount::ClipOf(box);
        m_PixelsDrawn += counting.Triangle(inBox, q[0], q[1], q[2]) + counting.Triangle(inBox, q[0], q[2], q[3]);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices + first);
        // Has to happen before the next run, which would otherwise be cut to this quad's box.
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

// Tells whether blending can be left off for the slice. PlanWindowFrame and
// RenderVertexBufferSlice both ask here, so the log and the draw agree; each binds the texture
// first, so that the answer rests on its present pixels. A null texture leaves the decision to
// m_AlphaBlend alone.
bool RendererOpenGL::DrawsUnblended(const VertexBufferSlice& slice, const ImageDataOpenGL* texture) const
{
    if (!slice.m_AlphaBlend)
        return true;
    return m_PixelExactShortcuts && slice.m_BlendOnlyIfTranslucent && texture && texture->HasOnlyOpaqueTexels();
}

// Logs the slices of a window frame and tells how much of it has to be drawn: WHOLE, or DAMAGED
// with the boxes in damage, among other verdicts. CacheSlice must have filled the float array
// before, since the log reads it. The results from the last call are reset first, so an early
// return cannot leave them in force.
FrameHistory::eVerdict RendererOpenGL::PlanWindowFrame(const TZVector<VertexBufferSlice>& slices, int count,
                                                       std::vector<PixelBox>& damage)
{
    damage.clear();
    m_PartialFrame = false;
    m_Covers = FrameCovers();
    m_FrameLogged = false;
    std::shared_ptr<GameWindow> window = m_Window.lock();
    // Comparing frames makes sense only while the window still holds the frame it showed.
    const bool retained = m_RetainedFrames && window && window->HoldsShownFrame();
    // The draws' plan (what is hidden, what the backdrop holds) reads the
    // same log; a frame drawn without the shortcuts needs none.
    const bool shortcuts = m_PixelExactShortcuts && !m_CustomMatrices;
    if (!window || (!retained && !shortcuts) || !window->GLMakeCurrent())
    {
        // A frame that was not logged breaks the chain, so the history is dropped and the next
        // frame is not compared with one older than what is on the screen.
        m_FrameHistory.Forget();
        return FrameHistory::WHOLE;
    }
    // Textures are bound below: names released meanwhile go first, as when a scene begins.
    GLTextureID::DeleteQueuedNames();
    // Collects what changes the pixels even when the slices are the same, such as the window's
    // size, the picture's place in it and whether the shortcuts are on.
    FrameSetup setup;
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
    // One walk: each slice's texture bound once and its draw logged once.
    m_Covers = LogWindowFrame(
        slices, count, Arrays(),
        [this](const VertexBufferSlice& slice) {
            SliceFacts facts;
            ImageDataOpenGL* texture = dynamic_cast<ImageDataOpenGL*>(slice.m_ImageData.get());
            if (texture && slice.m_Kind == VertexBufferSlice::KIND_TRIANGLES &&
                IsDrawable(slice, m_VertexArrayCapacity))
            {
                // Bound before the content version is read, so that version and opacity describe
                // the pixels the draw will use. Slices that cannot be drawn are logged without a
                // texture.
                texture->BindTexture();
                facts.texture = SliceTexture{texture, texture->GetContentVersion(), texture->IsMaskOnly()};
            }
            facts.unblended = DrawsUnblended(slice, texture);
            return facts;
        },
        m_FrameHistory.Begin(setup));
    m_FrameLogged = true;
    // Here the log serves the draws' plan only: no comparison is made and damage stays empty.
    if (!retained)
    {
        m_FrameHistory.Forget();
        return FrameHistory::WHOLE;
    }
    // Given before Compare, so that it is known when the verdict is formed.
    m_FrameHistory.SetCoveredByFirstDraw(m_Covers.coveredByFirst);
    // Parts of a frame are drawn on their own only where the back buffer
    // still holds the frame presented last. The boxes lie in the viewport:
    // the bars outside it keep what the last whole frame gave them.
    const bool partial = window->GetBackBufferAge() == 1;
    const FrameHistory::eVerdict verdict = m_FrameHistory.Compare(partial, damage);
    // EndScene reads this to leave the bars alone in a partial frame.
    m_PartialFrame = verdict == FrameHistory::DAMAGED;
    return verdict;
}

// Hands out borrowed pointers into the present buffers. They are good until CreateSharedBuffers or
// Cleanup replaces or frees these; a buffer that is absent gives a null pointer with capacity 0.
SliceArrays RendererOpenGL::Arrays() const
{
    SliceArrays arrays;
    arrays.vertices = m_VertexArray.get();
    arrays.vertexCapacity = m_VertexArrayCapacity;
    arrays.rawVertices = m_VertexBufferGL ? m_VertexBufferGL->GetVertices() : nullptr;
    arrays.indices = m_IndexBufferGL ? m_IndexBufferGL->GetIndices() : nullptr;
    arrays.indexCapacity = m_IndexBufferGL ? m_IndexBufferGL->GetCapacity() : 0;
    return arrays;
}

// Sets or, with null, lifts the lasting scissor box. m_ScissorBox keeps it in window rows even
// while composing; the mirroring is left to Scissor, so that SetComposing can apply the same box
// again either way.
void RendererOpenGL::SetScissor(const PixelBox* box)
{
    if (!box)
    {
        // GL is told only when a box set here is in force, so calling this twice does no harm.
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
    // rows are, inside the drawable.
    if (m_Composing && m_BackdropFlipped)
        y = m_BackdropRow + (m_Viewport.top - m_Viewport.bottom) + m_Viewport.bottom - (y + height);
    glScissor(x, y, width, height);
}

void RendererOpenGL::RestoreCustomCursor()
{
    std::shared_ptr<GameWindow> window = m_Window.lock();
    if (window && window->ShouldShowCustomCursor())
        window->RestoreCustomCursor();
}

// Makes the texture the target of the draws that follow, through one frame-buffer object made at
// first use and kept until Cleanup. An incomplete object is reported but stays bound.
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
    // Detached while the object is still bound, since this call works on the bound one. Deleting a
    // texture does not detach it from an object that is not bound, which would then hold on to it.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, m_TextureTarget, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Gives back GL objects only where the context can be made current; otherwise the names are just
// forgotten, as deleting them without it would reach no context or the wrong one.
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
    m_Backdrop.Release();
    Renderer::Cleanup();
    // These point into buffers owned by the base class's pointers, so they must not outlive its
    // cleanup.
    m_VertexBufferGL = nullptr;
    m_IndexBufferGL = nullptr;
    m_VertexArray.reset();
    m_VertexArrayCapacity = 0;
    // Comes after the buffers and the base class are cleaned up, so that texture names queued on
    // the way are deleted as well.
    if (current)
        GLTextureID::DeleteQueuedNames();
    m_Initialized = false;
}

// Gives each slice a role: drawn, hidden under a later draw, or held in the backdrop. It needs
// PlanWindowFrame to have run for the same slices, as it reads that log and m_Covers. On an early
// return the roles filled in so far stay valid, so hidden slices may be reported with
// BACKDROP_NONE.
RendererOpenGL::eBackdrop RendererOpenGL::PlanWindowFrameDraws(const TZVector<VertexBufferSlice>& slices, int count,
                                                               std::vector<uint8_t>& roles, bool whole)
{
    count = std::max(0, std::min(count, slices.size()));
    roles.assign(static_cast<size_t>(count), SLICE_DRAWN);
    // The roles below are set by log position, so the log must have exactly one entry per slice;
    // any other count ends the plan with everything drawn.
    const DrawLog& log = m_FrameHistory.GetCurrentLog();
    // A frame drawn without the shortcuts (to compare) leaves the backdrop's frames as they were.
    if (!m_PixelExactShortcuts || m_CustomMatrices || count == 0 || !m_FrameLogged ||
        log.entries.size() != static_cast<size_t>(count))
        return BACKDROP_NONE;
    const bool fillsWindow = log.setup.FillsWindow();

    // What comes before the last draw that replaces every pixel of the view
    // shows nothing there. A clear also paints what lies beyond the view (a
    // letter-boxed picture's bars), so it stays unless the view fills the window.
    const int cover = m_Covers.cover;
    if (cover < 0)
    {
        m_Backdrop.ForgetFrames();
        return BACKDROP_NONE;
    }
    // With the covering draw at 3 and a clear at 0, slices 1 and 2 are hidden, and the clear is
    // hidden too only if the view fills the window.
    for (int i = 0; i < cover; ++i)
        if (!log.entries[static_cast<size_t>(i)].clear || fillsWindow)
            roles[static_cast<size_t>(i)] = SLICE_HIDDEN;
    // A picture scaled into the window is rasterised in the window's
    // orientation, which a frame buffer object shares only under an upper
    // left clip origin: without it its pixels may differ in rounding there,
    // and the backdrop serves only pictures that fill the window.
    if (!fillsWindow && !m_ClipControl)
    {
        m_Backdrop.ForgetFrames();
        return BACKDROP_NONE;
    }
    std::vector<uint8_t> held;
    const BackdropPlan::eChoice choice = m_Backdrop.Choose(log, static_cast<size_t>(cover), whole, held);
    if (choice == BackdropPlan::NONE)
        return BACKDROP_NONE;
    // held counts from the covering draw, not from the first slice: with cover at 3, held[0] is
    // slice 3.
    for (size_t i = 0; i < held.size(); ++i)
        if (held[i])
            roles[static_cast<size_t>(cover) + i] = SLICE_IN_BACKDROP;
    return choice == BackdropPlan::KEPT ? BACKDROP_KEPT : BACKDROP_COMPOSED;
}

// Redirects drawing into the backdrop texture. On true the frame buffer stays bound and the
// mirrored state in force until EndBackdrop; on false neither is, and the caller goes on drawing
// into the window.
bool RendererOpenGL::BeginBackdrop()
{
    std::shared_ptr<GameWindow> window = m_Window.lock();
    if (!window)
        return false;
    // The window's buffer holds its rows top down and a frame buffer object
    // bottom up; Mesa rasterises one of them with the viewport inverted and
    // the other edge rule. The upper left clip origin does the same here, so
    // each fragment gets the window's interpolation and tie rule. The
    // viewport goes where the window's rows put it, mirrored inside the
    // drawable: a viewport off the drawable's middle by half a row (an odd
    // count of rows left for the bars) then lands on the same memory rows,
    // and its coordinates round there as in the window.
    const Rectangle_t<int> viewport = window->GetViewport();
    const int drawableHeight = window->GetDrawableBox().height;
    m_BackdropFlipped = m_ClipControl != nullptr;
    // For a drawable 1080 high with the viewport at 60 and 961 rows high, the mirrored viewport
    // starts at 1080 - 60 - 961 = 59.
    m_BackdropRow = m_BackdropFlipped ? drawableHeight - viewport.y - viewport.height : viewport.y;
    // From the drawable's corner to the far corner of the viewport.
    const int width = viewport.x + viewport.width;
    const int height = m_BackdropRow + viewport.height;
    if (width <= 0 || height <= 0 || viewport.x < 0 || viewport.y < 0 || m_BackdropRow < 0)
        return false;
    // The texture is kept from frame to frame, so a kept backdrop can be shown again without
    // composing it. New storage is made only when the size changes, and its pixels are undefined
    // until they are drawn.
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
        // Zeroes the names as well, so the next attempt starts with new objects.
        ReleaseBackdrop();
        return false;
    }
    // The same viewport size and matrices as the window's: every pixel as it would be there.
    SetComposing(true);
    return true;
}

// Restores the window's state first, then unbinds. Composed is called only here, so a
// BeginBackdrop that failed does not pass for a finished backdrop.
void RendererOpenGL::EndBackdrop()
{
    SetComposing(false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_Backdrop.Composed();
}

// Switches clip origin, viewport and scissor box between the window and the backdrop.
// m_BackdropFlipped and m_BackdropRow must be set before and stay the same until the switch back,
// or the clip origin is not restored.
void RendererOpenGL::SetComposing(bool composing)
{
    if (m_BackdropFlipped)
        m_ClipControl(composing ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    // Set before the scissor box is applied again below, since Scissor looks at it to decide on
    // mirroring.
    m_Composing = composing;
    const PixelBox& v = m_Viewport;
    glViewport(v.left, composing ? m_BackdropRow : v.bottom, v.right - v.left, v.top - v.bottom);
    // The scissor box in force is mirrored while composing, and back after.
    if (m_Scissored)
        Scissor(m_ScissorBox.left, m_ScissorBox.bottom, m_ScissorBox.right - m_ScissorBox.left,
                m_ScissorBox.top - m_ScissorBox.bottom);
}

// Copies the backdrop into the window's viewport. The matrices are put back, but blending is left
// off, the backdrop's texture bound and the environment on GL_REPLACE; RenderVertexBufferSlice
// sets all three anew for a textured slice.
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
    // One unit is one viewport pixel here, instead of the view's units, so a scaled picture is not
    // scaled a second time.
    glOrtho(0, viewport.width, 0, viewport.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_BLEND);
    glEnable(m_TextureTarget);
    glBindTexture(m_TextureTarget, m_BackdropTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The texture starts at the drawable's corner, so the picture lies at the viewport's offset in
    // it and the coordinates begin there.
    const float left = static_cast<float>(viewport.x), bottom = static_cast<float>(m_BackdropRow);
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
    // In the view's pixels, as the clear and the bars count theirs.
    m_PixelsDrawn += Counting().Covered();
}

// Needs the context to be current when there is something to delete. Zero names make it harmless
// to call twice and let BeginBackdrop build new objects; the plan is released too, as what it took
// to be held is gone.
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
    m_Backdrop.Release();
}
} // namespace TZ2
