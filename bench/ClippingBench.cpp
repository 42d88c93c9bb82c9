/*
 * Times the clip test and the clipping of quads against a rectangle and against a turned shape.
 * The inputs are built before the timed loops, which step through 256 prepared quads in a ring, so
 * neither random numbers nor transforms enter the figures. Both clipping benchmarks share one loop
 * and differ only in the shape passed to it.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "math/Clipping.h"
#include "math/Matrix3x3.h"

using namespace TZ2;

namespace
{
// The rectangle is centred on the origin so that it turns about its own middle; the matrix then
// carries that middle to (cx, cy).
Quad RotatedQuad(float cx, float cy, float w, float h, float angle)
{
    Quad q(Rectangle_t<float>(-w / 2, -h / 2, w, h));
    Matrix3x3 m;
    m.MakeRotationZMatrix(angle);
    m.m02 = cx;
    m.m12 = cy;
    q.Transform(m);
    q.GetBoundingRect(); // drawn quads arrive with their caches fresh
    q.IsRectangle();
    return q;
}

// Sprites of 20 to 60 pixels, turned, each overlapping the clip shape's edge.
std::vector<Quad> StraddlingQuads(const Rectangle_t<float>& clip)
{
    // The fixed seed repeats the same random sequence in each run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> along(0, 1);
    std::uniform_real_distribution<float> size(20, 60);
    std::uniform_real_distribution<float> angle(-3.1f, 3.1f);
    std::vector<Quad> quads;
    for (int k = 0; k < 256; ++k)
    {
        // One draw serves whichever axis runs along the edge. With clip (100, 100, 400, 300), k =
        // 1 and t = 0.5, the centre is (500, 250), on the right edge.
        const float t = along(rng);
        // Centres on the four edges in turn.
        const float x = k % 4 == 0 ? clip.x : k % 4 == 1 ? clip.x + clip.width : clip.x + t * clip.width;
        const float y = k % 4 == 2 ? clip.y : k % 4 == 3 ? clip.y + clip.height : clip.y + t * clip.height;
        quads.push_back(RotatedQuad(x, y, size(rng), size(rng), angle(rng)));
    }
    return quads;
}

// The quads lie wholly inside the shape: the last starts at (765, 510) and ends at (805, 540),
// within 1024 x 768.
void BM_GetClipStateUnclipped(benchmark::State& state)
{
    ClipShape shape;
    shape.set_rect(Rectangle_t<float>(0, 0, 1024, 768));
    std::vector<Quad> quads;
    for (int k = 0; k < 256; ++k)
    {
        Quad q(Rectangle_t<float>(static_cast<float>(k * 3), static_cast<float>(k * 2), 40, 30));
        q.GetBoundingRect();
        quads.push_back(q);
    }
    size_t k = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Math::GetClipState(quads[k], shape));
        // The mask wraps the index at 256, so it must change together with the number of quads.
        k = (k + 1) & 255;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetClipStateUnclipped);

// Expects 256 quads, as the index mask assumes. One result object serves all the calls, which
// keeps its construction out of the timing.
void ClipQuads(benchmark::State& state, const ClipShape& shape, const std::vector<Quad>& quads)
{
    ClippedGeometry out;
    size_t k = 0;
    for (auto _ : state)
    {
        Math::ClipQuad(quads[k], shape, out, POINTPROPERTY_ALL);
        benchmark::DoNotOptimize(out.fans.begin());
        k = (k + 1) & 255;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ClipQuadRotatedAgainstRectangle(benchmark::State& state)
{
    const Rectangle_t<float> clip(100, 100, 400, 300);
    ClipShape shape;
    shape.set_rect(clip);
    ClipQuads(state, shape, StraddlingQuads(clip));
}
BENCHMARK(BM_ClipQuadRotatedAgainstRectangle);

void BM_ClipQuadRotatedAgainstRotatedShape(benchmark::State& state)
{
    const Rectangle_t<float> clip(100, 100, 400, 300);
    Quad turned(clip);
    Matrix3x3 m;
    // (300, 250) is the rectangle's centre: 100 + 400 / 2 and 100 + 300 / 2. The sprites are still
    // placed along the unturned edges.
    m.BuildTransformationMatrix(0, 0, Point_t<float>(300, 250), 0.3f, 1, 1, 0, 0);
    turned.Transform(m);
    const ClipShapePtr shape = Math::ToClipShape(turned);
    ClipQuads(state, *shape, StraddlingQuads(clip));
}
BENCHMARK(BM_ClipQuadRotatedAgainstRotatedShape);
} // namespace
