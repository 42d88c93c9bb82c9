#pragma once

namespace TZ2
{
// Geometry treats a value within SMALL_FLOAT of zero as zero.
constexpr float SMALL_FLOAT = 0.001f;
constexpr double SMALL_DOUBLE = 0.001;
// Tolerances of the shape and clipping tests, where SMALL_FLOAT is far too coarse.
constexpr float TINY_FLOAT = 1e-10f;
constexpr double TINY_DOUBLE = 1e-10;
} // namespace TZ2
