#pragma once

#include <functional>

#include "modifier/Modifier.h"

namespace TZ2
{
// Calls a stored function once, when the chain reaches it or when its group
// is completed, and passes all of its time on.
class ModifierFunction : public Modifier
{
public:
    explicit ModifierFunction(const std::function<void()>& function);
    ~ModifierFunction() override;

    int Tick(int ms) override;
    void EndModifier() override;

private:
    std::function<void()> m_Function;
};
} // namespace TZ2
