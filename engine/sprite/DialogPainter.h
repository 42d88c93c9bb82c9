#pragma once

#include <memory>

#include "math/Color.h"
#include "math/Rectangle.h"
#include "sprite/AbstractPainter.h"

namespace TZ2
{
class Graphics;
class SharedFactory;

// Slots of a nine-piece frame, row by row.
enum eFrameSlot
{
    FRAME_TOP_LEFT = 0,
    FRAME_TOP = 1,
    FRAME_TOP_RIGHT = 2,
    FRAME_LEFT = 3,
    FRAME_CENTER = 4,
    FRAME_RIGHT = 5,
    FRAME_BOTTOM_LEFT = 6,
    FRAME_BOTTOM = 7,
    FRAME_BOTTOM_RIGHT = 8,
    FRAME_SLOT_COUNT = 9,
};

// Insets of the centre area that replace the edge images' sizes.
class OffsetObject
{
public:
    OffsetObject();
    // The keys "offsetleft", "offsetright", "offsettop", "offsetbottom"; absent ones are 0.
    explicit OffsetObject(PropertyNode* node);
    // The same keys, each in lower or camel case.
    explicit OffsetObject(const LuaVar& table);

    int m_Left;
    int m_Right;
    int m_Top;
    int m_Bottom;
};

// A nine-piece frame: corners drawn once, edges tiled, the middle tiled with
// the centre image or filled with the centre colour. It paints through the
// renderer when the target is a render target, else into the target's pixels.
class DialogPainter : public AbstractPainter
{
public:
    // Where a piece goes, and the tile that fills it.
    struct Area
    {
        int x, y, width, height;
    };

    DialogPainter();
    ~DialogPainter() override;

    // Builds painters as shared objects, then SetProperties or Setup.
    static std::shared_ptr<SharedFactory> Factory();

    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    bool Render(const ImageFrame& target) override;
    float GetPreferredWidth(float width) override;
    float GetPreferredHeight(float height) override;

    // Into locked pixels.
    virtual bool RenderSW(const ImageFrame& target);
    // Through a drawing context whose batch is open.
    virtual bool RenderHW(Graphics& graphics);

    // The area of a slot in a target of that size (the centre with the insets).
    Area GetArea(int slot, int width, int height);
    // Calls draw(x, y, sx, sy, w, h) for the visible part of every tile laid
    // over the area: target position, source position in the tile and size.
    template <class F>
    void ForEachTilePart(const Area& area, int tileWidth, int tileHeight, F draw) const;

    const Color& GetCenterColor() const { return m_CenterColor; }
    void SetCenterColor(const Color& color) { m_CenterColor = color; }
    const Color& GetClearColor() const { return m_ClearColor; }
    void SetClearColor(const Color& color) { m_ClearColor = color; }
    bool GetCenterImages() const { return m_CenterImages; }
    void SetCenterImages(bool centerImages) { m_CenterImages = centerImages; }
    const OffsetObject* GetOffsets() const { return m_Offsets.get(); }
    void SetOffsets(std::unique_ptr<OffsetObject> offsets) { m_Offsets = std::move(offsets); }

protected:
    // The slot's frame when it can be laid: it exists and has a size.
    std::shared_ptr<ImageFrame> Piece(int slot);
    int PieceWidth(int slot);
    int PieceHeight(int slot);

    Color m_CenterColor;
    Color m_ClearColor;
    bool m_CenterImages;
    std::unique_ptr<OffsetObject> m_Offsets;
};

template <class F>
void DialogPainter::ForEachTilePart(const Area& area, int tileWidth, int tileHeight, F draw) const
{
    if (area.width <= 0 || area.height <= 0 || tileWidth <= 0 || tileHeight <= 0)
        return;
    int startX = area.x;
    int startY = area.y;
    if (m_CenterImages)
    {
        // The pattern is centred: the overhang is split between both ends.
        const int overhangX = (area.width + tileWidth - 1) / tileWidth * tileWidth - area.width;
        const int overhangY = (area.height + tileHeight - 1) / tileHeight * tileHeight - area.height;
        startX -= overhangX / 2;
        startY -= overhangY / 2;
    }
    const int right = area.x + area.width;
    const int bottom = area.y + area.height;
    for (int y = startY; y < bottom; y += tileHeight)
        for (int x = startX; x < right; x += tileWidth)
        {
            const int left = x < area.x ? area.x : x;
            const int top = y < area.y ? area.y : y;
            const int partRight = x + tileWidth < right ? x + tileWidth : right;
            const int partBottom = y + tileHeight < bottom ? y + tileHeight : bottom;
            if (partRight > left && partBottom > top)
                draw(left, top, left - x, top - y, partRight - left, partBottom - top);
        }
}
} // namespace TZ2
