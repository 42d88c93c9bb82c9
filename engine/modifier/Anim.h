#pragma once

#include <memory>

#include "modifier/Modifier.h"

namespace TZ2
{
// A cursor at the end of a chain under construction.
class Anim
{
public:
    explicit Anim(const std::shared_ptr<Modifier>& m) : m_Current(m) {}

    // Links m with the current modifier's Then and moves on to it. Started on
    // a group, the first step lands in its contents and the next follows it.
    Anim& Then(const std::shared_ptr<Modifier>& m);
    // Makes the nearest group at or above the current modifier also wait for
    // m (it joins the contents) and moves on to m; Then when there is no group.
    Anim& WaitOnLastGroup(const std::shared_ptr<Modifier>& m);

    const std::shared_ptr<Modifier>& Get() const { return m_Current; }

private:
    std::shared_ptr<Modifier> m_Current;
};
} // namespace TZ2
