#pragma once

#include <memory>

#include "core/BaseObject.h"
#include "core/TZVector.h"
#include "math/Rectangle.h"

namespace TZ2
{
class AbstractProperty;
class Graphics;
class ImageData;
class ImageFrame;

// An ordered list of frames, usually cut from one image data in a grid.
class Image : public BaseObject
{
public:
    typedef TZVector<std::shared_ptr<ImageFrame>> Frames;

    explicit Image(const Frames& frames);
    // A grid over the whole picture; no frames without data.
    Image(std::shared_ptr<ImageData> data, int frameCount, int columns);
    // One whole-picture frame per image data.
    Image(const TZVector<std::shared_ptr<ImageData>>& datas, int unused);
    // The frames a property node describes: a vector "frames" of frame
    // rectangles with "offsetx"/"offsety", or a grid ("columncount",
    // "framecount", "rowcount") over the node's own rectangle.
    Image(std::shared_ptr<ImageData> data, AbstractProperty* node);
    ~Image() override;

    // Appends frameCount frames of a grid of the given columns over r, row by
    // row. A count or column number below 1 gives no grid.
    void CreateFrames(std::shared_ptr<ImageData> data, const Rectangle_t<int>& r, int frameCount, int columns);

    // Null when i is out of range.
    std::shared_ptr<ImageFrame> GetFrame(int i) const;
    int GetFrameCount() const { return m_Frames.size(); }
    const Frames& GetFrames() const { return m_Frames; }
    void AddFrame(const std::shared_ptr<ImageFrame>& frame);
    // Nothing when out of range.
    void RemoveFrame(int i);
    // The first entry holding the frame.
    void RemoveFrame(ImageFrame* frame);

    // A drawing context on the application's renderer, drawing into the first
    // frame's image data when that is a render target. Otherwise the context
    // takes slices but has nowhere to draw them.
    std::shared_ptr<Graphics> CreateGraphics();

private:
    Frames m_Frames;
};
} // namespace TZ2
