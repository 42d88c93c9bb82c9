#include "math/Rectangle.h"

#include <type_traits>

#include "core/Keywords.h"
#include "io/PropertyNode.h"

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
    if (node->HasProperty(PROP_MAXX))
        SetMaxX(Read<T>(node, PROP_MAXX));
    if (node->HasProperty(PROP_MAXY))
        SetMaxY(Read<T>(node, PROP_MAXY));
}

template Rectangle_t<int>::Rectangle_t(const AbstractProperty*);
template Rectangle_t<float>::Rectangle_t(const AbstractProperty*);
} // namespace TZ2
