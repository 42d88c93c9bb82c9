#pragma once

#include <memory>
#include <string>

#include "modifier/Modifier.h"

namespace TZ2
{
// Waits a number of milliseconds, or until another modifier has ended or is gone.
class ModifierDelay : public Modifier
{
public:
    // Marks the waiting form; any negative remaining time selects it.
    static const int WAITING = -100;

    explicit ModifierDelay(int ms);
    explicit ModifierDelay(const std::shared_ptr<Modifier>& awaited);
    ~ModifierDelay() override;

    int Tick(int ms) override;
    std::string ToString() const override;

    int GetRemaining() const { return m_Remaining; }

private:
    int m_Remaining;
    std::weak_ptr<Modifier> m_Awaited;
};
} // namespace TZ2
