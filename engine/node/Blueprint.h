#pragma once

#include <memory>

#include "core/ObjectFactory.h"

namespace TZ2
{
// Stands in a data description for a reusable object described elsewhere: an
// element of type "Blueprint" becomes a new object built from the description
// of that name in the stores' "blueprints" section. There is no Blueprint
// object, only its factory.
class Blueprint
{
public:
    class _Factory : public TZ2::Factory
    {
    public:
        // The blueprint named by the element's id, built by the application's
        // data manager; empty without one.
        SmartPtr<GameNode> CreateObject(AbstractProperty* property) override;
        // Lua descriptions cannot name blueprints: always empty.
        SmartPtr<GameNode> CreateObject(const LuaVar& table) override;
    };

    static std::shared_ptr<TZ2::Factory> Factory();
};
} // namespace TZ2
