#include "Box2D/RevolvingPegSprite.h"

#include "core/ObjectFactory.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"

namespace
{
void ReadFloat(TZ2::PropertyNode* node, const char* key, float& field)
{
    if (node->HasProperty(key))
        field = TZ2::AbstractProperty::AsFloat(node->GetProp(key));
}
} // namespace

std::shared_ptr<TZ2::Factory> RevolvingPegSprite::Factory()
{
    return std::make_shared<TZ2::NodeFactory<RevolvingPegSprite>>();
}

void RevolvingPegSprite::SetProperties(TZ2::PropertyNode* node)
{
    Sprite::SetProperties(node);
    if (!node)
        return;
    ReadFloat(node, "speed", m_RevolveSpeed);
    ReadFloat(node, "revolveRadius", m_RevolveRadius);
    ReadFloat(node, "revolveAnchorX", m_RevolveAnchorX);
    ReadFloat(node, "revolveAnchorY", m_RevolveAnchorY);
}
