#include "Box2D/RevolvingPegSprite.h"

#include "core/ObjectFactory.h"
#include "io/AbstractProperty.h"
#include "io/DescriptionContext.h"
#include "io/PropertyNode.h"

namespace
{
const char* const REFUSED = "the revolving peg is refused";
const double HALF_TURN = 3.14159265358979323846;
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
    // The peg is placed on its circle every physics step: a number that is
    // not finite (or far out) would make the peg, and the ball it meets, NaN.
    // More than half a turn a step is no revolution one could see.
    const double far = MAX_DESCRIBED_COORDINATE;
    const struct
    {
        const char* key;
        float* field;
        double low, high;
    } values[] = {
        {"speed", &m_RevolveSpeed, -HALF_TURN, HALF_TURN},
        {"revolveRadius", &m_RevolveRadius, 0.0, far},
        {"revolveAnchorX", &m_RevolveAnchorX, -far, far},
        {"revolveAnchorY", &m_RevolveAnchorY, -far, far},
    };
    for (const auto& value : values)
    {
        if (!node->HasProperty(value.key))
            continue;
        const double number = TZ2::AbstractProperty::AsDouble(node->GetProp(value.key));
        if (TZ2::CheckDescriptionNumber(GetName(), value.key, number, value.low, value.high, REFUSED))
            *value.field = static_cast<float>(number);
        else
            m_Usable = false;
    }
}
