/*
 * Paints a dialog's frame and background into an image from up to nine pieces: a centre, four
 * edges and four corners. Render picks the path by the type of the target's data: a render target
 * is drawn through a Graphics batch, other data is locked and written by the software routines.
 * Both paths ask GetArea where a piece belongs, tile the piece over that area, and lay the edges
 * over the centre and the corners over the edges. The preferred sizes come from the same pieces
 * and grow a requested size to hold whole tiles. Colours and offsets are read beforehand from a
 * property node or a Lua table.
 */
#include "sprite/DialogPainter.h"

#include <algorithm>
#include <cmath>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/Graphics.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/ImageUtils.h"
#include "graphics/Renderer.h"
#include "graphics/iRenderTarget.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
// Used only to find out whether a source gives any offset at all; the reading itself is done by
// the OffsetObject constructors.
const char* const g_OffsetKeys[] = {PROP_OFFSETLEFT, PROP_OFFSETRIGHT, PROP_OFFSETTOP, PROP_OFFSETBOTTOM};
const char* const g_LuaOffsetKeys[] = {PROP_LUA_OFFSETLEFT, PROP_LUA_OFFSETRIGHT, PROP_LUA_OFFSETTOP,
                                       PROP_LUA_OFFSETBOTTOM};

int IntOf(PropertyNode* node, const char* key)
{
    return node->HasProperty(key) ? AbstractProperty::AsInt(node->GetProp(key)) : 0;
}

// Colours are 0xRRGGBB or wider: read wide and keep the low 32 bits.
uint32_t ColorOf(PropertyNode* node, const char* key)
{
    // A property that is not a plain value fails the cast and gives 0, which is black.
    const PropertyValue* value = dynamic_cast<const PropertyValue*>(node->GetProp(key));
    return value ? static_cast<uint32_t>(value->ToLong()) : 0u;
}

int LuaIntOf(const LuaVar& table, const char* key)
{
    int value = 0;
    table.QueryKey(key, value);
    return value;
}

// The order the pieces are laid over the centre: the edges, then the corners on top.
const int g_EdgeSlots[] = {FRAME_TOP, FRAME_BOTTOM, FRAME_LEFT, FRAME_RIGHT};
const int g_CornerSlots[] = {FRAME_TOP_LEFT, FRAME_TOP_RIGHT, FRAME_BOTTOM_LEFT, FRAME_BOTTOM_RIGHT};

// Cuts a part to the target's frame, moving its source position along.
bool ClipToFrame(int& x, int& y, int& sx, int& sy, int& w, int& h, int frameWidth, int frameHeight)
{
    // A part that starts left of the frame loses its hidden columns at the source too: x = -5, sx
    // = 0, w = 20 becomes x = 0, sx = 5, w = 15. Without moving sx the visible rest would show the
    // wrong columns of the tile.
    if (x < 0)
    {
        sx -= x;
        w += x;
        x = 0;
    }
    if (y < 0)
    {
        sy -= y;
        h += y;
        y = 0;
    }
    // Runs after the left and top cuts, since it needs the corrected x and y. With a frame 100
    // wide, a part at x = 90 with w = 20 keeps 10 columns.
    w = std::min(w, frameWidth - x);
    h = std::min(h, frameHeight - y);
    // False means nothing is left to draw. The width can be negative here, for a part that lies
    // wholly outside or an area that had no room.
    return w > 0 && h > 0;
}
} // namespace

// ---- Offsets ----

OffsetObject::OffsetObject() : m_Left(0), m_Right(0), m_Top(0), m_Bottom(0) {}

// Delegates to the default constructor first, so a null node leaves four zeros.
OffsetObject::OffsetObject(PropertyNode* node) : OffsetObject()
{
    if (!node)
        return;
    m_Left = IntOf(node, PROP_OFFSETLEFT);
    m_Right = IntOf(node, PROP_OFFSETRIGHT);
    m_Top = IntOf(node, PROP_OFFSETTOP);
    m_Bottom = IntOf(node, PROP_OFFSETBOTTOM);
}

OffsetObject::OffsetObject(const LuaVar& table)
    : m_Left(LuaIntOf(table, PROP_LUA_OFFSETLEFT)), m_Right(LuaIntOf(table, PROP_LUA_OFFSETRIGHT)),
      m_Top(LuaIntOf(table, PROP_LUA_OFFSETTOP)), m_Bottom(LuaIntOf(table, PROP_LUA_OFFSETBOTTOM))
{
}

// ---- Painter ----

std::shared_ptr<SharedFactory> DialogPainter::Factory()
{
    return std::make_shared<ObjectSharedFactory<DialogPainter>>();
}

DialogPainter::DialogPainter() : m_CenterColor(Color::Black), m_ClearColor(Color::Black), m_CenterImages(false) {}

DialogPainter::~DialogPainter() = default;

// Keys that are absent leave their values alone, so calling this again with a partial node changes
// only what that node names.
void DialogPainter::SetProperties(PropertyNode* node)
{
    AbstractPainter::SetProperties(node);
    if (!node)
        return;
    if (node->HasProperty(PROP_CLEARCOLOR))
        m_ClearColor.SetRGB(ColorOf(node, PROP_CLEARCOLOR));
    if (node->HasProperty(PROP_CENTERCOLOR))
        m_CenterColor.SetRGB(ColorOf(node, PROP_CENTERCOLOR));
    if (node->HasProperty(PROP_CENTERALPHA))
    {
        // The alpha is written straight into its field, so UpdateHexValue has to follow to bring
        // the colour's combined value in line. RenderSW fills the centre with the packed form, not
        // with the single channels.
        m_CenterColor.a = AbstractProperty::AsFloat(node->GetProp(PROP_CENTERALPHA));
        m_CenterColor.UpdateHexValue();
    }
    if (node->HasProperty(PROP_CENTERIMAGES))
        m_CenterImages = AbstractProperty::AsBool(node->GetProp(PROP_CENTERIMAGES));
    // One offset key is enough to switch from piece sizes to offsets, and the constructor then
    // reads all four. A node with only a left offset of 10 gives 10, 0, 0, 0; the other sides do
    // not fall back to their pieces.
    for (const char* key : g_OffsetKeys)
        if (node->HasProperty(key))
        {
            m_Offsets = std::make_unique<OffsetObject>(node);
            break;
        }
}

void DialogPainter::Setup(const LuaVar& table)
{
    AbstractPainter::Setup(table);
    const LuaVar clear = table.QueryVar(PROP_LUA_CLEARCOLOR);
    // A colour may be given as a number or a table; a value of another type is ignored and the old
    // colour stays.
    if (clear.IsNumber() || clear.IsTable())
        m_ClearColor.SetRGB(Color(clear));
    const LuaVar center = table.QueryVar(PROP_LUA_CENTERCOLOR);
    if (center.IsNumber() || center.IsTable())
        m_CenterColor.SetRGB(Color(center));
    float alpha = 0;
    if (table.QueryKey(PROP_LUA_CENTERALPHA, alpha))
    {
        m_CenterColor.a = alpha;
        m_CenterColor.UpdateHexValue();
    }
    table.QueryKey(PROP_LUA_CENTERIMAGES, m_CenterImages);

    // A bounds table takes precedence: its offsets are used and the offset keys in the painter's
    // own table are not looked at.
    const LuaVar bounds = table.QueryVar(PROP_BOUNDS);
    if (bounds.IsTable())
    {
        m_Offsets = std::make_unique<OffsetObject>(bounds);
        return;
    }
    // Without a bounds table, the first numeric offset key found makes the painter's own table the
    // source for all four sides.
    for (const char* key : g_LuaOffsetKeys)
        if (table.QueryVar(key).IsNumber())
        {
            m_Offsets = std::make_unique<OffsetObject>(table);
            break;
        }
}

// Both paint paths and the size helpers get their pieces through here, so they agree on which ones
// count as missing.
std::shared_ptr<ImageFrame> DialogPainter::Piece(int slot)
{
    std::shared_ptr<ImageFrame> frame = GetImageFrame(slot);
    // A piece without a size could never be stepped over; it counts as missing.
    if (!frame || frame->GetWidth() <= 0 || frame->GetHeight() <= 0)
        return std::shared_ptr<ImageFrame>();
    return frame;
}

// A missing piece counts as 0 wide, so the layout closes up: without corners the top edge runs
// over the full width.
int DialogPainter::PieceWidth(int slot)
{
    std::shared_ptr<ImageFrame> frame = Piece(slot);
    return frame ? frame->GetWidth() : 0;
}

int DialogPainter::PieceHeight(int slot)
{
    std::shared_ptr<ImageFrame> frame = Piece(slot);
    return frame ? frame->GetHeight() : 0;
}

// Works out where a piece goes in a target of W by H. The width or height of the centre or an edge
// turns negative when the target is too small for the pieces around it, so callers must be ready
// for an empty area.
DialogPainter::Area DialogPainter::GetArea(int slot, int W, int H)
{
    switch (slot)
    {
    case FRAME_CENTER:
    {
        // Offsets replace the edge sizes on all four sides at once. With 10 left and right and 20
        // top and bottom, a target of 200 by 100 gets the centre {10, 20, 180, 60}.
        const int left = m_Offsets ? m_Offsets->m_Left : PieceWidth(FRAME_LEFT);
        const int right = m_Offsets ? m_Offsets->m_Right : PieceWidth(FRAME_RIGHT);
        const int top = m_Offsets ? m_Offsets->m_Top : PieceHeight(FRAME_TOP);
        const int bottom = m_Offsets ? m_Offsets->m_Bottom : PieceHeight(FRAME_BOTTOM);
        return Area{left, top, W - left - right, H - top - bottom};
    }
    case FRAME_TOP:
        // An edge takes its length from the corners beside it and its thickness from its own
        // piece. With W = 200, top corners 16 wide and a top piece 12 high, the area is {16, 0,
        // 168, 12}.
        return Area{PieceWidth(FRAME_TOP_LEFT), 0, W - PieceWidth(FRAME_TOP_LEFT) - PieceWidth(FRAME_TOP_RIGHT),
                    PieceHeight(FRAME_TOP)};
    case FRAME_BOTTOM:
        return Area{PieceWidth(FRAME_BOTTOM_LEFT), H - PieceHeight(FRAME_BOTTOM),
                    W - PieceWidth(FRAME_BOTTOM_LEFT) - PieceWidth(FRAME_BOTTOM_RIGHT), PieceHeight(FRAME_BOTTOM)};
    case FRAME_LEFT:
        return Area{0, PieceHeight(FRAME_TOP_LEFT), PieceWidth(FRAME_LEFT),
                    H - PieceHeight(FRAME_TOP_LEFT) - PieceHeight(FRAME_BOTTOM_LEFT)};
    case FRAME_RIGHT:
        return Area{W - PieceWidth(FRAME_RIGHT), PieceHeight(FRAME_TOP_RIGHT), PieceWidth(FRAME_RIGHT),
                    H - PieceHeight(FRAME_TOP_RIGHT) - PieceHeight(FRAME_BOTTOM_RIGHT)};
    case FRAME_TOP_LEFT:
        return Area{0, 0, PieceWidth(slot), PieceHeight(slot)};
    case FRAME_TOP_RIGHT:
        // Corners keep their own size and are only pushed against their sides. In a target
        // narrower than the piece, x becomes negative.
        return Area{W - PieceWidth(slot), 0, PieceWidth(slot), PieceHeight(slot)};
    case FRAME_BOTTOM_LEFT:
        return Area{0, H - PieceHeight(slot), PieceWidth(slot), PieceHeight(slot)};
    case FRAME_BOTTOM_RIGHT:
        return Area{W - PieceWidth(slot), H - PieceHeight(slot), PieceWidth(slot), PieceHeight(slot)};
    default:
        return Area{0, 0, 0, 0};
    }
}

// Returns false when there is no image data, or when the batch or the lock can't be opened or
// closed. The repaint mark then stays set, and this lets Dialog::Update try again on a later
// frame.
bool DialogPainter::Render(const ImageFrame& target)
{
    const std::shared_ptr<ImageData>& data = target.GetImageData();
    if (!data)
        return false;
    // This test must come first, because the data's type alone decides between drawing in a batch
    // and writing under a lock.
    if (std::shared_ptr<iRenderTarget> renderTarget = std::dynamic_pointer_cast<iRenderTarget>(data))
    {
        std::shared_ptr<Renderer> renderer = g_App ? g_App->m_Renderer : std::shared_ptr<Renderer>();
        std::shared_ptr<Graphics> graphics = std::make_shared<Graphics>(renderer, renderTarget);
        if (!graphics->BeginBatch())
            return false;
        RenderHW(*graphics);
        if (!graphics->EndBatch())
            return false;
    }
    else
    {
        // The software routines write into the image data, so the write lock has to span the whole
        // of RenderSW.
        if (!data->Lock(LOCK_WRITE))
            return false;
        RenderSW(target);
        if (!data->Unlock())
            return false;
    }
    SetNeedsRepaint(false);
    return true;
}

bool DialogPainter::RenderSW(const ImageFrame& target)
{
    const int W = target.GetWidth();
    const int H = target.GetHeight();
    // The mask clears the top byte: 0xFF204060 becomes 0x00204060. The ground starts with alpha 0,
    // and what no piece or centre fill covers stays transparent.
    bool ok = ImageUtils::FillRect(target, 0, 0, W, H, m_ClearColor.packed & 0x00FFFFFFu);

    // Each part is cut to the target: a target smaller than the frame puts pieces outside it.
    auto tiles = [&](int slot, const std::shared_ptr<ImageFrame>& tile) {
        ForEachTilePart(GetArea(slot, W, H), tile->GetWidth(), tile->GetHeight(),
                        [&](int x, int y, int sx, int sy, int w, int h) {
                            // A part wholly outside the target is skipped and does not count as a
                            // failure.
                            if (!ClipToFrame(x, y, sx, sy, w, h, W, H))
                                return;
                            // The call stands before "&& ok" on purpose: with the order reversed,
                            // one failed piece would keep the later ones from being drawn at all.
                            ok = ImageUtils::DrawImage(*tile, sx, sy, w, h, target, x, y, 1.0f) && ok;
                            // The alpha channel is merged by taking the larger value. Where the
                            // target already has 255, a tile pixel with alpha 100 leaves 255, so a
                            // soft edge piece does not punch a hole into the centre.
                            ok = ImageUtils::CopyMaxColorChannel(*tile, COLOR_CHANNEL_ALPHA, sx, sy, w, h, target, x,
                                                                 y) &&
                                 ok;
                        });
    };

    if (std::shared_ptr<ImageFrame> center = Piece(FRAME_CENTER))
        tiles(FRAME_CENTER, center);
    else
    {
        // A copy, since clipping changes it in place. A plain fill has no source image, so sx and
        // sy exist only to satisfy ClipToFrame.
        Area area = GetArea(FRAME_CENTER, W, H);
        int sx = 0;
        int sy = 0;
        if (ClipToFrame(area.x, area.y, sx, sy, area.width, area.height, W, H))
            ok = ImageUtils::FillRect(target, area.x, area.y, area.width, area.height, m_CenterColor.packed) && ok;
    }
    for (int slot : g_EdgeSlots)
        if (std::shared_ptr<ImageFrame> tile = Piece(slot))
            tiles(slot, tile);
    // Drawn last, so where an edge and a corner overlap, the corner lies on top.
    for (int slot : g_CornerSlots)
        if (std::shared_ptr<ImageFrame> tile = Piece(slot))
            tiles(slot, tile);
    return ok;
}

bool DialogPainter::RenderHW(Graphics& graphics)
{
    const std::shared_ptr<iRenderTarget>& target = graphics.GetTarget();
    if (!target)
        return false;
    const int W = target->GetImageWidth();
    const int H = target->GetImageHeight();

    // Unlike the software path, this one does not cut the parts itself but leaves that to the clip
    // rectangles, which must be pushed and popped in pairs.
    auto tiles = [&](int slot, const std::shared_ptr<ImageFrame>& tile) {
        const Area area = GetArea(slot, W, H);
        graphics.SetImageFrameAndShape(tile);
        graphics.PushClip(Rectangle_t<float>(static_cast<float>(area.x), static_cast<float>(area.y),
                                             static_cast<float>(area.width), static_cast<float>(area.height)));
        // Whole tiles; the clip keeps them inside the area.
        ForEachTilePart(area, tile->GetWidth(), tile->GetHeight(), [&](int x, int y, int sx, int sy, int, int) {
            // Goes back from the visible part to the origin of its tile: a part at x = 10 that
            // starts at sx = 4 draws the tile at x = 6, and the clip hides the first 4 columns.
            graphics.Draw(static_cast<float>(x - sx), static_cast<float>(y - sy));
        });
        graphics.PopClip();
    };

    graphics.PushClip(Rectangle_t<float>(0, 0, static_cast<float>(W), static_cast<float>(H)));
    // The first argument is the alpha, so the target is cleared to the colour with alpha 0, as the
    // software path does with its mask.
    graphics.SetColorAndAlpha(Color(0, m_ClearColor.r, m_ClearColor.g, m_ClearColor.b));
    graphics.Clear();

    graphics.SetColorAndAlpha(Color::White);
    graphics.SetBlendMode(BLEND_COPY);
    if (std::shared_ptr<ImageFrame> center = Piece(FRAME_CENTER))
        tiles(FRAME_CENTER, center);
    else
    {
        const Area area = GetArea(FRAME_CENTER, W, H);
        graphics.SetColorAndAlpha(m_CenterColor);
        // A target smaller than the frame leaves the centre no room; the test keeps a negative
        // size from reaching FillRect.
        if (area.width > 0 && area.height > 0)
            graphics.FillRect(Rectangle_t<float>(static_cast<float>(area.x), static_cast<float>(area.y),
                                                 static_cast<float>(area.width), static_cast<float>(area.height)));
    }

    // White again, because the plain centre may have left its own colour set and the pieces that
    // follow would be drawn with it.
    graphics.SetColorAndAlpha(Color::White);
    graphics.SetBlendMode(BLEND_BUFFER);
    for (int slot : g_EdgeSlots)
        if (std::shared_ptr<ImageFrame> tile = Piece(slot))
            tiles(slot, tile);
    for (int slot : g_CornerSlots)
        if (std::shared_ptr<ImageFrame> tile = Piece(slot))
            tiles(slot, tile);
    graphics.PopClip();
    return true;
}

float DialogPainter::GetPreferredWidth(float width)
{
    int border = std::max(PieceWidth(FRAME_TOP_LEFT), PieceWidth(FRAME_BOTTOM_LEFT)) +
                 std::max(PieceWidth(FRAME_TOP_RIGHT), PieceWidth(FRAME_BOTTOM_RIGHT));
    // Without corner widths the side edges form the border instead. The offsets play no part in
    // the preferred size.
    if (border == 0)
        border = PieceWidth(FRAME_LEFT) + PieceWidth(FRAME_RIGHT);
    int tile = std::max(PieceWidth(FRAME_TOP), PieceWidth(FRAME_BOTTOM));
    if (tile == 0)
        tile = PieceWidth(FRAME_CENTER);
    // Without a tile the count is 0, which also avoids a division by zero. A request below the
    // border gives 0 tiles as well and comes out as the border: 20 with a border of 32 gives 32.
    const int count = tile != 0 && width - border > 0 ? static_cast<int>(std::ceil((width - border) / tile)) : 0;
    return std::max(static_cast<float>(border + count * tile), width);
}

// The same reckoning downwards, with the corners stacked and the side edges as tiles. Corners 16
// high, sides 24 high and a request of 100 leave 68, which takes 3 tiles: 32 + 72 = 104.
float DialogPainter::GetPreferredHeight(float height)
{
    int border = std::max(PieceHeight(FRAME_TOP_LEFT), PieceHeight(FRAME_TOP_RIGHT)) +
                 std::max(PieceHeight(FRAME_BOTTOM_LEFT), PieceHeight(FRAME_BOTTOM_RIGHT));
    if (border == 0)
        border = PieceHeight(FRAME_TOP) + PieceHeight(FRAME_BOTTOM);
    int tile = std::max(PieceHeight(FRAME_LEFT), PieceHeight(FRAME_RIGHT));
    if (tile == 0)
        tile = PieceHeight(FRAME_CENTER);
    const int count = tile != 0 && height - border > 0 ? static_cast<int>(std::ceil((height - border) / tile)) : 0;
    // Keeps the result from falling below the request, which matters when there is no piece to
    // tile with: the requested height then stands unless the border is larger.
    return std::max(static_cast<float>(border + count * tile), height);
}
} // namespace TZ2
