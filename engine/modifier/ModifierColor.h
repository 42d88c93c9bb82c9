#pragma once

#include <string>

#include "math/Color.h"
#include "modifier/GraphicsSettingsStep.h"
#include "modifier/ModifierFraction.h"

namespace TZ2
{
// Blends the colour of a node's drawing settings, linearly, in one run. Without
// alpha only red, green and blue are written.
class ModifierColor : public GraphicsSettingsStep<ModifierFraction>
{
public:
    // From the colour found on the first tick.
    ModifierColor(const Color& target, int duration, bool withAlpha);
    ModifierColor(const Color& start, const Color& target, int duration, bool withAlpha);
    ~ModifierColor() override;

    void OnInitialize() override;
    int Tick(int ms) override;
    // Writes the target colour.
    void EndModifier() override;
    std::string ToString() const override;

    void SetColor(const Color& color);

    const Color& GetStart() const { return m_Start; }
    const Color& GetTarget() const { return m_Target; }
    bool IsWithAlpha() const { return m_WithAlpha; }

private:
    Color m_Start;
    Color m_Target;
    bool m_WithAlpha;
};
} // namespace TZ2
