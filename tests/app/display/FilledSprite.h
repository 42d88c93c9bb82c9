#pragma once

#include "graphics/Graphics.h"
#include "sprite/Sprite.h"

// A sprite that fills its box with its own colour, blended.
class FilledSprite : public TZ2::Sprite
{
public:
    FilledSprite(float x, float y, float w, float h) : TZ2::Sprite(x, y, w, h) {}

    void Render(TZ2::Graphics& graphics) override
    {
        graphics.ResetSettings();
        graphics.SetColorAndAlpha(GetColor());
        graphics.FillRect(TZ2::Rectangle_t<float>(GetX(), GetY(), GetWidth(), GetHeight()));
    }
};
