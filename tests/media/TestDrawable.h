/*
 * Gives render tests a minimal drawable and repeats how a parent's transformation and colour reach
 * its children. A test calls PushForChildren, renders the children and hands the result to Pop, on
 * the same graphics object.
 */
#pragma once

#include <memory>

#include "graphics/Graphics.h"
#include "graphics/GraphicsSettings.h"
#include "graphics/ImageFrame.h"

// Stands in for a sprite: graphics settings with a position, drawn as its
// frame's rectangle.
class TestDrawable : public TZ2::GraphicsSettings
{
public:
    TestDrawable() = default;
    explicit TestDrawable(std::shared_ptr<TZ2::ImageFrame> frame, float px = 0, float py = 0) : x(px), y(py)
    {
        SetImageFrame(std::move(frame));
    }

    float GetDestX() const override { return x; }
    float GetDestY() const override { return y; }
    void MoveTo(float px, float py)
    {
        x = px;
        y = py;
        SetTransformationsDirty();
    }

    void Render(TZ2::Graphics& g) const
    {
        // The settings carry the position, through GetDestX and GetDestY, so the rectangle below
        // starts at 0, 0. Adding x and y there would move the sprite twice.
        g.SetSettings(*this);
        g.SetShape(TZ2::Rectangle_t<float>(0, 0, static_cast<float>(GetImageFrameWidth()),
                                           static_cast<float>(GetImageFrameHeight())));
        g.Draw();
    }

    // What the render traversal pushes around a drawable's children; returns
    // what to pop afterwards.
    struct Pushed
    {
        bool transformation = false;
        bool color = false;
    };
    Pushed PushForChildren(TZ2::Graphics& g) const
    {
        using namespace TZ2;
        Pushed pushed;
        if (HasGraphicsSettingsFlag(GS_TRANSFORM_CHILDREN) && IsTransformCoordinates())
        {
            g.PushTransformation(GetTransformation());
            pushed.transformation = true;
        }
        const Color& c = GetColor();
        const bool channels = c.r != 1 || c.g != 1 || c.b != 1;
        // For a colour of 0.5, 1, 1 with alpha 0.5, the colour flag alone pushes the three
        // channels, both flags push all four values and the alpha flag alone pushes 0.5. Neutral
        // values push nothing.
        if (HasGraphicsSettingsFlag(GS_COLOR_CHILDREN))
        {
            if (!HasGraphicsSettingsFlag(GS_ALPHA_CHILDREN) && channels)
            {
                g.PushColor(c.r, c.g, c.b);
                pushed.color = true;
            }
            else if (HasGraphicsSettingsFlag(GS_ALPHA_CHILDREN) && c != Color::White)
            {
                g.PushColorAndAlpha(c);
                pushed.color = true;
            }
        }
        else if (HasGraphicsSettingsFlag(GS_ALPHA_CHILDREN) && c.a != 1)
        {
            g.PushAlpha(c.a);
            pushed.color = true;
        }
        return pushed;
    }
    // PopColor undoes whichever of the three colour pushes was made, so one flag is enough for
    // them.
    static void Pop(TZ2::Graphics& g, const Pushed& pushed)
    {
        if (pushed.color)
            g.PopColor();
        if (pushed.transformation)
            g.PopTransformation();
    }

    float x = 0;
    float y = 0;
};
