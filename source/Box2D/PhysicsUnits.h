#pragma once

// Box2D works in metres, the screen in pixels: 100 pixels are 1 metre.
// Angles are radians on both sides; y points down the screen on both sides.
constexpr float PIXELS_TO_METRES = 0.01f;
constexpr float METRES_TO_PIXELS = 100.0f;
