#pragma once

#include <memory>
#include <type_traits>

namespace TZ2
{
// Marks element types that stay valid when their bytes are copied to another
// address and the old bytes are forgotten. TZVector moves such elements with
// memcpy and every other type by move-construction followed by destruction.
// Types that hold no pointer into themselves may opt in by specialising it.
template <class T>
struct IsTriviallyRelocatable : std::integral_constant<bool, std::is_trivially_copyable<T>::value>
{
};

template <class T>
struct IsTriviallyRelocatable<std::shared_ptr<T>> : std::true_type
{
};

template <class T>
struct IsTriviallyRelocatable<std::weak_ptr<T>> : std::true_type
{
};
} // namespace TZ2
