#pragma once

#include <string>

namespace TZ2
{
class Renderer;
}

// The window frame's draw list, for the peer's replay (bench/peer/): the
// next frame drawn whole into the back buffer, and before its batch ends
// every slice written to folder/draws.lua with its vertices as triangles
// (pixel centres at +0.5, texture coordinates 0..1, colours 0..1), and each
// texture as GL holds it to folder/texture<n>.png. Draws the application's
// game tree (g_App). True when written.
bool WritePeerDrawList(TZ2::Renderer& renderer, const std::string& folder);
