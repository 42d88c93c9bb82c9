/*
 * Supplies only the factory and empty construction; all behaviour is inherited from DialogQuarrix.
 */
#include "dialogs/DialogGeneric.h"

#include "core/ObjectFactory.h"

using namespace TZ2;

std::shared_ptr<Factory> DialogGeneric::Factory() { return std::make_shared<NodeFactory<DialogGeneric>>(); }

DialogGeneric::DialogGeneric() = default;

DialogGeneric::~DialogGeneric() = default;
