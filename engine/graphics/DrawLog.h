#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/PixelBox.h"

namespace TZ2
{
// The settings of a window frame that every draw depends on: where the
// view lies in the window (the viewport), the window's drawable (whose pixels
// outside the viewport are bars; its height places a backdrop composed
// upside down), the view's size and switches of the renderer. Compared as
// bytes; it has no padding.
struct FrameSetup
{
    int viewport[4] = {0, 0, 0, 0};
    int drawable[2] = {0, 0};
    float viewWidth = 0;
    float viewHeight = 0;
    uint32_t switches = 0;

    bool operator==(const FrameSetup& o) const { return std::memcmp(this, &o, sizeof(FrameSetup)) == 0; }
    bool operator!=(const FrameSetup& o) const { return !(*this == o); }
    // Whether the view fills the window at its own size: not scaled, no bars.
    bool FillsWindow() const
    {
        return viewport[0] == 0 && viewport[1] == 0 && viewport[2] == static_cast<int>(viewWidth) &&
               viewport[3] == static_cast<int>(viewHeight);
    }
    // The viewport as a box of window pixels.
    PixelBox View() const
    {
        return PixelBox{viewport[0], viewport[1], viewport[0] + viewport[2], viewport[1] + viewport[3]};
    }
};

// A window frame's draws, each logged once: its bytes (its settings, then the
// vertices and indices it reads) with their hash, the window pixels it may
// touch, and the area it may reach in engine coordinates; with the frame's
// setup, which places engine coordinates in the window. What the retained
// frames compare with the frame shown and the backdrop chooses from.
struct DrawLog
{
    struct Entry
    {
        uint64_t hash;
        size_t offset;
        size_t size;
        float minX, minY, maxX, maxY;
        // The window pixels it may touch, within the viewport.
        PixelBox touched;
        // A clear: it also paints what lies beyond the view.
        bool clear;

        // Whether the areas the two draws may touch overlap.
        bool Overlaps(const Entry& o) const { return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY; }
    };
    FrameSetup setup;
    std::vector<Entry> entries;
    std::vector<unsigned char> bytes;
    // False once a draw reads data that is not logged with it (a vertex
    // outside its slice): then the frame cannot be compared with another.
    bool comparable = true;

    // Starts a frame of the setup, with no draw logged.
    void Begin(const FrameSetup& frameSetup)
    {
        Clear();
        setup = frameSetup;
    }
    void Clear()
    {
        entries.clear();
        bytes.clear();
        comparable = true;
        m_Open = 0;
    }
    // Bytes of the draw being logged.
    void Append(const void* data, size_t size);
    // Room for size more bytes of the draw being logged, to be written there.
    unsigned char* Extend(size_t size);
    // The draw being logged ends, with the area it may touch.
    void Close(float minX, float minY, float maxX, float maxY, const PixelBox& touched = PixelBox(),
               bool clear = false);
    // Whether draw i holds the same bytes as draw j of the other log.
    bool Same(size_t i, const DrawLog& other, size_t j) const;
    void CopyFrom(const DrawLog& other, size_t j);

private:
    size_t m_Open = 0;
};
} // namespace TZ2
