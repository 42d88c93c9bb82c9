/*
 * Turns image data into an ordered list of frames, then looks up, appends and removes entries by
 * index or pointer. The grid constructors work out a frame count and a column count and leave the
 * cutting to CreateFrames, which appends to the list. Missing data, a property that is no node, or
 * counts below 1 add no frames, so the list can be empty; GetFrame and CreateGraphics allow for
 * that.
 */
#include "graphics/Image.h"

#include "core/Keywords.h"
#include "resources/MediaContext.h"
#include "graphics/Graphics.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/iRenderTarget.h"
#include "io/PropertyNode.h"
#include "io/PropertyVector.h"

namespace TZ2
{
namespace
{
int ReadInt(const PropertyNode* node, const char* key) { return AbstractProperty::AsInt(node->GetProp(key)); }

// An absent key reads as 0, so a frame may give one offset without the other.
float ReadOptionalFloat(const PropertyNode* node, const char* key)
{
    return node->HasProperty(key) ? AbstractProperty::AsFloat(node->GetProp(key)) : 0.0f;
}
} // namespace

// Every image can be handed to scripts ("getImage", saved sprites).
Image::Image(const Frames& frames) : m_Frames(frames) { MakeScriptVisible(this); }

Image::Image(std::shared_ptr<ImageData> data, int frameCount, int columns)
{
    MakeScriptVisible(this);
    if (!data)
        return;
    // The size is read here because the next statement moves the data away.
    const Rectangle_t<int> whole(0, 0, data->GetImageWidth(), data->GetImageHeight());
    CreateFrames(std::move(data), whole, frameCount, columns);
}

Image::Image(const TZVector<std::shared_ptr<ImageData>>& datas, int)
{
    MakeScriptVisible(this);
    for (const std::shared_ptr<ImageData>& data : datas)
        m_Frames.push_back(std::make_shared<ImageFrame>(data));
}

Image::Image(std::shared_ptr<ImageData> data, AbstractProperty* property)
{
    MakeScriptVisible(this);
    const PropertyNode* node = dynamic_cast<const PropertyNode*>(property);
    if (!node)
        return;
    // A frame vector takes precedence: once it exists, even empty, the grid keys are not read.
    if (std::shared_ptr<PropertyVector> frames = node->GetVector(PROP_FRAMES))
    {
        for (const PropertyPtr& element : frames->GetElements())
        {
            // An element that is no node still adds a frame, with offset 0, 0.
            const PropertyNode* frame = dynamic_cast<const PropertyNode*>(element.get());
            const Rectangle_t<int> rect(element.get());
            Point_t<float> offset(0, 0);
            if (frame)
                offset = Point_t<float>(ReadOptionalFloat(frame, PROP_OFFSETX), ReadOptionalFloat(frame, PROP_OFFSETY));
            m_Frames.push_back(std::make_shared<ImageFrame>(data, rect, offset));
        }
        return;
    }
    int columns = 1;
    int frameCount = 1;
    // A column count alone describes one row: 4 columns mean 4 frames.
    if (node->HasProperty(PROP_COLUMNCOUNT))
        columns = frameCount = ReadInt(node, PROP_COLUMNCOUNT);
    if (node->HasProperty(PROP_FRAMECOUNT))
    {
        frameCount = ReadInt(node, PROP_FRAMECOUNT);
        if (node->HasProperty(PROP_ROWCOUNT))
        {
            // A row count below 1 gives no grid rather than a division by zero.
            const int rows = ReadInt(node, PROP_ROWCOUNT);
            // Replaces any column count read above. It rounds up so the rows can hold the frames:
            // 10 frames in 3 rows give (10 + 2) / 3 = 4 columns, filled as 4, 4 and 2.
            columns = rows > 0 ? (frameCount + rows - 1) / rows : 0;
        }
    }
    else if (node->HasProperty(PROP_ROWCOUNT))
    {
        // Without a column count columns is still 1, so 5 rows give 5 frames one above the other.
        frameCount = ReadInt(node, PROP_ROWCOUNT) * columns;
    }
    CreateFrames(std::move(data), Rectangle_t<int>(property), frameCount, columns);
}

Image::~Image() = default;

void Image::CreateFrames(std::shared_ptr<ImageData> data, const Rectangle_t<int>& r, int frameCount, int columns)
{
    // Counts come from data files; below 1 they describe no grid.
    if (frameCount < 1 || columns < 1)
        return;
    // Rounded up so a partly filled last row counts. The frame sizes round down: a width of 100 in
    // 3 columns gives frames 33 wide and leaves the last pixel column unused.
    const int rows = (frameCount + columns - 1) / columns;
    const int frameWidth = r.width / columns;
    const int frameHeight = r.height / rows;
    for (int i = 0; i < frameCount; ++i)
    {
        // With 4 columns, frame 5 falls in column 5 % 4 = 1 and row 5 / 4 = 1.
        const Rectangle_t<int> rect(r.x + (i % columns) * frameWidth, r.y + (i / columns) * frameHeight, frameWidth,
                                    frameHeight);
        m_Frames.push_back(std::make_shared<ImageFrame>(data, rect, Point_t<float>(0, 0)));
    }
}

std::shared_ptr<ImageFrame> Image::GetFrame(int i) const
{
    if (i < 0 || i >= m_Frames.size())
        return std::shared_ptr<ImageFrame>();
    return m_Frames[i];
}

void Image::AddFrame(const std::shared_ptr<ImageFrame>& frame) { m_Frames.push_back(frame); }

void Image::RemoveFrame(int i)
{
    if (i < 0 || i >= m_Frames.size())
        return;
    m_Frames.erase(m_Frames.begin() + i, m_Frames.begin() + i + 1);
}

void Image::RemoveFrame(ImageFrame* frame)
{
    // Stops after one removal, so a frame listed twice keeps its later entry.
    for (int i = 0; i < m_Frames.size(); ++i)
    {
        if (m_Frames[i].get() == frame)
        {
            RemoveFrame(i);
            return;
        }
    }
}

std::shared_ptr<Graphics> Image::CreateGraphics()
{
    std::shared_ptr<MediaContext> context = GetMediaContext();
    std::shared_ptr<Renderer> renderer = context ? context->GetRenderer() : std::shared_ptr<Renderer>();
    std::shared_ptr<iRenderTarget> target;
    // The cast yields null when the data is no render target, and the Graphics is then made
    // without one.
    if (!m_Frames.empty() && m_Frames[0])
        target = std::dynamic_pointer_cast<iRenderTarget>(m_Frames[0]->GetImageData());
    return std::make_shared<Graphics>(renderer, target);
}
} // namespace TZ2
