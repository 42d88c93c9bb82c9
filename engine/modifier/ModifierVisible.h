#pragma once

#include <string>

#include "modifier/Modifier.h"

namespace TZ2
{
// Hides, shows or flips the visibility of its client on its first tick and
// passes the whole tick on.
class ModifierVisible : public Modifier
{
public:
    // Any value other than hide and show flips.
    enum eVisible : int
    {
        HIDE = 0,
        SHOW = 1,
        FLIP = 2,
    };

    explicit ModifierVisible(bool show);
    explicit ModifierVisible(eVisible mode);
    ~ModifierVisible() override;

    int Tick(int ms) override;
    void EndModifier() override;
    std::string ToString() const override;

    eVisible GetMode() const { return m_Mode; }

private:
    eVisible m_Mode;
};
} // namespace TZ2
