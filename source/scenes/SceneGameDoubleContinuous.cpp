/*
 * Hands out the factory that makes the scene of two continuous boards.
 */
#include "scenes/SceneGameDoubleContinuous.h"

#include "core/ObjectFactory.h"

using namespace TZ2;

std::shared_ptr<Factory> SceneGameDoubleContinuous::Factory()
{
    return std::make_shared<NodeFactory<SceneGameDoubleContinuous>>();
}
