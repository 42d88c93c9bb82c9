#pragma once

#include <string>
#include <vector>

#include "core/Utils.h"
#include "sprite/Sprite.h"

// A sprite that logs the setters animation steps call, one entry each:
// "x 10", "y 5", "alpha 0.5", "scalex 2", "scaley 2", "skewx 0", "skewy 0",
// "rotation 1", "color" (red, green and blue) and "coloralpha".
class RecordingSprite : public TZ2::Sprite
{
public:
    void SetX(float x) override { Log("x", x, [&] { Sprite::SetX(x); }); }
    void SetY(float y) override { Log("y", y, [&] { Sprite::SetY(y); }); }
    void SetAlpha(float alpha) override { Log("alpha", alpha, [&] { Sprite::SetAlpha(alpha); }); }
    void SetScaleX(float scale) override { Log("scalex", scale, [&] { Sprite::SetScaleX(scale); }); }
    void SetScaleY(float scale) override { Log("scaley", scale, [&] { Sprite::SetScaleY(scale); }); }
    void SetSkewX(float skew) override { Log("skewx", skew, [&] { Sprite::SetSkewX(skew); }); }
    void SetSkewY(float skew) override { Log("skewy", skew, [&] { Sprite::SetSkewY(skew); }); }
    void SetRotation(float radians) override { Log("rotation", radians, [&] { Sprite::SetRotation(radians); }); }
    void SetColor(const TZ2::Color& color) override
    {
        m_Calls.push_back("color");
        Sprite::SetColor(color);
    }
    void SetColorAndAlpha(const TZ2::Color& color) override
    {
        m_Calls.push_back("coloralpha");
        Sprite::SetColorAndAlpha(color);
    }

    // The calls whose entry starts with the setter's name.
    int CountOf(const std::string& setter) const
    {
        int count = 0;
        for (const std::string& call : m_Calls)
            count += call.compare(0, setter.size() + 1, setter + " ") == 0 || call == setter;
        return count;
    }

    std::vector<std::string> m_Calls;

private:
    template <class F>
    void Log(const char* setter, float value, F set)
    {
        m_Calls.push_back(std::string(setter) + " " + TZ2::Utils::Printf("%g", value));
        set();
    }
};
