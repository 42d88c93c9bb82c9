/*
 * Draws small scenes through Graphics into a real OpenGL back buffer, reads the pixels back and
 * compares them with values worked out on the CPU. A test records its drawing between BeginBatch
 * and EndBatch, then takes a Frame, so the read must come after the batch has ended. Golden checks
 * single pixels of a Frame against Gradient textures, whose filtered value at a given point
 * follows from a formula; Frame::Same compares two renderings exactly. The renderer belongs to the
 * whole suite and counts its draw calls, so counters and switches carry over from test to test
 * unless they are put back.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "framework/Application.h"
#include "graphics/FontDrawSettings.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "graphics/OpenGL.h"
#include "math/Clipping.h"
#include "media/FontTestSupport.h"
#include "media/TestDrawable.h"
#include "media/display/RenderFixture.h"

using namespace TZ2;

namespace
{
const float PI_F = 3.14159265358979323846f;

// Counts the draw calls a batch makes, and how each texture was last drawn.
class CountingRenderer : public RendererOpenGL
{
public:
    using RendererOpenGL::RendererOpenGL;
    // Forwards to the real renderer first and looks at the state afterwards, so the recorded
    // sampling and blending are those left by this very slice.
    void RenderVertexBufferSlice(const VertexBufferSlice& slice) override
    {
        ++calls;
        RendererOpenGL::RenderVertexBufferSlice(slice);
        // A clear slice may hold whatever image its slot held before.
        const auto* data = dynamic_cast<const ImageDataOpenGL*>(slice.m_ImageData.get());
        // The cast gives null for a slice without an OpenGL image, and the kind test keeps clears
        // and lines out of the record.
        if (data && slice.m_Kind == VertexBufferSlice::KIND_TRIANGLES)
            drawn[data] = How{data->IsNearestSampling(), IsAlphaBlending()};
    }
    // A later slice with the same texture overwrites the earlier entry, so a test that wants to
    // tell two drawings apart has to give them separate textures.
    struct How
    {
        bool nearest;
        bool blended;
    };
    int calls = 0;
    // Keyed by bare pointers that own nothing: look entries up, or call GetName on them, only
    // while the images are still alive.
    std::map<const ImageData*, How> drawn;
};

// The whole back buffer, rows from the top.
class Frame
{
public:
    // Room for four bytes per pixel, the layout that GL_RGBA with GL_UNSIGNED_BYTE delivers. Rows
    // of whole four-byte pixels need no padding under OpenGL's default pack alignment.
    Frame() : m_Pixels(static_cast<size_t>(RenderFixture::WIDTH) * RenderFixture::HEIGHT * 4)
    {
        glFinish();
        glReadPixels(0, 0, RenderFixture::WIDTH, RenderFixture::HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
        const size_t row = static_cast<size_t>(RenderFixture::WIDTH) * 4;
        // OpenGL hands over the bottom row first. Swapping rows from both ends towards the middle
        // turns the picture over in place, and with an odd height the middle row stays where it
        // is.
        for (int top = 0, bottom = RenderFixture::HEIGHT - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(m_Pixels.begin() + top * row, m_Pixels.begin() + (top + 1) * row,
                             m_Pixels.begin() + bottom * row);
    }

    // There is no range check, so x and y must lie inside the window. Alpha is reported as 255
    // whatever was read, which keeps the back buffer's own alpha out of comparisons.
    Rgba At(int x, int y) const
    {
        const uint8_t* p = &m_Pixels[(static_cast<size_t>(y) * RenderFixture::WIDTH + x) * 4];
        return Rgba{p[0], p[1], p[2], 255};
    }

    // The picture goes into the build tree, to look at after a mismatch.
    std::string Save(const std::string& name) const
    {
        return SaveTestPicture(name, RenderFixture::WIDTH, RenderFixture::HEIGHT, m_Pixels.data(), 0);
    }

private:
    std::vector<uint8_t> m_Pixels;

public:
    // The first few pixels in which two frames differ, and how many.
    static ::testing::AssertionResult Same(const Frame& a, const Frame& b)
    {
        // Every differing pixel is counted, but only the first five are described, so a badly
        // broken frame still gives a readable message.
        int differences = 0;
        std::ostringstream first;
        for (int y = 0; y < RenderFixture::HEIGHT; ++y)
        {
            for (int x = 0; x < RenderFixture::WIDTH; ++x)
            {
                const Rgba p = a.At(x, y), q = b.At(x, y);
                if (p.r == q.r && p.g == q.g && p.b == q.b)
                    continue;
                if (++differences <= 5)
                    first << " (" << x << ", " << y << "): " << p << " against " << q << ";";
            }
        }
        if (differences == 0)
            return ::testing::AssertionSuccess();
        // Both frames are written out on failure only. The file names are fixed, so the caller has
        // to pass the frame drawn without shortcuts first.
        return ::testing::AssertionFailure() << differences << " pixels differ:" << first.str() << " frames in "
                                             << a.Save("shortcuts-off") << " and " << b.Save("shortcuts-on");
    }
};

// Compares colour channels within 2; the back buffer's alpha is not looked at.
class Golden
{
public:
    // Keeps a reference to the frame, not a copy, so the frame must outlive this object. Declaring
    // the Frame before the Golden in the same scope ensures that, as locals are destroyed in
    // reverse order.
    Golden(const Frame& frame, std::string name) : m_Frame(frame), m_Name(std::move(name)) {}
    // The picture is saved once, at the end of the scope, when the total is known, rather than at
    // each failed pixel.
    ~Golden()
    {
        if (m_Failures > 0)
            ADD_FAILURE() << m_Failures << " pixels differ; the frame is in " << m_Frame.Save(m_Name);
    }

    void Expect(int x, int y, const Rgba& expected, const std::string& what = "")
    {
        const Rgba actual = m_Frame.At(x, y);
        // The tolerance absorbs rounding in filtering, colour scaling and blending, which the
        // expected values can reproduce only to within a step or so.
        if (std::abs(actual.r - expected.r) <= 2 && std::abs(actual.g - expected.g) <= 2 &&
            std::abs(actual.b - expected.b) <= 2)
            return;
        // After ten messages further mismatches are only counted; the destructor reports the
        // total.
        if (++m_Failures <= 10)
            ADD_FAILURE() << what << " pixel (" << x << ", " << y << "): got " << actual << ", expected " << expected;
    }

private:
    const Frame& m_Frame;
    std::string m_Name;
    int m_Failures = 0;
};

// An affine matrix applied to a point, and its inverse.
Point_t<float> Apply(const Matrix3x3& m, const Point_t<float>& p)
{
    // Points are column vectors with the translation in m02 and m12, so in a product of matrices
    // the rightmost one acts first. The bottom row is not read.
    return Point_t<float>(m.m00 * p.x + m.m01 * p.y + m.m02, m.m10 * p.x + m.m11 * p.y + m.m12);
}

// Inverts the 2x2 part through its determinant, then sends the translation back through that
// inverse. For scaling by 2 with a shift of 100, m00 becomes 0.5 and m02 becomes -50, so 100 maps
// to 0. The determinant must not be zero, which holds for the rotations and non-zero scales used
// here.
Matrix3x3 Inverse(const Matrix3x3& m)
{
    const float det = m.m00 * m.m11 - m.m01 * m.m10;
    Matrix3x3 r;
    r.m00 = m.m11 / det;
    r.m01 = -m.m01 / det;
    r.m10 = -m.m10 / det;
    r.m11 = m.m00 / det;
    r.m02 = -(r.m00 * m.m02 + r.m01 * m.m12);
    r.m12 = -(r.m10 * m.m02 + r.m11 * m.m12);
    return r;
}

Matrix3x3 Translation(float x, float y)
{
    Matrix3x3 m;
    m.MakeTranslationMatrix(x, y);
    return m;
}

Matrix3x3 Rotation(float radians)
{
    Matrix3x3 m;
    m.MakeRotationZMatrix(radians);
    return m;
}

Matrix3x3 Scaling(float s)
{
    Matrix3x3 m;
    m.MakeScalingMatrix(s, s);
    return m;
}

// A gradient texture: red grows with x, green with y, by `step` per texel;
// blue 64, opaque. Linear filtering of it gives step * (t - 0.5) at texel
// coordinate t, so any affine mapping can be checked exactly.
struct Gradient
{
    int size;
    int step;

    // Texel n has its centre at n + 0.5. With step 8 and size 32, t = 6.5 gives 48, the value of
    // texel 6, and t = 7 gives 52, halfway to texel 7. Beyond the outer centres the value stays at
    // 0 or 248, as with sampling clamped to the edge.
    float Channel(float t) const
    {
        return std::clamp(static_cast<float>(step) * (t - 0.5f), 0.0f, static_cast<float>(step * (size - 1)));
    }
    Rgba At(float u, float v) const
    {
        return Rgba{static_cast<int>(std::lround(Channel(u))), static_cast<int>(std::lround(Channel(v))), 64, 255};
    }
};

// Byte scaling as the vertex colours and blending do it.
int Times(int channel, float factor) { return static_cast<int>(std::lround(channel * factor)); }
// Rounds a unit value to the nearest one a byte can hold: 0.5 becomes 128 / 255, about 0.502.
// Expected values start from this because the error would otherwise grow with each multiplication.
float Byte(float unit) { return std::floor(unit * 255 + 0.5f) / 255; }

// One window and renderer serve the suite, while each test gets a fresh Application and a Graphics
// for the back buffer with its settings reset.
class GraphicsDisplay : public RenderFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The factory makes the window's renderer a CountingRenderer; the unchecked cast in
        // Counter() relies on it.
        OpenWindow([](const std::shared_ptr<GameWindow>& window) {
            return std::make_shared<CountingRenderer>(nullptr, window);
        });
    }

    void SetUp() override
    {
        RenderFixture::SetUp();
        g_App = std::make_shared<Application>("");
        // The application shares the suite's renderer instead of creating its own, which is why
        // TearDown has to take it away again.
        g_App->m_Renderer = RendererPtr();
        g = Renderer().GetBackBufferGraphics();
        ASSERT_NE(g, nullptr);
        g->ResetSettings();
        // The renderer outlives the single test, so its count still holds the calls of the test
        // before.
        Counter().calls = 0;
    }

    void TearDown() override
    {
        // An open batch keeps its Graphics on this stack, so an entry left here means a BeginBatch
        // without its EndBatch.
        EXPECT_TRUE(Graphics::g_GraphicsStack.empty());
        // The renderer is the suite's: the application's teardown must not clean it up.
        g_App->m_Renderer.reset();
        g_App.reset();
    }

    CountingRenderer& Counter() { return static_cast<CountingRenderer&>(Renderer()); }

    // Writes 32-bit ARGB texels: with step 8, the texel at x 3, y 2 is 0xFF181040. step * (size -
    // 1) must not exceed 255, or red would spill into alpha and green into red; the sizes used
    // here reach 248, 252 and 254.
    std::shared_ptr<ImageFrame> GradientFrame(const Gradient& gradient)
    {
        std::shared_ptr<ImageData> data =
            Renderer().CreateImageDataManaged("gradient", gradient.size, gradient.size, false, false);
        EXPECT_TRUE(data->Lock(LOCK_WRITE));
        uint32_t* pixels = data->GetPixelData();
        // The pitch is in bytes and may exceed the width, so rows are addressed by pitch / 4
        // texels and not by the size.
        const int pitch = data->GetPitch() / 4;
        for (int y = 0; y < gradient.size; ++y)
            for (int x = 0; x < gradient.size; ++x)
                pixels[y * pitch + x] = 0xFF000040u | static_cast<uint32_t>(x * gradient.step) << 16 |
                                        static_cast<uint32_t>(y * gradient.step) << 8;
        data->Unlock();
        return std::make_shared<ImageFrame>(data);
    }

    std::shared_ptr<ImageFrame> SolidFrame(uint32_t argb, int size)
    {
        std::shared_ptr<ImageData> data = Renderer().CreateImageDataManaged("solid", size, size, false, false);
        EXPECT_TRUE(data->Lock(LOCK_WRITE));
        // Fills whole rows, any padding at their ends included, which spares a loop over x.
        std::fill(data->GetPixelData(), data->GetPixelData() + size * data->GetPitch() / 4, argb);
        data->Unlock();
        return std::make_shared<ImageFrame>(data);
    }

    // A clear slice of the colour, as the first thing of a batch.
    void ClearTo(Graphics& graphics, const Color& color)
    {
        // The reset comes first because it would otherwise discard the colour that Clear is meant
        // to use.
        graphics.ResetSettings();
        graphics.SetColorAndAlpha(color);
        graphics.Clear();
    }

    std::shared_ptr<Graphics> g;
};
} // namespace

// Walks a small tree by hand in the order a scene would: render a parent, push its state, render
// the children, pop. The leaves' pixels then show whether position, rotation, tint and alpha were
// each handed down as the flags say.
TEST_F(GraphicsDisplay, StacksOfAHandWalkedTree)
{
    const Gradient gradient{32, 8};
    std::shared_ptr<ImageFrame> frame = GradientFrame(gradient);
    const float angle = 30 * PI_F / 180;

    // Root: moved and turned, half transparent; it passes both on.
    TestDrawable root;
    root.MoveTo(100, 100);
    root.SetRotation(angle);
    root.SetAlpha(0.5f);
    // Middle: tints its children without passing alpha.
    TestDrawable middle;
    middle.SetColor(Color(0.5f, 1, 1));
    middle.SetGraphicsSettingsFlag(GS_COLOR_CHILDREN, true);
    middle.SetGraphicsSettingsFlag(GS_ALPHA_CHILDREN, false);
    // Leaves: centred, doubled, flipped.
    TestDrawable flippedX(frame, 60, 0);
    TestDrawable flippedBoth(frame, 0, 70);
    for (TestDrawable* leaf : {&flippedX, &flippedBoth})
    {
        leaf->SetAnchorPoint(ANCHOR_CENTER);
        leaf->SetScale(2);
        leaf->SetFlipImageHorizontal(true);
    }
    flippedBoth.SetFlipImageVertical(true);

    g->BeginBatch();
    ClearTo(*g, Color::Black);
    root.Render(*g);
    // The returned value records what was pushed and has to go back to Pop, in reverse order of
    // the pushes.
    const TestDrawable::Pushed rootPushed = root.PushForChildren(*g);
    middle.Render(*g);
    const TestDrawable::Pushed middlePushed = middle.PushForChildren(*g);
    // The root pushes a transformation and a colour. The middle one is neither moved nor turned
    // and adds only its colour, hence one entry against two.
    EXPECT_EQ(g->GetTransformationStack().size(), 1);
    EXPECT_EQ(g->GetColorStack().size(), 2);
    flippedX.Render(*g);
    flippedBoth.Render(*g);
    TestDrawable::Pop(*g, middlePushed);
    TestDrawable::Pop(*g, rootPushed);
    EXPECT_TRUE(g->GetColorStack().empty());
    EXPECT_TRUE(g->EndBatch());

    const Frame shot;
    Golden golden(shot, "StacksOfAHandWalkedTree");
    // Final colour (a 0.5, r 0.5, g 1, b 1) over black.
    const float alpha = Byte(0.5f);
    // The rotation stands on the right, so a child's position is turned first and moved to (100,
    // 100) afterwards.
    const Matrix3x3 parent = Translation(100, 100) * Rotation(angle);
    struct Leaf
    {
        const TestDrawable* drawable;
        bool flipX, flipY;
    };
    for (const Leaf& leaf : {Leaf{&flippedX, true, false}, Leaf{&flippedBoth, true, true}})
    {
        // Takes image coordinates to the screen: centre to the origin, double, move to the leaf's
        // place, then apply the root. For the leaf at (60, 0), the image centre (16, 16) goes to
        // (0, 0), (60, 0) and finally about (151.96, 130), which is pixel (151, 130).
        const Matrix3x3 m =
            parent * Translation(leaf.drawable->x, leaf.drawable->y) * Scaling(2) * Translation(-16, -16);
        const Matrix3x3 inverse = Inverse(m);
        for (const Point_t<float>& q : {Point_t<float>(6, 6), Point_t<float>(26, 6), Point_t<float>(16, 16),
                                        Point_t<float>(6, 26), Point_t<float>(26, 26), Point_t<float>(3, 17)})
        {
            const Point_t<float> screen = Apply(m, q);
            const int px = static_cast<int>(std::floor(screen.x));
            const int py = static_cast<int>(std::floor(screen.y));
            // The pixel is sampled at its centre and not at the point that was projected, so the
            // centre is taken back to find the texel position. Without this, the gradient of 8 per
            // texel could exceed the tolerance.
            const Point_t<float> image = Apply(inverse, Point_t<float>(px + 0.5f, py + 0.5f));
            // A flip mirrors the texture inside an unchanged quad: image position 6 reads texel
            // position 26.
            const float u = leaf.flipX ? 32 - image.x : image.x;
            const float v = leaf.flipY ? 32 - image.y : image.y;
            const Rgba texel = gradient.At(u, v);
            std::ostringstream what;
            what << "leaf at (" << leaf.drawable->x << ", " << leaf.drawable->y << "), image point (" << q.x << ", "
                 << q.y << ")";
            // Red is scaled twice, by the middle's tint of 0.5 and by the root's alpha, green and
            // blue by the alpha alone. A texel value of 200 ends as 50 in red and 100 in green;
            // black adds nothing.
            golden.Expect(px, py,
                          Rgba{Times(texel.r, alpha * alpha), Times(texel.g, alpha), Times(texel.b, alpha), 255},
                          what.str());
        }
    }
    golden.Expect(2, 2, Rgba{0, 0, 0, 255}, "background");
    golden.Expect(100, 100, Rgba{0, 0, 0, 255}, "the root draws nothing itself");
}

// Checks the whole window, not just samples, so drawing that leaks past a clip is noticed wherever
// it lands.
TEST_F(GraphicsDisplay, ClipsLeaveEverythingOutsideUntouched)
{
    const Gradient gradient{128, 2};
    std::shared_ptr<ImageFrame> frame = GradientFrame(gradient);
    TestDrawable turned(frame, 250, 250);
    turned.SetAnchorPoint(ANCHOR_CENTER);
    turned.SetRotation(20 * PI_F / 180);
    // Turns the 128-texel image about its centre: that centre, 64 in each direction, goes to the
    // origin, is rotated and then moved to (250, 250).
    const Matrix3x3 m = Translation(250, 250) * Rotation(20 * PI_F / 180) * Translation(-64, -64);
    const Matrix3x3 inverse = Inverse(m);
    const Rgba blue{0, 0, 255, 255};
    // A turned clip inside the rectangle: a diamond round (250, 250), 60 to each corner.
    const TZ2::Quad diamond(VertexPoint(250, 190), VertexPoint(310, 250), VertexPoint(250, 310), VertexPoint(190, 250));

    for (bool withDiamond : {false, true})
    {
        SCOPED_TRACE(withDiamond ? "rectangle and diamond" : "rectangle");
        g->BeginBatch();
        ClearTo(*g, Color::Blue);
        g->PushClip(Rectangle_t<float>(200, 200, 100, 100));
        // The second clip narrows the first one, so drawing is confined to the intersection. Each
        // push has its pop below, which lets the next pass start without clips.
        if (withDiamond)
            g->PushClip(*Math::ToClipShape(diamond));
        turned.Render(*g);
        g->PopClip();
        if (withDiamond)
            g->PopClip();
        EXPECT_TRUE(g->EndBatch());

        const Frame shot;
        Golden golden(shot, withDiamond ? "ClipsToTheIntersection" : "ClipsToTheRectangle");
        int inside = 0;
        for (int y = 0; y < HEIGHT; ++y)
        {
            for (int x = 0; x < WIDTH; ++x)
            {
                const float cx = x + 0.5f;
                const float cy = y + 0.5f;
                // Signed distances inside each shape (negative outside).
                const float inRect = std::min(std::min(cx - 200, 300 - cx), std::min(cy - 200, 300 - cy));
                // The diamond's edges are where the two offsets add up to 60; dividing by the root
                // of 2 turns the remainder into a perpendicular distance, about 42.4 at the
                // centre. Without a diamond, 1000 is large enough never to be the minimum.
                const float inDiamond = withDiamond ? (60 - std::fabs(cx - 250) - std::fabs(cy - 250)) / std::sqrt(2.0f)
                                                    : 1000.0f;
                const Point_t<float> q = Apply(inverse, Point_t<float>(cx, cy));
                // Rotation keeps lengths, so distances in image coordinates equal distances in
                // pixels.
                const float inQuad = std::min(std::min(q.x, 128 - q.x), std::min(q.y, 128 - q.y));
                const float depth = std::min(std::min(inRect, inDiamond), inQuad);
                // Pixels whose centre is clearly outside must be untouched, and those deeper than
                // 1.5 must show the gradient. The band between is left open, since edge rounding
                // decides there. So are the rectangle's corners, which the turned image just
                // misses: they lie 64.1 from its centre along an axis, and it reaches 64.
                if (std::min(inRect, inDiamond) < -0.01f)
                    golden.Expect(x, y, blue, "outside the clip");
                else if (depth > 1.5f)
                {
                    golden.Expect(x, y, gradient.At(q.x, q.y), "inside");
                    ++inside;
                }
            }
        }
        // Guards against a loop that checks almost nothing. The rectangle has 10000 pixels; the
        // diamond's area is 7200, less four tips of 100 each beyond the rectangle, and the edge
        // band takes some more.
        EXPECT_GT(inside, withDiamond ? 5000 : 8000);
    }
}

// Opens a second batch on an image while the frame's batch is still recording, then draws that
// image in the frame. Red squares before and after show that the outer batch keeps its slices and
// target.
TEST_F(GraphicsDisplay, OffScreenImageDrawnInsideTheFramesBatch)
{
    const Gradient gradient{32, 8};
    std::shared_ptr<ImageFrame> gradientFrame = GradientFrame(gradient);
    std::shared_ptr<ImageFrame> red = SolidFrame(0xFFFF0000u, 32);

    g->BeginBatch();
    ClearTo(*g, Color::Black);
    TestDrawable(red, 10, 10).Render(*g);

    // As a label draws: clear, copy (4), solid fills (5), drawing into the buffer (6).
    std::shared_ptr<Image> label = Renderer().CreateImageUnmanaged("label", 100, 50, true, 1, 1, true);
    std::shared_ptr<Graphics> ig = label->CreateGraphics();
    ASSERT_NE(ig->GetTarget(), nullptr);
    ig->BeginBatch();
    // With four arguments the colour starts with alpha; this is fully transparent black, so texels
    // left alone add nothing to the frame.
    ClearTo(*ig, Color(0, 0, 0, 0));
    TestDrawable copied(gradientFrame, 0, 0);
    copied.SetBlendMode(BLEND_COPY);
    copied.Render(*ig);
    ig->ResetSettings();
    ig->SetBlendMode(BLEND_COPY_COLOR);
    ig->SetColorAndAlpha(Color(0.5f, 0, 1, 0));
    ig->FillRect(Rectangle_t<float>(40, 0, 20, 20));
    ig->SetBlendMode(BLEND_BUFFER);
    ig->SetColorAndAlpha(Color(0.5f, 1, 0, 0));
    ig->FillRect(Rectangle_t<float>(70, 0, 20, 20));
    // The first buffered fill lands on transparent texels and this one on the opaque gradient, so
    // mode 6 is tested with an existing alpha of 0 and of 1.
    ig->FillRect(Rectangle_t<float>(16, 16, 10, 10));
    EXPECT_TRUE(ig->EndBatch());
    // Ending the inner batch removes only its own entry; the frame's batch is still open.
    EXPECT_EQ(Graphics::g_GraphicsStack.size(), 1);

    TestDrawable(red, 60, 10).Render(*g);
    TestDrawable(label->GetFrame(0), 300, 300).Render(*g);
    EXPECT_TRUE(g->EndBatch());

    const Frame shot;
    Golden golden(shot, "OffScreenImageDrawnInsideTheFramesBatch");
    golden.Expect(20, 20, Rgba{255, 0, 0, 255}, "outer slice before the nested batch");
    golden.Expect(70, 30, Rgba{255, 0, 0, 255}, "outer slice after the nested batch");
    golden.Expect(50, 30, Rgba{0, 0, 0, 255}, "between them");

    const float half = Byte(0.5f);
    // Mode 6 keeps the larger alpha, where the blend equation allows it.
    const bool maxAlpha = Renderer().HasSeparateAlphaBlendEquation();
    // Steps of 3 still hit each of the filled areas and keep the number of checks low.
    for (int y = 0; y < 50; y += 3)
    {
        for (int x = 0; x < 100; x += 3)
        {
            Rgba image{0, 0, 0, 0};
            float imageAlpha = 0;
            if (x < 32 && y < 32)
            {
                // The gradient is copied unscaled on whole pixels, so each pixel is exactly one
                // texel and no filtering formula is needed.
                image = Rgba{8 * x, 8 * y, 64, 255};
                imageAlpha = 1;
            }
            if (x >= 40 && x < 60 && y < 20)
            {
                image = Rgba{0, 255, 0, 0};
                imageAlpha = half;
            }
            const bool buffered = (x >= 70 && x < 90 && y < 20) || (x >= 16 && x < 26 && y >= 16 && y < 26);
            if (buffered)
            {
                const float before = imageAlpha;
                // Ordinary blending over what is there. At (18, 18) the red of 144 becomes 128 +
                // 72 = 200 and the green falls from 144 to 72.
                image = Rgba{Times(255, half) + Times(image.r, 1 - half), Times(image.g, 1 - half),
                             Times(image.b, 1 - half), 0};
                // Over an empty texel the alpha is 0.502 with the maximum and 0.252 without it;
                // over an opaque one, 1 against about 0.75.
                imageAlpha = maxAlpha ? std::max(half, before) : half * half + before * (1 - half);
            }
            std::ostringstream what;
            what << "image pixel (" << x << ", " << y << ")";
            // The image is blended onto black, so its colour is simply multiplied by its alpha.
            golden.Expect(300 + x, 300 + y,
                          Rgba{Times(image.r, imageAlpha), Times(image.g, imageAlpha), Times(image.b, imageAlpha), 255},
                          what.str());
        }
    }
}

// Neither batch clears, because a clear is a slice of its own and would raise the count.
TEST_F(GraphicsDisplay, OneTextureIsOneDrawCallAndALineCutsIt)
{
    std::shared_ptr<ImageFrame> red = SolidFrame(0xFFFF0000u, 16);
    g->BeginBatch();
    TestDrawable(red, 500, 500).Render(*g);
    TestDrawable(red, 520, 500).Render(*g);
    EXPECT_TRUE(g->EndBatch());
    EXPECT_EQ(Counter().calls, 1);

    Counter().calls = 0;
    g->BeginBatch();
    TestDrawable(red, 500, 500).Render(*g);
    g->ResetSettings();
    g->SetColorAndAlpha(Color::Green);
    g->DrawLine(500, 530, 540, 530);
    TestDrawable(red, 520, 500).Render(*g);
    EXPECT_TRUE(g->EndBatch());
    // The line cannot join the triangles around it, and drawing order has to be kept, so the
    // second quad does not merge with the first: quad, line, quad.
    EXPECT_EQ(Counter().calls, 3);

    const Frame shot;
    Golden golden(shot, "OneTextureIsOneDrawCallAndALineCutsIt");
    golden.Expect(505, 505, Rgba{255, 0, 0, 255}, "first quad");
    golden.Expect(530, 510, Rgba{255, 0, 0, 255}, "second quad");
    golden.Expect(520, 530, Rgba{0, 255, 0, 255}, "line");
}

// A sprite wholly beyond the window leaves the batch empty. EndBatch then returns false, no draw
// call is made, and the render target is still the back buffer afterwards.
TEST_F(GraphicsDisplay, AFrameWithoutDrawingIsNotReported)
{
    g->BeginBatch();
    TestDrawable hidden(SolidFrame(0xFFFFFFFFu, 8), 2000, 10);
    hidden.Render(*g);
    EXPECT_FALSE(g->EndBatch());
    EXPECT_EQ(Counter().calls, 0);
    EXPECT_EQ(Renderer().GetRenderTarget(), Renderer().GetBackBuffer());
}

// Sprites whose frames have wide transparent margins (a soft disc in each
// cell of an atlas) drawn over a gradient: unscaled on whole pixels (the quad
// is cut to the visible texels), mirrored, scaled, half transparent, added,
// half off the window, and a cell with nothing visible. With the shortcuts
// every pixel is the same as drawn whole, and far fewer pixels are drawn; so
// again after a limited write that makes a margin texel visible.
TEST_F(GraphicsDisplay, TransparentMarginsAreLeftOutWithoutChangingAPixel)
{
    const int CELL = 40;
    std::shared_ptr<ImageData> atlasData = Renderer().CreateImageDataManaged("discs", 3 * CELL, CELL, false, false);
    ASSERT_TRUE(atlasData->Lock(LOCK_WRITE));
    const int pitch = atlasData->GetPitch() / 4;
    for (int y = 0; y < CELL; ++y)
        for (int x = 0; x < 3 * CELL; ++x)
        {
            // Cells 0 and 1 hold discs of radius 9 and 6 off their centre; cell 2 is empty.
            const int cell = x / CELL, cx = cell == 0 ? 17 : 23, cy = cell == 0 ? 21 : 15;
            // Alpha falls with the squared distance from 255 at the centre to 55 on the rim, where
            // d2 equals r * r, so even the rim is visible. Margin texels keep a colour with alpha
            // 0, which would show if alpha were ignored.
            const int dx = x % CELL - cx, dy = y - cy, r = cell == 0 ? 9 : 6;
            const int d2 = dx * dx + dy * dy;
            const uint32_t alpha = cell < 2 && d2 <= r * r ? static_cast<uint32_t>(255 - d2 * 200 / (r * r)) : 0;
            atlasData->GetPixelData()[y * pitch + x] =
                alpha << 24 | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 6) << 8 | 0x40u;
        }
    atlasData->Unlock();
    // The frames share one atlas, so the later write to it reaches sprites of both affected cells.
    auto cell = [&](int n) {
        return std::make_shared<ImageFrame>(atlasData, Rectangle_t<int>(n * CELL, 0, CELL, CELL), Point_t<float>(0, 0));
    };
    std::shared_ptr<ImageFrame> backdrop = GradientFrame(Gradient{64, 4});

    struct Sprite
    {
        const char* what;
        int cell;
        float x, y, scale, alpha;
        bool mirrored;
        eBlendMode blend;
    };
    // The sprites do not overlap. At x -21 the disc in columns 8 to 26 covers window columns -13
    // to 5, so the window's edge cuts through the visible part and not just the margin.
    const Sprite sprites[] = {
        {"unscaled", 0, 40, 40, 1, 1, false, BLEND_ALPHA},
        {"second cell", 1, 100, 40, 1, 1, false, BLEND_ALPHA},
        {"mirrored", 0, 160, 40, 1, 1, true, BLEND_ALPHA},
        {"scaled", 0, 220, 40, 2.3f, 1, false, BLEND_ALPHA},
        {"half transparent", 1, 340, 40, 1, 0.5f, false, BLEND_ALPHA},
        {"added", 0, 400, 40, 1, 1, false, BLEND_ADDITIVE},
        {"added, scaled", 1, 460, 30, 1.7f, 0.6f, false, BLEND_ADDITIVE},
        {"half off the window", 0, -21, 100, 1, 1, false, BLEND_ALPHA},
        {"nothing visible", 2, 40, 100, 1, 1, false, BLEND_ALPHA},
        {"nothing visible, scaled", 2, 100, 100, 3, 1, false, BLEND_ALPHA},
    };
    auto drawScene = [&](bool shortcuts, double& pixels) {
        Renderer().SetPixelExactShortcuts(shortcuts);
        // Discards the pixels counted so far, so that the second call after the batch reports this
        // scene alone.
        Renderer().TakePixelsDrawn();
        g->BeginBatch();
        ClearTo(*g, Color(0.25f, 0.5f, 0.75f));
        TestDrawable under(backdrop, 0, 0);
        // 64 texels times 9 is 576 pixels, enough to lie under the visible part of each sprite, so
        // wrong blending shows against a varying background.
        under.SetScale(9);
        under.Render(*g);
        for (const Sprite& sprite : sprites)
        {
            TestDrawable drawable(cell(sprite.cell), sprite.x, sprite.y);
            drawable.SetScale(sprite.scale);
            drawable.SetAlpha(sprite.alpha);
            drawable.SetFlipImageHorizontal(sprite.mirrored);
            drawable.SetBlendMode(sprite.blend);
            drawable.Render(*g);
        }
        g->ResetSettings();
        EXPECT_TRUE(g->EndBatch());
        pixels = Renderer().TakePixelsDrawn();
        return Frame();
    };
    // The area of the full quads, margins included: the squared scales add up to 24.18, times 1600
    // is about 38700 pixels.
    double spriteArea = 0;
    for (const Sprite& sprite : sprites)
        spriteArea += CELL * CELL * sprite.scale * sprite.scale;
    // The first pass draws the atlas as made, the second after the write below. The write at the
    // end of the second pass is not drawn any more.
    for (int pass = 0; pass < 2; ++pass)
    {
        double off = 0, on = 0;
        const Frame whole = drawScene(false, off);
        const Frame cut = drawScene(true, on);
        EXPECT_TRUE(Frame::Same(whole, cut)) << "pass " << pass;
        // The backdrop costs the same in both scenes, so the difference is the sprites' saving; it
        // has to exceed about 23200 pixels.
        EXPECT_LT(on, off - 0.6 * spriteArea) << "pass " << pass << ": most of the margins left out";
        // A texel in the first cell's margin and one in the empty cell become
        // visible through a write limited to them.
        ASSERT_TRUE(atlasData->Lock(LOCK_WRITE));
        auto* data = dynamic_cast<ImageDataOpenGL*>(atlasData.get());
        ASSERT_NE(data, nullptr);
        // The disc in cell 0 covers rows 12 to 30 and columns 8 to 26, so texel (2, 35) lies
        // outside them. Visible bounds kept from before the write would cut it off, and the two
        // frames would differ in the second pass.
        data->LimitWriteToRect(2, 35, 1, 1);
        data->LimitWriteToRect(2 * CELL + 30, 4, 1, 1);
        atlasData->GetPixelData()[35 * pitch + 2] = 0xFFFFFFFFu;
        atlasData->GetPixelData()[4 * pitch + 2 * CELL + 30] = 0xFF00FF00u;
        atlasData->Unlock();
    }
    // The switch lives in the suite's renderer, so it is turned back on for the tests that follow.
    Renderer().SetPixelExactShortcuts(true);
}

// Draws one scene with and without the shortcuts. The frames must be identical, while the record
// of each texture shows that nearest sampling and unblended drawing were really chosen where they
// apply.
TEST_F(GraphicsDisplay, PixelExactShortcutsChangeNoPixel)
{
    const Gradient gradient{32, 8};
    // Opaque gradients, one per drawing so that each texture tells how it was drawn.
    std::shared_ptr<ImageFrame> whole = GradientFrame(gradient);
    std::shared_ptr<ImageFrame> flipped = GradientFrame(gradient);
    std::shared_ptr<ImageFrame> halfPixel = GradientFrame(gradient);
    std::shared_ptr<ImageFrame> scaled = GradientFrame(gradient);
    std::shared_ptr<ImageFrame> rotated = GradientFrame(gradient);
    std::shared_ptr<ImageFrame> faded = GradientFrame(gradient);
    // A 20x17 frame at (5, 3) of a 37x29 atlas: texel coordinates that are
    // fractions of sizes other than powers of two.
    std::shared_ptr<ImageData> atlasData = Renderer().CreateImageDataManaged("atlas", 37, 29, false, false);
    ASSERT_TRUE(atlasData->Lock(LOCK_WRITE));
    // Red and green reach 252 and stay within a byte, while x * y can reach 1008 and is masked, so
    // blue varies irregularly and a texel read from the wrong place stands out.
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 37; ++x)
            atlasData->GetPixelData()[y * atlasData->GetPitch() / 4 + x] =
                0xFF000000u | static_cast<uint32_t>(x * 7) << 16 | static_cast<uint32_t>(y * 9) << 8 |
                static_cast<uint32_t>((x * y) & 0xFF);
    atlasData->Unlock();
    auto atlas = std::make_shared<ImageFrame>(atlasData, Rectangle_t<int>(5, 3, 20, 17), Point_t<float>(0, 0));
    // Translucent: alpha falls with x.
    std::shared_ptr<ImageData> glassData = Renderer().CreateImageDataManaged("glass", 24, 24, false, false);
    ASSERT_TRUE(glassData->Lock(LOCK_WRITE));
    // Alpha runs from 255 down to 25, so the image has visible texels throughout but needs
    // blending.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            glassData->GetPixelData()[y * glassData->GetPitch() / 4 + x] =
                static_cast<uint32_t>(255 - x * 10) << 24 | 0x00FF8020u;
    glassData->Unlock();
    auto glass = std::make_shared<ImageFrame>(glassData);
    std::shared_ptr<BitmapFont> font = FontTest::LoadFont(RendererPtr().get(), QUARRIX_TEST_FONT_DIR);
    ASSERT_NE(font, nullptr);

    auto drawScene = [&](bool shortcuts) {
        Renderer().SetPixelExactShortcuts(shortcuts);
        Counter().drawn.clear();
        g->BeginBatch();
        ClearTo(*g, Color(0.25f, 0.5f, 0.75f));
        TestDrawable(whole, 40, 40).Render(*g);
        TestDrawable mirror(flipped, 80, 40);
        mirror.SetFlipImageHorizontal(true);
        mirror.Render(*g);
        TestDrawable(atlas, 120, 40).Render(*g);
        TestDrawable(halfPixel, 160.5f, 40).Render(*g);
        TestDrawable bigger(scaled, 200, 40);
        bigger.SetScale(1.5f);
        bigger.Render(*g);
        TestDrawable turned(rotated, 280, 60);
        turned.SetRotation(30 * PI_F / 180);
        turned.Render(*g);
        TestDrawable(glass, 340, 40).Render(*g);
        TestDrawable half(faded, 380, 40);
        half.SetAlpha(0.5f);
        half.Render(*g);
        g->ResetSettings();
        FontDrawSettings text;
        text.m_Lines.push_back(FontLine("Quarrix 12,480", Point_t<float>(40, 120)));
        font->Render(*g, text);
        EXPECT_TRUE(g->EndBatch());
        return Frame();
    };
    const Frame off = drawScene(false);
    // Copied because the next scene clears the renderer's map.
    const std::map<const ImageData*, CountingRenderer::How> drawnOff = Counter().drawn;
    const Frame on = drawScene(true);
    const std::map<const ImageData*, CountingRenderer::How> drawnOn = Counter().drawn;
    Renderer().SetPixelExactShortcuts(true);

    EXPECT_TRUE(Frame::Same(off, on));

    // Without the shortcuts everything is sampled linearly and blended.
    for (const auto& entry : drawnOff)
    {
        EXPECT_FALSE(entry.second.nearest) << entry.first->GetName();
        EXPECT_TRUE(entry.second.blended) << entry.first->GetName();
    }
    struct Expected
    {
        const char* what;
        std::shared_ptr<ImageFrame> frame;
        bool nearest;
        bool blended;
    };
    // Nearest sampling needs an unscaled, unturned image on whole pixels, mirrored or not.
    // Blending is dropped when the texels are opaque and the drawing's alpha is 1. The two are
    // decided separately: the faded gradient is nearest yet blended, the scaled one filtered yet
    // not blended.
    const Expected expected[] = {
        {"whole pixels", whole, true, false}, {"flipped", flipped, true, false},
        {"atlas frame", atlas, true, false},  {"half pixel", halfPixel, false, false},
        {"scaled", scaled, false, false},     {"rotated", rotated, false, false},
        {"translucent", glass, true, true},   {"half transparent", faded, true, true},
    };
    for (const Expected& e : expected)
    {
        // A texture missing from the record was not drawn at all; stopping here also avoids
        // reading through the end iterator.
        const auto found = drawnOn.find(e.frame->GetImageData().get());
        ASSERT_NE(found, drawnOn.end()) << e.what;
        EXPECT_EQ(found->second.nearest, e.nearest) << e.what;
        EXPECT_EQ(found->second.blended, e.blended) << e.what;
    }
    // The text's glyphs stand on whole pixels and have soft edges.
    const ImageData* sheet = font->GetLayers()[0]->GetImage()->GetFrame(0)->GetImageData().get();
    ASSERT_NE(drawnOn.find(sheet), drawnOn.end());
    EXPECT_TRUE(drawnOn.at(sheet).nearest);
    EXPECT_TRUE(drawnOn.at(sheet).blended);

    // Still filtered: half a pixel across reads between two texels.
    Golden golden(on, "PixelExactShortcutsChangeNoPixel");
    // At x 160.5 the centre of pixel 160 + x falls on texel coordinate x, the border between two
    // texels. For x = 2 the red is 12, between 8 and 16, so nearest sampling would miss by 4 and
    // fail the tolerance. Vertically y + 0.5 is a texel centre.
    for (int x = 2; x < 30; x += 9)
        for (int y = 2; y < 30; y += 9)
            golden.Expect(160 + x, 40 + y, gradient.At(static_cast<float>(x), y + 0.5f), "half pixel");
}
