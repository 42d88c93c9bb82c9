/*
 * Hands out the factory that makes the double classic scene.
 */
#include "scenes/SceneGameDoubleClassic.h"

#include "core/ObjectFactory.h"

using namespace TZ2;

std::shared_ptr<Factory> SceneGameDoubleClassic::Factory()
{
    return std::make_shared<NodeFactory<SceneGameDoubleClassic>>();
}
