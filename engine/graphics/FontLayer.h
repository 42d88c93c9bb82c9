#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "math/Color.h"
#include "math/Point.h"

namespace TZ2
{
class Image;

// One drawing layer of a bitmap font: the sheet it draws from (empty to use
// the font's base image), the margin every glyph cell of that sheet has on
// each side, its colour and, for sheets laid out by hand, the top-left
// corner of each character's padded cell.
class FontLayer
{
public:
    typedef std::map<uint32_t, Point_t<float>> Positions;

    FontLayer(std::shared_ptr<Image> image, float padding, const Color& color)
        : m_Image(std::move(image)), m_Padding(padding), m_Color(color)
    {
    }
    virtual ~FontLayer() = default;

    void SetPosition(uint32_t code, const Point_t<float>& corner) { m_Positions[code] = corner; }

    const std::shared_ptr<Image>& GetImage() const { return m_Image; }
    float GetPadding() const { return m_Padding; }
    const Color& GetColor() const { return m_Color; }
    const Positions& GetPositions() const { return m_Positions; }

private:
    std::shared_ptr<Image> m_Image;
    float m_Padding;
    Color m_Color;
    Positions m_Positions;
};
} // namespace TZ2
