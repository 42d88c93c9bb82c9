/*
 * Fills a rectangle from a property node or from a Lua value. Both routes store position and size
 * first, then apply the edges through setters that move the rectangle by the size already read.
 * The constructor starts from zeros, while the assignment works on top of the current fields.
 */
#include "math/Rectangle.h"

#include <type_traits>

#include "core/Keywords.h"
#include "io/PropertyNode.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
template <typename T>
T Read(const PropertyNode* node, const char* key)
{
    const AbstractProperty* value = node->GetProp(key);
    if constexpr (std::is_same<T, int>::value)
        return AbstractProperty::AsInt(value);
    else
        return AbstractProperty::AsFloat(value);
}
} // namespace

template <typename T>
Rectangle_t<T>::Rectangle_t(const AbstractProperty* property) : Rectangle_t()
{
    // The cast gives null for a null property as well as for one of another type; the rectangle
    // then stays all zeros.
    const PropertyNode* node = dynamic_cast<const PropertyNode*>(property);
    if (!node)
        return;
    // The edges come after the sizes, so "width" with "maxx" ends the rectangle at maxx.
    if (node->HasProperty(PROP_X))
        SetX(Read<T>(node, PROP_X));
    if (node->HasProperty(PROP_Y))
        SetY(Read<T>(node, PROP_Y));
    if (node->HasProperty(PROP_WIDTH))
        SetWidth(Read<T>(node, PROP_WIDTH));
    if (node->HasProperty(PROP_HEIGHT))
        SetHeight(Read<T>(node, PROP_HEIGHT));
    if (node->HasProperty(PROP_MINX))
        SetMinX(Read<T>(node, PROP_MINX));
    if (node->HasProperty(PROP_MINY))
        SetMinY(Read<T>(node, PROP_MINY));
    // With width 10 and maxx 50, x becomes 40. Giving minx as well does not stretch the width: the
    // later maxx wins.
    if (node->HasProperty(PROP_MAXX))
        SetMaxX(Read<T>(node, PROP_MAXX));
    if (node->HasProperty(PROP_MAXY))
        SetMaxY(Read<T>(node, PROP_MAXY));
}

// The template bodies are in a source file, so another T needs its own instantiation here to link.
template Rectangle_t<int>::Rectangle_t(const AbstractProperty*);
template Rectangle_t<float>::Rectangle_t(const AbstractProperty*);

namespace
{
// The key (with alternatives), else the array element when it is a number.
template <typename T>
void ReadField(const LuaVar& value, const char* key, int element, T& out)
{
    if (value.QueryKey(key, out))
        return;
    // Reached only when the key gave nothing; an element that is not a number leaves out alone.
    const LuaVar item = value.QueryVar(element);
    if (item.IsNumber())
        item.Query(out);
}
} // namespace

template <typename T>
Rectangle_t<T>& Rectangle_t<T>::operator=(const LuaVar& value)
{
    ReadField(value, PROP_X, 1, x);
    ReadField(value, PROP_Y, 2, y);
    ReadField(value, PROP_LUA_WIDTH, 3, width);
    ReadField(value, PROP_LUA_HEIGHT, 4, height);
    // As above, the edges come after the sizes.
    T edge;
    // edge has no starting value, so it may be read only after QueryKey returns true.
    if (value.QueryKey(PROP_MINX, edge))
        SetMinX(edge);
    if (value.QueryKey(PROP_MINY, edge))
        SetMinY(edge);
    if (value.QueryKey(PROP_MAXX, edge))
        SetMaxX(edge);
    if (value.QueryKey(PROP_MAXY, edge))
        SetMaxY(edge);
    return *this;
}

template Rectangle_t<int>& Rectangle_t<int>::operator=(const LuaVar&);
template Rectangle_t<float>& Rectangle_t<float>::operator=(const LuaVar&);
} // namespace TZ2
