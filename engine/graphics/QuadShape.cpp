/*
 * Tests the winding and layout of quads by exact comparison of indices and coordinates, with no
 * tolerance for rounding.
 */
#include "graphics/QuadShape.h"

namespace TZ2
{
float Cross(const VertexOpenGL& a, const VertexOpenGL& b, const VertexOpenGL& c)
{
    // For (0,0), (2,0), (0,2) this gives 2 * 2 - 0 * 0 = 4, twice the area of 2; swapping two
    // corners flips the sign.
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

bool IsQuadAt(const uint16_t* indices, int i, int count, int vertexCapacity)
{
    // Must come first: the reads below go up to indices[i + 5].
    if (i + 6 > count)
        return false;
    const int s = indices[i];
    return s + 4 <= vertexCapacity && indices[i + 1] == s + 1 && indices[i + 2] == s + 2 && indices[i + 3] == s &&
           indices[i + 4] == s + 2 && indices[i + 5] == s + 3;
}

bool IsAxisAlignedRectangle(const VertexOpenGL* q, bool withTexels)
{
    // Corner 1 beside 0 along y and beside 2 along x, or the other way round.
    const bool verticalFirst =
        q[1].x == q[0].x && q[1].y == q[2].y && q[3].x == q[2].x && q[3].y == q[0].y &&
        (!withTexels || (q[1].u == q[0].u && q[1].v == q[2].v && q[3].u == q[2].u && q[3].v == q[0].v));
    // Corners (0,0), (4,0), (4,3), (0,3) match here: 0 and 1 share y, 1 and 2 share x.
    const bool horizontalFirst =
        q[1].y == q[0].y && q[1].x == q[2].x && q[3].y == q[2].y && q[3].x == q[0].x &&
        (!withTexels || (q[1].v == q[0].v && q[1].u == q[2].u && q[3].v == q[2].v && q[3].u == q[0].u));
    return verticalFirst || horizontalFirst;
}
} // namespace TZ2
