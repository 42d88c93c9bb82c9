/*
 * Times Math::IntersectTriangles on triangle pairs cut from rotated quads that straddle the border
 * of one clip rectangle. The first benchmark to run builds the pairs and sorts them by how the two
 * triangles lie; later ones reuse these global lists. Each benchmark then cycles through one list,
 * so the cost of the different cases can be compared.
 */
#include <benchmark/benchmark.h>
#include <random>
#include <vector>
#include "math/Clipping.h"
#include "math/Matrix3x3.h"
#include "../tests/foundation/WalkingQuadClipper.h"
using namespace TZ2;
namespace {
Quad RQ(float cx, float cy, float w, float h, float angle)
{
    Quad q(Rectangle_t<float>(-w / 2, -h / 2, w, h));
    // The quad is built around the origin, so the rotation turns it about its own centre before
    // m02 and m12 move that centre to (cx, cy).
    Matrix3x3 m; m.MakeRotationZMatrix(angle); m.m02 = cx; m.m12 = cy; q.Transform(m);
    q.GetBoundingRect(); q.IsRectangle(); return q;
}
std::vector<Quad> SQ(const Rectangle_t<float>& clip)
{
    // The constant seed repeats the same random sequence on each run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> along(0, 1), size(20, 60), angle(-3.1f, 3.1f);
    std::vector<Quad> quads;
    for (int k = 0; k < 256; ++k) {
        const float t = along(rng);
        // k % 4 picks the edge the centre sits on: with the clip at 100, 100, 400 x 300, k = 1
        // gives x = 500 and y = 100 + 300t.
        const float x = k % 4 == 0 ? clip.x : k % 4 == 1 ? clip.x + clip.width : clip.x + t * clip.width;
        const float y = k % 4 == 2 ? clip.y : k % 4 == 3 ? clip.y + clip.height : clip.y + t * clip.height;
        quads.push_back(RQ(x, y, size(rng), size(rng), angle(rng)));
    }
    return quads;
}
struct Pair { VertexPoint s[3]; Point_t<float> c[3]; };
std::vector<Pair> g_all, g_walk, g_apart, g_contain;
void Setup() {
    if (!g_all.empty()) return;
    const Rectangle_t<float> clip(100, 100, 400, 300);
    ClipShape shape; shape.set_rect(clip);
    for (const Quad& q : SQ(clip)) for (int t = 0; t < 6; t += 3) {
        const Fan_t<Point_t<float>>& fan = shape.fans[0];
        // A fan of n points yields n - 2 triangles, all sharing fan[0].
        for (int k = 1; k + 1 < fan.size(); ++k) {
            Pair p{{q[Vertices::g_QuadTris[t]], q[Vertices::g_QuadTris[t+1]], q[Vertices::g_QuadTris[t+2]]}, {fan[0], fan[k], fan[k+1]}};
            g_all.push_back(p);
            WalkingQuadClipper::PairSides sides(TriRef<VertexPoint>(p.s[0], p.s[1], p.s[2]), TriRef<Point_t<float>>(p.c[0], p.c[1], p.c[2]));
            // The order matters: containment is tested only for pairs not apart, and what remains
            // goes to g_walk.
            if (sides.AreApart()) g_apart.push_back(p);
            else if (sides.ClipContainsSubject() || sides.SubjectContainsClip()) g_contain.push_back(p);
            else g_walk.push_back(p);
        }
    }
    fprintf(stderr, "all %zu walk %zu apart %zu contain %zu\n", g_all.size(), g_walk.size(), g_apart.size(), g_contain.size());
}
// The list must not be empty, as v[k] is read before any size check.
void Run(benchmark::State& state, std::vector<Pair>& v, PointFlags flags) {
    Setup();
    Fan_t<VertexPoint> out; size_t k = 0;
    for (auto _ : state) {
        const Pair& p = v[k];
        out.clear();
        Math::IntersectTriangles(TriRef<VertexPoint>(p.s[0], p.s[1], p.s[2]), TriRef<Point_t<float>>(p.c[0], p.c[1], p.c[2]), out, flags);
        benchmark::DoNotOptimize(out.begin());
        if (++k == v.size()) k = 0;
    }
}
void BM_SAll(benchmark::State& s) { Setup(); Run(s, g_all, POINTPROPERTY_ALL); }
void BM_SWalk(benchmark::State& s) { Setup(); Run(s, g_walk, POINTPROPERTY_ALL); }
// Same pairs as BM_SWalk, so the difference is due to the flags alone.
void BM_SWalkPos(benchmark::State& s) { Setup(); Run(s, g_walk, POINTPROPERTY_POSITION); }
void BM_SApart(benchmark::State& s) { Setup(); Run(s, g_apart, POINTPROPERTY_ALL); }
BENCHMARK(BM_SAll); BENCHMARK(BM_SWalk); BENCHMARK(BM_SWalkPos); BENCHMARK(BM_SApart);
}
