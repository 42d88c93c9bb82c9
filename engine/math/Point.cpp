/*
 * Assigns a point from a script value, trying each coordinate by its key first and by its element
 * number second.
 */
#include "math/Point.h"

#include "core/Keywords.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
template <typename T>
void ReadCoordinate(const LuaVar& value, const char* key, int element, T& out)
{
    if (value.QueryKey(key, out))
        return;
    const LuaVar item = value.QueryVar(element);
    if (item.IsNumber())
        item.Query(out);
}
} // namespace

template <typename T>
Point_t<T>& Point_t<T>::operator=(const LuaVar& value)
{
    ReadCoordinate(value, PROP_X, 1, x);
    ReadCoordinate(value, PROP_Y, 2, y);
    return *this;
}

// The template body is in this source file, so other units link against these two instantiations.
template Point_t<int>& Point_t<int>::operator=(const LuaVar&);
template Point_t<float>& Point_t<float>::operator=(const LuaVar&);
} // namespace TZ2
